// The desktop game in a real window on a virtual X display: the puzzle is
// drawn in the colours the game holds, and dragging the mouse along the
// stored solution lines (positions from the test build's debug query)
// solves it.
//   node desktop_e2e.js path/to/knotwork
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { decodePng } = require('./png');
const lib = require('./lib');

const bin = process.argv[2];
const artifacts = lib.artifactsDir();

function startXvfb() {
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
  const xvfb = await startXvfb();
  const env = {
    ...process.env, DISPLAY: xvfb.display, SDL_VIDEODRIVER: 'x11', ALSOFT_DRIVERS: 'null',
    KNOTWORK_DEBUG_STATE: stateFile, KNOTWORK_CONFIG_DIR: path.join(dir, 'config'),
    KNOTWORK_DATA_DIR: path.join(dir, 'data'),
  };
  const game = spawn(bin, [...args, '--window', '540x960'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  game.stdout.on('data', (d) => { log += d; });
  game.stderr.on('data', (d) => { log += d; });
  const readState = () => JSON.parse(fs.readFileSync(stateFile, 'utf8'));
  try {
    let state = await lib.waitFor('the first drawn puzzle', () => {
      const s = readState();
      return s.knots.length > 0 && s.frame >= 10 ? s : null;
    }, 60000);
    const wid = xdotool(xvfb.display, ['search', '--sync', '--name', 'Knotwork']).split('\n')[0];
    const start = screenshot(xvfb.display, wid, path.join(artifacts, `desktop_${name}_start.png`));
    assert.strictEqual(start.width, state.width, 'screenshot is the drawable');
    const complaints = lib.checkKnotColours(state, start);
    assert.deepStrictEqual(complaints, [], complaints.join('\n'));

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
      // The camera turns by keys on the desktop (the mouse draws).
      turn: async (spot, dx, dy) => {
        const key = dx > 0 ? 'a' : dx < 0 ? 'd' : dy > 0 ? 'w' : 's';
        xdotool(xvfb.display, ['windowfocus', wid, 'keydown', key, 'sleep', '0.25', 'keyup', key]);
      },
    };
    for (const line of state.solution) await lib.drawLine(line, io);
    state = await lib.waitFor('the win', () => { const s = readState(); return s.solved ? s : null; }, 5000);
    await lib.sleep(1500);  // the win screen's entrance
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

// The options a player changes (scheme, background, music) are there again
// after the game is closed and started anew.
async function optionsKept() {
  const dir = lib.tempDir('knotwork-desktop-options-');
  const stateFile = path.join(dir, 'state.json');
  const xvfb = await startXvfb();
  const env = {
    ...process.env, DISPLAY: xvfb.display, SDL_VIDEODRIVER: 'x11', ALSOFT_DRIVERS: 'null',
    KNOTWORK_DEBUG_STATE: stateFile, KNOTWORK_CONFIG_DIR: path.join(dir, 'config'),
    KNOTWORK_DATA_DIR: path.join(dir, 'data'),
  };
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

(async () => {
  await optionsKept();
  await playOne('plane', ['--shape', 'plane', '--size', '4', '--colors', '3']);
  await playOne('cube', ['--shape', 'cube', '--size', '3', '--colors', '4']);
  console.log('desktop: plane and cube drawn and solved');
})().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
