// What the web test and the web benchmark share: the served build, Debian's Chromium with a
// phone's screen and touch, and a player's fingers on it.
import { spawn, execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { dirname, resolve } from 'node:path';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');

// A phone held sideways: 915 x 412 CSS pixels at 2.6 device pixels each.
export const phone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.6, hasTouch: true, isMobile: true };

// Headless Chromium with software WebGL 2 (SwiftShader), nothing fetched in the background.
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required'];

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// Serves the build on a free port; resolves to { url, stop }.
export function serve(dir = resolve(root, 'build/web')) {
  return new Promise((ok, fail) => {
    const server = spawn(process.execPath, [resolve(root, 'web/serve.mjs'), dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = /http:\/\/localhost:(\d+)\//.exec(text);
      if (m) ok({ url: `http://127.0.0.1:${m[1]}/`, stop: () => server.kill() });
    });
    server.on('exit', (code) => fail(new Error('the server stopped: ' + code)));
  });
}

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: flags, headless: true });
}

// Opens the page and waits for the game's first frame; resolves to the page.
export async function openGame(context, url, log = () => {}) {
  const page = await context.newPage();
  page.on('pageerror', (e) => log('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warning') log('console: ' + m.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.stopline && window.stopline.loadedAt !== null, null, { timeout: 60000 });
  return page;
}

export const evaluate = (page, expression) => page.evaluate((e) => window.stopline.eval(e), expression);

// Polls the game until `test(value)` holds for the expression; throws with the last value after `seconds`.
export async function until(page, expression, test, seconds = 30, what = expression) {
  const end = Date.now() + seconds * 1000;
  let value;
  for (;;) {
    value = await evaluate(page, expression);
    if (test(value)) return value;
    if (Date.now() > end) throw new Error(`${what}: still ${JSON.stringify(value)} after ${seconds} s`);
    await page.waitForTimeout(100);
  }
}

// Fingers on the touch screen, through the browser's own touch events.
export class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  static async on(page) {
    return new Fingers(await page.context().newCDPSession(page));
  }
  points() {
    return [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
  }
  async press(id, at) {
    this.down.set(id, at);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
  }
  // The browser compares each event's points with the last ones: a finger missing from a move is
  // lifted; the last finger up is a touchEnd without points.
  async release(id) {
    this.down.delete(id);
    const rest = this.points();
    await this.cdp.send('Input.dispatchTouchEvent', rest.length ? { type: 'touchMove', touchPoints: rest }
      : { type: 'touchEnd', touchPoints: [] });
  }
  async tap(at, page) {
    await this.press(9, at);
    await page.waitForTimeout(80);
    await this.release(9);
  }
}

// Where a control bound to "@Class.Operation(ARG)" is on screen, waiting for it to be shown.
export async function controlAt(page, target, seconds = 15) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const at = await page.evaluate((t) => window.stopline.control(t), target);
    if (at) return at;
    if (Date.now() > end) throw new Error(`${target} is not on screen after ${seconds} s`);
    await page.waitForTimeout(100);
  }
}

// Taps past whatever ad overlay is up (consent, a full-screen ad), as a player would; returns how many.
export async function dismissAds(page, fingers, seconds = 0) {
  const end = Date.now() + seconds * 1000;
  let taps = 0;
  for (;;) {
    const at = await page.evaluate(() => window.stopline.adButton());
    if (at) {
      await fingers.tap(at, page);
      ++taps;
      await page.waitForTimeout(300);
    } else if (Date.now() > end) {
      return taps;
    } else {
      await page.waitForTimeout(200);
    }
  }
}

// From the boot scene to a scene by touch: ads closed, then taps on the named controls in turn,
// each waiting for the scene it leads to.
export async function walk(page, fingers, steps, log = () => {}) {
  for (const [target, scene] of steps) {
    await dismissAds(page, fingers, 1.5);
    const at = await controlAt(page, target);
    log(`tap ${target} at ${at.x.toFixed(0)},${at.y.toFixed(0)}`);
    await fingers.tap(at, page);
    if (scene !== undefined) await until(page, 'scene', (v) => v === String(scene), 20, `scene after ${target}`);
  }
}

// Waits through the boot scene (and its ads) to the main menu.
export async function toMenu(page, fingers) {
  const end = Date.now() + 60000;
  while ((await evaluate(page, 'scene')) !== '1') {
    if (Date.now() > end) throw new Error('the main menu did not come within 60 s');
    await dismissAds(page, fingers, 0);
    await page.waitForTimeout(250);
  }
  await dismissAds(page, fingers, 1.5);
}
