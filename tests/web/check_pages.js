// Opens each program's page in headless Chromium from the file system, checks what the canvas
// shows while the program runs, presses a key and checks that the program ends with its report
// in the text area. Skipped, saying so, only where Chromium cannot start.
//   node tests/web/check_pages.js WEB_BUILD_DIR [--screenshot FILE] [PROGRAM...]
// The programs' pages are in WEB_BUILD_DIR/pages, those only for these checks in test-pages.
// Named programs (mxdemo, hello, picture, scroller, sprites, palette, game, modes): only their pages;
// --screenshot: the demo's page, running.
'use strict';

const os = require('os');
const path = require('path');
const fs = require('fs');
const { findChromium, launchBrowser, evaluate, newPage, openFile, screenshot: takeScreenshot } = require('./browser');

// In the page: the canvas's pixels summed up as the checks need them. Red is what the demo's
// band of colours 16 to 31 shows once the retrace routine has loaded it.
function demoPicture() {
  const c = document.getElementById('screen');
  const w = c.width, h = c.height;
  const px = c.getContext('2d').getImageData(0, 0, w, h).data;
  const red = (x, y) => {
    const i = 4 * (y * w + x);
    return px[i] > 40 && px[i + 1] === 0 && px[i + 2] === 0;
  };
  const box = (y0, y1) => {
    const b = { x0: w, x1: -1, y0: h, y1: -1, count: 0 };
    for (let y = y0; y < y1; ++y) {
      for (let x = 0; x < w; ++x) {
        if (!red(x, y)) continue;
        b.count++;
        b.x0 = Math.min(b.x0, x); b.x1 = Math.max(b.x1, x);
        b.y0 = Math.min(b.y0, y); b.y1 = Math.max(b.y1, y);
      }
    }
    return b;
  };
  const ball = box(17, h);  // below the two caption rows of 8 x 8 characters
  if (ball.count) {
    ball.centre = red((ball.x0 + ball.x1) >> 1, (ball.y0 + ball.y1) >> 1);
    ball.corners = [red(ball.x0, ball.y0), red(ball.x1, ball.y0), red(ball.x0, ball.y1), red(ball.x1, ball.y1)];
  }
  let other = 0;  // pixels neither black nor red
  for (let i = 0; i < px.length; i += 4) other += (px[i + 1] || px[i + 2] || (px[i] && px[i] <= 40)) ? 1 : 0;
  const r = c.getBoundingClientRect();
  return { width: w, height: h, aspect: r.width / r.height, caption1: box(0, 8), caption2: box(9, 17), ball, other };
}

// In the page: the hello example's picture, by the default palette's colours it uses.
function helloPicture() {
  const c = document.getElementById('screen');
  const w = c.width, h = c.height;
  const px = c.getContext('2d').getImageData(0, 0, w, h).data;
  const kinds = {
    blue: (r, g, b) => r < 40 && g < 40 && b > 140,
    yellow: (r, g, b) => r > 200 && g > 200 && b > 40 && b < 140,
    white: (r, g, b) => r > 200 && g > 200 && b > 200,
    red: (r, g, b) => r > 140 && g < 40 && b < 40,
    black: (r, g, b) => r === 0 && g === 0 && b === 0,
  };
  const kindAt = (x, y) => {
    const i = 4 * (y * w + x);
    for (const k in kinds) if (kinds[k](px[i], px[i + 1], px[i + 2])) return k;
    return 'other';
  };
  // Where each colour lies within a box: its count and the box around it.
  const find = (kind, x0, y0, x1, y1) => {
    const b = { count: 0, x0: w, y0: h, x1: -1, y1: -1 };
    for (let y = y0; y < y1; ++y) {
      for (let x = x0; x < x1; ++x) {
        if (kindAt(x, y) !== kind) continue;
        b.count++;
        b.x0 = Math.min(b.x0, x); b.x1 = Math.max(b.x1, x);
        b.y0 = Math.min(b.y0, y); b.y1 = Math.max(b.y1, y);
      }
    }
    return b;
  };
  const counts = {};
  for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) { const k = kindAt(x, y); counts[k] = (counts[k] || 0) + 1; }
  const r = c.getBoundingClientRect();
  return {
    width: w, height: h, aspect: r.width / r.height, counts,
    disc: find('yellow', 0, 0, w, h), ring: find('white', 0, 0, w, 150), block: find('red', 0, 0, w, h),
    caption: find('white', 0, 150, w, h), ringCentre: kindAt(170, 80),
  };
}

