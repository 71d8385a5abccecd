// The web build in Debian's headless Chromium, as a player on a phone would use it: the page loads
// without a console error and draws; taps go through the menu into level 1, where the autopilot demo
// (?demo=1) wins; a reload keeps the coins, the unlocked level and a setting; vibration turned off
// keeps the phone still; a second tab is told the game is open elsewhere; a browser without
// IndexedDB still plays and says so. On a phone: every touch target a finger's width, the canvas at
// two device pixels to one, two thumbs, tilt, the back gesture, the thanks screen, offline.
//   node web/test/browser_test.mjs SITE_DIR [--shots DIR] [--bench] [--phone]  (--phone: only the phone's part)
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serveFolder } from './static_server.mjs';

const args = process.argv.slice(2);
const site = args[0];
const shots = args.includes('--shots') ? args[args.indexOf('--shots') + 1] : null;
const bench = args.includes('--bench');
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: browser_test.mjs SITE_DIR [--shots DIR] [--bench]  (SITE_DIR holds index.html)');
  process.exit(2);
}

// Headless browsers animate a few frames a second: the test steps the game's frames itself.
const STEP = 60;
const DEMO_FRAME_LIMIT = 60 * 400;

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

function chromiumFlags() {
  const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--hide-scrollbars',
    // WebGL on the CPU, asked for by name (the page is our own).
    '--enable-unsafe-swiftshader'];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return flags;
}

function check(condition, what) {
  if (!condition) throw new Error('browser test: ' + what);
  console.log('ok  ' + what);
}

async function state(page) {
  return page.evaluate(() => window.haulage.state());
}

async function step(page, frames) {
  for (let done = 0; done < frames; done += STEP)
    await page.evaluate((n) => window.haulage.step(n), Math.min(STEP, frames - done));
}

// Steps until `test(state)` holds, at most `limit` frames; returns the state.
async function stepUntil(page, test, limit) {
  let s = await state(page);
  for (let frames = 0; !test(s) && frames < limit; frames += STEP) {
    await step(page, STEP);
    s = await state(page);
  }
  return s;
}

// A tap of a finger on the named button, where it is drawn.
async function tap(page, name) {
  const at = await page.evaluate((n) => window.haulage.button(n), name);
  check(at !== null, `the button ${name} is on screen`);
  await page.touchscreen.tap(at.x, at.y);
  await step(page, 2);
}

// Distinct colours and their spread in a screenshot, read in the page from the PNG itself.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const colours = new Set();
    let sum = 0, sumSquares = 0;
    for (let i = 0; i < pixels.length; i += 16) {
      colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      const grey = (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
      sum += grey;
      sumSquares += grey * grey;
    }
    const n = pixels.length / 16;
    return { colours: colours.size, spread: Math.sqrt(sumSquares / n - (sum / n) ** 2) };
  }, png.toString('base64'));
}

async function screenshot(page, name) {
  const png = await page.screenshot();
  if (shots) fs.writeFileSync(path.join(shots, name + '.png'), png);
  return png;
}

function watchConsole(page, errors) {
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
}

async function openGame(context, url, errors) {
  const page = await context.newPage();
  watchConsole(page, errors);
  await page.goto(url);
  await page.waitForFunction(() => window.haulage && window.haulage.timing.first_frame, null, { timeout: 120000 });
  return page;
}

function siteSizes() {
  let raw = 0, gzipped = 0;
  for (const name of fs.readdirSync(site)) {
    const file = path.join(site, name);
    const bytes = fs.readFileSync(file);
    raw += bytes.length;
    gzipped += execFileSync('gzip', ['-9c'], { input: bytes, maxBuffer: 1 << 30 }).length;
  }
  return { raw, gzipped };
}

