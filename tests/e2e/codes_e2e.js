// Puzzle codes across the two builds: the same code opens byte for byte the
// same puzzle in the desktop game (--code) and in the browser (?p=), one
// code per shape. Then, as a phone: a shared link opens its puzzle, a
// stroke is taken back by the undo control, the puzzle is solved and its
// link shared from the win card; a damaged link says so over a new puzzle.
//   node codes_e2e.js path/to/site path/to/knotwork
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const lib = require('./lib');

const site = path.resolve(process.argv[2]);
const bin = process.argv[3];
const artifacts = lib.artifactsDir();

// One code per shape, each the game's usual size and colours, seed 4242.
const codes = ['P5-4-44JEA', 'C3-4-44JF5', 'B3-3-44JT0', 'R3-3-44JDE', 'Y3-5-44J8C', 'S2-4-44JGC', 'T4-6-44JB1',
  'A3-3-44JKE', 'H3-5-44J0V'];

// The desktop game's puzzle for a code: its fingerprint from the debug state.
async function desktopPuzzle(display, code) {
  const dir = lib.tempDir('knotwork-codes-');
  const stateFile = path.join(dir, 'state.json');
  const env = lib.gameEnv(dir, display);
  const game = spawn(bin, ['--code', code, '--window', '360x640'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  game.stdout.on('data', (d) => { log += d; });
  game.stderr.on('data', (d) => { log += d; });
  try {
    return await lib.waitFor(`the desktop puzzle of ${code}`, () => {
      try {
        const s = JSON.parse(fs.readFileSync(stateFile, 'utf8'));
        return s.knots.length > 0 && s.levelBytes ? s : null;
      } catch (e) { return null; }
    }, 90000);
  } catch (e) {
    console.error(log);
    throw e;
  } finally {
    const ended = new Promise((resolve) => game.on('exit', resolve));
    game.kill('SIGTERM');
    await ended;
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const state = lib.pageState;
const control = (st, name) => (st.controls || []).find((c) => c.name === name);
const labelWith = (st, text) => (st.labels || []).find((l) => (l.text || '').includes(text));

async function touchLine(cdp, points, ratio) {
  const at = ([x, y]) => ({ x: x / ratio, y: y / ratio, id: 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(points[0])] });
  for (const p of points.slice(1)) {
    await lib.sleep(35);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at(p)] });
  }
  await lib.sleep(60);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function open(page, url) {
  await page.goto(url);
  return lib.waitFor('the puzzle', async () => {
    try {
      const st = await state(page);
      return st.knots.length > 0 && st.frame > 5 ? st : null;
    } catch (e) { return null; }
  }, 60000);
}

(async () => {
  const xvfb = await lib.startXvfb();
  try {
    await lib.withServedBrowser(site, async ({ browser, url: base }) => {
      const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
        isMobile: true, hasTouch: true });
      await ctx.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: base });
      const page = await ctx.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));

      // The same bytes from both builds.
      for (const code of codes) {
        const web = await open(page, `${base}?p=${code}`);
        const desk = await desktopPuzzle(xvfb.display, code);
        assert.strictEqual(web.code, code, 'the browser opened the code');
        assert.strictEqual(desk.code, code, 'the desktop game opened the code');
        assert.strictEqual(web.levelSize, desk.levelSize, `${code}: level file sizes`);
        assert.strictEqual(web.levelBytes, desk.levelBytes, `${code}: the level files differ`);
        console.log(`${code}: ${web.knots.length} knots, ${web.levelSize} bytes, ${web.levelBytes} in both builds`);
      }

      // A shared link, as a phone opens it.
      const code = codes[0];
      let st = await open(page, `${base}?p=${code}`);
      assert.ok(labelWith(st, code), 'the play screen shows the code');
      await page.screenshot({ path: path.join(artifacts, 'browser_code_start.png') });
      const cdp = await ctx.newCDPSession(page);
      const ratio = st.pixelRatio;
      const io = {
        readState: () => state(page),
        stroke: (pts) => touchLine(cdp, pts, ratio),
        turn: ([x, y], dx, dy) => {
          const pts = [];
          for (let i = 0; i <= 6; i++) pts.push([x + dx * i / 6, y + dy * i / 6]);
          return touchLine(cdp, pts, ratio);
        },
      };
      // One line drawn, then taken back by the undo control.
      const first = lib.easiestLine(st);
      await lib.drawLine(first, io);
      st = await lib.waitFor('the drawn line', async () => {
        const s = await state(page);
        return lib.lineColoured(s, first) ? s : null;
      }, 5000);
      await page.screenshot({ path: path.join(artifacts, 'browser_code_line.png') });
      const undo = control(st, 'Undo');
      assert.ok(undo, 'an undo control on the play screen');
      await page.touchscreen.tap(undo.x / ratio, undo.y / ratio);
      st = await lib.waitFor('the undone line', async () => {
        const s = await state(page);
        return s.knots.every((k) => !k.inLine) ? s : null;
      }, 5000);
      await page.screenshot({ path: path.join(artifacts, 'browser_code_undone.png') });

      // Solved, and the link shared from the win card.
      for (const line of st.solution) await lib.drawLine(line, io);
      st = await lib.waitFor('the win', async () => { const s = await state(page); return s.solved ? s : null; }, 5000);
      await page.evaluate(() => { Module.onShared = (how, link) => { window.sharedBy = { how, link }; }; });
      const share = await lib.waitFor('the share control', async () => control(await state(page), 'Share'), 5000);
      await lib.sleep(1500);  // the win card's entrance
      await page.touchscreen.tap(share.x / ratio, share.y / ratio);
      const shared = await lib.waitFor('the share', () => page.evaluate(() => window.sharedBy || null), 5000);
      assert.strictEqual(shared.link, `${base}?p=${code}`);
      if (shared.how === 'clipboard')
        assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), shared.link);
      else assert.strictEqual(shared.how, 'sheet', `shared by ${shared.how}`);
      await page.screenshot({ path: path.join(artifacts, 'browser_code_shared.png') });
      console.log(`shared by ${shared.how}: ${shared.link}`);

      // A damaged link: a new puzzle, and the reason over it.
      st = await open(page, `${base}?p=${code.slice(0, -1)}`);
      assert.ok(labelWith(st, 'opens no puzzle'), 'the damaged code is reported');
      assert.notStrictEqual(st.code, code);
      await page.screenshot({ path: path.join(artifacts, 'browser_code_damaged.png') });
      assert.deepStrictEqual(errors, [], 'no page errors');
    });
  } finally {
    xvfb.proc.kill('SIGTERM');
  }
})().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