// In the page: the examples' pictures summed up as their checks need them, by the default
// palette's colours they draw in (colour 1 blue, 14 yellow, 15 white).
function examplePicture() {
  const c = document.getElementById('screen');
  const w = c.width, h = c.height;
  const px = c.getContext('2d').getImageData(0, 0, w, h).data;
  const at = (x, y) => { const i = 4 * (y * w + x); return (px[i] << 16) | (px[i + 1] << 8) | px[i + 2]; };
  const BLUE = 0x0000aa, YELLOW = 0xffff55, WHITE = 0xffffff;
  // Colours of a box: how many of each.
  const colours = (x0, y0, x1, y1) => {
    const m = new Map();
    for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) { const v = at(x, y); m.set(v, (m.get(v) || 0) + 1); }
    return m;
  };
  const box = (v, x0, y0, x1, y1) => {
    const b = { count: 0, x0: w, y0: h, x1: -1, y1: -1 };
    for (let y = y0; y < y1; ++y) {
      for (let x = x0; x < x1; ++x) {
        if (at(x, y) !== v) continue;
        b.count++;
        b.x0 = Math.min(b.x0, x); b.x1 = Math.max(b.x1, x);
        b.y0 = Math.min(b.y0, y); b.y1 = Math.max(b.y1, y);
      }
    }
    return b;
  };
  const all = colours(0, 0, w, h);
  const shares = [...all.values()].sort((a, b) => b - a);
  let border = true;
  for (let x = 0; x < w; ++x) border = border && at(x, 0) === WHITE && at(x, h - 1) === WHITE;
  for (let y = 0; y < h; ++y) border = border && at(0, y) === WHITE && at(w - 1, y) === WHITE;
  const status = colours(0, 184, w, h);  // the scroller's split screen, rows 184 on
  const r = c.getBoundingClientRect();
  return {
    width: w, height: h, aspect: r.width / r.height,
    colours: all.size,
    twoCommonest: ((shares[0] || 0) + (shares[1] || 0)) / (w * h),
    aboveStatus: colours(0, 0, w, 184).size,
    status: { pixels: w * (h - 184), blue: status.get(BLUE) || 0, yellow: status.get(YELLOW) || 0, white: status.get(WHITE) || 0,
              other: [...status.keys()].filter((v) => v !== BLUE && v !== YELLOW && v !== WHITE).length },
    yellow: box(YELLOW, 0, 0, w, h),
    counterWhite: box(WHITE, 0, 0, 96, 12).count,
    border,
    band: colours(8, h - 24, w - 8, h - 8).size,
    // The game's split screen, rows 176 on: its commonest colour's share and its white text.
    gameStatus: (() => {
      const m = colours(0, 176, w, h), n = w * (h - 176);
      return { commonest: Math.max(...m.values()) / n, white: m.get(WHITE) || 0 };
    })(),
    aboveGameStatus: colours(0, 0, w, 176).size,
  };
}

// In the page: the picture example's screen, by where the program puts things: the picture in
// the middle of the 320 x 200 page with a white frame two pixels outside it, lines from the
// page's corners to the frame's, black elsewhere.
function picturePicture() {
  const c = document.getElementById('screen');
  const w = c.width, h = c.height;
  const px = c.getContext('2d').getImageData(0, 0, w, h).data;
  const at = (x, y) => { const i = 4 * (y * w + x); return (px[i] << 16) | (px[i + 1] << 8) | px[i + 2]; };
  const inside = new Set();
  for (let y = 84; y < 116; ++y) for (let x = 136; x < 184; ++x) inside.add(at(x, y));
  let frame = 0, frameLength = 0;
  const onFrame = (x, y) => { frameLength++; if (at(x, y) === 0xffffff) frame++; };
  for (let x = 134; x <= 185; ++x) { onFrame(x, 82); onFrame(x, 117); }
  for (let y = 83; y < 117; ++y) { onFrame(134, y); onFrame(185, y); }
  let other = 0;  // outside the frame: neither black nor white
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      if (x >= 134 && x <= 185 && y >= 82 && y <= 117) continue;
      const v = at(x, y);
      if (v !== 0 && v !== 0xffffff) other++;
    }
  }
  const r = c.getBoundingClientRect();
  return { width: w, height: h, aspect: r.width / r.height, colours: inside.size, frame, frameLength, other,
           corners: [at(0, 0), at(w - 1, 0), at(0, h - 1), at(w - 1, h - 1)] };
}

// The frame the examples leave when Escape ends them: one of their own, in their mode.
const examplePage = (p) => (p.width === 320 && p.height === 200 ? [] : [`the canvas is left on a ${p.width} x ${p.height} frame, not one of the 320 x 200 mode`]);
const exampleMode = (p) => {
  const problems = [];
  if (p.width !== 320 || p.height !== 200) problems.push(`a ${p.width} x ${p.height} picture, not the 320 x 200 mode`);
  if (Math.abs(p.aspect - 4 / 3) > 0.01) problems.push(`a picture of aspect ${p.aspect.toFixed(3)}, not 4:3`);
  return problems;
};

