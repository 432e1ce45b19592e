// The web build played in headless Chromium as on a phone held sideways: from boot through the
// menu, the bus shop, level 1 and day mode by touch; the accelerator held with one finger while
// another steers; the browser's back navigation as the back key; saved progress after a reload
// and in a new tab. Screenshots of the menu and the level go to $WEB_TEST_OUT (build/web-test).
//
//   node tests/web/web_test.mjs        (after ./scripts/web.sh; tests/web/run.sh does both)
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { Fingers, controlAt, dismissAds, evaluate, launch, openGame, phone, root, serve, toMenu, until, walk }
  from './page.mjs';

const out = process.env.WEB_TEST_OUT || resolve(root, 'build/web-test');
mkdirSync(out, { recursive: true });
const problems = [];
const log = (line) => {
  console.log(line);
  if (/page error/.test(line)) problems.push(line);
};

function position(text) {
  const [x, , z] = text.split(' ').map(Number);
  return { x, z };
}
function headingChange(a, b, c) {
  const h1 = Math.atan2(b.x - a.x, b.z - a.z), h2 = Math.atan2(c.x - b.x, c.z - b.z);
  let d = ((h2 - h1) * 180) / Math.PI;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

const server = await serve();
const browser = await launch();
try {
  const context = await browser.newContext(phone);
  const page = await openGame(context, server.url, log);
  console.log(`first frame ${(await page.evaluate(() => window.stopline.loadedAt)).toFixed(0)} ms after the page started`);
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  // The canvas draws at the phone's density, not at CSS pixels.
  assert.ok(Math.abs(size[0] - 915 * 2.6) <= 1 && Math.abs(size[1] - 412 * 2.6) <= 1, `canvas size ${size}`);
  const fingers = await Fingers.on(page);

  await toMenu(page, fingers);
  await page.screenshot({ path: resolve(out, 'menu.png') });
  console.log('main menu: ' + resolve(out, 'menu.png'));

  // The back key in the menu opens the exit dialog and closes it again.
  assert.equal(await evaluate(page, 'active MainMenuScipt.ExitDialoge'), 'False');
  await page.goBack();
  await until(page, 'active MainMenuScipt.ExitDialoge', (v) => v === 'True', 5, 'exit dialog after back');
  await page.waitForTimeout(300);
  await page.goBack();
  await until(page, 'active MainMenuScipt.ExitDialoge', (v) => v === 'False', 5, 'exit dialog after a second back');

  await walk(page, fingers, [
    ['@MainMenuScipt.PlayClicked', 2],
    ['@vehicleSelection.Play', 3],
    ['@LevelSelectionScript.LevelSelect(1)', 4],
    ['@ModeSelection.DayMode', 5],
  ], log);
  assert.equal(await evaluate(page, 'pref levelno'), '1');

  // The objective, then the steering buttons.
  await walk(page, fingers, [['@GameControler.objectiveok'], ['@GameControler.ButtonControl']], log);
  await dismissAds(page, fingers, 1);
  const accel = await controlAt(page, '@GameControler.RaceButtonPressed');
  const right = await controlAt(page, '@GameControler.RightButtonPressed');
  const standing = Number(await evaluate(page, 'speed'));

  // One finger on the accelerator, then a second on the steering while the first stays down.
  await fingers.press(1, accel);
  await page.waitForTimeout(1500);
  const p0 = position(await evaluate(page, 'position player'));
  await page.screenshot({ path: resolve(out, 'level.png') });
  await fingers.press(2, right);
  await page.waitForTimeout(1500);
  const p1 = position(await evaluate(page, 'position player'));
  const speed = await page.evaluate(() => window.stopline.speed());
  await page.waitForTimeout(1500);
  const p2 = position(await evaluate(page, 'position player'));
  const steered = headingChange(p0, p1, p2);
  await page.screenshot({ path: resolve(out, 'level-steering.png') });
  console.log(`level: speed ${speed.toFixed(2)} m/s, turned ${steered.toFixed(1)} degrees: ` +
              resolve(out, 'level.png'));
  assert.ok(speed > standing + 1, `the bus speeds up under the held accelerator (${standing} to ${speed} m/s)`);
  assert.ok(Math.hypot(p2.x - p0.x, p2.z - p0.z) > 2, 'the bus covered ground');
  assert.ok(Math.abs(steered) > 3, 'the second finger steers while the first accelerates');
  await fingers.release(2);
  await fingers.release(1);

  // In a level the back key pauses.
  await page.goBack();
  await until(page, 'active GameControler.pauseDialoge', (v) => v === 'True', 5, 'pause dialog after back');

  // Restarted with tilt steering: the phone's motion sensor turns the bus. Chromium has no sensor
  // here, so the page gets the events a phone tipped to the right would send.
  await walk(page, fingers, [['@GameControler.RestartButtonClicked'], ['@GameControler.objectiveok'],
    ['@GameControler.TiltControl']], log);
  await dismissAds(page, fingers, 1);
  const tip = () => page.evaluate(() => {
    const angle = (screen.orientation && screen.orientation.angle) || 0;
    const g = 9.80665, side = 0.6 * g, down = 0.8 * g;
    // Gravity's reaction in the device's axes for a right tilt of the screen as shown.
    const a = angle === 90 ? { x: 0, y: side, z: down } : angle === 270 ? { x: 0, y: -side, z: down }
      : { x: -side, y: 0, z: down };
    window.dispatchEvent(new DeviceMotionEvent('devicemotion', { accelerationIncludingGravity: a, interval: 16 }));
  });
  await fingers.press(1, await controlAt(page, '@GameControler.RaceButtonPressed'));
  await page.waitForTimeout(1500);
  const track = [];
  for (let i = 0; i < 30; ++i) {
    await tip();
    if (i % 10 === 0) track.push(position(await evaluate(page, 'position player')));
    await page.waitForTimeout(100);
  }
  track.push(position(await evaluate(page, 'position player')));
  await fingers.release(1);
  const tilted = headingChange(track[0], track[1], track[3]);
  const angle = await page.evaluate(() => (screen.orientation && screen.orientation.angle) || 0);
  console.log(`tilt steering (screen at ${angle} degrees): turned ${tilted.toFixed(1)} degrees`);
  assert.ok(Math.abs(tilted) > 3, 'tilting the phone steers the bus');
  assert.equal(Math.sign(tilted), Math.sign(steered), 'tipped to the right it turns the way the right button does');

  // What the walk saved is there after a reload, and in a new tab once this one is closed.
  const saved = {};
  for (const key of ['levelno', 'vehicle', 'vehicle0lock', 'cash', 'music']) saved[key] = await evaluate(page, 'pref ' + key);
  assert.notEqual(saved.levelno, 'absent');
  await page.reload();
  await page.waitForFunction(() => window.stopline && window.stopline.loadedAt !== null, null, { timeout: 60000 });
  for (const [key, value] of Object.entries(saved)) assert.equal(await evaluate(page, 'pref ' + key), value, `${key} after a reload`);
  await page.close();
  const again = await openGame(context, server.url, log);
  for (const [key, value] of Object.entries(saved)) assert.equal(await evaluate(again, 'pref ' + key), value, `${key} in a new tab`);
  assert.equal(await again.evaluate(() => localStorage.getItem('stopline/levelno')), 'i:1');

  assert.deepEqual(problems, [], 'errors on the page');
  console.log('web test: ok');
} finally {
  await browser.close();
  server.stop();
}
