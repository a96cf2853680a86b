// Helpers shared by the desktop and browser runs: waiting, temporary
// folders, colour checks against the game's own palette, reading solution
// lines from the test build's debug query, playing by input alone, and
// the browser build served to a fresh headless Chromium.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const net = require('net');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(what, fn, timeoutMs = 20000, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    await sleep(everyMs);
  }
  throw new Error(`timed out waiting for ${what}${last instanceof Error ? ': ' + last.message : ''}`);
}

// The state once the game has drawn `frames` more frames than when this
// was called: input sent before the call has been seen by then, however
// slowly the machine runs. Waits on the game, not on the clock (the
// timeout only catches a game that stopped drawing).
async function framesLater(readState, frames = 6, timeoutMs = 120000) {
  const f0 = (await readState()).frame;
  return waitFor(`${frames} frames after frame ${f0}`, async () => {
    const s = await readState();
    return s.frame >= f0 + frames ? s : null;
  }, timeoutMs, 20);
}

function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.unref();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

function artifactsDir() {
  const dir = process.env.KNOTWORK_ARTIFACTS || path.join(__dirname, 'artifacts');
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

const dist2 = (a, b) => (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2;

// The index of the palette colour nearest to an RGB pixel, among the first
// `count` entries (the puzzle's colours). Lighting makes a knot brighter or
// darker, so the shades are compared by direction as well as by distance.
function nearestPalette(palette, rgb, count = palette.length) {
  let best = -1, bestD = Infinity;
  const unit = (c) => { const n = Math.hypot(...c) || 1; return c.map((v) => v * 255 / n); };
  palette.slice(0, count).forEach((c, i) => {
    if (!c) return;
    const d = dist2(c, rgb) + 2 * dist2(unit(c), unit(rgb));
    if (d < bestD) { bestD = d; best = i; }
  });
  return best;
}

// The knots' drawn discs as a box: [left, top, right, bottom] in pixels.
function knotBox(state) {
  const ks = state.knots.filter((k) => k.depth > 0);
  return [Math.min(...ks.map((k) => k.x - k.radius)), Math.min(...ks.map((k) => k.y - k.radius)),
    Math.max(...ks.map((k) => k.x + k.radius)), Math.max(...ks.map((k) => k.y + k.radius))];
}

// Knots whose centre no nearer knot covers and that lie in front of the
// puzzle's middle: what a player sees of them is their own colour.
function unobstructedKnots(state) {
  const knots = state.knots.filter((k) => k.depth > 0);
  const depths = knots.map((k) => k.depth).sort((a, b) => a - b);
  const middle = depths[Math.floor(depths.length / 2)] ?? 0;
  return knots.filter((k) => {
    if (k.x < 2 || k.y < 2 || k.x > state.width - 3 || k.y > state.height - 3) return false;
    if (k.depth > middle || !k.reachable) return false;
    if (knots.some((o) => o !== k && o.depth < k.depth && Math.hypot(o.x - k.x, o.y - k.y) < o.radius + 2))
      return false;
    // Nor a rod passing in front of its centre.
    return !(state.rods || []).some((r) => {
      const vx = r.bx - r.ax, vy = r.by - r.ay, len2 = vx * vx + vy * vy || 1;
      const t = Math.max(0, Math.min(1, ((k.x - r.ax) * vx + (k.y - r.ay) * vy) / len2));
      const d = Math.hypot(r.ax + vx * t - k.x, r.ay + vy * t - k.y);
      const depth = r.ad + (r.bd - r.ad) * t;
      return d < r.halfWidth * 1.3 + 2 && depth < k.depth - 0.05;
    });
  });
}

// Checks every visible knot's centre against the colour the game gave it.
// Returns a list of complaints (empty when all agree).
function checkKnotColours(state, png, scale = 1) {
  const complaints = [];
  const visible = unobstructedKnots(state);
  if (visible.length < 3) complaints.push(`only ${visible.length} knots visible`);
  const used = Math.max(0, ...state.solution.map((l) => l.color)) + 1;
  for (const k of visible) {
    // The centre and four points around it: a highlight of the light may
    // sit on any one of them, not on most.
    const r = k.radius * 0.45;
    const samples = [[0, 0], [-r, -r], [r, -r], [-r, r], [r, r]].map(([dx, dy]) => png.at((k.x + dx) * scale, (k.y + dy) * scale));
    const votes = samples.map((p) => nearestPalette(state.palette, p, used));
    const rgb = samples[0];
    const got = votes.filter((v) => v === k.color).length >= 3 ? k.color : votes[0];
    if (got !== k.color)
      complaints.push(`knot ${k.id} at (${k.x.toFixed(0)}, ${k.y.toFixed(0)}) shows ${rgb} (colour ${got}), ` +
        `the game says colour ${k.color} ${JSON.stringify(state.palette[k.color])}`);
  }
  return complaints;
}

// Points along a solution line, a few per step, in drawable pixels.
function linePoints(state, pathIds, perStep = 4) {
  const byId = new Map(state.knots.map((k) => [k.id, k]));
  const pts = [];
  for (let i = 0; i < pathIds.length; i++) {
    const k = byId.get(pathIds[i]);
    if (i === 0) { pts.push([k.x, k.y]); continue; }
    const p = byId.get(pathIds[i - 1]);
    for (let s = 1; s <= perStep; s++)
      pts.push([p.x + (k.x - p.x) * s / perStep, p.y + (k.y - p.y) * s / perStep]);
  }
  return pts;
}

// The same path with `perStep` points on each leg (a finger's moves).
function linePointsBetween(points, perStep) {
  const pts = [points[0]];
  for (let i = 1; i < points.length; i++)
    for (let s = 1; s <= perStep; s++)
      pts.push([points[i - 1][0] + (points[i][0] - points[i - 1][0]) * s / perStep,
        points[i - 1][1] + (points[i][1] - points[i - 1][1]) * s / perStep]);
  return pts;
}

// Every knot of the stored line is on a drawn line of its colour (end
// knots show their colour from the start, so colour alone does not tell).
function lineColoured(state, line) {
  const byId = new Map(state.knots.map((k) => [k.id, k]));
  return line.path.every((id) => byId.get(id).color === line.color && byId.get(id).inLine);
}

// A spot far from every knot and outside the puzzle (drawable pixels),
// where a drag turns the puzzle instead of drawing: below or above it, in
// the middle, clear of the read-outs and the hint button in the corners.
// A drag downwards (dy > 0) starts near the top, upwards near the bottom,
// so it stays inside the screen.
function emptySpot(state, dy = 0) {
  let best = null, bestD = -1;
  // Not on a control either: a drag that starts on a button presses it.
  // (Controls are listed by their middles.)
  const onControl = ([x, y]) => (state.controls || []).some((c) =>
    Math.abs(x - c.x) <= c.w / 2 + 20 && Math.abs(y - c.y) <= c.h / 2 + 20);
  const rows = dy > 0 ? [0.16, 0.2] : dy < 0 ? [0.84, 0.8] : [0.84, 0.8, 0.16, 0.2];
  for (const fy of rows)
    for (let fx = 0.3; fx <= 0.61; fx += 0.05) {
      const p = [fx * state.width, fy * state.height];
      if (onControl(p)) continue;
      const d = Math.min(...state.knots.map((k) => Math.hypot(k.x - p[0], k.y - p[1]) - k.radius));
      if (d > bestD) { bestD = d; best = p; }
    }
  return best;
}

// The stored line a player would start with: the most of it in reach.
function easiestLine(state) {
  const byId = new Map(state.knots.map((k) => [k.id, k]));
  const share = (l) => l.path.filter((id) => byId.get(id).reachable).length / l.path.length;
  return [...state.solution].sort((a, b) => share(b) - share(a))[0];
}

// Draws one stored solution line as a player would: strokes from the last
// knot of the line drawn so far through as many following knots as can be
// reached from here, then turns the puzzle (a drag on empty space) until
// the next ones come into reach, and goes on from where the line ends.
//   io.readState(): the current debug state
//   io.stroke(points): press, move through the points, release (drawable px)
//   io.turn(from, dx, dy): drag from an empty spot by (dx, dy) pixels
async function drawLine(line, io) {
  let done = 0;  // path[0..done] is drawn
  let turns = 0;
  let direction = 0;
  let misses = 0;
  while (done < line.path.length - 1) {
    let st = await io.readState();
    const byId = new Map(st.knots.map((k) => [k.id, k]));
    const reach = (i) => byId.get(line.path[i]).reachable;
    const select = (i) => byId.get(line.path[i]).selectable;
    let j = done;
    while (j + 1 < line.path.length && reach(j + 1)) j++;
    if (j > done && select(done)) {
      // Knot centre to knot centre: a pointer sliding between them could
      // pass over another neighbour in front and draw through it.
      await io.stroke(linePoints(st, line.path.slice(done, j + 1), 1));
      const prefix = (s) => {
        const k = new Map(s.knots.map((x) => [x.id, x]));
        let n = 0;
        const drawn = (id) => k.get(id).color === line.color && k.get(id).inLine;
        while (n + 1 < line.path.length && drawn(line.path[n + 1])) n++;
        return n;
      };
      // Judged once the game has drawn a few frames after the release.
      const after = await framesLater(io.readState);
      const got = prefix(after);
      if (got >= j) {
        done = j;
      } else {
        // A frame too slow to see the press, or drawn elsewhere: stroke
        // again from what is right (a press on the line's last right knot
        // cuts off anything after it).
        if (++misses > 12) throw new Error(`colour ${line.color}: the line stays short of knot ${line.path[j]} ` +
          `(drawn up to ${line.path[got]}) after ${misses} strokes`);
        if (process.env.KNOTWORK_E2E_VERBOSE)
          console.log(`miss ${misses}: colour ${line.color} wanted ${line.path.slice(done, j + 1)}, knots on a line of ` +
            `its colour: ${after.knots.filter((k) => k.color === line.color && k.inLine).map((k) => k.id)}`);
        done = got;
        // The same stroke failing again: something drawn in front of the
        // way (another knot over the rod); look from a little aside.
        if (misses % 2 === 0) {
          const step = Math.round(after.width * 0.06);
          const [dx, dy] = [[step, 0], [0, step], [-step, 0], [0, -step]][(misses / 2) % 4];
          await io.turn(emptySpot(after, dy), dx, dy);
          await framesLater(io.readState);
        }
      }
      continue;
    }
    // Turn towards the knot wanted next: keep turning one way while that
    // brings it nearer to the camera, else try the next way. Greedy turns
    // stall on a plateau (at the tilt limit, looking down, a yaw changes
    // nothing), so after a few the view tours the whole puzzle instead: a
    // full round at the tilt it has, then higher, then lower.
    if (++turns > 120) throw new Error(`colour ${line.color}: knot ${line.path[done + 1]} never came into reach`);
    const target = line.path[select(done) ? done + 1 : done];
    const before = byId.get(target).depth;
    const step = Math.round(st.width * 0.12);
    // About 45 degrees a drag: a round of yaws at one tilt limit, at the
    // middle, at the other limit, at the middle again.
    const big = Math.round(st.width * 0.33);
    const round = Array(8).fill([big, 0]);
    const tilt = (n, sign) => Array(n).fill([0, sign * big]);
    const tour = [...tilt(4, 1), ...round, ...tilt(2, -1), ...round, ...tilt(2, -1), ...round, ...tilt(2, 1), ...round];
    const [dx, dy] = turns <= 6 ? [[step, 0], [0, step], [-step, 0], [0, -step]][direction]
      : tour[(turns - 7) % tour.length];
    await io.turn(emptySpot(st, dy), dx, dy);
    st = await framesLater(io.readState);
    if (process.env.KNOTWORK_E2E_VERBOSE) {
      const t = st.knots.find((k) => k.id === target);
      console.log(`turn ${turns} by (${dx}, ${dy}) from ${emptySpot(st)}: knot ${target} depth ${before.toFixed(2)} -> ` +
        `${t.depth.toFixed(2)} reachable ${t.reachable} selectable ${t.selectable} frame ${st.frame}`);
    }
    if (st.knots.find((k) => k.id === target).depth >= before - 1e-3) direction = (direction + 1) % 4;
  }
}

// Opens the options sheet by its gear and taps the named controls in turn
// (scrolling the list until each is in view), each followed by `until` on
// the state; then closes the sheet. Positions come from the debug state's
// "settings" (drawable pixels from the top left).
//   io.tap(x, y), io.stroke(points) as above, in drawable pixels
//   io.opened(): optional, once the sheet is open (a screenshot)
async function changeOptions(io, steps) {
  let st = await waitFor('the options gear', async () => {
    const s = await io.readState();
    return s.settings && s.settings.controls.gear && s.settings.controls.gear.visible ? s : null;
  });
  await io.tap(st.settings.controls.gear.x, st.settings.controls.gear.y);
  st = await waitFor('the options sheet', async () => {
    const s = await io.readState();
    return s.settings.optionsOpen && s.settings.controls.list ? s : null;
  });
  if (io.opened) await io.opened();
  for (const { control, until } of steps) {
    for (let round = 0; ; round++) {
      st = await io.readState();
      const c = st.settings.controls[control];
      if (c.visible) break;
      if (round > 12) throw new Error(`options: ${control} never came into view`);
      const list = st.settings.controls.list;
      // A finger moving up brings what is below into view. Half the way
      // at a time, slowly: the list glides on after the release.
      const dy = Math.max(-300, Math.min(300, (list.y - c.y) * 0.5));
      const pts = [];
      for (let i = 0; i <= 16; i++) pts.push([list.x, list.y + (dy * i) / 16]);
      await io.stroke(pts);
      await sleep(1200);  // the glide after the release
    }
    st = await io.readState();
    const c = st.settings.controls[control];
    await io.tap(c.x, c.y);
    await waitFor(`options: ${control}`, async () => until((await io.readState()).settings));
  }
  st = await io.readState();
  await io.tap(st.settings.controls.close.x, st.settings.controls.close.y);
  await waitFor('the sheet closed', async () => !(await io.readState()).settings.optionsOpen);
}

// Plays the tutorial scene through by input alone, one step after the
// other, and keeps a screenshot of every step as it is shown.
//   io.readState(): the current debug state
//   io.gesture(kind, state): 'turn', 'tilt' or 'zoom' once, as this
//     platform's player would do it
//   io.stroke(points), io.tap(point): drawable pixels
//   io.shot(name): a screenshot into the artifacts
// The drawing steps work on colour 1's line: its first three knots, the
// whole line, a cut at its second knot, the line again, then a tap on its
// first end knot removes it.
async function playTutorial(io) {
  const step = async () => (await io.readState()).tutorialStep;
  const waitStep = (n, what) => waitFor(`tutorial step ${n} (${what})`, async () => (await step()) === n, 6000);
  let st = await waitFor('the tutorial', async () => {
    const s = await io.readState();
    return s.tutorialStep === 0 && s.knots.length > 0 && s.frame >= 10 ? s : null;
  }, 60000);
  const line = st.solution.find((l) => l.color === 1).path;
  const gestures = ['turn', 'tilt', 'zoom'];
  for (let i = 0; i < gestures.length; i++) {
    await sleep(400);
    await io.shot(`step${i + 1}_${gestures[i]}`);
    for (let tries = 0; (await step()) === i; tries++) {
      if (tries > 12) throw new Error(`the ${gestures[i]} step never ended`);
      await io.gesture(gestures[i], await io.readState());
      await sleep(200);
    }
    await waitStep(i + 1, gestures[i]);
  }
  const strokeThrough = async (ids, next, what) => {
    await sleep(700);  // the hand is on its way along the knots
    await io.shot(`step${next}_${what}`);
    await io.stroke(linePoints(await io.readState(), ids, 1));
    await waitStep(next, what);
  };
  const tapOn = async (id, next, what, done = () => waitStep(next, what)) => {
    await sleep(400);
    await io.shot(`step${next}_${what}`);
    const k = (await io.readState()).knots.find((x) => x.id === id);
    await io.tap([k.x, k.y]);
    await done();
  };
  await strokeThrough(line.slice(0, 3), 4, 'colour_knots');
  await strokeThrough(line.slice(2), 5, 'whole_line');
  await tapOn(line[1], 6, 'cut_back');
  await strokeThrough(line.slice(1), 7, 'line_again');
  const drawn = (s) => line.every((id) => s.knots.find((k) => k.id === id).inLine);
  if (!drawn(await io.readState())) throw new Error('the whole line should be drawn before it is removed');
  // The last step asks for the main menu: the scene changes, or, where no
  // menu scene is registered, the tutorial stays on that step.
  await tapOn(line[0], 8, 'remove_line', () => waitFor('the switch to the menu', async () => {
    const s = await io.readState();
    return s.scene !== 'Tutorial' || s.tutorialStep === 8;
  }, 6000));
  await sleep(500);
  await io.shot('after');
  return io.readState();
}

// --- The desktop game under Xvfb -------------------------------------------

// A fresh virtual display: { proc, display }.
function startXvfb() {
  const { spawn } = require('child_process');
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '720x1100x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let out = '';
    x.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve({ proc: x, display: ':' + out.trim() });
    });
    x.on('exit', (code) => reject(new Error('Xvfb ended with ' + code)));
    setTimeout(() => reject(new Error('Xvfb did not start')), 15000);
  });
}

