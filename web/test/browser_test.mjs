// The web build in Debian's headless Chromium, as a player on a phone would use it: the page loads
// without a console error and draws; taps go through the menu into level 1, where the autopilot demo
// (?demo=1) wins; a reload keeps the coins, the unlocked level and a setting; a second tab is told
// the game is open elsewhere; a browser without IndexedDB still plays and says so.
//   node web/test/browser_test.mjs SITE_DIR [--shots DIR] [--bench]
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
  const page = await openGame(context, base + '?demo=1', errors);
  const firstFrame = await page.evaluate(() => window.haulage.timing.first_frame);
  check(firstFrame > 0, `first frame drawn ${firstFrame.toFixed(0)} ms after navigation`);

  let s = await stepUntil(page, (x) => x.scene === 'MainScene', 600);
  check(s.scene === 'MainScene', 'the menu opens');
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
  await page.waitForFunction(() => window.haulage.persisted(), null, { timeout: 30000 });

  await page.reload();
  await page.waitForFunction(() => window.haulage && window.haulage.timing.first_frame, null, { timeout: 120000 });
  s = await stepUntil(page, (x) => x.scene === 'MainScene', 600);
  check(s.store.TotalMoney === coins, `after a reload the coins are still there (${s.store.TotalMoney})`);
  check(s.store.LevelCompleteT >= 1, 'after a reload level 2 is still unlocked');
  check(s.store.Control === control, 'after a reload the steering setting is still the wheel');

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
  else {
    await playAsAPlayer(context, base);
    await secondTabWithoutLocks(context, base);
    await withoutStorage(context, base);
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