async function playAsAPlayer(context, base) {
  const errors = [];
  // The phone's buzzes, noted instead of felt.
  await context.addInitScript(() => {
    window.buzzes = [];
    navigator.vibrate = (pattern) => { window.buzzes.push(pattern); return true; };
  });
  const page = await openGame(context, base + '?demo=1', errors);
  const firstFrame = await page.evaluate(() => window.haulage.timing.first_frame);
  check(firstFrame > 0, `first frame drawn ${firstFrame.toFixed(0)} ms after navigation`);

  let s = await stepUntil(page, (x) => x.scene === 'MainScene', 600);
  check(s.scene === 'MainScene', 'the menu opens');
  const canvas = await canvasPixels(page);
  check(canvas.width === Math.round(canvas.cssWidth) && canvas.height === Math.round(canvas.cssHeight),
    `at one device pixel to a CSS pixel the canvas draws at its size (${canvas.width} x ${canvas.height})`);
  // The first start's hint slides in and out over the menu before it takes taps.
  await step(page, 480);
  const menuStats = await pictureStats(page, await screenshot(page, 'web_menu'));
  check(menuStats.colours > 20, `the menu is drawn (${menuStats.colours} colours)`);

  // A setting chosen with a finger: the wheel for steering.
  const controlBefore = (await state(page)).store.Control;
  await tap(page, 'OnSetting');
  await step(page, 120);
  await tap(page, 'SteeringB');
  await step(page, 30);
  await screenshot(page, 'web_settings');
  s = await state(page);
  const control = s.store.Control;
  check(control !== controlBefore, `a tap in the settings chose the steering wheel (Control ${control})`);
  await tap(page, 'OnBackFromSetting');
  await step(page, 120);

  // The player's way into level 1: PLAY, the truck, the trailer, the level.
  for (const name of ['OnMainPlayButton', 'PlayButtonTruck', 'PlayButtonT', 'Level1']) {
    await tap(page, name);
    await step(page, 90);
    if (name === 'OnMainPlayButton') await screenshot(page, 'web_garage');
    if (name === 'PlayButtonT') await screenshot(page, 'web_levels');
  }
  s = await stepUntil(page, (x) => x.scene === 'PlayScene', 600);
  check(s.scene === 'PlayScene', 'taps went through the menu into level 1');

  await step(page, 600);
  const levelStats = await pictureStats(page, await screenshot(page, 'web_level'));
  check(levelStats.colours > 50 && levelStats.spread > 8,
    `the level is not blank (${levelStats.colours} colours, spread ${levelStats.spread.toFixed(1)})`);

  s = await stepUntil(page, (x) => x.demo === 'won' || x.demo === 'lost', DEMO_FRAME_LIMIT);
  check(s.demo === 'won', `the autopilot demo wins level 1 (stage ${s.demo}, frame ${s.frame})`);
  await step(page, 240);
  await screenshot(page, 'web_won');
  s = await state(page);
  const coins = s.store.TotalMoney;
  check(coins > 0, `the win earned coins (${coins})`);
  const buzzes = JSON.stringify(await page.evaluate(() => window.buzzes));
  check(buzzes.includes('[40]') && buzzes.includes('[60,40,60,40,140]'), `the phone buzzed on hitching and on the win (${buzzes})`);
  await page.waitForFunction(() => window.haulage.persisted(), null, { timeout: 30000 });

  await page.reload();
  await page.waitForFunction(() => window.haulage && window.haulage.timing.first_frame, null, { timeout: 120000 });
  s = await stepUntil(page, (x) => x.scene === 'MainScene', 600);
  check(s.store.TotalMoney === coins, `after a reload the coins are still there (${s.store.TotalMoney})`);
  check(s.store.LevelCompleteT >= 1, 'after a reload level 2 is still unlocked');
  check(s.store.Control === control, 'after a reload the steering setting is still the wheel');

  // Vibration off in the settings: the next hitch keeps the phone still.
  await step(page, 240);
  await tap(page, 'OnSetting');
  await step(page, 120);
  await tap(page, 'VibrationOff');
  check((await state(page)).store.Vibration === 0, 'a tap in the settings turns the vibration off');
  await tap(page, 'OnBackFromSetting');
  await step(page, 120);
  s = await enterLevel1(page);
  s = await stepUntil(page, (x) => x.demo === 'hauling along the route' || x.demo === 'won' || x.demo === 'lost', DEMO_FRAME_LIMIT);
  const stillBuzzes = await page.evaluate(() => window.buzzes);
  check(s.demo === 'hauling along the route' && stillBuzzes.length === 0,
    `with the vibration off the hitch does not buzz (stage ${s.demo}, buzzes ${JSON.stringify(stillBuzzes)})`);

  const second = await context.newPage();
  watchConsole(second, errors);
  await second.goto(base);
  await second.waitForFunction(() => window.haulage && window.haulage.secondTab, null, { timeout: 30000 });
  const told = await second.evaluate(() => document.getElementById('status').textContent);
  check(/already open in another tab/.test(told), 'a second tab says the game is open in another tab');
  await screenshot(second, 'web_second_tab');
  await second.close();

  check(errors.length === 0, 'no console error' + (errors.length ? ': ' + errors.join(' | ') : ''));
  await page.close();
}