// The desktop game's environment: a fresh profile in `dir` (config and
// data folders), its debug state in dir/state.json, no sound device, and
// the display when given.
function gameEnv(dir, display) {
  const env = {
    ...process.env, SDL_VIDEODRIVER: 'x11', ALSOFT_DRIVERS: 'null', KNOTWORK_DEBUG_STATE: path.join(dir, 'state.json'),
    KNOTWORK_CONFIG_DIR: path.join(dir, 'config'), KNOTWORK_DATA_DIR: path.join(dir, 'data'),
  };
  if (display) env.DISPLAY = display;
  return env;
}

// --- The browser build in headless Chromium ---------------------------------
// (playwright-core is loaded by the browser runs only: the desktop run has
// no need of it.)

function chromiumPath() {
  for (const p of [process.env.KNOTWORK_CHROMIUM, '/usr/lib/chromium/chromium', '/usr/bin/chromium'])
    if (p && fs.existsSync(p)) return p;
  return require('child_process').execFileSync('which', ['chromium']).toString().trim();
}

// An upright phone: 390 x 844 points at 3 pixels each, touch.
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The game's debug state in the page (drawable pixels from the top left).
async function pageState(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('knotwork_debug_state', 'string', [], [])));
}

// A screenshot into the artifacts folder, decoded.
async function pageShot(page, name) {
  const buf = await page.screenshot({ path: path.join(artifactsDir(), name) });
  return require('./png').decodePng(buf);
}

