// The browser build on a phone: headless Chromium with a phone's viewport,
// touch and pixel ratio (390 x 844 points at 3 pixels each), one part of
// the game per run, each in a browser and a profile of its own:
//   tutorial  a fresh phone plays the tutorial through by touch alone
//   puzzle    the download stays small; the page loads and draws the
//             puzzle in the colours the game holds, a finger drag along a
//             stored solution line colours it and buzzes the phone, a pinch
//             zooms and hard pinches keep the puzzle on screen, turning the
//             phone refits the whole puzzle, stored preferences survive
//             reloads and a failed first load, and the service worker keeps
//             the game playable offline
//   options   a scheme, a background and the music chosen by touch on the
//             options sheet, kept over a reload
//   game      the whole game: the menu, the first cube level solved by
//             finger, Next, the phone's back gesture to the menu, kept over
//             a reload
//   node browser_e2e.js path/to/site [PART]   (every part, one after the other, without)
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const lib = require('./lib');

const site = path.resolve(process.argv[2]);
const part = process.argv[3];  // all when not given
const { pageState: state, pageShot: shot, pageLoaded: loaded, touchLine, pinch } = lib;
const puzzleQuery = '?shape=cube&size=3&colors=4';

// A fresh phone (3x pixels) opening the tutorial plays it through by touch
// alone: swipes to turn and tilt, a pinch to zoom out, strokes and taps on
// the knots.
async function tutorial(browser, url) {
  const ctx = await browser.newContext(lib.phone);
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url + '?tutorial=1');
  await page.waitForFunction(() => window.Module && Module.firstFrameTime, null, { timeout: 30000 });
  const cdp = await ctx.newCDPSession(page);
  const ratio = (await state(page)).pixelRatio;
  const path2 = (from, delta, moves) => {
    const pts = [];
    for (let i = 0; i <= moves; i++) pts.push([from[0] + delta[0] * i / moves, from[1] + delta[1] * i / moves]);
    return pts;
  };
  const final = await lib.playTutorial({
    readState: () => state(page),
    shot: (name) => shot(page, `browser_tutorial_${name}.png`),
    gesture: async (kind, st) => {
      // Low on the screen, below the cube: a finger there turns the view.
      const low = [st.width * 0.5, st.height * 0.82];
      if (kind === 'turn') return touchLine(cdp, path2([low[0] - 120 * ratio, low[1]], [240 * ratio, 0], 16), ratio);
      if (kind === 'tilt') return touchLine(cdp, path2(low, [0, -70 * ratio], 10), ratio);
      const centre = [st.width * 0.5 / ratio, st.height * 0.5 / ratio];
      return pinch(cdp, centre, 140, 50);
    },
    stroke: (pts) => touchLine(cdp, lib.linePointsBetween(pts, 4), ratio),
    tap: (p) => touchLine(cdp, [p], ratio),
  });
  assert.deepStrictEqual(errors, [], 'no page errors in the tutorial');
  console.log(`tutorial: finished by touch on a phone; now in scene ${final.scene}`);
  await ctx.close();
}

function spread(st) {
  const xs = st.knots.map((k) => k.x), ys = st.knots.map((k) => k.y);
  return Math.max(...xs) - Math.min(...xs) + Math.max(...ys) - Math.min(...ys);
}

function control(st, name) {
  return (st.controls || []).find((c) => c.name === name && c.interactable);
}

// The options by touch on a fresh phone: a scheme, a background and the
// music, kept over a reload.
async function options(browser, url) {
  const puzzleUrl = url + puzzleQuery;
  const ctx = await browser.newContext(lib.phone);
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  let st = (await loaded(page, puzzleUrl)).state;
  const ratio = st.pixelRatio;
  const cdp = await ctx.newCDPSession(page);
  const tapAt = (x, y) => page.touchscreen.tap(x / ratio, y / ratio);
  await lib.changeOptions({
    readState: () => state(page),
    tap: tapAt,
    stroke: (pts) => touchLine(cdp, pts, ratio),
    opened: async () => { await lib.sleep(300); await shot(page, 'browser_options_sheet.png'); },
  }, [
    { control: 'scheme2', until: (s) => s.scheme === 2 },
    { control: 'background1', until: (s) => s.background === 1 && s.stars },
    { control: 'music', until: (s) => s.musicMuted },
  ]);
  await shot(page, 'browser_options_changed.png');
  // The last change reaches the store within a second of it, and the
  // store's copy in the browser's database after that: a sync that has
  // not started yet is not "done".
  await lib.framesLater(() => state(page), 90);
  await page.waitForFunction(() => Module.knotworkStorage && !Module.knotworkStorage.syncing, null, { timeout: 10000 });
  st = (await loaded(page, puzzleUrl)).state;
  assert.deepStrictEqual([st.settings.scheme, st.settings.background, st.settings.stars, st.settings.musicMuted],
    [2, 1, true, true], 'options kept over a reload');
  await shot(page, 'browser_options_after_reload.png');

  assert.deepStrictEqual(errors, [], 'no page errors');
  await ctx.close();
  console.log('browser options: a scheme, a background and the music chosen by touch, kept over a reload');
}

