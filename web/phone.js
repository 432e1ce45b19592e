// What a phone gives the game that SDL does not: the loading bar while the wasm and its data
// arrive, tilt from the motion sensor (after the permission prompt where the browser has one), the
// back key as browser back navigation, full screen, and the screen kept awake while driving.
// `window.stopline` lets a test (or a curious player's console) ask the running game questions.
'use strict';

(function () {
  const bar = document.querySelector('#bar > div');
  const statusLine = document.getElementById('status');
  const loading = document.getElementById('loading');
  const fullscreenButton = document.getElementById('fullscreen');
  const message = document.getElementById('message');
  const started = performance.now();

  // Bytes of the wasm and of the data package, each as far as it has come.
  const progress = { wasm: [0, 0], data: [0, 0] };
  function showProgress() {
    const done = progress.wasm[0] + progress.data[0];
    const total = progress.wasm[1] + progress.data[1];
    if (total > 0) bar.style.width = Math.min(100, (100 * done) / total).toFixed(1) + '%';
  }

  // Fetches the wasm counting its bytes. The server may send it compressed; then the length it
  // announces for the decoded body is what the bar counts up to.
  async function fetchCounted(url) {
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) throw new Error('cannot load ' + url + ': ' + response.status);
    const total = Number(response.headers.get('x-decoded-length') || response.headers.get('content-length') || 0);
    progress.wasm[1] = total;
    if (!response.body || !total) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      received += value.length;
      progress.wasm[0] = received;
      showProgress();
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.length; }
    return bytes;
  }

  function fail(text) {
    loading.style.display = 'none';
    message.textContent = text;
    message.style.display = 'flex';
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    instantiateWasm(imports, receive) {
      statusLine.textContent = 'Loading the game…';
      fetchCounted('index.wasm')
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => receive(result.instance, result.module))
        .catch((e) => fail('The game could not be loaded: ' + e.message));
      return {};
    },
    // The data package reports "Downloading data... (done/total)".
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        progress.data = [Number(m[1]), Number(m[2])];
        showProgress();
      }
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail('The game stopped: ' + what),
  };

  // ---- the game's answers, for tests and the console
  const call = (name, type, args, values) => window.Module.ccall(name, type, args || [], values || []);
  const point = (text) => {
    if (!text) return null;
    const [x, y] = text.split(' ').map(Number);
    return { x, y };
  };
  window.stopline = {
    loadedAt: null,
    eval: (expression) => call('sl_web_eval', 'string', ['string'], [expression]),
    // One script command between frames ("set pref cash 500"); "" when it ran, else "error: ...".
    run: (line) => call('sl_web_run', 'string', ['string'], [line]),
    speed: () => Number(call('sl_web_eval', 'string', ['string'], ['speed'])),
    scene: () => call('sl_web_scene', 'number'),
    frames: () => call('sl_web_frames', 'number'),
    // Game time (scaled) and the game's own real time, in seconds: they advance with played frames.
    time: () => call('sl_web_time', 'number', ['number'], [0]),
    realTime: () => call('sl_web_time', 'number', ['number'], [1]),
    // The bus's heading in degrees about the vertical, NaN outside a level.
    heading: () => call('sl_web_heading', 'number'),
    control: (target) => point(call('sl_web_control', 'string', ['string'], [target])),
    adButton: () => point(call('sl_web_ad_button', 'string')),
    // The game's texts, controls and ad views with their boxes in CSS pixels (see sl_web_layout).
    layout: () => JSON.parse(call('sl_web_layout', 'string') || '{}'),
    // Where a world point shows on screen, in CSS pixels; null behind the camera.
    project: (x, y, z) => point(call('sl_web_project', 'string', ['number', 'number', 'number'], [x, y, z])),
  };

  window.stoplinePageEvent = function (what, detail) {
    if (what === 'first-frame') {
      window.stopline.loadedAt = performance.now() - started;
      loading.style.display = 'none';
      document.body.classList.add('running');
      showFullscreenButton();
    } else if (what === 'quit') {
      fail('Thanks for playing. Reload the page to play again.');
    } else if (what === 'error') {
      fail('The game stopped: ' + detail);
    }
  };

  // ---- one writer across tabs: the first tab holds the lock for as long as it is open; a tab
  // opened beside it says so and plays read-only, so no tab writes stale progress over another's.
  // A reloaded or reopened tab waits a moment for the lock, which the page it replaces gives back
  // as it goes. The game's main waits for the answer (its first saved value may come at once);
  // the download goes on meanwhile.
  const elsewhere = document.getElementById('elsewhere');
  const kLockGraceMs = 3000;
  const settled = new Promise((settle) => {
    if (!navigator.locks || !navigator.locks.request || typeof AbortController === 'undefined') return settle(true);
    const giveUp = new AbortController();
    const timer = setTimeout(() => giveUp.abort(), kLockGraceMs);
    navigator.locks.request('stopline-progress', { signal: giveUp.signal }, () => {
      clearTimeout(timer);
      settle(true);
      return new Promise(() => {});  // held until the page goes
    }).catch(() => settle(false));
  });
  settled.then((writer) => {
    window.stoplineElsewhere = !writer;
    if (!writer) elsewhere.hidden = false;
  });
  window.Module.preRun = [() => {
    window.Module.addRunDependency('stopline-writer');
    settled.then(() => window.Module.removeRunDependency('stopline-writer'));
  }];
  // Read at the start; the first touch puts it away.
  const hideElsewhere = () => { if (window.stopline.loadedAt !== null) elsewhere.hidden = true; };
  window.addEventListener('touchend', hideElsewhere, { passive: true });
  window.addEventListener('click', hideElsewhere);

  // ---- back key: one history entry of our own; going back from it is the phone's back key
  let backArmed = false;
  function armBack() {
    if (backArmed) return;
    backArmed = true;
    history.pushState({ stopline: true }, '');
  }
  window.addEventListener('popstate', () => {
    if (!backArmed) return;
    backArmed = false;
    if (window.Module._sl_web_back) window.Module._sl_web_back();
    // Browsers let a page keep an entry only after a user gesture; the next touch re-arms it.
    armBack();
  });

  // ---- tilt, turned from the device's axes to the screen's (units of g, as if lying flat
  // gravity points into the screen: z = -1)
  let tiltListening = false;
  function onMotion(e) {
    const a = e.accelerationIncludingGravity;
    if (!a || a.x === null || !window.Module._sl_web_tilt) return;
    const g = 9.80665;
    const angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    // The browser gives gravity's reaction in the device's upright axes; the game wants gravity
    // along the screen as shown. At 90 degrees the device's top is on the left, so screen-right is
    // the device's -y and screen-up its +x.
    let x = -a.x / g, y = -a.y / g;
    if (angle === 90) [x, y] = [a.y / g, -a.x / g];
    else if (angle === 270 || angle === -90) [x, y] = [-a.y / g, a.x / g];
    else if (angle === 180) [x, y] = [a.x / g, a.y / g];
    window.Module._sl_web_tilt(x, y, -a.z / g);
  }
  function listenTilt() {
    if (tiltListening || typeof DeviceMotionEvent === 'undefined') return;
    const start = () => {
      tiltListening = true;
      window.addEventListener('devicemotion', onMotion);
    };
    // iOS asks the player, and only from inside a touch.
    if (typeof DeviceMotionEvent.requestPermission === 'function') {
      DeviceMotionEvent.requestPermission().then((answer) => { if (answer === 'granted') start(); }).catch(() => {});
    } else {
      start();
    }
  }

  function firstGesture() {
    armBack();
    listenTilt();
  }
  window.addEventListener('touchend', firstGesture, { passive: true });
  window.addEventListener('click', firstGesture);
  window.addEventListener('keydown', firstGesture);

  // ---- a player who has gone: a hidden tab or a window left is a loss of focus for the game (a
  // level pauses, and a long absence brings the app-open ad on return); a phone held upright
  // covers the game with the notice, and a level pauses without the game losing focus.
  function reportFocus(e) {
    if (!window.Module._sl_web_focus || window.stopline.loadedAt === null) return;
    const shown = document.visibilityState !== 'hidden';
    const focused = e && e.type === 'blur' ? false : e && e.type === 'focus' ? shown : shown && document.hasFocus();
    window.Module._sl_web_focus(focused ? 1 : 0);
  }
  window.addEventListener('blur', reportFocus);
  window.addEventListener('focus', reportFocus);
  document.addEventListener('visibilitychange', reportFocus);
  const upright = window.matchMedia('(orientation: portrait)');
  function reportCovered() {
    if (upright.matches && window.Module._sl_web_covered && window.stopline.loadedAt !== null) window.Module._sl_web_covered();
  }
  upright.addEventListener('change', reportCovered);

  // ---- the safe area (a notch, rounded corners), in CSS pixels: left, right, bottom, top; the game
  // keeps its edge-anchored controls inside it.
  const safeProbe = document.createElement('div');
  safeProbe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;left:0;top:0;' +
    'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
  document.body.appendChild(safeProbe);
  function measureSafeArea() {
    const c = getComputedStyle(safeProbe);
    window.stoplineSafe = [c.paddingLeft, c.paddingRight, c.paddingBottom, c.paddingTop].map((v) => parseFloat(v) || 0);
  }
  measureSafeArea();
  window.addEventListener('resize', measureSafeArea);

  // ---- full screen, in landscape where the browser lets a page lock it
  fullscreenButton.addEventListener('click', async () => {
    try {
      await document.documentElement.requestFullscreen({ navigationUI: 'hide' });
      if (screen.orientation && screen.orientation.lock) await screen.orientation.lock('landscape').catch(() => {});
    } catch (e) {
      console.warn('full screen refused: ' + e.message);
    }
  });
  // Offered in the menus only (in a level the whole screen is the game's), in a corner or at the
  // top or bottom middle where the game shows nothing to read or press: the game says where its
  // texts, controls and ads are, and the button keeps 8 CSS px clear of them (16 of an ad). Where
  // no such spot is free it is not offered.
  function showFullscreenButton() {
    const driving = window.Module._sl_web_scene && window.Module._sl_web_scene() >= 5;
    let room = false;
    if (!driving && window.Module._sl_web_layout && window.stopline.loadedAt !== null && !document.fullscreenElement && document.fullscreenEnabled) {
      const layout = window.stopline.layout();
      const w = window.innerWidth, h = window.innerHeight, margin = 6;
      const bw = fullscreenButton.offsetWidth || 56, bh = fullscreenButton.offsetHeight || 44;
      const safe = window.stoplineSafe || [0, 0, 0, 0];
      const taken = [...layout.controls.map((c) => [c.box, 8]), ...layout.texts.map((t) => [t.box, 8]),
        ...layout.views.map((v) => [v.box, 16])];
      const left = margin + safe[0], right = w - bw - margin - safe[1], top = margin + safe[3];
      const bottom = h - bh - margin - safe[2], middle = (w - bw) / 2;
      const spots = [[left, top], [right, top], [middle, top], [left, bottom], [right, bottom], [middle, bottom]];
      for (const [x, y] of spots) {
        const clear = taken.every(([[l, t, r, b], gap]) => x + bw + gap <= l || x >= r + gap || y + bh + gap <= t || y >= b + gap);
        if (!clear) continue;
        fullscreenButton.style.left = x + 'px';
        fullscreenButton.style.top = y + 'px';
        room = true;
        break;
      }
    }
    fullscreenButton.hidden = !room;
  }
  window.addEventListener('resize', () => { if (window.stopline.loadedAt !== null) showFullscreenButton(); });
  document.addEventListener('fullscreenchange', showFullscreenButton);

  // ---- keep the screen on while a level is driven (build indices 5 and 6)
  let wakeLock = null;
  setInterval(async () => {
    if (!window.Module._sl_web_scene || window.stopline.loadedAt === null) return;
    showFullscreenButton();
    // A level reached while the phone is upright waits too.
    reportCovered();
    if (!('wakeLock' in navigator)) return;
    const driving = window.Module._sl_web_scene() >= 5 && document.visibilityState === 'visible';
    if (driving && !wakeLock) {
      try {
        wakeLock = await navigator.wakeLock.request('screen');
        wakeLock.addEventListener('release', () => { wakeLock = null; });
      } catch (e) {
        wakeLock = null;
      }
    } else if (!driving && wakeLock) {
      const lock = wakeLock;
      wakeLock = null;
      lock.release().catch(() => {});
    }
  }, 1000);
})();