// Opens `url` and waits for a drawn puzzle: the time to the first frame
// (the page's own measure), the wall time and the state then.
async function pageLoaded(page, url) {
  const t0 = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.firstFrameTime, null, { timeout: 30000 });
  const firstFrame = await page.evaluate(() => Module.firstFrameTime);
  const s = await waitFor('the puzzle', async () => {
    const st = await pageState(page);
    return st.knots.length > 0 && st.frame > 5 ? st : null;
  }, 30000);
  return { firstFrame, wall: Date.now() - t0, state: s };
}

// One finger through the points (drawable pixels), by the DevTools protocol.
async function touchLine(cdp, points, ratio) {
  const at = ([x, y]) => ({ x: x / ratio, y: y / ratio, id: 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(points[0])] });
  for (const p of points.slice(1)) {
    await sleep(35);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at(p)] });
  }
  await sleep(60);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Two fingers on either side of `centre` moving from `from` to `to` apart
// (CSS pixels): apart zooms in, together zooms out.
async function pinch(cdp, centre, from, to) {
  const pts = (d) => [{ x: centre[0] - d, y: centre[1], id: 1 }, { x: centre[0] + d, y: centre[1], id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: pts(from) });
  for (let i = 1; i <= 10; i++) {
    await sleep(35);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: pts(from + (to - from) * i / 10) });
  }
  await sleep(60);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// What drawLine needs to play in a page by touch.