// The puzzle on a phone: download, first frame, colours, a finger's line,
// pinches, turning the phone, kept preferences, a failed first load and
// offline play.
async function puzzle(browser, url) {
  // Download size: what a phone fetches, gzipped.
  const files = ['index.html', 'index.js', 'index.wasm', 'index.data'];
  const sizes = {};
  for (const f of files) sizes[f] = zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);
  console.log('gzipped download:', JSON.stringify(sizes), 'total', total, 'bytes');
  assert.ok(total < 1024 * 1024, `the gzipped download is ${total} bytes, over 1 MB`);

  const puzzleUrl = url + puzzleQuery;
  const ctx = await browser.newContext(lib.phone);
  // Every buzz the game asks for, recorded (headless Chromium has no
  // vibrator to feel).
  await ctx.addInitScript(() => {
    window.knotworkVibrations = [];
    const real = navigator.vibrate ? navigator.vibrate.bind(navigator) : null;
    navigator.vibrate = (pattern) => { window.knotworkVibrations.push(pattern); return real ? real(pattern) : true; };
  });
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // Time to the first frame: the best of up to three loads, so a busy
  // machine's hiccup is not taken for the game's speed.
  let first = null;
  const times = [];
  for (let i = 0; i < 3 && !(first && first.firstFrame < 1500); i++) {
    first = await loaded(page, puzzleUrl);
    times.push(Math.round(first.firstFrame));
  }
  console.log(`first frame ${times.join(', ')} ms after navigation (page ready ${first.wall} ms)`);
  assert.ok(Math.min(...times) < 1500, `first frame after ${times} ms`);
  let st = first.state;
  assert.strictEqual(st.width, 1170, 'the canvas fills the phone screen at its pixel ratio');
  assert.strictEqual(st.height, 2532);
  const scroll = await page.evaluate(() => [document.scrollingElement.scrollHeight, innerHeight]);
  assert.ok(scroll[0] <= scroll[1], 'the page itself does not scroll');

  let png = await shot(page, 'browser_start.png');
  let complaints = lib.checkKnotColours(st, png);
  assert.deepStrictEqual(complaints, [], complaints.join('\n'));

  // A finger along the first stored line colours it; the pixels agree.
  const cdp = await ctx.newCDPSession(page);
  const line = lib.easiestLine(st);
  const ratio = st.pixelRatio;
  await lib.drawLine(line, lib.touchPlay(page, cdp, ratio));
  st = await lib.waitFor('the touched line', async () => {
    const s = await lib.framesLater(() => state(page));
    return lib.lineColoured(s, line) ? s : null;
  }, 60000);
  png = await shot(page, 'browser_line.png');
  complaints = lib.checkKnotColours(st, png);
  assert.deepStrictEqual(complaints, [], complaints.join('\n'));

  // A pinch zooms: the puzzle grows on screen.
  const before = spread(st);
  const spot = lib.emptySpot(st);
  await pinch(cdp, [spot[0] / st.pixelRatio, spot[1] / st.pixelRatio], 40, 140);
  st = await lib.waitFor('the zoom', async () => {
    const s = await state(page);
    return spread(s) > before * 1.08 ? s : null;
  }, 5000);
  console.log(`pinch: puzzle spread ${before.toFixed(0)} -> ${spread(st).toFixed(0)} pixels`);
  await shot(page, 'browser_pinched.png');
  const buzzes = await page.evaluate(() => window.knotworkVibrations);
  assert.ok(buzzes.length >= 1, 'linking a colour buzzes the phone');
  console.log('vibrations asked for:', JSON.stringify(buzzes));

  // Hard pinches: spread far apart again and again, the puzzle stays on
  // screen and no knot grows past half the screen.
  for (let i = 0; i < 6; i++) await pinch(cdp, [195, 422], 20, 180);
  st = await lib.framesLater(() => state(page));
  const box = lib.knotBox(st);
  assert.ok(box[2] > 0 && box[0] < st.width && box[3] > 0 && box[1] < st.height, 'the puzzle is still on screen');
  const biggest = Math.max(...st.knots.map((k) => k.radius));
  assert.ok(2 * biggest <= Math.min(st.width, st.height) / 2 + 2, `a knot ${2 * biggest} pixels across`);
  await shot(page, 'browser_pinched_hard.png');

  // Turned on its side and back: the canvas follows at once and the whole
  // puzzle is refitted into it.
  for (const [w, h] of [[844, 390], [390, 844]]) {
    await page.setViewportSize({ width: w, height: h });
    st = await lib.waitFor(`a ${w} x ${h} canvas`, async () => {
      const s = await lib.framesLater(() => state(page), 3);
      return s.width === w * 3 && s.height === h * 3 ? s : null;
    }, 60000);
    st = await lib.framesLater(() => state(page));
    const [l, t, r, b] = lib.knotBox(st);
    assert.ok(l >= 0 && t >= 0 && r <= st.width && b <= st.height,
      `the whole puzzle in the ${w} x ${h} view: [${[l, t, r, b].map((v) => v.toFixed(0))}]`);
    await shot(page, w > h ? 'browser_landscape.png' : 'browser_upright_again.png');
  }

  // A recorded preference survives two reloads.
  await page.evaluate(() => Module.ccall('knotwork_debug_set_preference', null, ['string', 'string'],
    ['E2ERecorded', 'kept']));
  // Written to the browser's database in the background: wait for it.
  await page.waitForFunction(() => Module.knotworkStorage && !Module.knotworkStorage.syncing, null, { timeout: 10000 });
  for (let i = 0; i < 2; i++) {
    await loaded(page, puzzleUrl);
    const v = await page.evaluate(() => Module.ccall('knotwork_debug_preference', 'string', ['string'], ['E2ERecorded']));
    assert.strictEqual(v, 'kept', `after reload ${i + 1}`);
  }

  // The database is named after the game.
  const databases = await page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name));
  assert.ok(databases.includes('knotwork') && !databases.includes('/persist'), `databases ${databases}`);

  // A first load of the stored files that fails (the browser's database
  // answers its first read with an error): the game starts on an empty
  // store and says so, and what it does then never reaches the stored
  // progress.
  {
    const broken = await ctx.newPage();
    broken.on('pageerror', (e) => errors.push(e.message));
    await broken.addInitScript(() => {
      const open = IDBIndex.prototype.openKeyCursor;
      let failed = false;
      IDBIndex.prototype.openKeyCursor = function (...args) {
        if (!failed) {
          failed = true;
          throw new DOMException('the first read fails', 'UnknownError');
        }
        return open.apply(this, args);
      };
    });
    await loaded(broken, url);
    assert.strictEqual(await broken.evaluate(() => Module.knotworkStorage.loadFailed), true);
    const notice = await broken.evaluate(() => {
      const n = document.getElementById('storage-notice');
      return n && getComputedStyle(n).display !== 'none' ? n.textContent : '';
    });
    assert.ok(notice.includes('could not be loaded'), `the player is told: "${notice}"`);
    await shot(broken, 'browser_storage_failed.png');
    const v = await broken.evaluate(() => Module.ccall('knotwork_debug_preference', 'string', ['string'], ['E2ERecorded']));
    assert.strictEqual(v, '', 'nothing was read');
    // A change and every kind of flush the page makes.
    await broken.evaluate(() => {
      Module.ccall('knotwork_debug_set_preference', null, ['string', 'string'], ['E2ERecorded', 'overwritten']);
      Module._knotwork_flush_storage();
    });
    await lib.sleep(3000);
    await broken.close();
  }
  await loaded(page, url);
  assert.strictEqual(
    await page.evaluate(() => Module.ccall('knotwork_debug_preference', 'string', ['string'], ['E2ERecorded'])),
    'kept', 'the stored progress outlived the failed load');

  // Installed and offline: the service worker answers for the network.
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null,
    { timeout: 15000 });
  await ctx.setOffline(true);
  const offline = await loaded(page, puzzleUrl);
  assert.ok(offline.state.knots.length > 0, 'the game starts offline');
  // One cache, of this build; a file that is not there is not answered
  // with the start page.
  const cacheNames = await page.evaluate(() => caches.keys());
  assert.strictEqual(cacheNames.length, 1, `caches ${cacheNames}`);
  assert.ok(/^knotwork-[0-9a-f]{16}$/.test(cacheNames[0]), `cache ${cacheNames[0]}`);
  // (Chromium's offline mode may not reach the worker's own fetches: then
  // the server's 404 is the answer, which is right too.)
  const missing = await page.evaluate(async () => {
    try {
      const r = await fetch('missing.wasm');
      const body = await r.text();
      return body.includes('<title>Knotwork</title>') ? 'the start page' : `status ${r.status}`;
    } catch (e) {
      return 'failed';
    }
  });
  assert.ok(missing === 'failed' || missing === 'status 404', `a missing file offline: ${missing}`);
  await ctx.setOffline(false);
  assert.deepStrictEqual(errors, [], 'no page errors');
  await ctx.close();
  console.log('browser: drawn, touched, pinched, kept, kept through a failed load, offline');
}