// The programs that run till a key: what the canvas shows, the report after the key.
const programs = {
  mxdemo: {
    // The ball and the two captions, once the ball is clear of the captions' rows.
    running(p) {
      const problems = [];
      if (p.width !== 320 || p.height !== 200) problems.push(`a ${p.width} x ${p.height} picture, not the 320 x 200 mode`);
      if (Math.abs(p.aspect - 4 / 3) > 0.01) problems.push(`a picture of aspect ${p.aspect.toFixed(3)}, not 4:3`);
      if (p.other) problems.push(`${p.other} pixels neither black nor red`);
      const b = p.ball;
      const bw = b.x1 - b.x0 + 1, bh = b.y1 - b.y0 + 1;
      if (!(bw >= 30 && bw <= 32 && bh >= 30 && bh <= 32)) problems.push(`the red below the captions spans ${bw} x ${bh}, not a 32 x 32 ball`);
      else if (!b.centre || b.corners.some((x) => x)) problems.push('the red below the captions is not a disc');
      else if (b.count < 650 || b.count > 900) problems.push(`${b.count} red pixels in the ball, not a disc of diameter 32`);
      const c1 = p.caption1, c2 = p.caption2;
      if (c1.count < 300 || c1.x0 > 2 || c1.x1 < 290 || c1.x1 > 303) problems.push(`first caption: ${JSON.stringify(c1)}, not 38 characters from x 0`);
      if (c2.count < 200 || c2.x0 > 2 || c2.x1 < 195 || c2.x1 > 207) problems.push(`second caption: ${JSON.stringify(c2)}, not 26 characters from x 0`);
      return problems;
    },
    settled: (p) => p.ball.count > 0 && p.ball.y0 >= 17 && p.ball.y1 - p.ball.y0 >= 29,
    picture: demoPicture,
    report: /^ {6}70 vsyncs\/s\n {3}1702[45] clicks\/vsync$/,
    // The monitor's last finished frame is the cleared page or one of the demo's own: the demo
    // clears display memory and sets the text mode within a frame, so whether a frame of the
    // cleared memory is finished in between depends on where in its frame the key came.
    ended(p) {
      if (p.width !== 320 || p.height !== 200 || p.other) {
        return [`the canvas is not left on a frame of the demo (${p.width} x ${p.height}, ${p.other} pixels neither black nor red)`];
      }
      return [];
    },
  },
  hello: {
    // A blue screen with a yellow disc, a white ring and a red block in a row, the caption under
    // them; every shape where the program puts it.
    running(p) {
      const problems = [];
      const near = (b, x0, y0, x1, y1) => Math.abs(b.x0 - x0) <= 1 && Math.abs(b.y0 - y0) <= 1 && Math.abs(b.x1 - x1) <= 1 && Math.abs(b.y1 - y1) <= 1;
      const where = (b) => `${b.count} pixels in ${b.x0}..${b.x1} x ${b.y0}..${b.y1}`;
      if (p.width !== 320 || p.height !== 200) problems.push(`a ${p.width} x ${p.height} picture, not the 320 x 200 mode`);
      if (Math.abs(p.aspect - 4 / 3) > 0.01) problems.push(`a picture of aspect ${p.aspect.toFixed(3)}, not 4:3`);
      if (p.counts.other || p.counts.black) problems.push(`colours other than the program's: ${JSON.stringify(p.counts)}`);
      if (!near(p.disc, 40, 40, 119, 119) || p.disc.count < 4800 || p.disc.count > 5300) problems.push(`yellow: ${where(p.disc)}, not a disc of diameter 80 at 40, 40`);
      if (!near(p.ring, 130, 40, 209, 119) || p.ring.count > 400 || p.ringCentre !== 'blue') problems.push(`white above the caption: ${where(p.ring)}, not a ring of diameter 80 at 130, 40`);
      if (!near(p.block, 220, 50, 299, 109) || p.block.count !== 80 * 60) problems.push(`red: ${where(p.block)}, not the block 220..299 x 50..109`);
      if (p.caption.count < 200 || p.caption.x0 < 92 || p.caption.x1 > 228 || p.caption.y0 < 160 || p.caption.y1 > 167) problems.push(`caption: ${where(p.caption)}, not 17 characters at 92, 160`);
      return problems;
    },
    settled: () => true,
    picture: helloPicture,
    report: /^hello: 320 x 200 pixels\n$/,
    // Its picture, or the page it clears before it returns to text mode.
    ended(p) {
      if (p.width === 320 && p.height === 200 && p.counts.black === 320 * 200) return [];
      return this.running(p).length ? [`the canvas is neither the program's picture nor the cleared page: ${JSON.stringify(p.counts)}`] : [];
    },
  },
  picture: {
    // The picture from PICTURE.PLI, which the page has on its drive C: (its DATA, embedded in the
    // page), faded in: its colours inside the white frame, and the lines to the corners.
    running(p) {
      const problems = [];
      if (p.width !== 320 || p.height !== 200) problems.push(`a ${p.width} x ${p.height} picture, not the 320 x 200 mode`);
      if (p.colours < 8) problems.push(`${p.colours} colours where the 48 x 32 picture is, not the sunset's`);
      if (p.frame !== p.frameLength) problems.push(`${p.frameLength - p.frame} of the frame's ${p.frameLength} pixels not white`);
      if (p.other) problems.push(`${p.other} pixels outside the frame neither black nor white`);
      if (p.corners.some((v) => v !== 0xffffff)) problems.push('the lines do not reach the corners');
      return problems;
    },
    settled: (p) => p.colours >= 8 && p.frame === p.frameLength,
    picture: picturePicture,
    report: /^picture: 48 x 32 pixels from PICTURE\.PLI\n$/,
    ended: examplePage,
  },
  // The examples: each page starts and shows the first picture of its program.
  scroller: {
    // The tiles of the map above the split screen's status line: blue, its yellow help and
    // white figures.
    running(p) {
      const problems = exampleMode(p);
      const s = p.status;
      if (s.blue < s.pixels / 2 || s.yellow < 50 || s.white < 30 || s.other) problems.push(`status line: ${JSON.stringify(s)}, not yellow and white text on blue`);
      if (p.aboveStatus < 12) problems.push(`${p.aboveStatus} colours above the status line, not the map's tiles`);
      return problems;
    },
    settled: () => true,
    picture: examplePicture,
    report: /^(\d+) frames in \1 retraces, 70 retraces a second\n$/,
    ended: examplePage,
  },
  sprites: {
    // The checked background, the frame counter in white and the yellow cross that the keys
    // steer, still where it starts.
    running(p) {
      const problems = exampleMode(p);
      const y = p.yellow;
      if (p.twoCommonest < 0.5) problems.push(`the two commonest colours cover ${(100 * p.twoCommonest).toFixed(0)}%, not the background's checks`);
      if (p.counterWhite < 30) problems.push(`${p.counterWhite} white pixels in the frame counter's box`);
      if (y.count !== 144 || y.x0 !== 250 || y.y0 !== 142 || y.x1 !== 269 || y.y1 !== 161) problems.push(`yellow: ${JSON.stringify(y)}, not the cross at 248, 140`);
      return problems;
    },
    settled: () => true,
    picture: examplePicture,
    report: /^\d+ frames in \d+ retraces, 70 retraces a second\n$/,
    ended: examplePage,
  },
  palette: {
    // The plasma, once it has faded in from black: most of its 255 colours at once.
    running(p) {
      const problems = exampleMode(p);
      if (p.colours < 200) problems.push(`${p.colours} colours, not the plasma's`);
      return problems;
    },
    settled: (p) => p.colours >= 200,
    picture: examplePicture,
    report: /^(\d+) steps in \1 retraces, 70 retraces a second\n$/,
    ended: examplePage,
  },
  game: {
    // The cave above the split screen, faded in, and the status line: the night's blue with the
    // score in white.
    running(p) {
      const problems = exampleMode(p);
      const s = p.gameStatus;
      if (s.commonest < 0.6 || s.white < 30) problems.push(`status line: ${JSON.stringify(s)}, not white text on one colour`);
      if (p.aboveGameStatus < 8) problems.push(`${p.aboveGameStatus} colours above the status line, not the cave's`);
      return problems;
    },
    settled: (p) => p.aboveGameStatus >= 8,
    picture: examplePicture,
    report: /^\d+ frames in \d+ retraces, 70 retraces a second\n$/,
    ended: examplePage,
  },
  modes: {
    // The first mode's test pattern: the frame on the outermost pixels, the band of all 256
    // colours (246 of them different: the default palette's last eight, its first and its
    // first grey are black, and its last grey is white).
    running(p) {
      const problems = exampleMode(p);
      if (!p.border) problems.push('the outermost pixels are not the white frame');
      if (p.band !== 246) problems.push(`${p.band} colours in the band, not the default palette's 246`);
      return problems;
    },
    settled: () => true,
    picture: examplePicture,
    report: /^$/,
    ended: examplePage,
  },
};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// At the end the canvas holds the last frame the monitor finished, whatever it shows.
function lastFrameProblems(end) {
  if (end.monitorFrames === null) return ['the page was not told how many frames the monitor finished'];
  if (end.lastFrameNumber !== end.monitorFrames - 1) {
    return [`the canvas holds the monitor's frame ${end.lastFrameNumber}, not its last (${end.monitorFrames - 1})`];
  }
  return [];
}