function touchPlay(page, cdp, ratio) {
  return {
    readState: () => pageState(page),
    stroke: (pts) => touchLine(cdp, pts, ratio),
    // One finger on empty space turns the puzzle.
    turn: ([x, y], dx, dy) => {
      const pts = [];
      for (let i = 0; i <= 6; i++) pts.push([x + dx * i / 6, y + dy * i / 6]);
      return touchLine(cdp, pts, ratio);
    },
  };
}

// Serves the built site on a free port and starts a fresh headless
// Chromium, runs `use({ browser, url })`, then closes both, whatever
// happened.
async function withServedBrowser(site, use) {
  const { spawn } = require('child_process');
  const { chromium } = require('playwright-core');
  const port = await freePort();
  const server = spawn('/usr/bin/python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
    { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  let browser = null;
  try {
    browser = await chromium.launch({ executablePath: chromiumPath(), headless: true,
      args: ['--enable-unsafe-swiftshader'] });
    await waitFor('the server', async () => (await fetch(url)).ok, 10000);
    return await use({ browser, url });
  } finally {
    if (browser) await browser.close();
    server.kill('SIGTERM');
  }
}

module.exports = {
  emptySpot, easiestLine, drawLine, playTutorial, changeOptions, framesLater, knotBox,
  sleep, waitFor, tempDir, freePort, artifactsDir, nearestPalette, unobstructedKnots, checkKnotColours,
  linePoints, linePointsBetween, lineColoured, startXvfb, gameEnv,
  chromiumPath, phone, pageState, pageShot, pageLoaded, touchLine, pinch, touchPlay, withServedBrowser,
};