// A phone held upright at 3x: the menu, a cube level by finger, Next, the
// back gesture, a reload.
async function game(browser, home) {
  if (!fs.existsSync(path.resolve(__dirname, '../../assets/levels/levels.toml'))) {
    console.log('browser whole game: no levels shipped in assets/levels, nothing to open');
    return;
  }
  const ctx = await browser.newContext(lib.phone);
  const page = await ctx.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('crash', () => problems.push('the page crashed'));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  const scene = (name) => lib.waitFor(`the ${name} scene`, async () => {
    const st = await state(page);
    return st.scene === name && st.frame > 3 && (name !== 'Play' || st.knots.length > 0) ? st : null;
  }, 30000);
  const tap = async (name) => {
    const st = await lib.waitFor(`the control ${name}`, async () => {
      const s = await state(page);
      return control(s, name) ? s : null;
    }, 20000);
    const c = control(st, name);
    assert.ok(c.w / st.pixelRatio >= 44 && c.h / st.pixelRatio >= 44, `${name} is ${c.w / st.pixelRatio} x ${c.h / st.pixelRatio} CSS px`);
    await page.touchscreen.tap(c.x / st.pixelRatio, c.y / st.pixelRatio);  // its middle
    await lib.sleep(150);
  };
  const levels = async () => Object.fromEntries((await state(page)).levels.map((l) => [l.level, l]));
  await page.goto(home);
  await page.waitForFunction(() => window.Module && Module.firstFrameTime, null, { timeout: 30000 });
  // A fresh profile starts in the tutorial; Skip leaves it for the menu.
  await scene('Tutorial');
  await tap('Skip');
  await scene('Menu');
  await shot(page, 'browser_menu_first_start.png');
  await tap('Allow');  // the statistics question of a first start
  // The code page by touch: every key a thumb wide (tap checks), a code
  // that opens nothing says why, and the page closes again.
  await tap('Code');
  for (const ch of 'C4-5-K7') await tap(`Key ${ch}`);
  await tap('Open Code');
  await shot(page, 'browser_code_page.png');
  await tap('Close Page');
  await tap('Time Trial');
  await shot(page, 'browser_time_trial_page.png');
  await tap('Close Page');
  await tap('Pack Cube');
  await shot(page, 'browser_menu.png');
  assert.ok((await levels()).Cube_1.open && !(await levels()).Cube_2.open, 'a fresh install opens the first level');
  await tap('Level Cube_1');
  let st = await scene('Play');
  const ratio = st.pixelRatio;
  // After the navigation: a session made before it would be left behind.
  const cdp = await ctx.newCDPSession(page);
  const io = lib.touchPlay(page, cdp, ratio);
  try {
    for (const line of st.solution) await lib.drawLine(line, io);
  } catch (e) {
    throw new Error(`${e.message}; page: ${problems.join(' | ')}`);
  }
  await lib.waitFor('the win', async () => (await state(page)).solved, 5000);
  await lib.sleep(1500);
  await shot(page, 'browser_level_won.png');
  await tap('Next Level');
  await lib.waitFor('the next level', async () => {
    const s = await state(page);
    return s.scene === 'Play' && s.knots.length > 0 && !s.solved && s.frame > 3;
  }, 30000);
  await page.goBack();  // the phone's back gesture
  await scene('Menu');
  await lib.sleep(300);
  await shot(page, 'browser_menu_after.png');
  let l = await levels();
  assert.ok(l.Cube_1.solved && l.Cube_1.stars >= 1 && l.Cube_2.open && !l.Cube_2.solved, JSON.stringify(l));
  await page.waitForFunction(() => Module.knotworkStorage && !Module.knotworkStorage.syncing, null, { timeout: 10000 });
  await page.evaluate(() => Module.ccall('knotwork_flush_storage', null, [], []));
  await lib.sleep(500);
  await page.goto(home);
  await page.waitForFunction(() => window.Module && Module.firstFrameTime, null, { timeout: 30000 });
  await scene('Menu');
  await tap('Pack Cube');
  l = await levels();
  assert.ok(l.Cube_1.solved && l.Cube_2.open, `after a reload ${JSON.stringify(l)}`);
  assert.deepStrictEqual(problems, [], 'no page errors in the whole game');
  await ctx.close();
  console.log('browser whole game: Cube_1 won by finger, Next, back gesture, kept over a reload');
}

const parts = { tutorial, puzzle, options, game };

(async () => {
  if (part && !parts[part]) throw new Error(`no part "${part}": one of ${Object.keys(parts).join(', ')}`);
  // Each part in a browser of its own, timed.
  for (const name of part ? [part] : Object.keys(parts)) {
    const t0 = Date.now();
    await lib.withServedBrowser(site, ({ browser, url }) => parts[name](browser, url));
    console.log(`browser ${name}: ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  }
})().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
