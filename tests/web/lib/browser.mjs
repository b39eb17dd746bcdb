// Debian's Chromium, headless, through playwright-core, and the game's page in it: the two touch
// screens the tests use, the page's test door (window.cake), real touches, the console.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

// A phone on its side and a 4:3 tablet, both touch screens, in CSS pixels.
export const screens = {
  phone: {
    viewport: { width: 844, height: 390 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  },
  tablet: {
    viewport: { width: 1024, height: 768 },
    deviceScaleFactor: 2,
    isMobile: true,
    hasTouch: true,
  },
};

// Chromium from CAKE_CHROMIUM, else the one on PATH (Debian's /usr/bin/chromium).
export function chromiumPath() {
  if (process.env.CAKE_CHROMIUM) return process.env.CAKE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      const found = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (found) return found;
    } catch {
      // not this one
    }
  }
  if (existsSync('/usr/bin/chromium')) return '/usr/bin/chromium';
  throw new Error('no chromium found (install Debian\'s chromium or set CAKE_CHROMIUM)');
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // Nothing but loopback: no background fetches of the browser's own.
    args: [
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--no-first-run',
      '--disable-renderer-backgrounding',
      '--disable-background-timer-throttling',
      '--disable-backgrounding-occluded-windows',
    ],
  });
}

// Console lines that are faults: the game's own error lines ("[error] ..."), uncaught exceptions,
// and any other console error, less those a test expects (a blocked download it caused on
// purpose).
export function isFault(line, allowed = []) {
  if (line.kind === 'pageerror' || line.kind === 'crash') return true;
  const text = line.text;
  if (allowed.some((re) => re.test(text))) return false;
  return line.type === 'error' || /^\[error\]/.test(text);
}

// One page of the game, with what it printed.
export class Game {
  constructor(page, label) {
    this.page = page;
    this.label = label;
    this.lines = [];
    this.allowed = [];
    page.on('console', (m) => this.lines.push({ kind: 'console', type: m.type(), text: m.text() }));
    page.on('pageerror', (e) => this.lines.push({ kind: 'pageerror', text: String(e.stack || e) }));
    page.on('crash', () => this.lines.push({ kind: 'crash', text: 'the page crashed' }));
    if (process.env.CAKE_WEB_TEST_VERBOSE === '1') {
      page.on('console', (m) => console.log(`[${label}] ${m.text()}`));
    }
  }

  static async open(context, url, label) {
    const page = await context.newPage();
    const game = new Game(page, label);
    await game.goto(url);
    return game;
  }

  async goto(url) {
    this.navigated = Date.now();
    await this.page.goto(url, { waitUntil: 'load' });
    await this.ready();
  }

  // Waits for the page's cake-ready (window.cake.ready); fails at once when the game could not
  // start (window.cake.failed).
  async ready(timeout = 60_000) {
    await this.page.waitForFunction(() => window.cake && (window.cake.ready === true || !!window.cake.failed),
                                    null, { timeout, polling: 50 });
    const failed = await this.page.evaluate(() => window.cake.failed);
    if (failed) throw new Error(`${this.label}: the game did not start: ${failed}`);
  }

  state() {
    return this.page.evaluate(() => window.cake.state());
  }
  where(name) {
    return this.page.evaluate((n) => window.cake.where(n), name);
  }
  dump(name) {
    return this.page.evaluate((n) => window.cake.dump(n), name);
  }
  settings() {
    return this.page.evaluate(() => window.cake.settings());
  }
  opened() {
    return this.page.evaluate(() => window.cake.opened());
  }
  // The adult's question on screen ({digits, typed}), or null.
  gate() {
    return this.page.evaluate(() => window.cake.gate());
  }

