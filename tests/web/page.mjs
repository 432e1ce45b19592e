// What the web test and the web benchmark share: the served build, Debian's Chromium with a
// phone's screen and touch, and a player's fingers on it.
import { spawn, execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { dirname, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { inflateSync } from 'node:zlib';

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
  await page.waitForFunction(() => window.stopline && window.stopline.loadedAt !== null, null, { timeout: 180000 });
  return page;
}

export const evaluate = (page, expression) => page.evaluate((e) => window.stopline.eval(e), expression);

// ---- waiting on the game
// Every wait below is on the game's own state: frames played, the game's clocks (which advance
// only as frames are played), or a condition. A machine of any speed plays the same game before a
// wait ends. Limits are given in seconds of the game's real time, so a slow machine gets as much
// game as a fast one; a generous wall-clock ceiling only stops a page that has stopped drawing.

const clocks = (page) => page.evaluate(() => ({ frames: window.stopline.frames(), real: window.stopline.realTime(),
  game: window.stopline.time() }));

// Resolves once the game has drawn at least one more frame than `frames`.
async function frameAfter(page, frames, what) {
  await page.waitForFunction((f) => window.stopline.frames() > f, frames, { polling: 'raf', timeout: 120000 })
    .catch((e) => { throw new Error(`${what}: the game drew no frame in 120 s (${e.message})`); });
}

// Lets the game play `n` frames.
export async function frames(page, n = 1) {
  const start = (await clocks(page)).frames;
  await page.waitForFunction((f) => window.stopline.frames() >= f, start + n, { polling: 'raf', timeout: 120000 + n * 2000 });
}

// Polls `probe()` once a frame until `test(value)` holds; throws with the last value once the game
// has played `seconds` of its real time (or the wall-clock ceiling passed) without it.
export async function poll(page, probe, test, seconds = 30, what = 'condition') {
  const start = await clocks(page);
  const ceiling = Date.now() + (120 + seconds * 20) * 1000;
  let value;
  for (;;) {
    value = await probe();
    if (test(value)) return value;
    const now = await clocks(page);
    if (now.real - start.real > seconds || Date.now() > ceiling) {
      throw new Error(`${what}: still ${JSON.stringify(value)} after ${(now.real - start.real).toFixed(1)} s of game ` +
        `time (${now.frames - start.frames} frames)`);
    }
    await frameAfter(page, now.frames, what);
  }
}

// Waits until `check(arg)`, run in the page at every frame the browser draws, returns
// `{ done: true, value }`; throws with the last value it returned once the game has played
// `seconds` of its real time without. Watching in the page reacts within a frame, however slowly
// the machine draws them: what must happen the moment a condition holds (a finger lifted) happens
// before the game has played on.
export async function waitFor(page, check, arg, seconds = 30, what = 'condition') {
  const start = await page.evaluate(() => window.stopline.realTime());
  const ceiling = (120 + seconds * 20) * 1000;
  const handle = await page.waitForFunction(({ source, arg, start, seconds }) => {
    const cache = (window.__slChecks = window.__slChecks || new Map());
    if (!cache.has(source)) cache.set(source, (0, eval)('(' + source + ')'));
    const r = cache.get(source)(arg);
    if (r.done) return { done: true, value: r.value };
    const played = window.stopline.realTime() - start;
    return played > seconds ? { done: false, value: r.value, played } : false;
  }, { source: check.toString(), arg, start, seconds }, { polling: 'raf', timeout: ceiling })
    .catch((e) => { throw new Error(`${what}: the game stopped drawing (${e.message})`); });
  const r = await handle.jsonValue();
  if (!r.done) throw new Error(`${what}: still ${JSON.stringify(r.value)} after ${r.played.toFixed(1)} s of game time`);
  return r.value;
}

// Lets `seconds` of game time pass (the game's real clock with `real`: what ads follow).
export async function gameWait(page, seconds, real = false) {
  const key = real ? 'real' : 'game';
  const start = (await clocks(page))[key];
  await poll(page, () => clocks(page), (c) => c[key] - start >= seconds, seconds + 30, `${seconds} s of game time`);
}

// Polls the game until `test(value)` holds for the expression; throws with the last value after
// `seconds` of game time.
export const until = (page, expression, test, seconds = 30, what = expression) =>
  poll(page, () => evaluate(page, expression), test, seconds, what);

// Fingers on the touch screen, through the browser's own touch events.
export class Fingers {
  constructor(cdp, page) {
    this.cdp = cdp;
    this.page = page;
    this.down = new Map();
  }
  static async on(page) {
    return new Fingers(await page.context().newCDPSession(page), page);
  }
  points() {
    return [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
  }
  async press(id, at) {
    this.down.set(id, at);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
  }
  // A touchEnd listing one point lifts exactly that finger; the others stay down where they are.
  async release(id) {
    const at = this.down.get(id);
    if (!at) throw new Error(`finger ${id} is not down`);
    this.down.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent',
      { type: 'touchEnd', touchPoints: [{ x: at.x, y: at.y, id, radiusX: 4, radiusY: 4, force: 1 }] });
  }
  // Down for two frames, so the game sees the press before the release.
  async tap(at, page = this.page) {
    await this.press(9, at);
    await frames(page, 2);
    await this.release(9);
  }
}

// Where a control bound to "@Class.Operation(ARG)" is on screen, waiting for it to be shown.
export const controlAt = (page, target, seconds = 15) =>
  poll(page, () => page.evaluate((t) => window.stopline.control(t), target), (at) => !!at, seconds,
    `${target} on screen`);

const adButton = (page) => page.evaluate(() => window.stopline.adButton());
const samePoint = (a, b) => !!a && !!b && Math.abs(a.x - b.x) < 0.5 && Math.abs(a.y - b.y) < 0.5;

// Taps past whatever ad overlay is up (consent, a full-screen ad), as a player would, watching for
// one to come up over `seconds` of the game's real time (the clock ads load by); returns how many.
export async function dismissAds(page, fingers, seconds = 0) {
  const start = (await clocks(page)).real;
  let taps = 0;
  for (;;) {
    const at = await adButton(page);
    const now = await clocks(page);
    if (at) {
      await fingers.tap(at, page);
      ++taps;
      // The overlay goes (or another takes its place) within a few frames of the tap.
      await poll(page, () => adButton(page), (b) => !samePoint(b, at), 5, 'the ad overlay after a tap').catch(() => {});
    } else if (now.real - start >= seconds) {
      return taps;
    } else {
      await frameAfter(page, now.frames, 'watching for ads');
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
  await poll(page, async () => {
    const scene = await evaluate(page, 'scene');
    if (scene !== '1') await dismissAds(page, fingers, 0);
    return scene;
  }, (scene) => scene === '1', 60, 'the main menu');
  await dismissAds(page, fingers, 1.5);
}

// ---- reading what the screen shows
// A PNG from the page's screenshot as { width, height, at(x, y) -> [r, g, b] } (8-bit RGB or RGBA,
// not interlaced, as Chromium writes them).
export function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at), type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error('unexpected PNG format');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0, b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = v & 255;
    }
  }
  return {
    width, height,
    at: (x, y) => {
      const i = Math.min(height - 1, Math.max(0, Math.round(y))) * stride + Math.min(width - 1, Math.max(0, Math.round(x))) * channels;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}

// Grass as drawn: green well above red and blue.
export const grassGreen = ([r, g, b]) => g - Math.max(r, b) > 40;
// Asphalt as drawn: a dark grey.
export const asphaltGrey = ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) < 24 && g < 140;

// The road beside and ahead of the bus as the screen shows it: points on the asphalt towards the
// road's centre from the bus, seen through the current camera, with the colour of each. Points
// under the interface come out in its colours, never the grass's.
export async function roadSamples(page, png, scale) {
  const points = await page.evaluate(() => {
    const [x, y, z] = window.stopline.eval('position player').split(' ').map(Number);
    const h = (window.stopline.heading() * Math.PI) / 180;
    const f = { x: Math.sin(h), z: Math.cos(h) }, left = { x: -Math.cos(h), z: Math.sin(h) };
    const out = [];
    for (const ahead of [-4, -1, 2, 5, 9, 14, 20]) {
      for (const side of [2.2, 3.2]) {
        const p = window.stopline.project(x + f.x * ahead + left.x * side, 0.02, z + f.z * ahead + left.z * side);
        if (p && p.x >= 0 && p.y >= 0 && p.x < innerWidth && p.y < innerHeight) out.push({ ahead, side, ...p });
      }
    }
    return out;
  });
  return points.map((p) => ({ ...p, rgb: png.at(p.x * scale, p.y * scale) }));
}
