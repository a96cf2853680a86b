// Hints that come back, on a phone in the browser: the player spends every
// hint with the hint button, the ad button takes its place and wakes when
// an ad is ready, a tap opens the rewarded break, the countdown runs out,
// "Collect" brings the hint button back with one hint, and that hint draws
// a line. Screenshots of each step go to the artifacts folder.
//   node browser_ads_e2e.js path/to/site
'use strict';
const assert = require('assert');
const path = require('path');
const { decodePng } = require('./png');
const lib = require('./lib');

const site = path.resolve(process.argv[2]);
const artifacts = lib.artifactsDir();

const state = lib.pageState;

const control = (st, name) => (st.controls || []).find((c) => c.name === name);
const label = (st, name) => (st.labels || []).find((l) => l.name === name);
const onLines = (st) => st.knots.filter((k) => k.inLine).length;

async function tap(cdp, st, c) {
  const at = { x: c.x / st.pixelRatio, y: c.y / st.pixelRatio, id: 1 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
  await lib.sleep(80);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Waits for the interface to show `what`, a test on the state.
const until = (page, what, test, ms = 10000) =>
  lib.waitFor(what, async () => { const s = await state(page); return test(s) ? s : null; }, ms);

(async () => {
  await lib.withServedBrowser(site, async ({ browser, url: base }) => {
    // Many colours: the three starting hints and the earned one must leave
    // the puzzle unsolved, so the game interface stays up throughout.
    const url = `${base}?shape=plane&size=7&colors=8`;
    const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
      isMobile: true, hasTouch: true });
    const page = await ctx.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // The generator may merge colours; a puzzle of five or more keeps the
    // game going through four hints. Nothing is spent before that, so a
    // reload is a fresh start.
    let st = null;
    for (let i = 0; i < 10 && !(st && st.solution.length >= 5); i++) {
      await page.goto(url);
      st = await until(page, 'the puzzle and its hint button',
        (s) => s.knots && s.knots.length > 0 && control(s, 'Hint'), 30000);
    }
    assert.ok(st.solution.length >= 5, `only ${st.solution.length} colours in ten puzzles`);
    const cdp = await ctx.newCDPSession(page);
    const hints = (s) => Number((label(s, 'Count') || {}).text);
    assert.strictEqual(hints(st), 3, 'a new player holds three hints');
    assert.ok(!control(st, 'Watch For Hint'), 'no ad button while hints are left');
    // Touch targets: at least 48 CSS pixels.
    const hintButton = control(st, 'Hint');
    assert.ok(hintButton.w / st.pixelRatio >= 48 && hintButton.h / st.pixelRatio >= 48, 'the hint button is big enough');

    // Spend them all: every tap draws a line and takes one hint.
    for (let left = 2; left >= 0; left--) {
      const drawn = onLines(st);
      await tap(cdp, st, control(st, 'Hint'));
      st = await until(page, `a hint line (${left} left)`, (s) => onLines(s) > drawn);
      if (left > 0) assert.strictEqual(hints(st), left);
    }
    st = await until(page, 'the ad button in the hint button\'s place',
      (s) => !control(s, 'Hint') && control(s, 'Watch For Hint'));
    await lib.sleep(100);
    await page.screenshot({ path: path.join(artifacts, 'browser_ads_button.png') });
    st = await until(page, 'an ad to be ready', (s) => control(s, 'Watch For Hint').interactable);
    const adButton = control(st, 'Watch For Hint');
    assert.ok(adButton.w / st.pixelRatio >= 48, 'the ad button is big enough');

    // The break: a countdown, then the reward.
    const linesBefore = onLines(st);
    await tap(cdp, st, adButton);
    st = await until(page, 'the break', (s) => label(s, 'Countdown'), 5000);
    const close = control(st, 'Close');
    assert.ok(close && close.w / st.pixelRatio >= 48, 'the break\'s close control is big enough');
    await lib.sleep(1500);
    const mid = decodePng(await page.screenshot({ path: path.join(artifacts, 'browser_ads_break.png') }));
    assert.strictEqual(mid.width, st.width, 'the screenshot is the canvas');
    const counting = await state(page);
    const left = Number(label(counting, 'Countdown').text);
    assert.ok(left >= 1 && left <= 4, `the countdown shows ${left}`);
    // Upright and on its side, the words keep clear of the countdown and the
    // close control stays on the screen.
    const apart = (a, b) => Math.abs(a.x - b.x) * 2 >= a.w + b.w || Math.abs(a.y - b.y) * 2 >= a.h + b.h;
    const checkLayout = (s, how) => {
      for (const name of ['Title', 'Subtitle', 'Status'])
        assert.ok(apart(label(s, name), label(s, 'Countdown')), `${how}: ${name} runs into the countdown`);
      const c = control(s, 'Close');
      assert.ok(c.x - c.w / 2 >= 0 && c.x + c.w / 2 <= s.width && c.y - c.h / 2 >= 0 && c.y + c.h / 2 <= s.height,
        `${how}: the close control leaves the screen`);
    };
    checkLayout(counting, 'upright');
    await page.setViewportSize({ width: 844, height: 390 });
    const side = await until(page, 'the break on its side', (s) => s.width > s.height && label(s, 'Countdown'), 5000);
    await lib.sleep(100);
    checkLayout(await state(page), 'on its side');
    await page.screenshot({ path: path.join(artifacts, 'browser_ads_break_landscape.png') });
    await page.setViewportSize({ width: 390, height: 844 });
    await until(page, 'the break upright again', (s) => s.width < s.height, 5000);
    assert.ok(side.width > side.height);
    st = await until(page, 'the end of the break', (s) => control(s, 'Collect'), 10000);
    assert.strictEqual(label(st, 'Status').text, 'Reward earned');
    await lib.sleep(200);
    await page.screenshot({ path: path.join(artifacts, 'browser_ads_break_over.png') });
    await tap(cdp, st, control(st, 'Collect'));

    st = await until(page, 'the earned hint', (s) => control(s, 'Hint') && hints(s) === 1 && !label(s, 'Countdown'));
    assert.ok(!control(st, 'Watch For Hint'), 'the hint button is back in the ad button\'s place');
    assert.strictEqual(onLines(st), linesBefore, 'the break drew nothing on the puzzle');
    await lib.sleep(250);  // the "+1 hint" notice pops up
    await page.screenshot({ path: path.join(artifacts, 'browser_ads_earned.png') });

    // And it works: one more line.
    await tap(cdp, st, control(st, 'Hint'));
    st = await until(page, 'the earned hint\'s line', (s) => onLines(s) > linesBefore);
    assert.ok(!st.solved, 'four hints of five or more colours do not solve the puzzle');
    await until(page, 'the ad button again', (s) => control(s, 'Watch For Hint'));
    await page.screenshot({ path: path.join(artifacts, 'browser_ads_used.png') });
    assert.deepStrictEqual(errors, [], 'no page errors');
    console.log('browser ads: three hints spent, a break watched, one hint earned and used');
  });
})().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
