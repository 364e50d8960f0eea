// Headless Chromium driven over the DevTools protocol on a pipe (file descriptors 3 and 4): no
// port, no network, no package beyond Node's own.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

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

class Browser {
  // Starts the browser with a profile of its own; rejects when it does not answer.
  static async launch(executable, { width = 800, height = 900 } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mx-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--user-data-dir=' + profile, '--remote-debugging-pipe', `--window-size=${width},${height}`,
    ];
    // The sandbox needs an unprivileged user; only root goes without it.
    if (typeof process.geteuid === 'function' && process.geteuid() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(child, profile);
    try {
      await b.withTimeout(b.send('Browser.getVersion'), 20000, 'the browser did not answer');
    } catch (e) {
      await b.close();
      throw new Error(`${e.message}${b.stderr ? ':\n' + b.stderr.trim().split('\n').slice(-5).join('\n') : ''}`);
    }
    return b;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = false;
    let buffered = '';
    child.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-20000); });
    child.stdio[4].on('data', (d) => {
      buffered += d.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.dispatch(message);
      }
    });
    child.stdio[3].on('error', () => {});
    child.on('exit', (code, signal) => {
      this.exited = true;
      for (const { reject } of this.pending.values()) reject(new Error(`the browser ended (${signal || code})`));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const p = this.pending.get(message.id);
      if (!p) return;
      this.pending.delete(message.id);
      if (message.error) p.reject(new Error(`${p.method}: ${message.error.message}`));
      else p.resolve(message.result);
      return;
    }
    for (const l of this.listeners) l(message);
  }

  send(method, params = {}, sessionId) {
    if (this.exited) return Promise.reject(new Error('the browser has ended'));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // The next event of that name (in that session) for which `accept` holds.
  waitFor(method, sessionId, accept = () => true) {
    return new Promise((resolve) => {
      const l = (m) => {
        if (m.method === method && m.sessionId === sessionId && accept(m.params)) {
          this.listeners = this.listeners.filter((x) => x !== l);
          resolve(m.params);
        }
      };
      this.listeners.push(l);
    });
  }

  withTimeout(promise, ms, what) {
    let timer;
    return Promise.race([
      promise,
      new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what} within ${ms / 1000} s`)), ms); }),
    ]).finally(() => clearTimeout(timer));
  }

  // A new tab, attached: returns a Page.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    page.console = [];
    this.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.exceptionThrown') page.console.push('exception: ' + m.params.exceptionDetails.text +
        ' ' + ((m.params.exceptionDetails.exception || {}).description || ''));
      if (m.method === 'Runtime.consoleAPICalled') page.console.push(m.params.type + ': ' +
        m.params.args.map((a) => a.value !== undefined ? a.value : a.description).join(' '));
    });
    return page;
  }

  // The process IDs of the browser and every process below it.
  processTree() {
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
    walk(this.child.pid);
    return all;
  }

  // CPU seconds (user + system) used so far by the browser's processes that are still running,
  // in all and by kind of process (browser, renderer, gpu-process, utility, ...).
  cpuSeconds() {
    const hz = 100;  // USER_HZ, the unit of /proc/PID/stat on Linux
    const use = { all: 0 };
    for (const pid of this.processTree()) {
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

  async close() {
    if (!this.exited) {
      const done = new Promise((r) => this.child.once('exit', r));
      this.send('Browser.close').catch(() => {});
      try {
        await this.withTimeout(done, 5000, 'the browser did not close');
      } catch (e) {
        this.child.kill('SIGKILL');
        await done;
      }
    }
    // Its helper processes may still be writing the profile for a moment.
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async open(url) {
    const loaded = this.browser.waitFor('Page.loadEventFired', this.sessionId);
    const r = await this.send('Page.navigate', { url });
    if (r.errorText) throw new Error(`cannot open ${url}: ${r.errorText}`);
    await this.browser.withTimeout(loaded, 20000, `${url} did not load`);
  }

  // The value of an expression in the page (awaited when it is a promise). A page whose script
  // keeps its thread never answers: that is an error after 20 s, not a hang.
  async evaluate(expression) {
    const r = await this.browser.withTimeout(
      this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true }), 20000,
      'the page did not answer (its script keeps the thread?)');
    if (r.exceptionDetails) {
      throw new Error(`in the page: ${(r.exceptionDetails.exception || {}).description || r.exceptionDetails.text}`);
    }
    return r.result.value;
  }

  // A key going down and up, as the keyboard sends them to the focused element.
  async pressKey(code, key, keyCode) {
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', code, key, windowsVirtualKeyCode: keyCode });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key, windowsVirtualKeyCode: keyCode });
  }

  // A PNG of the page, cut to the element `selector` names with a margin around it.
  async screenshot(file, selector = 'body', margin = 16) {
    const r = await this.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height }; })()`);
    const clip = { x: Math.max(0, r.x - margin), y: Math.max(0, r.y - margin), width: r.width + 2 * margin, height: r.height + 2 * margin, scale: 1 };
    const { data } = await this.send('Page.captureScreenshot', { format: 'png', clip });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
}

module.exports = { Browser, findChromium };
