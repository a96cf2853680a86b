// Frame gaps while the browser build makes a puzzle (no threads there: the
// making runs in slices inside frames). Opens the phone page on each query,
// records every animation frame's gap until the puzzle is on screen, and
// prints the longest gap and how long the making took.
//   node measure_making.js path/to/site 'shape=octahedron&size=5&colors=12' ...
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const { chromium } = require('playwright-core');
const lib = require('./lib');

const site = path.resolve(process.argv[2]);
const queries = process.argv.slice(3);

(async () => {
  const port = await lib.freePort();
  const server = spawn('/usr/bin/python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
    { stdio: 'ignore' });
  const browser = await chromium.launch({ executablePath: lib.chromiumPath(), headless: true,
    args: ['--enable-unsafe-swiftshader'] });
  try {
    await lib.waitFor('the server', async () => (await fetch(`http://127.0.0.1:${port}/`)).ok, 10000);
    for (const q of queries) {
      const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
        isMobile: true, hasTouch: true });
      const page = await ctx.newPage();
      await page.addInitScript(() => {
        window.__gaps = [];
        let last = 0;
        const tick = (t) => { if (last) window.__gaps.push(t - last); last = t; requestAnimationFrame(tick); };
        requestAnimationFrame(tick);
      });
      await page.goto(`http://127.0.0.1:${port}/?${q}`);
      await page.waitForFunction(() => window.Module && Module.firstFrameTime, null, { timeout: 30000 });
      const t0 = await page.evaluate(() => performance.now());
      const start = await page.evaluate(() => window.__gaps.length);
      await lib.waitFor('the puzzle', async () => {
        const st = JSON.parse(await page.evaluate(() => Module.ccall('knotwork_debug_state', 'string', [], [])));
        return st.knots.length > 0 ? st : null;
      }, 120000);
      const t1 = await page.evaluate(() => performance.now());
      const gaps = (await page.evaluate(() => window.__gaps)).slice(start);
      const longest = Math.max(0, ...gaps);
      // The same page playing, for comparison.
      const after = await page.evaluate(() => window.__gaps.length);
      await lib.sleep(2000);
      const playing = (await page.evaluate(() => window.__gaps)).slice(after);
      playing.sort((a, b) => a - b);
      console.log(`${q}: made in about ${Math.round(t1 - t0)} ms after the first frame, ${gaps.length} frames, ` +
        `longest frame gap ${Math.round(longest)} ms (${gaps.map(Math.round).join(' ')}); while playing: ` +
        `median ${Math.round(playing[playing.length >> 1] || 0)} ms, longest ${Math.round(playing[playing.length - 1] || 0)} ms`);
      await ctx.close();
    }
  } finally {
    await browser.close();
    server.kill();
  }
})().catch((e) => { console.error(e); process.exit(1); });
