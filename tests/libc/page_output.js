// Opens a page from the file system in headless Chromium, waits for its program to end and
// prints what the program wrote to its text area, then a last line "exit status N". Exit
// status 3 when Chromium cannot start here (the caller says it was skipped), 1 when the program
// did not end within the time given.
//   node tests/libc/page_output.js PAGE.html [SECONDS]
'use strict';

const path = require('path');
const { findChromium, launchBrowser, evaluate, newPage, openFile } = require('../web/browser');

async function main() {
  const file = process.argv[2];
  const seconds = Number(process.argv[3] || 20);
  if (!file) {
    console.error('usage: node tests/libc/page_output.js PAGE.html [SECONDS]');
    return 2;
  }
  const chromium = findChromium();
  if (!chromium) return 3;
  let browser;
  try {
    browser = await launchBrowser(chromium);
  } catch (e) {
    console.error(`${chromium} cannot start: ${e.message}`);
    return 3;
  }
  try {
    const page = await newPage(browser);
    await openFile(page, path.resolve(file));
    let s = await evaluate(page, 'Module.mxPage.stats');
    for (let waited = 0; !s.ended && !s.error && waited < seconds * 1000; waited += 100) {
      await new Promise((r) => setTimeout(r, 100));
      s = await evaluate(page, 'Module.mxPage.stats');
    }
    const output = await evaluate(page, "document.getElementById('output').value");
    process.stdout.write(output);
    if (!s.ended) {
      console.error(s.error ? `the virtual PC stopped: ${s.error}` : `the program did not end within ${seconds} s`);
      return 1;
    }
    process.stdout.write(`exit status ${s.exitStatus}\n`);
    return 0;
  } finally {
    await browser.close();
  }
}

main().then((code) => process.exit(code), (e) => {
  console.error(`page_output: ${e.stack || e}`);
  process.exit(1);
});