// A page served without https has no Web Locks: the tabs ask each other over a BroadcastChannel.
async function secondTabWithoutLocks(context, base) {
  const noLocks = () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
  const first = await context.newPage();
  await first.addInitScript(noLocks);
  await first.goto(base);
  await first.waitForFunction(() => window.haulage && window.haulage.timing.first_frame, null, { timeout: 120000 });
  const second = await context.newPage();
  await second.addInitScript(noLocks);
  await second.goto(base);
  await second.waitForFunction(() => window.haulage && window.haulage.secondTab, null, { timeout: 30000 });
  const started = await second.evaluate(() => window.haulage.started() || navigator.locks !== undefined);
  check(!started, 'without Web Locks a second tab is still told the game is open elsewhere');
  await second.close();
  await first.close();
}

// A browser that keeps nothing (IndexedDB refused): the game runs and says so once.
async function withoutStorage(context, base) {
  const page = await context.newPage();
  await page.addInitScript(() => Object.defineProperty(window, 'indexedDB', { get: () => undefined }));
  await page.goto(base);
  await page.waitForFunction(() => window.haulage && window.haulage.timing.first_frame, null, { timeout: 120000 });
  const s = await stepUntil(page, (x) => x.scene === 'MainScene', 600);
  const notice = await page.evaluate(() => document.getElementById('notice').textContent);
  check(s.scene === 'MainScene' && /will not be kept/.test(notice),
    'without IndexedDB the game runs and says progress will not be kept');
  await screenshot(page, 'web_no_storage');
  await page.close();
}

// A phone held sideways: 844 x 390 CSS px at three device pixels to one, touch, with a notch
// played through the page's safe-area insets.
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const NOTCH = { left: 44, right: 44, top: 0, bottom: 21 };

// Where the arrow layout draws a driving control, in CSS px of the page (canvas units: 1280 x 720
// reference, the controls hugging the canvas's edges).
async function controlAt(page, kind) {
  const r = await page.evaluate(() => { const b = window.Module.canvas.getBoundingClientRect(); return { x: b.left, y: b.top, w: b.width, h: b.height }; });
  const scale = Math.min(r.w / 1280, r.h / 720), half = r.w / 2 / scale;
  // The engine-power slider is the level's own: 260 wide, its centre 480 right of the middle.
  const at = { gas: [half - 130 + 40, -115], left: [-half + 130 - 30, -250], power: [480, -305] }[kind];
  return { x: r.x + r.w / 2 + at[0] * scale, y: r.y + r.h / 2 - at[1] * scale, half: 130 * scale };
}

async function tilt(page, beta, angle) {
  await page.evaluate(([b, a]) => {
    Object.defineProperty(screen.orientation, 'angle', { get: () => a, configurable: true });
    window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta: b, gamma: 0 }));
  }, [beta, angle]);
  await step(page, 3);
  return (await state(page)).steer;
}

// The canvas's own pixels beside its size on the page.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const c = window.Module.canvas, r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
  });
}

// Every button, slider and driving control in view is at least 48 CSS px each way (9 mm, a finger's
// width) and inside the safe area.
async function checkTargets(page, where, least = 3) {
  const targets = await page.evaluate(() => window.haulage.buttons());
  const small = targets.filter((b) => b.width < 47.5 || b.height < 47.5);
  const outside = targets.filter((b) => b.left < NOTCH.left - 0.5 || b.top < NOTCH.top - 0.5 ||
    b.left + b.width > PHONE.viewport.width - NOTCH.right + 0.5 || b.top + b.height > PHONE.viewport.height - NOTCH.bottom + 0.5);
  const named = (list) => list.map((b) => `${b.name} ${b.width.toFixed(0)}x${b.height.toFixed(0)}`).join(', ');
  check(targets.length >= least && small.length === 0 && outside.length === 0,
    `${where}: every touch target (${targets.length}) is at least 48 px and inside the safe area` +
    (small.length ? '; too small: ' + named(small) : '') + (outside.length ? '; outside: ' + named(outside) : ''));
}

