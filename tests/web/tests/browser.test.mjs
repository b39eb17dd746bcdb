// The browser build in Debian's headless Chromium: the four cakes played by the game's own
// player on a phone and a tablet, real touches, the back button, the adult's question, settings
// in the browser's storage, the house-ad host with and without CORS, hiding and showing, a lost
// WebGL context, the game offline and a new build published, and the figures of it all.
//
// Needs the site built (./scripts/web); scripts/test runs this after the native tests.
// CAKE_WEB_TEST_JOBS sets how many plays run at once; CAKE_WEB_TEST_VERBOSE=1 echoes the console.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { promises as fs } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { Game, launchBrowser, screens } from '../lib/browser.mjs';
import { adHost, repo, serveSite, shots, site, siteCopy, siteIsBuilt } from '../lib/fixtures.mjs';
import { kib, ms, record, writeReport } from '../lib/report.mjs';
import { siteSizes, totals } from '../../../tools/web/sizes.mjs';
import { serve } from '../../../tools/web/serve.mjs';

const jobs = Number(process.env.CAKE_WEB_TEST_JOBS) || Math.max(1, Math.min(4, Math.floor(os.cpus().length / 2)));

// The scenes of each cake, in order, from the cake selection to the last bite.
const runs = {
  doll: ['Shop', 'mixing', 'DollMoulding', 'dollbaking', 'dollcakecreaming', 'dolltoping'],
  strawberry: ['Shop', 'mixing', 'strawberycakemoulding', 'strawberybaking',
               'strawberycakecutting', 'strawberycreaming', 'strawberytopping'],
  tree: ['Shop', 'mixing', 'treecakemoulding', 'treebaking', 'treetoping'],
  jelly: ['jellycakemaking', 'jellyselection', 'jellycakemoulding', 'jellyfreez',
          'jellycaketopping'],
};

// The doll cake in real time on the phone; every cake on the faster clock on the tablet, and the
// other three on the phone too, so that both screens show every scene.
const plays = [
  { cake: 'doll', screen: 'phone', speed: 1 },
  ...['strawberry', 'tree', 'jelly'].map((cake) => ({ cake, screen: 'phone', speed: 4 })),
  ...['doll', 'strawberry', 'tree', 'jelly'].map((cake) => ({ cake, screen: 'tablet', speed: 4 })),
];

// Console lines that a test causes on purpose: the browser's own word on a download it blocked
// or could not make.
const blockedDownload = [
  /has been blocked by CORS policy/,
  /Failed to load resource/,
  /net::ERR_/,
];

let browser;
let siteServer;
const perScene = []; // {screen, cake, speed, scene, fps, texture_bytes, seconds}

before(async () => {
  if (!siteIsBuilt()) throw new Error(`no web site in ${site}: build it with ./scripts/web`);
  browser = await launchBrowser();
  siteServer = await serveSite();
});

after(async () => {
  for (const row of perScene) {
    record('fps per scene (headless Chromium, software WebGL)',
           `${row.screen} ${row.cake}${row.speed > 1 ? ` x${row.speed}` : ''} ${row.scene}`,
           `${row.fps.toFixed(1)} fps over ${row.seconds.toFixed(1)} s, textures ${kib(row.texture_bytes)}`);
  }
  const worst = new Map();
  for (const row of perScene) {
    worst.set(row.scene, Math.max(worst.get(row.scene) ?? 0, row.texture_bytes));
  }
  for (const [scene, bytes] of worst) record('texture bytes per scene (most seen)', scene, kib(bytes));
  writeReport();
  await browser?.close();
  await siteServer?.close();
});

function pageUrl(server, options = {}) {
  const q = new URLSearchParams(options).toString();
  return `${server.url}index.html${q ? `?${q}` : ''}`;
}

async function newGame(screen, options, label, server = siteServer, contextOptions = {}) {
  const context = await browser.newContext({ ...screens[screen], ...contextOptions });
  const game = await Game.open(context, pageUrl(server, options), label);
  return { context, game };
}