async function openPage(browser, dir, name) {
  const file = path.resolve(dir, name + '.html');
  if (!fs.existsSync(file)) throw new Error(`${file} is missing`);
  const page = await newPage(browser);
  await openFile(page, file);
  page.state = () => evaluate(page, 'Module.mxPage.stats');
  return page;
}

async function waitForEnd(page, ms) {
  let s = await page.state();
  for (let waited = 0; !s.ended && !s.error && waited < ms; waited += 100) {
    await sleep(100);
    s = await page.state();
  }
  return s;
}

async function checkProgram(browser, dir, name, check, screenshot) {
  const page = await openPage(browser, dir, name);
  const state = page.state;
  // The first look after a second of the program's time: on a loaded machine the page gets
  // its animation frames late and loses the time beyond a step in each gap, so a second of
  // wall time may be half a second of the program's, still drawing its first picture. The ball
  // may be crossing the captions then, so a few more looks a moment apart until it is clear.
  let started = await state();
  for (let waited = 0; !(started.virtualMs >= 1000) && !started.ended && !started.error && waited < 20000; waited += 100) {
    await sleep(100);
    started = await state();
  }
  const problems = [];
  if (!(started.virtualMs >= 1000) && !started.ended && !started.error) {
    problems.push(`only ${(started.virtualMs / 1000).toFixed(2)} virtual s ran in the first 20 s`);
  }
  let picture;
  for (let look = 0; look < 20; ++look) {
    picture = await evaluate(page, `(${check.picture})()`);
    if (check.settled(picture)) break;
    await sleep(150);
  }
  problems.push(...check.running(picture).map((p) => `while running: ${p}`));
  // Virtual time follows the wall clock from the first animation frame on (loosely: a step
  // ends at a frame), but for the wall time the page lost in gaps between animation frames
  // longer than a step, which a starved host makes: judged over at least half a second of
  // time followed, however long a loaded machine takes to give it.
  const followed = (s) => s.lastStamp - s.firstStamp - s.lostMs;
  let running = await state();
  for (let waited = 0; !(followed(running) >= 500) && !running.ended && waited < 15000; waited += 100) {
    await sleep(100);
    running = await state();
  }
  const ratio = (running.virtualMs - running.firstVirtualMs) / followed(running);
  if (!(followed(running) >= 500 && ratio > 0.7 && ratio < 1.3)) {
    problems.push(`${((running.virtualMs - running.firstVirtualMs) / 1000).toFixed(2)} virtual s ran in ${(followed(running) / 1000).toFixed(2)} s ` +
                  `of animation frames (${(running.lostMs / 1000).toFixed(2)} s more lost in gaps)`);
  }
  if (running.error) problems.push(`the virtual PC stopped: ${running.error}`);
  if (running.ended) problems.push('the program ended before a key was pressed');
  if (screenshot) await takeScreenshot(page, screenshot, 'main');

  const focused = await evaluate(page, "document.activeElement === document.getElementById('screen')");
  if (!focused) problems.push('the canvas does not have the keyboard when the page opens');
  await page.keyboard.press('Escape');
  const end = await waitForEnd(page, 10000);
  const output = await evaluate(page, "document.getElementById('output').value");
  if (end.error) problems.push(`the virtual PC stopped: ${end.error}`);
  else if (!end.ended) problems.push('the program did not end within 10 s of the key');
  else {
    if (end.exitStatus !== 0) problems.push(`exit status ${end.exitStatus}`);
    if (!check.report.test(output)) problems.push(`the text area holds ${JSON.stringify(output)}, not the report`);
    problems.push(...check.ended(await evaluate(page, `(${check.picture})()`)).map((p) => `at the end: ${p}`));
    problems.push(...lastFrameProblems(end).map((p) => `at the end: ${p}`));
  }
  if (problems.length && page.said.length) problems.push('the page said:\n    ' + page.said.join('\n    '));
  console.log(`${name}: ${problems.length ? 'FAILED' : 'ok'} (${running.framesShown} frames shown in ${running.animationFrames} animation frames, ` +
              `${(running.virtualMs / 1000).toFixed(2)} virtual s when checked, ${ratio.toFixed(3)} virtual s per s, ${(running.lostMs / 1000).toFixed(2)} s lost; report ${JSON.stringify(output)})`);
  await page.close().catch(() => {});
  return problems.map((p) => `${name}: ${p}`);
}