async function setVisible(page, visible) {
  await page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { get: () => (v ? 'visible' : 'hidden'), configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, visible);
}

// Through the garage and the level choice (`targets`: each screen's touch targets checked on the way).
async function enterLevel1(page, targets = false) {
  const screens = { OnMainPlayButton: 'the truck screen', PlayButtonTruck: 'the trailer screen', PlayButtonT: 'level selection' };
  for (const name of ['OnMainPlayButton', 'PlayButtonTruck', 'PlayButtonT', 'Level1']) {
    await tap(page, name);
    await step(page, 90);
    if (targets && screens[name]) await checkTargets(page, screens[name]);
  }
  const s = await stepUntil(page, (x) => x.scene === 'PlayScene' && x.truckX !== undefined, 600);
  await step(page, 240);
  return s;
}

async function playOnAPhone(base) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'haulage-phone-'));
  const server = await serveFolder(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args: chromiumFlags(), ...PHONE,
  });
  const errors = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    watchConsole(page, errors);
    await page.addInitScript((n) => {
      document.addEventListener('DOMContentLoaded', () => {
        for (const side of ['left', 'right', 'top', 'bottom'])
          document.documentElement.style.setProperty('--safe-' + side, n[side] + 'px');
      });
    }, NOTCH);
    await page.goto(url);
    await page.waitForFunction(() => window.haulage && window.haulage.timing.first_frame, null, { timeout: 120000 });
    let s = await stepUntil(page, (x) => x.scene === 'MainScene', 600);
    await step(page, 480);
    await screenshot(page, 'phone_menu');
    await checkTargets(page, 'the menu');
    // Sharp on a phone that costs it little: two device pixels to a CSS pixel, not three, and the
    // fastest graphics while the player has chosen none.
    const canvas = await canvasPixels(page);
    check(Math.abs(canvas.width - 2 * canvas.cssWidth) <= 1 && Math.abs(canvas.height - 2 * canvas.cssHeight) <= 1,
      `at three device pixels to one the canvas draws at two (${canvas.width} x ${canvas.height} for ${canvas.cssWidth} x ${canvas.cssHeight})`);
    check(s.deviceQuality === 1 && s.quality === 0 && s.store.QualitySetting === undefined,
      `the phone starts on the fastest graphics without storing a choice (choice ${s.deviceQuality}, level ${s.quality})`);

    // The settings: every target a finger's width; tilt sensitivity and vibration stored at a tap.
    await tap(page, 'OnSetting');
    await step(page, 120);
    await screenshot(page, 'phone_settings');
    await checkTargets(page, 'the settings');
    await tap(page, 'TiltQuick');
    await tap(page, 'VibrationOff');
    s = await state(page);
    check(s.store.TiltSensitivity === 200 && s.store.Vibration === 0, 'taps store a quick tilt and no vibration');
    await tap(page, 'VibrationOn');
    await tap(page, 'OnBackFromSetting');
    await step(page, 120);

    // Two thumbs at once: the left arrow and the gas pedal.
    s = await enterLevel1(page, true);
    check(s.scene === 'PlayScene', 'a phone enters level 1');
    await checkTargets(page, 'level 1');
    const cdp = await context.newCDPSession(page);
    const gas = await controlAt(page, 'gas'), left = await controlAt(page, 'left');
    const before = await state(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: left.x, y: left.y, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: left.x, y: left.y, id: 1 }, { x: gas.x, y: gas.y, id: 2 }] });
    await step(page, 2);
    const held = await state(page);
    check(held.throttle === 1 && held.steer === -1, `two fingers hold the gas and steer left (throttle ${held.throttle}, steer ${held.steer})`);
    await step(page, 180);
    const after = await state(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await step(page, 2);
    const moved = Math.hypot(after.truckX - before.truckX, after.truckZ - before.truckZ);
    let turned = Math.abs(after.heading - before.heading);
    if (turned > 180) turned = 360 - turned;
    check(moved > 2 && turned > 3, `the rig drove ${moved.toFixed(1)} m and turned ${turned.toFixed(1)} degrees`);
    await screenshot(page, 'phone_level');

    // A pedal is held, not clicked, by the mouse as by a finger; the engine-power slider follows both.
    await page.mouse.move(gas.x, gas.y);
    await page.mouse.down();
    await step(page, 30);
    const mouseHeld = (await state(page)).throttle;
    await page.mouse.up();
    await step(page, 2);
    check(mouseHeld === 1 && (await state(page)).throttle === 0, `the mouse holds the gas pedal (throttle ${mouseHeld})`);
    const power = await controlAt(page, 'power');
    await page.mouse.move(power.x - power.half * 0.8, power.y);
    await page.mouse.down();
    await page.mouse.move(power.x, power.y, { steps: 4 });
    await page.mouse.up();
    await step(page, 2);
    const byMouse = (await state(page)).enginePower;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: power.x, y: power.y, id: 7 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: power.x + power.half * 0.9, y: power.y, id: 7 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await step(page, 2);
    const byFinger = (await state(page)).enginePower;
    check(Math.abs(byMouse - 0.5) < 0.1 && byFinger > 0.85,
      `the engine-power slider follows the mouse (${byMouse.toFixed(2)}) and a finger (${byFinger.toFixed(2)})`);

    // The page hidden (another tab, a locked phone): the level pauses through its pause.
    await setVisible(page, false);
    await step(page, 30);
    s = await state(page);
    check(s.timeScale < 0.01, `a hidden page pauses the level (time scale ${s.timeScale})`);
    await setVisible(page, true);
    await step(page, 60);
    await screenshot(page, 'phone_paused');
    await checkTargets(page, 'the pause menu');
    await tap(page, 'OnResume');
    await step(page, 60);
    check((await state(page)).timeScale > 0.5, 'the pause menu resumes the level');

    // The back gesture in a level pauses it.
    await page.evaluate(() => history.back());
    await page.waitForTimeout(200);
    await step(page, 30);
    check((await state(page)).timeScale < 0.01, 'history back in a level pauses it');
    await step(page, 120);

    // Tilt: from the pause menu home, tilt chosen in the settings, level 1 again.
    await tap(page, 'OnHome');
    await stepUntil(page, (x) => x.scene === 'MainScene', 600);
    await step(page, 480);
    await screenshot(page, 'phone_home');
    await tap(page, 'OnSetting');
    await step(page, 120);
    await tap(page, 'TiltB');
    await tap(page, 'OnBackFromSetting');
    await step(page, 120);
    await enterLevel1(page);
    await tilt(page, 0, 90);
    const right90 = await tilt(page, 20, 90);
    const left90 = await tilt(page, -20, 90);
    const right270 = await tilt(page, -20, 270);
    const level270 = await tilt(page, 1, 270);
    check(right90 > 0.3 && left90 < -0.3 && right270 > 0.3 && level270 === 0,
      `tilting right steers right in both landscapes (${right90.toFixed(2)}, ${left90.toFixed(2)}, ${right270.toFixed(2)}; level ${level270})`);
    await tilt(page, 15, 90);
    // Paused by a hidden page, which shows no advertisement over the pause menu.
    await setVisible(page, false);
    await setVisible(page, true);
    await step(page, 120);
    await screenshot(page, 'phone_calibrate');
    await tap(page, 'OnCalibrate');
    await tap(page, 'OnResume');
    await step(page, 240);
    const calibrated = await tilt(page, 15, 90);
    const further = await tilt(page, 30, 90);
    check(calibrated === 0 && further > 0.3, `calibration makes the current tilt neutral (${calibrated}, then ${further.toFixed(2)})`);

    // Installable: a manifest the browser reads without a complaint.
    const manifest = await cdp.send('Page.getAppManifest');
    const parsed = JSON.parse(manifest.data || '{}');
    check(manifest.errors.length === 0 && parsed.name === 'Haulage' && parsed.display === 'fullscreen' &&
      parsed.orientation === 'landscape' && parsed.icons && parsed.icons.length > 0,
      'the web app manifest is valid' + (manifest.errors.length ? ': ' + JSON.stringify(manifest.errors) : ''));

    // The back gesture on the menu quits to the thanks screen.
    await setVisible(page, false);
    await setVisible(page, true);
    await step(page, 120);
    await tap(page, 'OnHome');
    await stepUntil(page, (x) => x.scene === 'MainScene', 600);
    await step(page, 240);
    await page.evaluate(() => history.back());
    await page.waitForTimeout(200);
    await step(page, 30);
    s = await stepUntil(page, (x) => x.scene === 'Thanks', 120);
    await step(page, 30);
    const thanks = await pictureStats(page, await screenshot(page, 'phone_thanks'));
    check(s.scene === 'Thanks' && thanks.colours > 20 && thanks.spread > 8,
      `history back on the menu reaches the game's own thanks screen (${thanks.colours} colours, spread ${thanks.spread.toFixed(1)})`);
    await checkTargets(page, 'the thanks screen', 1);
    const again = await page.evaluate(() => window.haulage.button('PlayAgain'));
    check(again !== null, 'the thanks screen offers to play again');
    const reloaded = page.waitForEvent('load');
    await page.touchscreen.tap(again.x, again.y);
    await page.evaluate(() => window.haulage.step(2)).catch(() => {});
    await reloaded;
    await page.waitForFunction(() => window.haulage && window.haulage.timing.first_frame, null, { timeout: 120000 });
    s = await stepUntil(page, (x) => x.scene === 'MainScene', 600);
    check(s.scene === 'MainScene' && s.store.TiltSensitivity === 200 && s.store.Control === 2,
      'play again returns to the menu with the settings kept');

    // Offline: the service worker serves the page once the server is gone.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => window.haulage.persisted(), null, { timeout: 30000 }).catch(() => {});
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    await page.reload();
    await page.waitForFunction(() => window.haulage && window.haulage.timing.first_frame, null, { timeout: 120000 });
    s = await stepUntil(page, (x) => x.scene === 'MainScene', 600);
    check(s.scene === 'MainScene', 'with the server stopped the service worker serves the game');
    await screenshot(page, 'phone_offline');
    const real = errors.filter((e) => !/Failed to load resource/.test(e));
    check(real.length === 0, 'no console error on the phone' + (real.length ? ': ' + real.join(' | ') : ''));
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The benchmark figures: transfer size, time to the first frame and to the menu, level frame time.
async function measure(context, base) {
  const errors = [];
  const page = await openGame(context, base, errors);
  await page.waitForFunction(() => window.haulage.timing.menu, null, { timeout: 120000 }).catch(() => {});
  let s = await state(page);
  if (!s.scene || s.scene !== 'MainScene') s = await stepUntil(page, (x) => x.scene === 'MainScene', 600);
  const timing = await page.evaluate(() => window.haulage.timing);
  const frame = JSON.parse(await page.evaluate(() => window.Module.ccall('haulage_bench_level', 'string',
    ['number', 'number'], [0, 200])));
  const sizes = siteSizes();
  console.log(JSON.stringify({
    raw_bytes: sizes.raw, gzipped_bytes: sizes.gzipped,
    first_frame_ms: Math.round(timing.first_frame), menu_ms: Math.round(timing.menu || 0),
    level1_q0_frame_ms: Number((frame.update_ms + frame.draw_ms).toFixed(2)),
    level1_q0_update_ms: Number(frame.update_ms.toFixed(2)), level1_q0_draw_ms: Number(frame.draw_ms.toFixed(2)),
  }));
  await page.close();
}

const server = await serveFolder(site);
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'haulage-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath(), headless: true, args: chromiumFlags(),
  viewport: bench ? { width: 1280, height: 720 } : { width: 960, height: 540 }, hasTouch: true,
});
let status = 0;
try {
  if (bench)
    await measure(context, base);
  else if (args.includes('--phone'))
    await playOnAPhone(base);
  else {
    await playAsAPlayer(context, base);
    await secondTabWithoutLocks(context, base);
    await withoutStorage(context, base);
    await playOnAPhone(base);
  }
} catch (e) {
  console.error(e.message);
  status = 1;
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
