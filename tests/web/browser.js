// Debian's headless Chromium for the page checks and the page benchmark, driven by puppeteer-core
// over a pipe (no port, no network), as tests/web/package-lock.json pins it (`make web-deps`
// installs it into tests/web/node_modules).
'use strict';

const fs = require('fs');
const path = require('path');
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  throw new Error(`puppeteer-core is not installed beside ${__filename} (make web-deps installs it): ${e.message}`);
}

// The browser named by MX_CHROMIUM, else the first of the usual names on PATH.
function findChromium() {
  const named = process.env.MX_CHROMIUM;
  if (named) return named;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir || '.', name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch (e) { /* not here */ }
    }
  }
  return null;
}

// Starts the browser with a profile of its own in the temporary folder; rejects when it does
// not answer within 20 s.
async function launchBrowser(executable, { width = 800, height = 900 } = {}) {
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--window-size=${width},${height}`,
  ];
  // The sandbox needs an unprivileged user; only root goes without it.
  if (typeof process.geteuid === 'function' && process.geteuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: executable, headless: true, pipe: true, args, timeout: 20000,
    defaultViewport: { width, height }, protocolTimeout: 60000,
  });
}

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what} within ${ms / 1000} s`)), ms); }),
  ]).finally(() => clearTimeout(timer));
}

// The value of an expression in the page (awaited when it is a promise). A page whose script
// keeps its thread never answers: that is an error after 20 s, not a hang.
function evaluate(page, expression) {
  return withTimeout(page.evaluate(expression), 20000, 'the page did not answer (its script keeps the thread?)');
}

// A new tab that counts as focused although no window has the focus, so that the canvas keeps
// the keyboard; what the page prints to its console and throws is kept in page.said.
async function newPage(browser) {
  const page = await browser.newPage();
  page.said = [];
  page.on('console', (m) => page.said.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.said.push(`exception: ${e.message}`));
  const session = await page.createCDPSession();
  await session.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  page.focusSession = session;  // the emulation lasts as long as the session
  return page;
}

async function openFile(page, file) {
  await page.goto('file://' + file, { waitUntil: 'load', timeout: 20000 });
}

// A PNG of the page, cut to the element `selector` names with a margin around it.
async function screenshot(page, file, selector = 'body', margin = 16) {
  const r = await evaluate(page, `(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height }; })()`);
  const clip = { x: Math.max(0, r.x - margin), y: Math.max(0, r.y - margin), width: r.width + 2 * margin, height: r.height + 2 * margin };
  await page.screenshot({ path: file, clip });
}

module.exports = { findChromium, launchBrowser, evaluate, newPage, openFile, screenshot };