// A program that polls a port without hw_pause and leaves through exit() from inside that wait,
// 300 virtual ms after it starts: the page went on drawing frames meanwhile, and shows the end.
async function checkExit(browser, dir) {
  const page = await openPage(browser, dir, 'exits_midway');
  const end = await waitForEnd(page, 10000);
  const output = await evaluate(page, "document.getElementById('output').value");
  const status = await evaluate(page, "document.getElementById('status').textContent");
  const problems = [];
  if (end.error) problems.push(`the virtual PC stopped: ${end.error}`);
  else if (!end.ended) problems.push('the page does not show the end of a program that called exit()');
  else {
    if (end.exitStatus !== 3 || !/exit status 3/.test(status)) problems.push(`exit status ${end.exitStatus}, "${status}", not 3`);
    if (end.framesShown < 3) problems.push(`${end.framesShown} frames drawn in its 300 ms wait: the wait kept the browser's thread`);
    problems.push(...lastFrameProblems(end));
  }
  if (output !== 'exits_midway: leaving through exit\n') problems.push(`the text area holds ${JSON.stringify(output)}`);
  if (problems.length && page.said.length) problems.push('the page said:\n    ' + page.said.join('\n    '));
  console.log(`exits_midway: ${problems.length ? 'FAILED' : 'ok'} (${end.framesShown} frames drawn before exit(${end.exitStatus}))`);
  await page.close().catch(() => {});
  return problems.map((p) => `exits_midway: ${p}`);
}

// Drive C: on the page: a program's files there, and nowhere else.
async function checkDrive(browser, dir) {
  const page = await openPage(browser, dir, 'drive_files');
  const end = await waitForEnd(page, 10000);
  const output = await evaluate(page, "document.getElementById('output').value");
  const expected = 'read back: kept\nwritten outside the drive: no\nremoved: 0, then there: no\n';
  const problems = [];
  if (!end.ended || end.exitStatus !== 0) problems.push(`did not end with status 0: ${JSON.stringify(end)}`);
  if (output !== expected) problems.push(`the text area holds ${JSON.stringify(output)}, not ${JSON.stringify(expected)}`);
  if (problems.length && page.said.length) problems.push('the page said:\n    ' + page.said.join('\n    '));
  console.log(`drive_files: ${problems.length ? 'FAILED' : 'ok'}`);
  await page.close().catch(() => {});
  return problems.map((p) => `drive_files: ${p}`);
}