// The canvas fills the page, sharp: no bars, nothing cut off by the page itself.
async function assertFillsThePage(game) {
  const fit = await game.page.evaluate(() => {
    const c = document.querySelector('canvas');
    const r = c.getBoundingClientRect();
    return {
      rect: [r.left, r.top, r.width, r.height],
      view: [window.innerWidth, window.innerHeight],
      buffer: [c.width, c.height],
      dpr: window.devicePixelRatio,
      // The game may draw fewer pixels than the screen has where the GPU cannot fill them all.
      scale: window.cake.state().render_scale ?? 1,
      scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
    };
  });
  assert.deepEqual(fit.rect, [0, 0, fit.view[0], fit.view[1]], `${game.label}: canvas ${JSON.stringify(fit)}`);
  assert.deepEqual(fit.scroll, fit.view, `${game.label}: the page scrolls: ${JSON.stringify(fit)}`);
  assert.ok(Math.abs(fit.buffer[0] - fit.view[0] * fit.dpr * fit.scale) <= 2 &&
            Math.abs(fit.buffer[1] - fit.view[1] * fit.dpr * fit.scale) <= 2,
            `${game.label}: the canvas is not drawn at the screen's pixels: ${JSON.stringify(fit)}`);
}

// Plays one cake by the game's own player, from the splash to the last bite; takes a picture of
// each scene and the figures of each.
async function autoplay({ cake, screen, speed }) {
  const label = `${screen} ${cake}${speed > 1 ? ` x${speed}` : ''}`;
  const options = { autoplay: cake };
  if (speed > 1) options.speed = String(speed);
  const { context, game } = await newGame(screen, options, label);
  try {
    await assertFillsThePage(game);
    const seen = [];
    let current = null;
    const start = Date.now();
    const limit = (speed > 1 ? 240 : 600) * 1000;
    for (;;) {
      const s = await game.state();
      game.throwIfBroken();
      if (!current || s.scene !== current.scene) {
        if (current) finishScene(current);
        current = { scene: s.scene, at: Date.now(), frame: s.frame, texture_bytes: s.texture_bytes, shot: false };
        seen.push(s.scene);
      }
      current.texture_bytes = Math.max(current.texture_bytes, s.texture_bytes);
      current.last = { at: Date.now(), frame: s.frame };
      // A picture once the scene has had a moment to come in.
      if (!current.shot && s.frame - current.frame >= 12 && Date.now() - current.at >= 800 / speed) {
        current.shot = true;
        const n = String(seen.length).padStart(2, '0');
        await game.shot(path.join(shots, screen, `${cake}-${n}-${s.scene.replace(/[^A-Za-z0-9]+/g, '_')}.png`));
      }
      if (s.autoplay && s.autoplay.finished) {
        finishScene(current);
        break;
      }
      if (Date.now() - start > limit) {
        throw new Error(`${label}: not eaten after ${limit / 1000} s, in "${s.scene}"; scenes ${seen.join(', ')}`);
      }
      await new Promise((r) => setTimeout(r, 200));
    }
    const s = await game.state();
    const seconds = (Date.now() - start) / 1000;
    record('the cakes played by the game itself', label,
           `${seconds.toFixed(0)} s, ${s.frame} frames, ${(s.frame / seconds).toFixed(1)} fps, worst frame ` +
           `${ms(s.worst_frame_ms)}, ${s.frames_over_33ms} frames over 33 ms`);
    // Every scene of the cake, in order, as the player went through them.
    const played = s.autoplay.scenes;
    let i = 0;
    for (const scene of played) if (scene === runs[cake][i]) ++i;
    assert.equal(i, runs[cake].length,
                 `${label}: the scenes went ${played.join(' > ')}, not through ${runs[cake].join(' > ')}`);
    assert.ok(!s.error_lines, `${label}: the game logged ${s.error_lines} error line(s)`);
    game.assertNoFaults();
  } finally {
    await context.close();
  }

  function finishScene(scene) {
    const seconds = (scene.last.at - scene.at) / 1000;
    if (seconds < 0.5) return;
    perScene.push({ screen, cake, speed, scene: scene.scene, seconds,
                    fps: (scene.last.frame - scene.frame) / seconds,
                    texture_bytes: scene.texture_bytes });
  }
}

