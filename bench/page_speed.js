// The web page's figures in headless Chromium: frames drawn into the canvas per wall second,
// the virtual PC's frames and virtual seconds per wall second, and the CPU the browser's
// processes used meanwhile, as a share of one core.
//   node bench/page_speed.js [PAGE] [SECONDS]   (default build/web/pages/mxdemo.html, 10)
// The browser is driven as the page checks drive it (tests/web/browser.js; `make web-deps`).
'use strict';

const fs = require('fs');
const path = require('path');
const { findChromium, launchBrowser, evaluate, newPage, openFile } = require('../tests/web/browser');

// The process IDs of the process `root` and every process below it.
function processTree(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch (e) { /* gone meanwhile */ }
  }
  const all = [];
  const walk = (pid) => { all.push(pid); for (const c of children.get(pid) || []) walk(c); };
  walk(root);
  return all;
}

// CPU seconds (user + system) used so far by the browser's processes that are still running,
// in all and by kind of process (browser, renderer, gpu-process, utility, ...).
function cpuSeconds(root) {
  const hz = 100;  // USER_HZ, the unit of /proc/PID/stat on Linux
  const use = { all: 0 };
  for (const pid of processTree(root)) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const s = (Number(f[11]) + Number(f[12])) / hz;  // utime, stime
      const type = (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/) || [, 'browser'])[1];
      use[type] = (use[type] || 0) + s;
      use.all += s;
    } catch (e) { /* gone meanwhile */ }
  }
  return use;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const file = path.resolve(process.argv[2] || 'build/web/pages/mxdemo.html');
  const seconds = Number(process.argv[3] || 10);
  const chromium = findChromium();
  if (!chromium) throw new Error('no Chromium (neither MX_CHROMIUM nor chromium on PATH)');
  const browser = await launchBrowser(chromium);
  const root = browser.process().pid;
  try {
    const page = await newPage(browser);
    const now = () => Number(process.hrtime.bigint()) / 1e9;
    const share = (a, b, wall) => Object.keys(b).map((k) => `${k} ${(100 * (b[k] - (a[k] || 0)) / wall).toFixed(1)}%`).join(', ');
    await sleep(3000);  // past the browser's own start-up
    const idleA = { cpu: cpuSeconds(root), wall: now() };
    await sleep(5000);
    const idleB = { cpu: cpuSeconds(root), wall: now() };
    await openFile(page, file);
    await sleep(2000);  // past the program's start-up
    const sample = async () => ({ stats: await evaluate(page, 'Module.mxPage.stats'), cpu: cpuSeconds(root), wall: now() });
    const a = await sample();
    await sleep(seconds * 1000);
    const b = await sample();
    const wall = b.wall - a.wall;
    const per = (x) => (x / wall).toFixed(1);
    console.log(`page ${path.basename(file)} in headless Chromium, ${wall.toFixed(2)} s wall:`);
    console.log(`  ${per(b.stats.framesShown - a.stats.framesShown)} frames drawn per second, ` +
                `${per(b.stats.animationFrames - a.stats.animationFrames)} animation frames per second`);
    console.log(`  ${per(b.stats.lastFrameNumber - a.stats.lastFrameNumber)} virtual frames per second, ` +
                `${((b.stats.virtualMs - a.stats.virtualMs) / 1000 / wall).toFixed(3)} virtual s per wall s`);
    console.log(`  the virtual PC's steps held the page's thread ${(100 * (b.stats.runMs - a.stats.runMs) / 1000 / wall).toFixed(1)}% of the time`);
    console.log(`  CPU, as a share of one core, by process: ${share(a.cpu, b.cpu, wall)}`);
    console.log(`  the same with an empty tab before the page: ${share(idleA.cpu, idleB.cpu, idleB.wall - idleA.wall)}`);
    if (b.stats.error || b.stats.ended) throw new Error(`the program did not run throughout: ${JSON.stringify(b.stats)}`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(`page_speed: ${e.message}`);
  process.exit(1);
});