// The page's own controls, on the demo's page: the canvas's box (the largest whole multiple of
// the mode's 4:3 picture that the width takes, else the width at 4:3), the screenshot button's
// PNG download, fullscreen and back, and a restart after the program has ended. Then the index
// page: a picture and a line for each program, its text and links at AA contrast.
async function checkControls(browser, dir) {
  const problems = [];
  const page = await openPage(browser, dir, 'mxdemo');
  let s = await page.state();
  for (let waited = 0; !(s.virtualMs >= 500) && waited < 20000; waited += 100) {
    await sleep(100);
    s = await page.state();
  }
  const box = () => evaluate(page, `(() => {
    const r = document.getElementById('screen').getBoundingClientRect(), m = document.getElementById('monitor');
    return { width: r.width, height: r.height, area: m.clientWidth, high: window.innerHeight, scale: Module.mxPage.stats.scale,
             full: document.fullscreenElement === m }; })()`);
  for (const [width, scale] of [[800, 2], [1000, 3], [300, 0]]) {
    await page.setViewport({ width, height: 900 });
    await sleep(300);
    const b = await box();
    if (scale > 0 && (b.scale !== scale || b.width !== 320 * scale || b.height !== 240 * scale)) {
      problems.push(`at ${width} px wide the canvas is ${b.width} x ${b.height}, not ${scale} x 320 by 240`);
    }
    if (scale === 0 && (b.scale !== 0 || Math.abs(b.width - b.area) > 1 || Math.abs(b.width * 3 - b.height * 4) > 4)) {
      problems.push(`at ${width} px wide the canvas is ${b.width} x ${b.height}, not the width at 4:3 (${b.area} px)`);
    }
  }
  await page.setViewport({ width: 800, height: 900 });

  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'mx-downloads-'));
  try {
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#screenshot');
    const file = path.join(downloads, 'mxdemo-001.png');
    for (let waited = 0; !fs.existsSync(file) && waited < 10000; waited += 100) await sleep(100);
    if (!fs.existsSync(file)) {
      problems.push(`the screenshot button gave no mxdemo-001.png (the folder has ${fs.readdirSync(downloads).join(', ') || 'nothing'})`);
    } else {
      const png = fs.readFileSync(file);
      const w = png.readUInt32BE(16), h = png.readUInt32BE(20);
      if (png.toString('latin1', 1, 4) !== 'PNG' || w !== 320 || h !== 200) problems.push(`the screenshot is not a 320 x 200 PNG (${w} x ${h})`);
    }
  } finally {
    fs.rmSync(downloads, { recursive: true, force: true });
  }

  await page.click('#fullscreen');
  await sleep(500);
  let b = await box();
  if (!b.full) problems.push('the fullscreen button did not make the monitor fullscreen');
  else if (b.height > b.high + 1 || (b.scale === 0 && Math.abs(b.width * 3 - b.height * 4) > 4)) problems.push(`fullscreen, the canvas is ${b.width} x ${b.height}`);
  await page.click('#fullscreen').catch(() => {});
  await evaluate(page, 'document.fullscreenElement ? document.exitFullscreen() : null');
  await sleep(300);
  if ((await box()).full) problems.push('the fullscreen button did not go back');

  // Keys still reach the program after the buttons; once it has ended, restart runs it afresh.
  await page.keyboard.press('Escape');
  const end = await waitForEnd(page, 10000);
  if (!end.ended) problems.push('the program did not end on a key after the buttons were used');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 20000 }), page.click('#restart')]);
  s = await page.state();
  for (let waited = 0; !(s.virtualMs >= 500) && !s.ended && waited < 20000; waited += 100) {
    await sleep(100);
    s = await page.state();
  }
  const output = await evaluate(page, "document.getElementById('output').value");
  if (s.ended || !(s.virtualMs >= 500) || output !== '') problems.push(`restarted, the program is not running afresh (${JSON.stringify({ ended: s.ended, virtualMs: s.virtualMs, output })})`);
  await page.close().catch(() => {});

  const index = await newPage(browser);
  await openFile(index, path.resolve(dir, 'index.html'));
  await sleep(300);
  const shown = await evaluate(index, `(() => {
    const rgb = (c) => c.match(/[0-9.]+/g).slice(0, 3).map(Number);
    const lum = (c) => { const v = rgb(c).map((x) => { x /= 255; return x <= 0.03928 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4); });
                         return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2]; };
    const contrast = (a, b) => { const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
    const items = [...document.querySelectorAll('.programs li')];
    return items.map((li) => {
      const a = li.querySelector('a'), img = li.querySelector('img'), p = li.querySelector('p');
      const back = getComputedStyle(li).backgroundColor;
      return { page: a.getAttribute('href'), picture: img ? img.naturalWidth : 0, line: p ? p.textContent.trim() : '',
               link: contrast(getComputedStyle(a).color, back), text: contrast(getComputedStyle(p).color, back) };
    }); })()`);
  const pages = fs.readdirSync(dir).filter((f) => f.endsWith('.html') && f !== 'index.html').sort();
  const listed = shown.map((i) => i.page).sort();
  if (JSON.stringify(pages) !== JSON.stringify(listed)) problems.push(`the index lists ${listed.join(', ')}, the folder has ${pages.join(', ')}`);
  for (const i of shown) {
    if (!i.picture) problems.push(`index: no picture for ${i.page}`);
    if (!i.line) problems.push(`index: no line for ${i.page}`);
    if (!(i.link >= 4.5 && i.text >= 4.5)) problems.push(`index: ${i.page} at contrast ${i.link.toFixed(2)} (link), ${i.text.toFixed(2)} (text), below 4.5`);
  }
  await index.close().catch(() => {});
  console.log(`controls and index: ${problems.length ? 'FAILED' : 'ok'} (${shown.length} programs in the index)`);
  return problems.map((p) => `controls: ${p}`);
}

