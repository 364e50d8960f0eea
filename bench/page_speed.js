// The web page's figures in headless Chromium: frames drawn into the canvas per wall second,
// the virtual PC's frames and virtual seconds per wall second, and the CPU the browser's
// processes used meanwhile, as a share of one core.
//   node bench/page_speed.js [PAGE] [SECONDS]   (default build/web/pages/mxdemo.html, 10)
'use strict';

const path = require('path');
const { Browser, findChromium } = require('../tests/web/cdp_browser');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const file = path.resolve(process.argv[2] || 'build/web/pages/mxdemo.html');
  const seconds = Number(process.argv[3] || 10);
  const chromium = findChromium();
  if (!chromium) throw new Error('no Chromium (neither MX_CHROMIUM nor chromium on PATH)');
  const browser = await Browser.launch(chromium);
  try {
    const page = await browser.newPage();
    await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    const now = () => Number(process.hrtime.bigint()) / 1e9;
    const share = (a, b, wall) => Object.keys(b).map((k) => `${k} ${(100 * (b[k] - (a[k] || 0)) / wall).toFixed(1)}%`).join(', ');
    await sleep(3000);  // past the browser's own start-up
    const idleA = { cpu: browser.cpuSeconds(), wall: now() };
    await sleep(5000);
    const idleB = { cpu: browser.cpuSeconds(), wall: now() };
    await page.open('file://' + file);
    await sleep(2000);  // past the program's start-up
    const sample = async () => ({ stats: await page.evaluate('Module.mxPage.stats'), cpu: browser.cpuSeconds(), wall: now() });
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
