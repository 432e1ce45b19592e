// Frame rate of the day level in headless Chromium's software WebGL 2 (SwiftShader), driven as a
// player would: level 1 by day, the steering buttons, the accelerator held. Measured at a phone's
// screen (915 x 412 at density 2.6) and at the desktop benchmark's 1280 x 720, with the time to
// the first frame and the compressed download beside it. The browser draws at most at its display
// rate (60 Hz headless), so figures near 60 mean "as fast as it is asked".
//
//   node bench/web_fps.mjs [seconds]      (after ./scripts/web.sh; bench/web_fps.sh does both)
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { Fingers, controlAt, dismissAds, launch, openGame, phone, root, serve, toMenu, walk }
  from '../tests/web/page.mjs';

const seconds = Number(process.argv[2] || 10);
const web = resolve(root, 'build/web');

let download = 0;
for (const f of readdirSync(web)) download += gzipSync(readFileSync(resolve(web, f)), { level: 9 }).length;
console.log(`web_download_compressed ${(download / 1048576).toFixed(2)} MB`);

const screens = [
  { name: 'phone', ...phone },
  { name: 'desktop', viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, hasTouch: true, isMobile: false },
];

const server = await serve();
const browser = await launch();
try {
  for (const screen of screens) {
    const { name, ...options } = screen;
    const context = await browser.newContext(options);
    const page = await openGame(context, server.url);
    const loadedAt = await page.evaluate(() => window.stopline.loadedAt);
    const fingers = await Fingers.on(page);
    await toMenu(page, fingers);
    await walk(page, fingers, [
      ['@MainMenuScipt.PlayClicked', 2], ['@vehicleSelection.Play', 3], ['@LevelSelectionScript.LevelSelect(1)', 4],
      ['@ModeSelection.DayMode', 5], ['@GameControler.objectiveok'], ['@GameControler.ButtonControl'],
    ]);
    await dismissAds(page, fingers, 1);
    await fingers.press(1, await controlAt(page, '@GameControler.RaceButtonPressed'));
    await page.waitForTimeout(2000);
    const sample = () => page.evaluate(() => [window.stopline.frames(), performance.now()]);
    const [f0, t0] = await sample();
    await page.waitForTimeout(seconds * 1000);
    const [f1, t1] = await sample();
    await fingers.release(1);
    const size = await page.evaluate(() => `${document.getElementById('canvas').width}x${document.getElementById('canvas').height}`);
    const fps = ((f1 - f0) * 1000) / (t1 - t0);
    console.log(`web_first_frame/${name} ${loadedAt.toFixed(0)} ms`);
    console.log(`web_day_level_fps/${name} ${size}: ${fps.toFixed(1)} fps (${(1000 / fps).toFixed(1)} ms a frame)`);
    await context.close();
  }
} finally {
  await browser.close();
  server.stop();
}