// The tones of 16-bit samples at `rate`: runs of 10 ms stretches whose strongest candidate
// (Goertzel) stands out, each with its frequency from its zero crossings.
function tonesOf(samples, rate, candidates) {
  const step = Math.round(rate / 100);
  const amplitude = (from, hz) => {
    const c = 2 * Math.cos(2 * Math.PI * hz / rate);
    let s1 = 0, s2 = 0;
    for (let i = from; i < from + step; ++i) { const s = samples[i] + c * s1 - s2; s2 = s1; s1 = s; }
    return 2 * Math.sqrt(Math.max(s1 * s1 + s2 * s2 - c * s1 * s2, 0)) / step;
  };
  const runs = [];
  let current = -1, begin = 0;
  for (let i = 0; i <= samples.length; i += step) {
    let best = -1, top = 3000;
    if (i + step <= samples.length) candidates.forEach((hz, k) => { const a = amplitude(i, hz); if (a > top) { top = a; best = k; } });
    if (best === current) continue;
    if (current >= 0 && i - begin >= 3 * step) {
      let crossings = 0;
      for (let k = begin + step + 1; k < i - step; ++k) if ((samples[k - 1] < 0) !== (samples[k] < 0)) ++crossings;
      runs.push({ hz: crossings / 2 / ((i - begin - 2 * step) / rate), ms: (i - begin) * 1000 / rate });
    }
    current = best;
    begin = i;
  }
  return runs;
}

// The speaker in the page: a click gives it Web Audio (a browser lets a page sound only after a
// gesture), a key starts the tune; the AudioContext runs, every sample is scheduled on it, and
// the samples hold the tune's five tones in order.
async function checkSound(browser, dir) {
  const page = await openPage(browser, dir, 'tune');
  const box = await evaluate(page, `(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
  await sleep(300);
  await page.mouse.click(box.x, box.y);
  await page.keyboard.press('Space');
  const end = await waitForEnd(page, 15000);
  const problems = [];
  if (!end.ended || end.exitStatus !== 0) problems.push(`did not end with status 0: ${JSON.stringify(end)}`);
  const sound = end.sound;
  if (sound.state !== 'running') problems.push(`the AudioContext is ${sound.state}, not running, after a click`);
  if (!(sound.received > 44100)) problems.push(`only ${sound.received} samples came from the speaker`);
  if (sound.scheduled < sound.received * 0.5) problems.push(`${sound.scheduled} of ${sound.received} samples were scheduled`);
  const samples = await evaluate(page, 'Module.mxPage.soundTail(4 * 44100)');
  const want = [523, 659, 784, 1047, 440];
  const tones = tonesOf(samples, 44100, want);
  const heard = tones.map((t) => `${t.hz.toFixed(0)} Hz ${t.ms.toFixed(0)} ms`).join(', ');
  if (tones.length !== want.length || tones.some((t, i) => Math.abs(t.hz - want[i]) > want[i] * 0.02)) {
    problems.push(`the samples hold ${heard || 'no tone'}, not ${want.join(', ')} Hz`);
  }
  if (problems.length && page.said.length) problems.push('the page said:\n    ' + page.said.join('\n    '));
  console.log(`tune: ${problems.length ? 'FAILED' : 'ok'} (Web Audio ${sound.state}, ${sound.scheduled} of ${sound.received} samples scheduled; ${heard})`);
  await page.close().catch(() => {});
  return problems.map((p) => `tune: ${p}`);
}

// The mouse in the page: the pointer over the canvas is the virtual PC's mouse. A click, the
// pointer moved right and down by a known number of the canvas's CSS pixels, a right click,
// Escape: MOUSE.COM's report has the left press and release at one place and the right press
// as far right and down of it as that motion is in the mode's pixels (the canvas holds 320 x 200
// of them; one CSS pixel of motion is 320 / width across and 200 / height down).
async function checkMouse(browser, dir) {
  const page = await openPage(browser, dir, 'mouse');
  await sleep(300);
  const box = await evaluate(page, `(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height }; })()`);
  const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  const dx = box.width / 4, dy = box.height / 5;  // 80 and 40 of the mode's pixels
  await page.mouse.move(cx, cy);
  await sleep(200);
  await page.mouse.down();
  await sleep(100);
  await page.mouse.up();
  await sleep(200);
  await page.mouse.move(cx + dx, cy + dy, { steps: 5 });
  await sleep(200);
  await page.mouse.down({ button: 'right' });
  await sleep(100);
  await page.mouse.up({ button: 'right' });
  await sleep(300);
  await page.keyboard.press('Escape');
  const end = await waitForEnd(page, 15000);
  const output = await evaluate(page, "document.getElementById('output').value");
  const problems = [];
  if (!end.ended || end.exitStatus !== 0) problems.push(`did not end with status 0: ${JSON.stringify(end)}`);
  const m = /^mouse: 3 buttons, at 160,100\npressed left at (\d+),(\d+)\nreleased left at \1,\2\npressed right at (\d+),(\d+)\nreleased right at \3,\4\nended at \3,\4 after (\d+) motions\n$/.exec(output);
  if (!m) {
    problems.push(`the text area holds ${JSON.stringify(output)}, not a left click then a right click`);
  } else {
    const moved = [m[3] - m[1], m[4] - m[2]];
    if (Math.abs(moved[0] - 80) > 1 || Math.abs(moved[1] - 40) > 1) problems.push(`the pointer moved ${moved.join(', ')} of the mode's pixels, not 80, 40: ${JSON.stringify(output)}`);
  }
  if (!(end.pointerMoves >= 1)) problems.push(`${end.pointerMoves} pointer motions were passed on`);
  if (problems.length && page.said.length) problems.push('the page said:\n    ' + page.said.join('\n    '));
  console.log(`mouse: ${problems.length ? 'FAILED' : 'ok'} (${JSON.stringify(output)})`);
  await page.close().catch(() => {});
  return problems.map((p) => `mouse: ${p}`);
}