  // Waits until fn(state) holds, reading the state every `every` ms; fails with the last state.
  async until(what, fn, { timeout = 60_000, every = 100 } = {}) {
    const end = Date.now() + timeout;
    let s = null;
    for (;;) {
      s = await this.state();
      if (await fn(s)) return s;
      this.throwIfBroken();
      if (Date.now() > end) {
        throw new Error(`${this.label}: no ${what} within ${timeout / 1000} s; last state ` +
                        JSON.stringify({ scene: s.scene, frame: s.frame, paused: s.paused,
                                         hidden: s.hidden, autoplay: s.autoplay }));
      }
      await new Promise((r) => setTimeout(r, every));
    }
  }

  untilScene(name, options) {
    return this.until(`scene "${name}"`, (s) => s.scene === name, options);
  }

  // The page has drawn `n` more frames (requestAnimationFrame), so the game has had them too.
  frames(n = 1) {
    return this.page.evaluate(
      (count) =>
        new Promise((resolve) => {
          let left = count;
          const tick = () => (--left <= 0 ? resolve() : requestAnimationFrame(tick));
          requestAnimationFrame(tick);
        }),
      n,
    );
  }

  // Waits until the named object is on the page (its centre in CSS px).
  async placeOf(name, timeout = 30_000) {
    const end = Date.now() + timeout;
    for (;;) {
      const at = await this.where(name);
      if (at && Number.isFinite(at.x) && Number.isFinite(at.y)) return at;
      this.throwIfBroken();
      if (Date.now() > end) throw new Error(`${this.label}: "${name}" never came on the page`);
      await this.frames(2);
    }
  }

  // A real tap of the touch screen at the object's centre.
  async tap(name) {
    const at = await this.placeOf(name);
    await this.page.touchscreen.tap(at.x, at.y);
    return at;
  }

  // A real finger drag from one object to another (or to a point), one move a frame, through
  // the DevTools protocol's touch events (what the touch screen sends).
  async drag(from, to, { steps = 20 } = {}) {
    const a = typeof from === 'string' ? await this.placeOf(from) : from;
    const b = typeof to === 'string' ? await this.placeOf(to) : to;
    const cdp = await this.cdp();
    const point = (t) => ({ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t, id: 1 });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(0)] });
    await this.frames(2);
    for (let i = 1; i <= steps; ++i) {
      await cdp.send('Input.dispatchTouchEvent', {
        type: 'touchMove',
        touchPoints: [point(i / steps)],
      });
      await this.frames(1);
    }
    await this.frames(2);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await this.frames(2);
    return { from: a, to: b };
  }

  async cdp() {
    if (!this.session) this.session = await this.page.context().newCDPSession(this.page);
    return this.session;
  }

  faults() {
    return this.lines.filter((l) => isFault(l, this.allowed));
  }
  throwIfBroken() {
    const broken = this.lines.find((l) => l.kind === 'pageerror' || l.kind === 'crash');
    if (broken) throw new Error(`${this.label}: ${broken.text}`);
  }
  assertNoFaults() {
    const f = this.faults();
    if (f.length) {
      throw new Error(`${this.label}: ${f.length} error line(s) in the console:\n  ` +
                      f.slice(0, 20).map((l) => l.text).join('\n  '));
    }
  }

  async shot(file) {
    mkdirSync(path.dirname(file), { recursive: true });
    await this.page.screenshot({ path: file });
  }

  // The page's picture as the screen shows it: how many colours, and whether it is one flat
  // colour (nothing drawn). Decoded in the page itself.
  async picture() {
    const png = await this.page.screenshot();
    return this.page.evaluate(async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const w = 128;
      const h = Math.max(1, Math.round((bitmap.height / bitmap.width) * w));
      const canvas = new OffscreenCanvas(w, h);
      const g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0, w, h);
      const data = g.getImageData(0, 0, w, h).data;
      const colours = new Set();
      for (let i = 0; i < data.length; i += 4) {
        colours.add((data[i] >> 3) * 1024 + (data[i + 1] >> 3) * 32 + (data[i + 2] >> 3));
      }
      return { colours: colours.size, width: bitmap.width, height: bitmap.height };
    }, png.toString('base64'));
  }

  async close() {
    await this.page.close().catch(() => {});
  }
}
