// The desktop game in a real window on a virtual X display: the puzzle is
// drawn in the colours the game holds, a mouse drag on empty space turns
// it, the wheel zooms it, and dragging the mouse along the stored solution
// lines (positions from the test build's debug query) solves it. Every
// wait is on the game's own state (frames drawn, the line's knots), so a
// busy machine only makes it slower. Then the whole game on a fresh data
// folder: the start scene, the menu, the first level of the cube pack
// solved, Next, back to the menu, and a restart that keeps it all.
//   node desktop_e2e.js path/to/knotwork
// KNOTWORK_E2E_LOAD=n runs n busy processes beside it, to show that.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { decodePng } = require('./png');
const lib = require('./lib');

const bin = process.argv[2];
const artifacts = lib.artifactsDir();

function xdotool(display, args) {
  return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display } }).toString().trim();
}

function screenshot(display, wid, file) {
  execFileSync('import', ['-window', wid, 'png:' + file], { env: { ...process.env, DISPLAY: display } });
  return decodePng(fs.readFileSync(file));
}

async function playOne(name, args) {
  const dir = lib.tempDir('knotwork-desktop-');
  const stateFile = path.join(dir, 'state.json');
  const xvfb = await lib.startXvfb();
  const env = lib.gameEnv(dir, xvfb.display);
  if (!fs.existsSync(bin)) {
    xvfb.proc.kill('SIGTERM');
    throw new Error(`no game at ${bin}`);
  }
  const game = spawn(bin, [...args, '--window', '540x960'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  game.stdout.on('data', (d) => { log += d; });
  game.stderr.on('data', (d) => { log += d; });
  const readState = () => JSON.parse(fs.readFileSync(stateFile, 'utf8'));
  try {
    let state = await lib.waitFor('the first drawn puzzle', () => {
      const s = readState();
      return s.knots.length > 0 && s.frame >= 10 ? s : null;
    }, 180000);
    const wid = xdotool(xvfb.display, ['search', '--sync', '--name', 'Knotwork']).split('\n')[0];
    const start = screenshot(xvfb.display, wid, path.join(artifacts, `desktop_${name}_start.png`));
    assert.strictEqual(start.width, state.width, 'screenshot is the drawable');
    const complaints = lib.checkKnotColours(state, start);
    assert.deepStrictEqual(complaints, [], complaints.join('\n'));

    const spread = (st) => { const b = lib.knotBox(st); return b[2] - b[0] + b[3] - b[1]; };
    const mouseDrag = (from, dx, dy, steps = 6) => {
      const cmd = ['mousemove', '--window', wid, String(Math.round(from[0])), String(Math.round(from[1])),
        'sleep', '0.05', 'mousedown', '1'];
      for (let i = 1; i <= steps; i++)
        cmd.push('sleep', '0.03', 'mousemove', '--window', wid, String(Math.round(from[0] + dx * i / steps)),
          String(Math.round(from[1] + dy * i / steps)));
      cmd.push('sleep', '0.05', 'mouseup', '1');
      xdotool(xvfb.display, cmd);
    };
    if (name === 'cube') {
      // A mouse drag on empty space turns the puzzle and draws nothing.
      const before = state;
      mouseDrag(lib.emptySpot(before), Math.round(before.width * 0.2), 0);
      state = await lib.waitFor('the turn', async () => {
        const s = await lib.framesLater(readState);
        const moved = s.knots.some((k, i) => Math.hypot(k.x - before.knots[i].x, k.y - before.knots[i].y) > 5);
        return moved ? s : null;
      }, 120000);
      assert.ok(state.knots.every((k) => !k.inLine), 'turning drew nothing');
      screenshot(xvfb.display, wid, path.join(artifacts, `desktop_${name}_turned.png`));
      // The wheel zooms: towards the user narrows the view, the puzzle grows.
      const wide = spread(state);
      xdotool(xvfb.display, ['mousemove', '--window', wid, String(Math.round(state.width / 2)),
        String(Math.round(state.height / 2)), 'click', '--repeat', '3', '--delay', '60', '5']);
      state = await lib.waitFor('the zoom', async () => {
        const s = await lib.framesLater(readState);
        return spread(s) > wide * 1.05 ? s : null;
      }, 120000);
      console.log(`wheel: puzzle spread ${wide.toFixed(0)} -> ${spread(state).toFixed(0)} pixels`);
      screenshot(xvfb.display, wid, path.join(artifacts, `desktop_${name}_zoomed.png`));
      xdotool(xvfb.display, ['click', '--repeat', '3', '--delay', '60', '4']);
      state = await lib.framesLater(readState);
    }

    const drag = (pts) => {
      const cmd = ['mousemove', '--window', wid, String(Math.round(pts[0][0])), String(Math.round(pts[0][1])),
        'sleep', '0.08', 'mousedown', '1', 'sleep', '0.08'];
      for (const [x, y] of pts.slice(1))
        cmd.push('mousemove', '--window', wid, String(Math.round(x)), String(Math.round(y)), 'sleep', '0.04');
      cmd.push('sleep', '0.08', 'mouseup', '1', 'sleep', '0.08');
      xdotool(xvfb.display, cmd);
    };
    const io = {
      readState: async () => readState(),
      stroke: async (pts) => drag(pts),
      // The mouse turns the puzzle from empty space, as a finger does.
      turn: async (spot, dx, dy) => mouseDrag(spot, dx, dy),
    };
    for (const line of state.solution) await lib.drawLine(line, io);
    state = await lib.waitFor('the win', async () => {
      const s = await lib.framesLater(readState, 3);
      return s.solved ? s : null;
    }, 120000);
    await lib.framesLater(readState, 90);  // the win screen's entrance
    screenshot(xvfb.display, wid, path.join(artifacts, `desktop_${name}_won.png`));
    console.log(`${name}: ${state.knots.length} knots, ${state.solution.length} lines drawn, solved`);
  } catch (e) {
    console.error(log);
    throw e;
  } finally {
    game.kill('SIGTERM');
    await lib.sleep(300);
    xvfb.proc.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The shipped levels, or the tests' small set while the game ships none.
function levelAssets(dir) {
  const source = path.resolve(__dirname, '../..');
  const shipped = path.join(source, 'assets/levels');
  const assets = path.join(dir, 'assets');
  fs.mkdirSync(assets);
  fs.symlinkSync(path.join(source, 'assets/fonts'), path.join(assets, 'fonts'));
  fs.symlinkSync(fs.existsSync(path.join(shipped, 'levels.toml')) ? shipped
    : path.join(source, 'tests/game/fixture_assets/levels'), path.join(assets, 'levels'));
  return assets;
}

function control(state, name) {
  return (state.controls || []).find((c) => c.name === name && c.interactable);
}

async function wholeGame() {
  const dir = lib.tempDir('knotwork-desktop-game-');
  const stateFile = path.join(dir, 'state.json');
  const env = { ...lib.gameEnv(dir), KNOTWORK_ASSETS_DIR: levelAssets(dir) };
  const readState = () => JSON.parse(fs.readFileSync(stateFile, 'utf8'));
  const run = async (steps) => {
    const xvfb = await lib.startXvfb();
    fs.rmSync(stateFile, { force: true });
    const game = spawn(bin, ['--window', '540x960'], { env: { ...env, DISPLAY: xvfb.display }, stdio: ['ignore', 'pipe', 'pipe'] });
    let log = '';
    game.stdout.on('data', (d) => { log += d; });
    game.stderr.on('data', (d) => { log += d; });
    try {
      // The window to aim at is the one drawing: look for it once frames come.
      await lib.waitFor('the first frames', () => readState().frame >= 3, 60000);
      const wid = xdotool(xvfb.display, ['search', '--sync', '--onlyvisible', '--name', 'Knotwork']).split('\n')[0];
      const at = (x, y) => ['mousemove', '--window', wid, String(Math.round(x)), String(Math.round(y))];
      const press = async (name) => {
        const s = await lib.waitFor(`the control ${name}`, () => { const st = readState(); return control(st, name) ? st : null; }, 20000);
        const c = control(s, name);
        xdotool(xvfb.display, [...at(c.x, c.y), 'sleep', '0.1', 'click', '1']);  // its middle
      };
      const scene = (name) => lib.waitFor(`the ${name} scene`, () => {
        const st = readState();
        return st.scene === name && st.frame > 3 && (name !== 'Play' || st.knots.length > 0) ? st : null;
      }, 30000);
      const io = {
        readState: async () => readState(),
        stroke: async (pts) => {
          const cmd = [...at(...pts[0]), 'sleep', '0.08', 'mousedown', '1', 'sleep', '0.08'];
          for (const p of pts.slice(1)) cmd.push(...at(...p), 'sleep', '0.04');
          cmd.push('sleep', '0.08', 'mouseup', '1', 'sleep', '0.08');
          xdotool(xvfb.display, cmd);
        },
        // A mouse drag on empty space turns the puzzle, as in the runs above.
        turn: async (spot, dx, dy) => {
          const cmd = [...at(...spot), 'sleep', '0.05', 'mousedown', '1'];
          for (let i = 1; i <= 6; i++) cmd.push('sleep', '0.03', ...at(spot[0] + dx * i / 6, spot[1] + dy * i / 6));
          cmd.push('sleep', '0.05', 'mouseup', '1');
          xdotool(xvfb.display, cmd);
        },
      };
      const shot = (file) => screenshot(xvfb.display, wid, path.join(artifacts, file));
      await steps({ press, scene, io, shot, key: (k) => xdotool(xvfb.display, ['windowfocus', wid, 'key', k]) });
    } catch (e) {
      console.error(log);
      throw e;
    } finally {
      game.kill('SIGTERM');
      await lib.sleep(300);
      xvfb.proc.kill('SIGTERM');
    }
  };
  const levelsOf = (st) => Object.fromEntries(st.levels.map((l) => [l.level, l]));
  let first = '', second = '';
  await run(async ({ press, scene, io, shot, key }) => {
    // A fresh profile starts in the tutorial; Skip leaves it for the menu.
    await scene('Tutorial');
    await press('Skip');
    await scene('Menu');
    await press('Allow');  // the statistics question of a first start
    await press('Pack Cube');
    await lib.sleep(300);
    let st = readState();
    shot('desktop_menu_fresh.png');
    const open = st.levels.filter((l) => l.open);
    assert.strictEqual(open.length, 1, 'a fresh install opens one level of the pack');
    [first, second] = ['Cube_1', 'Cube_2'];
    await press('Level Cube_1');
    st = await scene('Play');
    for (const line of st.solution) await lib.drawLine(line, io);
    await lib.waitFor('the win', () => readState().solved, 5000);
    await lib.sleep(1500);
    shot('desktop_level_won.png');
    await press('Next Level');
    await lib.waitFor('the next level', () => {
      const s = readState();
      return s.scene === 'Play' && s.knots.length > 0 && !s.solved && s.frame > 3 ? s : null;
    }, 30000);
    key('Escape');
    st = await scene('Menu');
    await lib.sleep(300);
    st = readState();
    shot('desktop_menu_after.png');
    const l = levelsOf(st);
    assert.ok(l[first].solved && l[first].stars >= 1, `${first} solved with stars: ${JSON.stringify(l[first])}`);
    assert.ok(l[second].open && !l[second].solved, `${second} open: ${JSON.stringify(l[second])}`);
  });
  await run(async ({ scene, press }) => {
    await scene('Menu');
    await press('Pack Cube');
    await lib.sleep(300);
    const l = levelsOf(readState());
    assert.ok(l[first].solved && l[first].stars >= 1, `after a restart ${JSON.stringify(l[first])}`);
    assert.ok(l[second].open && !l[second].solved, `after a restart ${JSON.stringify(l[second])}`);
  });
  fs.rmSync(dir, { recursive: true, force: true });
  console.log(`desktop whole game: ${first} won, ${second} opened, kept over a restart`);
}

// Busy processes beside the run, to show that a loaded machine only slows
// it down.
function load(n) {
  const spin = 'for (;;) { Math.sqrt(Math.random()); }';
  return Array.from({ length: n }, () => spawn(process.execPath, ['-e', spin], { stdio: 'ignore' }));
}

// The options a player changes (scheme, background, music) are there again
// after the game is closed and started anew.
async function optionsKept() {
  const dir = lib.tempDir('knotwork-desktop-options-');
  const stateFile = path.join(dir, 'state.json');
  const xvfb = await lib.startXvfb();
  const env = lib.gameEnv(dir, xvfb.display);
  const args = ['--shape', 'cube', '--size', '3', '--colors', '4', '--window', '540x960'];
  const readState = () => JSON.parse(fs.readFileSync(stateFile, 'utf8'));
  const start = async () => {
    try { fs.rmSync(stateFile); } catch (e) { /* first start */ }
    const game = spawn(bin, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    game.log = '';
    game.stdout.on('data', (d) => { game.log += d; });
    game.stderr.on('data', (d) => { game.log += d; });
    await lib.waitFor('the first drawn puzzle', () => {
      try { const s = readState(); return s.knots.length > 0 && s.frame >= 10 ? s : null; } catch (e) { return null; }
    }, 60000);
    game.wid = xdotool(xvfb.display, ['search', '--sync', '--name', 'Knotwork']).split('\n')[0];
    return game;
  };
  const stop = async (game) => {
    const ended = new Promise((resolve) => game.on('exit', resolve));
    game.kill('SIGTERM');
    await ended;
  };
  let game = null;
  try {
    game = await start();
    const s0 = readState();
    assert.deepStrictEqual([s0.settings.scheme, s0.settings.background, s0.settings.musicMuted], [0, 0, false]);
    const wid = game.wid;
    const io = {
      readState: async () => readState(),
      tap: async (x, y) => xdotool(xvfb.display, ['mousemove', '--window', wid, String(Math.round(x)), String(Math.round(y)),
        'sleep', '0.08', 'mousedown', '1', 'sleep', '0.08', 'mouseup', '1', 'sleep', '0.1']),
      stroke: async (pts) => {
        const cmd = ['mousemove', '--window', wid, String(Math.round(pts[0][0])), String(Math.round(pts[0][1])),
          'sleep', '0.08', 'mousedown', '1', 'sleep', '0.08'];
        for (const [x, y] of pts.slice(1))
          cmd.push('mousemove', '--window', wid, String(Math.round(x)), String(Math.round(y)), 'sleep', '0.04');
        cmd.push('sleep', '0.08', 'mouseup', '1');
        xdotool(xvfb.display, cmd);
      },
      opened: async () => {
        await lib.sleep(300);
        screenshot(xvfb.display, wid, path.join(artifacts, 'desktop_options_sheet.png'));
      },
    };
    await lib.changeOptions(io, [
      { control: 'scheme3', until: (s) => s.scheme === 3 },
      { control: 'background1', until: (s) => s.background === 1 && s.stars },
      { control: 'music', until: (s) => s.musicMuted },
    ]);
    await lib.sleep(300);
    screenshot(xvfb.display, wid, path.join(artifacts, 'desktop_options_changed.png'));
    await stop(game);

    game = await start();
    await lib.sleep(500);
    const s1 = readState();
    assert.deepStrictEqual([s1.settings.scheme, s1.settings.background, s1.settings.stars, s1.settings.musicMuted],
      [3, 1, true, true], 'kept over a restart');
    assert.deepStrictEqual(s1.background, [0, 0, 0], 'the star background is black');
    screenshot(xvfb.display, game.wid, path.join(artifacts, 'desktop_options_after_restart.png'));
    console.log('options: scheme, background and music kept over a restart');
  } catch (e) {
    if (game) console.error(game.log);
    throw e;
  } finally {
    if (game && game.exitCode === null) game.kill('SIGTERM');
    await lib.sleep(300);
    xvfb.proc.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The tutorial by mouse, keys and wheel, from its first step to the switch
// to the menu, a screenshot of every step kept.
async function playTutorial() {
  const dir = lib.tempDir('knotwork-desktop-');
  const stateFile = path.join(dir, 'state.json');
  const xvfb = await lib.startXvfb();
  const env = lib.gameEnv(dir, xvfb.display);
  const game = spawn(bin, ['--tutorial', '--window', '540x960'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  game.stdout.on('data', (d) => { log += d; });
  game.stderr.on('data', (d) => { log += d; });
  const readState = () => JSON.parse(fs.readFileSync(stateFile, 'utf8'));
  try {
    await lib.waitFor('the first drawn frame', () => readState().frame >= 10, 60000);
    const wid = xdotool(xvfb.display, ['search', '--sync', '--name', 'Knotwork']).split('\n')[0];
    const mouse = (x, y) => ['mousemove', '--window', wid, String(Math.round(x)), String(Math.round(y))];
    const final = await lib.playTutorial({
      readState: async () => readState(),
      shot: async (name) => screenshot(xvfb.display, wid, path.join(artifacts, `desktop_tutorial_${name}.png`)),
      gesture: async (kind) => {
        if (kind === 'zoom') xdotool(xvfb.display, ['windowfocus', wid, ...mouse(270, 480), 'click', '4', 'sleep', '0.1']);
        else {
          const key = kind === 'turn' ? 'a' : 's';
          xdotool(xvfb.display, ['windowfocus', wid, 'keydown', key, 'sleep', '0.3', 'keyup', key]);
        }
      },
      stroke: async (pts) => {
        const cmd = [...mouse(...pts[0]), 'sleep', '0.08', 'mousedown', '1', 'sleep', '0.08'];
        for (const p of pts.slice(1)) {
          // Several moves per knot step, as a hand moves.
          cmd.push(...mouse(...p), 'sleep', '0.05');
        }
        cmd.push('sleep', '0.08', 'mouseup', '1', 'sleep', '0.08');
        xdotool(xvfb.display, cmd);
      },
      tap: async (p) => xdotool(xvfb.display, [...mouse(...p), 'sleep', '0.08', 'click', '1', 'sleep', '0.08']),
    });
    console.log(`tutorial: finished by mouse, keys and wheel; now in scene ${final.scene}`);
  } catch (e) {
    console.error(log);
    throw e;
  } finally {
    game.kill('SIGTERM');
    await lib.sleep(300);
    xvfb.proc.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

(async () => {
  await playTutorial();
  const busy = load(Number(process.env.KNOTWORK_E2E_LOAD || 0));
  process.on('exit', () => busy.forEach((p) => p.kill('SIGKILL')));
  try {
    await optionsKept();
    await playOne('plane', ['--shape', 'plane', '--size', '4', '--colors', '3']);
    await playOne('cube', ['--shape', 'cube', '--size', '3', '--colors', '4']);
    console.log('desktop: plane and cube drawn and solved');
    await wholeGame();
  } finally {
    busy.forEach((p) => p.kill('SIGKILL'));
  }
})().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