// The game port in the page: Chromium gives a headless page no gamepad, so the page's Gamepad
// API is stood in for by one the check holds (navigator.getGamepads replaced before the page's
// scripts run): connected from the start, pushed right, A tapped, up and left with B held, then
// half right. JOY.COM's report must follow it as the runner's --joystick run does.
async function checkJoystick(browser, dir) {
  const page = await newPage(browser);
  await page.evaluateOnNewDocument(() => {
    window.checkPad = { connected: true, axes: [0, 0], buttons: [{ pressed: false }, { pressed: false }] };
    navigator.getGamepads = () => [window.checkPad, null, null, null];
  });
  await openFile(page, path.resolve(dir, 'joy.html'));
  page.state = () => evaluate(page, 'Module.mxPage.stats');
  const pad = (axes, a, b) => evaluate(page, `(() => { checkPad.axes = ${JSON.stringify(axes)};
    checkPad.buttons[0].pressed = ${a}; checkPad.buttons[1].pressed = ${b}; })()`);
  let s = await page.state();
  for (let waited = 0; !(s.virtualMs >= 400) && !s.ended && waited < 20000; waited += 100) {
    await sleep(100);
    s = await page.state();
  }
  const steps = [[[1, 0], false, false], [[1, 0], true, false], [[1, 0], false, false], [[-1, -1], false, false],
                 [[-1, -1], false, true], [[-1, -1], false, false], [[0.5, 0], false, false]];
  for (const [axes, a, b] of steps) {
    await pad(axes, a, b);
    await sleep(250);
  }
  await page.keyboard.press('Escape');
  const end = await waitForEnd(page, 15000);
  const output = await evaluate(page, "document.getElementById('output').value");
  const problems = [];
  if (!end.ended || end.exitStatus !== 0) problems.push(`did not end with status 0: ${JSON.stringify(end)}`);
  const m = /^joystick: axes 3\nbuttons 1 at 100,0\nbuttons 0 at 100,0\nbuttons 2 at -100,-100\nbuttons 0 at -100,-100\nended at (-?\d+),(-?\d+),/.exec(output);
  if (!m || Math.abs(m[1] - 50) > 2 || Number(m[2]) !== 0) problems.push(`the text area holds ${JSON.stringify(output)}, not the stick's moves`);
  if (problems.length && page.said.length) problems.push('the page said:\n    ' + page.said.join('\n    '));
  console.log(`joy: ${problems.length ? 'FAILED' : 'ok'} (${JSON.stringify(output)}; the gamepad stood in for: Chromium has none headless)`);
  await page.close().catch(() => {});
  return problems.map((p) => `joy: ${p}`);
}

async function main() {
  const args = process.argv.slice(2);
  let screenshot = null;
  const i = args.indexOf('--screenshot');
  if (i >= 0) {
    screenshot = path.resolve(args[i + 1]);
    args.splice(i, 2);
  }
  const usage = 'usage: node tests/web/check_pages.js WEB_BUILD_DIR [--screenshot FILE] [PROGRAM...]';
  if (args.length < 1 || args.some((a) => a.startsWith('-'))) {
    console.error(usage);
    return 2;
  }
  const named = args.slice(1);
  const unknown = named.filter((n) => !(n in programs));
  if (unknown.length) {
    console.error(`no check for ${unknown.join(', ')} (known: ${Object.keys(programs).join(', ')})\n${usage}`);
    return 2;
  }
  const dir = path.join(args[0], 'pages');
  const testDir = path.join(args[0], 'test-pages');
  const chromium = findChromium();
  if (!chromium) {
    console.log('SKIPPED: the web pages were not checked: no Chromium (neither MX_CHROMIUM nor chromium on PATH)');
    return 0;
  }
  let browser;
  try {
    browser = await launchBrowser(chromium);
  } catch (e) {
    console.log(`SKIPPED: the web pages were not checked: ${chromium} cannot start: ${e.message}`);
    return 0;
  }
  let problems = [];
  try {
    for (const [name, check] of Object.entries(programs)) {
      if (named.length && !named.includes(name)) continue;
      problems = problems.concat(await checkProgram(browser, dir, name, check, name === 'mxdemo' ? screenshot : null));
    }
    if (!named.length) {
      problems = problems.concat(await checkControls(browser, dir));
      problems = problems.concat(await checkExit(browser, testDir));
      problems = problems.concat(await checkDrive(browser, testDir));
      problems = problems.concat(await checkSound(browser, testDir));
      problems = problems.concat(await checkMouse(browser, testDir));
      problems = problems.concat(await checkJoystick(browser, testDir));
    }
  } finally {
    await browser.close();
  }
  for (const p of problems) console.error(p);
  return problems.length ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  console.error(`web page check: ${e.stack || e}`);
  process.exit(1);
});
