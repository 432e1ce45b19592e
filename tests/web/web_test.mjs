// The web build played in headless Chromium as on a phone held sideways: from boot through the
// menu, the bus shop, level 1 and day mode by touch; the accelerator held with one finger while
// another steers; the browser's back navigation as the back key; saved progress after a reload
// and in a new tab; at four screen shapes, the sizes of the controls and their distances from the
// ads in the menu, the shop, the level map, the level and its pause dialog. Screenshots of each go
// to $WEB_TEST_OUT (build/web-test).
// Every step waits on the game (frames, game time, what the bus does; see page.mjs), so a run on
// one core (`taskset -c 0 node tests/web/web_test.mjs`) plays the same as one on many.
//
//   node tests/web/web_test.mjs        (after ./scripts/web.sh; tests/web/run.sh does both)
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { Fingers, controlAt, dismissAds, evaluate, frames, gameWait, launch, openGame, phone, root, serve, toMenu,
  until, waitFor, walk, decodePng, roadSamples, grassGreen, asphaltGrey }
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
const distance = (a, b) => Math.hypot(b.x - a.x, b.z - a.z);
const heading = (page) => page.evaluate(() => window.stopline.heading());
// From heading a to heading b in degrees, the short way round.
function turn(a, b) {
  let d = b - a;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

// Sideways at 4:3, 16:9, 19.5:9 and 21:9, in CSS pixels.
const screens = [['4x3', { width: 1024, height: 768 }], ['16x9', { width: 640, height: 360 }],
  ['19.5x9', { width: 844, height: 390 }], ['21x9', { width: 1008, height: 432 }]];

async function roadIsWhole(what, file) {
  const png = decodePng(await page.screenshot({ path: resolve(out, file) }));
  const samples = await roadSamples(page, png, png.width / (await page.evaluate(() => innerWidth)));
  const grass = samples.filter((p) => grassGreen(p.rgb)), asphalt = samples.filter((p) => asphaltGrey(p.rgb));
  console.log(`road at ${what}: ${asphalt.length} of ${samples.length} points asphalt, ${grass.length} grass`);
  assert.deepEqual(grass.map((p) => [p.ahead, p.side, p.rgb]), [], `the road shows no grass at ${what}`);
  assert.ok(asphalt.length >= 2, `the road's asphalt shows at ${what}`);
}

const server = await serve();
let page;
const browser = await launch();
try {
  const context = await browser.newContext(phone);
  page = await openGame(context, server.url, log);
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
  await frames(page, 3);
  await page.goBack();
  await until(page, 'active MainMenuScipt.ExitDialoge', (v) => v === 'False', 5, 'exit dialog after a second back');

  await walk(page, fingers, [
    ['@MainMenuScipt.PlayClicked', 2],
    ['@vehicleSelection.Play', 3],
    ['@LevelSelectionScript.LevelSelect(1)', 4],
    ['@ModeSelection.DayMode', 5],
  ], log);
  assert.equal(await evaluate(page, 'pref levelno'), '1');
  // The road is whole from the level's first frames: where the screen shows the asphalt beside
  // the bus it is grey, never the grass under it.
  await roadIsWhole('the level\'s first frame', 'level-start.png');

  // The objective, then the steering buttons.
  await walk(page, fingers, [['@GameControler.objectiveok'], ['@GameControler.ButtonControl']], log);
  await dismissAds(page, fingers, 1);
  await gameWait(page, 2, true);
  await roadIsWhole('the chase view settled', 'level-settled.png');
  const accel = await controlAt(page, '@GameControler.RaceButtonPressed');
  const left = await controlAt(page, '@GameControler.LeftButtonPressed');
  const standing = Number(await evaluate(page, 'speed'));

  // One finger on the accelerator until the bus is rolling, then a second on the steering while
  // the first stays down, until the bus has turned. Each step waits on what the bus does; the
  // screenshots come where the game can play on without changing what is checked.
  await page.screenshot({ path: resolve(out, 'level.png') });
  await fingers.press(1, accel);
  const start = await page.evaluate(() => window.stopline.eval('position player'));
  const rolled = await waitFor(page, ({ start, standing }) => {
    const [x0, , z0] = start.split(' ').map(Number);
    const [x, , z] = window.stopline.eval('position player').split(' ').map(Number);
    const value = { speed: window.stopline.speed(), metres: Math.hypot(x - x0, z - z0) };
    return { done: value.speed > standing + 1 && value.metres > 2, value };
  }, { start, standing }, 20, `the bus speeds up under the held accelerator and covers ground (from ${standing} m/s)`);
  const speed = rolled.speed;
  const h0 = await heading(page);
  await fingers.press(2, left);
  const h1 = await waitFor(page, (h0) => {
    const h = window.stopline.heading();
    let d = h - h0;
    d -= 360 * Math.round(d / 360);
    return { done: Math.abs(d) > 5, value: h };
  }, h0, 15, 'the second finger steers while the first accelerates');
  // Lifting the steering finger leaves the accelerator held: the bus keeps rolling.
  await fingers.release(2);
  const steered = turn(h0, h1);
  assert.ok(steered < 0, `the left button turns the bus to the left (${steered.toFixed(1)} degrees)`);
  await gameWait(page, 1);
  const rolling = await page.evaluate(() => window.stopline.speed());
  assert.ok(rolling > 1, `the bus rolls on under the first finger (${rolling.toFixed(2)} m/s)`);
  await fingers.release(1);
  await page.screenshot({ path: resolve(out, 'level-steering.png') });
  console.log(`level: speed ${speed.toFixed(2)} m/s, turned ${steered.toFixed(1)} degrees, then ` +
              `${rolling.toFixed(2)} m/s: ${resolve(out, 'level.png')}`);

  // In a level the back key pauses.
  await page.goBack();
  await until(page, 'active GameControler.pauseDialoge', (v) => v === 'True', 5, 'pause dialog after back');

  // Restarted with tilt steering: the phone's motion sensor turns the bus. Chromium has no sensor
  // here, so the page gets the events a phone tipped to the left would send (the bus starts beside
  // the right-hand kerb, so both steering tests turn it out into the road).
  await walk(page, fingers, [['@GameControler.RestartButtonClicked'], ['@GameControler.objectiveok'],
    ['@GameControler.TiltControl']], log);
  await dismissAds(page, fingers, 1);
  // A level waits for a player who has gone (here just after the restart, the bus straight in its
  // lane): with the accelerator held, a hidden tab, a window left and the phone turned upright
  // each pause it; while away neither the bus nor the level's clock moves, and the pause dialog is
  // there on return.
  const hide = (hidden) => page.evaluate((hidden) => {
    for (const [name, value] of [['hidden', hidden], ['visibilityState', hidden ? 'hidden' : 'visible']])
      Object.defineProperty(document, name, { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const windowEvent = (type) => page.evaluate((type) => window.dispatchEvent(new Event(type)), type);
  const absences = [
    ['a hidden tab', () => hide(true), () => hide(false)],
    ['a window left', () => windowEvent('blur'), () => windowEvent('focus')],
    ['the phone held upright', async () => {
      await page.setViewportSize({ width: phone.viewport.height, height: phone.viewport.width });
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'flex',
        'the notice asks to turn the phone');
      await page.screenshot({ path: resolve(out, 'upright.png') });
    }, () => page.setViewportSize(phone.viewport)],
  ];
  const standstill = () => page.evaluate(() => ({ time: window.stopline.time(), at: window.stopline.eval('position player'),
    clock: window.stopline.eval('text TimeerScript.time') }));
  const go = await controlAt(page, '@GameControler.RaceButtonPressed');
  for (const [what, leave, back] of absences) {
    await fingers.press(1, go);
    await waitFor(page, () => ({ done: window.stopline.speed() > 1, value: window.stopline.speed() }), null, 20,
      `the bus rolls before ${what}`);
    await leave();
    await until(page, 'active GameControler.pauseDialoge', (v) => v === 'True', 10, `the pause dialog after ${what}`);
    const away = await standstill();
    await gameWait(page, 2, true);
    const later = await standstill();
    assert.equal(later.time, away.time, `no game time passes while away (${what})`);
    assert.equal(later.clock, away.clock, `the level's clock stands while away (${what})`);
    assert.ok(distance(position(away.at), position(later.at)) < 0.01, `the bus stands while away (${what})`);
    await back();
    await frames(page, 3);
    assert.equal(await evaluate(page, 'active GameControler.pauseDialoge'), 'True', `the pause dialog on return from ${what}`);
    assert.equal(await evaluate(page, 'timescale'), '0', `still paused on return from ${what}`);
    await fingers.release(1);
    console.log(`${what}: paused at ${away.clock}`);
    await dismissAds(page, fingers, 0);
    await fingers.tap(await controlAt(page, '@GameControler.ResumeButtonClicked'));
    await until(page, 'timescale', (v) => v === '1', 10, `resumed after ${what}`);
  }

  const screenAngle = () => page.evaluate(() => (screen.orientation && screen.orientation.angle) || 0);
  await fingers.press(1, await controlAt(page, '@GameControler.RaceButtonPressed'));
  await waitFor(page, () => ({ done: window.stopline.speed() > 1, value: window.stopline.speed() }), null, 20,
    'the bus speeds up under the held accelerator after the restart');
  // Tipped to the left every frame until the bus has turned.
  const t0 = await heading(page);
  const t1 = await waitFor(page, ({ t0, angle }) => {
    const g = 9.80665, side = -0.6 * g, down = 0.8 * g;
    // Gravity's reaction in the device's axes for a left tilt of the screen as shown.
    const a = angle === 90 ? { x: 0, y: side, z: down } : angle === 270 ? { x: 0, y: -side, z: down }
      : { x: -side, y: 0, z: down };
    window.dispatchEvent(new DeviceMotionEvent('devicemotion', { accelerationIncludingGravity: a, interval: 16 }));
    const h = window.stopline.heading();
    let d = h - t0;
    d -= 360 * Math.round(d / 360);
    return { done: Math.abs(d) > 5, value: h };
  }, { t0, angle: await screenAngle() }, 15, 'tilting the phone steers the bus');
  await fingers.release(1);
  const tilted = turn(t0, t1);
  const angle = await screenAngle();
  console.log(`tilt steering (screen at ${angle} degrees): turned ${tilted.toFixed(1)} degrees`);
  assert.equal(Math.sign(tilted), Math.sign(steered), 'tipped to the left it turns the way the left button does');

  // What the walk saved is there after a reload, and in a new tab once this one is closed.
  const saved = {};
  for (const key of ['levelno', 'vehicle', 'vehicle0lock', 'cash', 'music']) saved[key] = await evaluate(page, 'pref ' + key);
  assert.notEqual(saved.levelno, 'absent');
  await page.reload();
  await page.waitForFunction(() => window.stopline && window.stopline.loadedAt !== null, null, { timeout: 180000 });
  for (const [key, value] of Object.entries(saved)) assert.equal(await evaluate(page, 'pref ' + key), value, `${key} after a reload`);
  await page.close();
  const again = await openGame(context, server.url, log);
  for (const [key, value] of Object.entries(saved)) assert.equal(await evaluate(again, 'pref ' + key), value, `${key} in a new tab`);
  assert.equal(await again.evaluate(() => localStorage.getItem('stopline/levelno')), 'i:1');


  // One writer across tabs: a tab opened beside a playing one says the game is open elsewhere,
  // shows the saved progress and never writes over the first tab's.
  const beside = await openGame(context, server.url, log);
  assert.equal(await again.evaluate(() => window.stoplineElsewhere), false, 'the first tab is the one that saves');
  assert.equal(await beside.evaluate(() => window.stoplineElsewhere), true, 'a second tab knows the game is open elsewhere');
  assert.equal(await beside.evaluate(() => getComputedStyle(document.getElementById('elsewhere')).display), 'block',
    'a second tab tells the player');
  assert.equal(await evaluate(beside, 'pref levelno'), saved.levelno, 'a second tab shows the saved progress');
  const stored = () => again.evaluate(() => localStorage.getItem('stopline/cash'));
  assert.equal(await again.evaluate(() => window.stopline.run('set pref cash 500')), '');
  assert.equal(await stored(), 'i:500', 'the first tab saves');
  assert.equal(await beside.evaluate(() => window.stopline.run('set pref cash 12345')), '');
  assert.equal(await evaluate(beside, 'pref cash'), '12345', 'the second tab plays on with its own value');
  assert.equal(await stored(), 'i:500', 'the second tab wrote nothing over the first');
  assert.equal(await again.evaluate(() => window.stopline.run('set pref cash 700')), '');
  assert.equal(await stored(), 'i:700', 'the first tab still saves beside the second');
  await beside.close();
  await again.close();

  // Every screen shape a phone or tablet has, held sideways: the main menu, the bus shop and the
  // level map, then level 1, the road whole from the first frame and once the chase view has
  // settled, and a screenshot of each.
  for (const [name, viewport] of screens) {
    const shaped = await browser.newContext({ ...phone, viewport });
    page = await openGame(shaped, server.url, log);
    const touch = await Fingers.on(page);
    // Every control a finger can press now is at least 44 CSS px in its smaller side and 16 CSS px
    // clear of every ad; returns the paths of those measured.
    const checkControls = async (where) => {
      const layout = await page.evaluate(() => window.stopline.layout());
      const sizes = [];
      // What a finger can press now: controls under a dialog's dimmer wait for the dialog to go.
      for (const c of layout.controls.filter((c) => c.reachable)) {
        const [l, t, r, b] = c.box;
        const side = Math.min(r - l, b - t);
        sizes.push(`${c.path.split('/').pop()} ${side.toFixed(0)}`);
        assert.ok(side >= 44, `${name} ${where}: ${c.path} is ${side.toFixed(1)} CSS px in its smaller side`);
        for (const v of layout.views) {
          const [vl, vt, vr, vb] = v.box;
          const gap = Math.max(vl - r, l - vr, vt - b, t - vb);
          assert.ok(gap >= 16, `${name} ${where}: ${c.path} is ${gap.toFixed(1)} CSS px from the ${v.format}`);
        }
      }
      console.log(`${name} ${where}: controls' smaller side in CSS px: ${sizes.join(', ')}`);
      return layout.controls.filter((c) => c.reachable).map((c) => c.path);
    };
    const measured = (shown, where, controls) => {
      for (const control of controls)
        assert.ok(shown.some((p) => p.endsWith('/' + control)), `${name}: ${control} was measured ${where}`);
    };
    // The banner stands on the screen's bottom edge, across the whole width.
    const bannerOnEdge = async (where) => {
      const banner = (await page.evaluate(() => window.stopline.layout())).views.find((v) => v.format === 'banner');
      assert.ok(banner, `${name}: a banner shows ${where}`);
      const [l, , r, b] = banner.box;
      assert.ok(Math.abs(b - viewport.height) <= 1 && l <= 1 && r >= viewport.width - 1,
        `${name}: the banner ${where} spans the screen's bottom edge (${banner.box})`);
    };
    // The page's own full-screen button covers none of the game's texts, controls or ads.
    const offerClear = async (where) => {
      const offer = await page.evaluate(() => {
        const b = document.getElementById('fullscreen');
        return b.hidden ? null : b.getBoundingClientRect().toJSON();
      });
      if (offer) {
        const layout = await page.evaluate(() => window.stopline.layout());
        for (const item of [...layout.texts, ...layout.controls, ...layout.views]) {
          const [l, t, r, b] = item.box;
          const clear = offer.right <= l || offer.left >= r || offer.bottom <= t || offer.top >= b;
          assert.ok(clear,
            `${name} ${where}: the full-screen button stays off ${item.path || item.format} (${JSON.stringify(offer)})`);
        }
      }
      console.log(`${name} ${where}: full-screen button ${offer ? `at ${offer.left.toFixed(0)},${offer.top.toFixed(0)}` : 'not offered'}`);
    };
    // Each front-end screen as a player reaches it: the ad that comes on the way closed first.
    const frontScreen = async (where, file, controls) => {
      await dismissAds(page, touch, 2.5);
      await frames(page, 3);
      await page.screenshot({ path: resolve(out, file) });
      await bannerOnEdge(where);
      await offerClear(where);
      measured(await checkControls(where), where, controls);
    };
    await toMenu(page, touch);
    await frontScreen('in the menu', `menu-${name}.png`, ['PlayButton', 'SettingsButton', 'ExitButton']);
    await walk(page, touch, [['@MainMenuScipt.PlayClicked', 2]]);
    await frontScreen('in the shop', `shop-${name}.png`, ['PlayButton', 'NextButton', 'PrevButton', 'BackButton']);
    await walk(page, touch, [['@vehicleSelection.Play', 3]]);
    await frontScreen('on the level map', `levels-${name}.png`, ['Level1', 'BackButton']);
    await walk(page, touch, [['@LevelSelectionScript.LevelSelect(1)', 4], ['@ModeSelection.DayMode', 5]]);
    await roadIsWhole(`${name}: the level's first frame`, `level-start-${name}.png`);
    await walk(page, touch, [['@GameControler.objectiveok'], ['@GameControler.ButtonControl']]);
    await dismissAds(page, touch, 1);
    await gameWait(page, 2, true);
    await roadIsWhole(`${name}: the chase view settled`, `level-${name}.png`);
    await bannerOnEdge('in the level');
    const shown = await checkControls('driving');
    measured(shown, 'driving', ['Accelerator', 'Brake', 'SteerButtons/Left', 'Horn', 'Radio', 'LeftIndicator', 'Pause']);
    // The pause dialog over the level: its buttons too, beside the medium rectangle.
    await page.goBack();
    await until(page, 'active GameControler.pauseDialoge', (v) => v === 'True', 5, `${name}: pause dialog after back`);
    await frames(page, 3);
    // The ad that comes with the pause closed, the medium rectangle left beside the dialog.
    await dismissAds(page, touch, 1);
    await page.screenshot({ path: resolve(out, `pause-${name}.png`) });
    const inDialog = await checkControls('paused');
    measured(inDialog, 'paused', ['ResumeButton', 'RestartButton', 'MainMenuButton', 'RateButton']);
    await shaped.close();
  }

  assert.deepEqual(problems, [], 'errors on the page');
  console.log('web test: ok');
} finally {
  await browser.close();
  server.stop();
}