describe('the cakes played by the game itself', { concurrency: jobs }, () => {
  for (const play of plays) {
    it(`${play.cake} on the ${play.screen}${play.speed > 1 ? `, clock x${play.speed}` : ', real time'}`,
       { timeout: 15 * 60 * 1000 }, () => autoplay(play));
  }
});

describe('touch', () => {
  it('a tap is one press, and a store page opens only through the adult\'s question', async () => {
    const { context, game } = await newGame('phone', { scene: 'Main MenuE' }, 'phone gate');
    // The pages the game opens are answered here: nothing leaves this machine.
    await context.route((url) => !['127.0.0.1', 'localhost', '[::1]'].includes(url.hostname),
                        (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<title>outside</title>' }));
    try {
      await game.placeOf('ratebutton');
      // The menu's buttons take touches once the entrance is over.
      await game.until('the menu standing', (s) => s.frame > 240);
      await game.shot(path.join(shots, 'phone', 'menu.png'));
      await game.tap('ratebutton');
      await game.until('the adult\'s question', async () => (await game.dump('ParentalGate')) !== null);
      assert.deepEqual(await game.opened(), []);
      await game.frames(20);
      await game.shot(path.join(shots, 'phone', 'gate.png'));
      // One tap of a key types one digit: the first slot shows it, the second none.
      await game.tap('ParentalGate/panel/key3');
      await game.frames(10);
      const first = await game.dump('ParentalGate/panel/question/slot0/glyph');
      assert.ok(first, 'the tapped key typed nothing');
      assert.equal(await game.dump('ParentalGate/panel/question/slot1/glyph'), null,
                   'one tap typed two digits');
      // The close button opens nothing.
      await game.tap('ParentalGate/panel/close');
      await game.until('the question closed', async () => (await game.dump('ParentalGate')) === null);
      assert.deepEqual(await game.opened(), []);
      // A wrong answer opens nothing either.
      await game.frames(10);
      await game.tap('privacybutton');
      await game.until('the adult\'s question', async () => (await game.gate()) !== null);
      const wrong = (await game.gate()).digits.map((d) => (d + 1) % 10);
      for (const d of wrong) {
        await game.tap(`ParentalGate/panel/key${d}`);
        await game.frames(6);
      }
      await game.until('the question closed', async () => (await game.gate()) === null);
      assert.deepEqual(await game.opened(), []);
      // The right answer opens the page, in a tab of its own, inside the adult's own tap (a
      // pop-up blocker lets it through). After a wrong answer the gate pauses for 5 s.
      await game.page.waitForTimeout(5500);
      await game.tap('privacybutton');
      await game.until('the adult\'s question again', async () => (await game.gate()) !== null);
      const right = (await game.gate()).digits;
      const popup = context.waitForEvent('page', { timeout: 10_000 });
      for (const d of right) {
        await game.tap(`ParentalGate/panel/key${d}`);
        await game.frames(6);
      }
      const opened = await game.opened();
      assert.equal(opened.length, 1, `one page opened: ${JSON.stringify(opened)}`);
      assert.match(opened[0], /^https:\/\//);
      const tab = await popup;
      await tab.waitForLoadState();
      assert.equal(tab.url(), new URL(opened[0]).href, 'the new tab shows the page');
      await tab.close();
      game.assertNoFaults();
    } finally {
      await context.close();
    }
  });

  it('a shop item dragged by a finger goes into the cart once', async () => {
    const { context, game } = await newGame('phone', { scene: 'Shop' }, 'phone shop');
    try {
      const offered = async (n) => {
        const d = await game.dump(`item${n}`);
        return !!d && d.components.some((c) => c.name === 'shopdrag');
      };
      await game.until('item 1 offered', () => offered(1), { timeout: 30_000 });
      await game.drag('item1', 'cartbasket', { steps: 24 });
      await game.until('item 2 offered', () => offered(2), { timeout: 30_000 });
      const item1 = await game.dump('item1');
      assert.match(item1.path, /shopingcart/, `item 1 is not in the cart: ${item1.path}`);
      await game.frames(30);
      assert.equal(await offered(3), false, 'one drag bought two items');
      game.assertNoFaults();
    } finally {
      await context.close();
    }
  });

  it('the back button inside a scene keeps the page', async () => {
    const context = await browser.newContext(screens.phone);
    try {
      const page = await context.newPage();
      // A page before the game in the history, where back would otherwise lead.
      await page.goto('data:text/html,<title>before the game</title>');
      const game = new Game(page, 'phone back');
      await game.goto(pageUrl(siteServer, { scene: 'selection' }));
      await game.untilScene('selection');
      await game.frames(30);
      await game.shot(path.join(shots, 'phone', 'selection.png'));
      await page.evaluate(() => { window.__samePage = true; });
      const gameUrl = page.url();
      for (let i = 0; i < 2; ++i) {
        const before = (await game.state()).frame;
        await page.evaluate(() => history.back());
        await game.frames(20);
        assert.equal(page.url(), gameUrl, 'back left the game');
        assert.equal(await page.evaluate(() => window.__samePage === true), true, 'the page was loaded again');
        assert.ok((await game.state()).frame > before, 'the game stopped after back');
      }
      game.assertNoFaults();
    } finally {
      await context.close();
    }
  });
});

describe('settings in the browser', () => {
  it('survive a reload; a broken stored value reads as its default, the others are kept', async () => {
    const ads = await adHost({ cors: true });
    // A catalogue address where nothing answers: the reloads read the settings from storage only.
    const nowhere = await serve(os.tmpdir(), { port: 0 });
    const deadAddress = `${nowhere.url}nothing.plist`;
    await nowhere.close();
    // From the splash, whose catalogue reader writes the settings.
    const { context, game } = await newGame('phone', { catalogue: ads.catalogue }, 'phone settings');
    game.allowed = blockedDownload;
    try {
      // The catalogue writes its settings (Part of the start-up); wait until they are stored.
      // The catalogue's settings, once all four catalogues are read and nothing changes any
      // more, stored.
      let last = null;
      await game.until('the catalogue\'s settings stored', async () => {
        if (ads.requests.filter((r) => r.path.endsWith('.plist')).length < 4) return false;
        const now = JSON.stringify(await game.settings());
        const stored = await game.page.evaluate(() => localStorage.getItem('cakegame/settings.txt'));
        const same = now === last && stored !== null;
        last = now;
        return same && Object.keys(JSON.parse(now)).every((k) => stored.includes(`"${k}"`));
      }, { timeout: 60_000, every: 500 });
      const settings = JSON.parse(last);
      assert.ok(Object.keys(settings).length >= 5, `the catalogue wrote few settings: ${last}`);

      await game.goto(pageUrl(siteServer, { catalogue: deadAddress }));
      const reloaded = await game.settings();
      // Every start after the first marks the rate-us question as due (ShowRateUS 1).
      assert.deepEqual(reloaded, { ...settings, ShowRateUS: 1 }, 'the settings changed across a reload');

      // Break one stored value (a string that only the catalogue writes): its line loses its
      // closing quote.
      const key = 'BannerRefreshTime';
      assert.ok(key in reloaded, `no "${key}" among ${JSON.stringify(reloaded)}`);
      const broken = await game.page.evaluate((k) => {
        const name = 'cakegame/settings.txt';
        const text = localStorage.getItem(name);
        const re = new RegExp(`^s "${k}" "(.*)"$`, 'm');
        if (!re.test(text)) return false;
        localStorage.setItem(name, text.replace(re, `s "${k}" "$1`));
        return true;
      }, key);
      assert.ok(broken, `no stored line for "${key}"`);
      await game.goto(pageUrl(siteServer, { catalogue: deadAddress }));
      const after = await game.settings();
      const expected = { ...reloaded };
      delete expected[key];
      assert.deepEqual(after, expected, 'a broken value did not read as its default, or others were lost');
      // The damaged text is kept aside, not lost.
      const kept = await game.page.evaluate(() =>
        Object.keys(localStorage).filter((k) => k.includes('.corrupt-')).map((k) => localStorage.getItem(k)));
      assert.ok(kept.some((t) => t.includes(`s "${key}" "`)), 'the damaged settings were not kept aside');
      game.assertNoFaults();
    } finally {
      await context.close();
      await ads.close();
    }
  });
});

describe('the house-ad host', () => {
  it('with CORS headers: the game shows its house ads; the worst frame while the pictures arrive', async () => {
    const ads = await adHost({ cors: true });
    const context = await browser.newContext(screens.phone);
    // Every frame's time from the start, to find the worst while the pictures come in.
    await context.addInitScript(() => {
      window.__frames = [];
      let last = null;
      const tick = (t) => {
        if (last !== null) window.__frames.push([performance.timeOrigin + t, t - last]);
        last = t;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    try {
      const game = await Game.open(context, pageUrl(siteServer, { catalogue: ads.catalogue }), 'phone ads');
      await game.untilScene('Main MenuE', { timeout: 60_000 });
      await game.until('a house ad on the splash picture', async () => {
        const d = await game.dump('splashad');
        return d && d.active;
      }, { timeout: 60_000 });
      const pictures = ads.requests.filter((r) => r.path.endsWith('.png'));
      assert.ok(pictures.length > 0, 'no ad picture was fetched');
      await game.frames(60);
      const from = pictures[0].at - 100;
      const to = pictures[pictures.length - 1].at + 1500;
      const frames = await game.page.evaluate(() => window.__frames);
      const during = frames.filter(([at]) => at >= from && at <= to).map(([, d]) => d);
      record('house ads', 'pictures fetched from the ad host', `${pictures.length}`);
      record('house ads', 'worst frame while the ad pictures arrive',
             `${ms(Math.max(...during))} (${during.length} frames, median ${ms(during.sort((a, b) => a - b)[during.length >> 1])})`);
      game.assertNoFaults();
    } finally {
      await context.close();
      await ads.close();
    }
  });

  it('without CORS headers: the game goes on without ads', async () => {
    const ads = await adHost({ cors: false });
    const { context, game } = await newGame('phone', { catalogue: ads.catalogue }, 'phone no-cors');
    game.allowed = blockedDownload;
    try {
      await game.untilScene('Main MenuE', { timeout: 60_000 });
      assert.ok(ads.requests.some((r) => r.path === '/main.plist'), 'the catalogue was never asked for');
      assert.ok(!ads.requests.some((r) => r.path.endsWith('.png')), 'a blocked catalogue led to pictures');
      await game.until('the menu standing', (s) => s.frame > 240);
      await game.tap('playbutton');
      await game.untilScene('selection');
      game.assertNoFaults();
    } finally {
      await context.close();
      await ads.close();
    }
  });
});

describe('the page\'s life', () => {
  it('hidden it pauses, shown it goes on; frozen and resumed it goes on', async () => {
    const { context, game } = await newGame('phone', { scene: 'Main MenuE' }, 'phone hidden');
    try {
      await game.until('running', (s) => s.frame > 30 && !s.paused);
      await game.page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const hidden = await game.until('paused', (s) => s.paused && s.hidden);
      await game.frames(30);
      assert.ok((await game.state()).frame - hidden.frame <= 1, 'the game ran on while hidden');
      await game.page.evaluate(() => {
        delete document.visibilityState;
        delete document.hidden;
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const shown = await game.until('resumed', (s) => !s.paused && !s.hidden);
      await game.until('frames again', (s) => s.frame > shown.frame + 30);

      const cdp = await game.cdp();
      await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
      await cdp.send('Page.setWebLifecycleState', { state: 'active' });
      const resumed = await game.state();
      await game.until('frames after the freeze', (s) => s.frame > resumed.frame + 30 && !s.paused);
      game.assertNoFaults();
    } finally {
      await context.close();
    }
  });

  it('the WebGL context lost and restored: drawn again', async () => {
    const { context, game } = await newGame('tablet', { scene: 'Main MenuE' }, 'tablet context');
    try {
      await game.until('the menu standing', (s) => s.frame > 240);
      const before = await game.picture();
      await game.page.evaluate(() => {
        const gl = document.querySelector('canvas').getContext('webgl');
        window.__loseContext = gl.getExtension('WEBGL_lose_context');
        window.__loseContext.loseContext();
      });
      await game.until('the loss seen', (s) => s.context_losses >= 1);
      await game.page.evaluate(() => window.__loseContext.restoreContext());
      const back = await game.state();
      await game.until('frames after the restore', (s) => s.frame > back.frame + 60);
      const after = await game.picture();
      await game.shot(path.join(shots, 'tablet', 'context-restored.png'));
      assert.ok(after.colours > 50 && after.colours > before.colours / 3,
                `the restored context draws little: ${after.colours} colours, ${before.colours} before`);
      game.assertNoFaults();
    } finally {
      await context.close();
    }
  });
});

// The cache and list the worker of a page has, once it controls it.
async function workerReady(page) {
  return page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    }
    const names = await caches.keys();
    const cached = {};
    const urls = [];
    for (const n of names) {
      const keys = await (await caches.open(n)).keys();
      cached[n] = keys.length;
      urls.push(...keys.map((k) => k.url));
    }
    return { scope: reg.scope, caches: cached, urls };
  });
}

function rewriteWorker(dir) {
  execFileSync('cmake', [`-DSITE=${dir}`, `-DTEMPLATE=${path.join(repo, 'platform/backend/web/site/sw.js.in')}`,
                         '-P', path.join(repo, 'platform/backend/web/site/write_sw.cmake')]);
}

describe('offline', () => {
  it('after the first visit the worker starts the game with no server; a new build waits for the old one to close', async () => {
    const dir = await siteCopy();
    let server = await serveSite(dir);
    const port = server.port;
    const ads = await adHost({ cors: true });
    const context = await browser.newContext(screens.phone);
    try {
      // The first visit from the splash, with house ads from their own host.
      const first = await Game.open(context, pageUrl(server, { catalogue: ads.catalogue }), 'phone first visit');
      const s1 = await first.until('a first frame', (s) => s.first_frame_ms > 0);
      await first.until('the house-ad pictures', () => ads.requests.some((r) => r.path.endsWith('.png')));
      const ready = await workerReady(first.page);
      assert.deepEqual(ready.urls.filter((u) => !u.startsWith(server.url)), [],
                       'the worker cached what is not the build\'s');
      await ads.close();
      const names = Object.keys(ready.caches);
      assert.equal(names.length, 1, `caches: ${JSON.stringify(ready.caches)}`);
      const files = (await fs.readFile(path.join(dir, 'sw.js'), 'utf8')).match(/^ {2}'[^']+',?$/gm).length;
      assert.equal(ready.caches[names[0]], files, 'not every file of the build is cached');
      await first.close();

      // No server.
      await server.close();
      const offline = await Game.open(context, pageUrl(server, { catalogue: ads.catalogue }), 'phone offline');
      offline.allowed = blockedDownload;
      const s2 = await offline.until('a first frame offline', (s) => s.first_frame_ms > 0);
      await offline.untilScene('Main MenuE', { timeout: 60_000 });
      await offline.until('frames offline', (s) => s.frame > s2.frame + 60);
      await offline.shot(path.join(shots, 'phone', 'offline-menu.png'));
      record('start', 'first frame, first visit (no worker yet)', ms(s1.first_frame_ms));
      record('start', 'first frame, offline from the worker\'s cache', ms(s2.first_frame_ms));
      offline.assertNoFaults();

      // A new build published while the game runs: it waits, the running game goes on.
      server = await serve(dir, { port });
      const index = path.join(dir, 'index.html');
      await fs.writeFile(index, (await fs.readFile(index, 'utf8')).replace('</body>', '<!-- the next build --></body>'));
      rewriteWorker(dir);
      const waiting = await offline.page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        await reg.update();
        const w = reg.installing || reg.waiting;
        if (w && w.state !== 'installed') {
          await new Promise((r) => w.addEventListener('statechange', () => w.state !== 'installing' && r()));
        }
        return { waiting: !!reg.waiting, names: await caches.keys() };
      });
      assert.equal(waiting.waiting, true, 'the new build did not wait for the running game');
      assert.equal(waiting.names.length, 2, `caches: ${waiting.names}`);
      await offline.tap('playbutton');
      await offline.untilScene('selection');

      // A second page opened meanwhile keeps to the old build: the first one still plays it.
      const marked = async (game) => {
        const end = Date.now() + 30_000;
        for (;;) {
          const html = await game.page.content().catch(() => '');
          if (html.includes('</body>')) return html.includes('the next build');
          if (Date.now() > end) throw new Error(`${game.label}: no page`);
          await new Promise((r) => setTimeout(r, 100));
        }
      };
      const next = await Game.open(context, pageUrl(server, { scene: 'Main MenuE' }), 'phone next build');
      await next.frames(30);
      assert.equal(await marked(next), false, 'the new build took over while a page played the old one');
      const still = await offline.state();
      await offline.until('the first page playing on', (s) => s.frame > still.frame + 30);
      offline.assertNoFaults();
      await offline.close();

      // With every page of the old build closed, the next start has the new one.
      await next.close();
      const newer = await Game.open(context, pageUrl(server, { scene: 'Main MenuE' }), 'phone newer build');
      assert.equal(await marked(newer), true, 'the next start still shows the old build');
      const after = await workerReady(newer.page);
      assert.equal(Object.keys(after.caches).length, 1, `old caches kept: ${JSON.stringify(after.caches)}`);
      newer.assertNoFaults();
    } finally {
      await context.close();
      await server.close();
      await ads.close();
      await fs.rm(dir, { recursive: true, force: true });
    }
  });
});

describe('figures', () => {
  it('sizes and the first download', async () => {
    const sizes = await siteSizes(site);
    const t = totals(sizes);
    record('sizes (brotli quality 11)', 'cakegame.wasm + cakegame.js', `${kib(t.program.brotli)} (${kib(t.program.raw)} raw)`);
    record('sizes (brotli quality 11)', 'data', `${kib(t.data.brotli)} (${kib(t.data.raw)} raw)`);
    record('sizes (brotli quality 11)', 'whole site', `${kib(t.site.brotli)} (${kib(t.site.raw)} raw, ${sizes.size} files)`);

    // A first visit with nothing cached and no worker: what comes before the first frame.
    const context = await browser.newContext({ ...screens.phone, serviceWorkers: 'block' });
    try {
      const game = await Game.open(context, pageUrl(siteServer), 'phone first download');
      const s = await game.until('a first frame', (st) => st.first_frame_ms > 0);
      const fetched = await game.page.evaluate((firstFrame) => {
        const entries = [performance.getEntriesByType('navigation')[0],
                         ...performance.getEntriesByType('resource')];
        return entries.filter((e) => e.responseEnd <= firstFrame).map((e) => new URL(e.name).pathname);
      }, s.first_frame_ms);
      let raw = 0;
      let br = 0;
      for (const p of new Set(fetched)) {
        const rel = p === '/' ? 'index.html' : decodeURIComponent(p.slice(1));
        const size = sizes.get(rel);
        if (size) {
          raw += size.raw;
          br += size.brotli;
        }
      }
      record('start', 'fetched before the first frame', `${kib(br)} brotli (${kib(raw)} raw, ${new Set(fetched).size} files)`);
      record('start', 'first frame after navigation (loopback, cold)', ms(s.first_frame_ms));
      game.assertNoFaults();
    } finally {
      await context.close();
    }
  });
});
