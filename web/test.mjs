// The browser test: the system's chromium, headless, opens the page from a local server and
// plays as a child would: accepts the privacy panel (the first touch starts the sound), picks a
// car, showers it; then plays a stage of each other kind by touch, each reached with ?scene=:
// the dent's welder and hammer, the paint wheel and spray, a sticker. It checks the page as an
// app: installable, kept offline by its service worker (a reload without network plays, a new
// build replaces the copy), silent while hidden, the "turn me" cover on a phone held upright,
// and a plain-http address from another host that plays without an offline copy.
// Screenshots of each step go to the output folder and are checked.
// Every step waits on what the game says it shows (window.carcare: the scene, the game time, a
// script's `expect` checks), never on the clock: a loaded machine draws late, and the game's
// clock, clamped per frame, falls behind the wall's. Each wait gives up after a minute.
// usage: node test.mjs PAGE_DIR OUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchChromium, servePage } from './page_server.mjs';

const [pageDir, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const W = 1280, H = 720;
// World units to page pixels: the camera shows 7.2 units of height around (0, 0).
const at = (x, y) => ({ x: W / 2 + x * (H / 7.2), y: H / 2 - y * (H / 7.2) });
const WAIT_MS = 60000;

const server = await servePage(pageDir);
const url = `http://127.0.0.1:${server.port}/index.html`;
// The same page by the name of another host: plain http there is no secure context (as a phone
// on the same network sees `make serve`), so no service worker.
const farUrl = `http://carcare.test:${server.port}/index.html`;

// PNG screenshot to RGBA rows (8-bit RGB or RGBA, no interlace: what chromium writes).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      line[i] = (line[i] + pred) & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 4; k++) px[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    prev = line;
  }
  return { width, height, px };
}
// Mean colour and spread of a box of the picture (page pixels, centre and half size).
function region(img, c, half) {
  let n = 0, sum = [0, 0, 0], sq = 0;
  for (let y = Math.max(0, c.y - half); y < Math.min(img.height, c.y + half); y++)
    for (let x = Math.max(0, c.x - half); x < Math.min(img.width, c.x + half); x++) {
      const i = (Math.round(y) * img.width + Math.round(x)) * 4;
      for (let k = 0; k < 3; k++) sum[k] += img.px[i + k];
      sq += img.px[i] * img.px[i] + img.px[i + 1] * img.px[i + 1] + img.px[i + 2] * img.px[i + 2];
      n++;
    }
  const mean = sum.map((s) => s / n);
  const spread = Math.sqrt(Math.max(0, sq / n - mean.reduce((s, m) => s + m * m, 0)));
  return { mean, spread };
}
// Share of strongly red pixels in a box (the advert's close button).
function redShare(img, c, half) {
  let n = 0, red = 0;
  for (let y = c.y - half; y < c.y + half; y++)
    for (let x = c.x - half; x < c.x + half; x++) {
      const i = (Math.round(y) * img.width + Math.round(x)) * 4;
      n++;
      if (img.px[i] > 170 && img.px[i + 1] < 110 && img.px[i + 2] < 110) red++;
    }
  return red / n;
}
const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

const browser = await launchChromium(['--autoplay-policy=user-gesture-required', `--window-size=${W},${H}`,
                                       '--host-resolver-rules=MAP carcare.test 127.0.0.1']);
let exitCode = 1;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: W, height: H, hasTouch: true, isLandscape: true });
  page.on('console', (m) => { if (process.env.VERBOSE) console.log('  page: ' + m.text()); });
  page.on('pageerror', (e) => { console.log('  page error: ' + e.message); failures++; });
  const log = () => page.evaluate(() => document.getElementById('log').textContent);
  const shot = async (name) => {
    const file = path.join(outDir, name + '.png');
    await page.screenshot({ path: file });
    return decodePng(fs.readFileSync(file));
  };
  const state = () => page.evaluate(() => window.carcare.state && window.carcare.state());
  // Until each of the game's checks holds (a script's `expect` forms): '' then, else what the
  // game said last when a minute was not enough.
  const until = async (...checks) => {
    const ok = await page.waitForFunction((cs) => window.carcare.state && window.carcare.state() &&
                                          cs.every((c) => window.carcare.expect(c) === ''),
                                          { timeout: WAIT_MS, polling: 50 }, checks).then(() => true, () => false);
    if (ok) return '';
    const seen = await page.evaluate((cs) => cs.map((c) => window.carcare.expect(c)).filter((s) => s), checks)
      .catch((e) => [String(e)]);
    return `waited a minute for ${checks.join(', ')}: ${seen.join(' / ')}`;
  };
  // A step the rest depends on: checked, and the test stops when it fails.
  const need = async (what, ...checks) => {
    const seen = await until(...checks);
    check(seen === '', what + (seen ? ': ' + seen : ''));
    if (seen) throw new Error('stopped at: ' + what);
  };
  // A wait on the game without a check of its own: the test stops when the game never gets there.
  const after = async (...checks) => {
    const seen = await until(...checks);
    if (seen) throw new Error(seen);
  };
  const holds = (c) => page.evaluate((c) => window.carcare.expect(c) === '', c);
  // Until the game's clock has run S more seconds (a script's `wait`), or reached AT.
  const wait = async ({ s = 0, at = null }) => {
    const target = at !== null ? at : (await state()).time + s;
    await page.waitForFunction((t) => { const st = window.carcare.state(); return st && st.time >= t; },
                               { timeout: WAIT_MS, polling: 50 }, target)
      .catch(() => { throw new Error(`waited a minute for the game's clock to reach ${target.toFixed(2)} s`); });
  };
  // Where the game has an object, in page pixels.
  const where = async (name) => {
    const p = await page.evaluate((n) => window.carcare.where(n), name);
    if (!p) throw new Error(`the game has no ${name}`);
    return p;
  };
  const tap = async (p) => { await page.touchscreen.tap(p.x, p.y); };
  // What the page asked of the browser on a touch: full screen, then the landscape lock. And a
  // tablet's browser: its sound starts held until a touch resumes it (headless chromium lets a
  // page's sound play at once).
  await page.evaluateOnNewDocument(() => {
    const Sound = window.AudioContext;
    if (Sound) window.AudioContext = class extends Sound { constructor(...a) { super(...a); this.suspend(); } };
    window.__asked = [];
    const full = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (o) {
      window.__asked.push('fullscreen');
      return full ? full.call(this, o) : Promise.reject(new Error('no full screen'));
    };
    if (window.screen && screen.orientation) {
      const lock = screen.orientation.lock;
      screen.orientation.lock = function (o) {
        window.__asked.push('lock ' + o);
        return lock ? lock.call(screen.orientation, o) : Promise.reject(new Error('no lock'));
      };
    }
  });
  // A finger on the canvas through the page's own touch events (what a phone sends it): down
  // at the first point, one point a game frame along the rest, then, while the game's check
  // UNTIL does not hold, on over the points of AROUND (one a frame, round and round: a rub, or
  // a pixel's quiver where it stays); up at the end unless KEEP. '' when it got there, else why.
  const finger = (points, { until = null, around = null, keep = false } = {}) =>
    page.evaluate(async (points, until, around, keep, limit) => {
      const c = document.getElementById('canvas');
      const fire = (type, p) => {
        const t = new Touch({ identifier: 7, target: c, clientX: p.x, clientY: p.y, pageX: p.x, pageY: p.y,
                              screenX: p.x, screenY: p.y });
        const on = type === 'touchend' ? [] : [t];
        c.dispatchEvent(new TouchEvent(type, { touches: on, targetTouches: on, changedTouches: [t],
                                               bubbles: true, cancelable: true }));
      };
      const end = performance.now() + limit;
      const frame = async () => {
        const f = window.carcare.state().frame + 1;
        while (window.carcare.state().frame < f) {
          if (performance.now() > end) return false;
          await new Promise((r) => setTimeout(r, 5));
        }
        return true;
      };
      let last = points[0];
      fire('touchstart', last);
      if (!(await frame())) return 'no frames';
      for (const p of points.slice(1)) {
        fire('touchmove', (last = p));
        if (!(await frame())) return 'no frames';
      }
      const quiver = around || [last, { x: last.x + 1, y: last.y }];
      for (let i = 0; until && window.carcare.expect(until) !== ''; i++) {
        fire('touchmove', (last = quiver[i % quiver.length]));
        if (!(await frame())) return window.carcare.expect(until);
      }
      if (!keep) fire('touchend', last);
      window.__lift = () => fire('touchend', last);
      return '';
    }, points, until, around, keep, WAIT_MS);
  // A straight line of N points from A to B (A left out).
  const line = (a, b, n = 20) => Array.from({ length: n }, (_, i) => ({ x: a.x + (b.x - a.x) * (i + 1) / n,
                                                                       y: a.y + (b.y - a.y) * (i + 1) / n }));
  // A zigzag over the box of half size HALF (page pixels) around C.
  const zigzag = (c, half) => [-1, -0.5, 0, 0.5, 1, 0.5, 0, -0.5].flatMap((dy, i) =>
    [{ x: c.x - half, y: c.y + dy * half }, { x: c.x + half, y: c.y + dy * half + (i % 2 ? 4 : -4) }]);
  // A stage ends its loading with a full-screen advert when the simulated network filled one; the
  // game waits behind it until its close button is tapped.
  const passAdvert = async (name) => {
    await after('inactive LoadingOverlay');
    if (!(await holds('active AdLayer/AdFull'))) return false;
    const close = await where('AdLayer/AdFull/AdClose');
    if (name) check(redShare(await shot(name), close, 30) > 0.25, 'the advert and its close button are drawn');
    return close;
  };
  const closeAdvert = async (close) => {
    await tap(close);
    await need('the advert is closed', 'inactive AdLayer/AdFull');
  };
  // Errors the game logged on this page so far.
  const noErrors = async (where) => {
    const errors = (await log()).split('\n').filter((l) => l.startsWith('error:'));
    check(errors.length === 0, `no errors logged ${where}${errors.length ? ': ' + errors.slice(0, 3).join(' / ') : ''}`);
  };
  const open = async (address) => {
    await page.goto(address, { waitUntil: 'load' });
    await page.waitForFunction(() => window.carcare.firstFrameMs !== null, { timeout: WAIT_MS });
  };

  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.carcare.firstFrameMs !== null, { timeout: WAIT_MS });
  const first = await page.evaluate(() => window.carcare.firstFrameMs);
  console.log(`first frame ${first.toFixed(0)} ms after the page began (${Date.now() - t0} ms wall)`);
  await need('the start scene runs', 'scene 1Start');

  // The splash, then the menu under the privacy panel (the store is empty on a first visit).
  await wait({ at: 4.3 });
  await need('the game shows the privacy panel over the menu', 'active MainMenu/PolicyPanel', 'disabled Play');
  const menu = await shot('1-menu');
  const panel = region(menu, at(0, 0), 150), accept = region(menu, await where('MainMenu/PolicyPanel/Accept'), 20);
  check(panel.spread > 20, `the menu and its privacy panel are drawn (spread ${panel.spread.toFixed(0)})`);

  // The browser keeps the page silent until a touch: the first one starts the sound, and the
  // mixer's first blocks already carry the menu's music. Counted by the sound's own clock (the
  // blocks mixed before), not the wall's: a loaded machine mixes late, not less.
  const silent = await page.evaluate(() => window.carcare.sound());
  check(silent.state !== 'running' && silent.blocks === 0, `no sound before the first touch (${silent.state}, ${silent.blocks} blocks)`);
  await tap(at(-5.5, 0)); // the panel's shade: nothing there answers
  const heard = await page.waitForFunction(() => window.carcare.sound().loudBlocks > 0, { timeout: WAIT_MS, polling: 20 })
    .then(() => page.evaluate(() => window.carcare.sound()), () => null);
  check(heard && heard.state === 'running' && heard.silentSeconds < 1,
        `the first touch starts the sound: above silence after ${heard ? heard.silentSeconds.toFixed(2) : '-'} s of it`);
  const asked = await page.evaluate(() => ({ asked: window.__asked, full: !!document.fullscreenElement }));
  check(asked.asked[0] === 'fullscreen' && (!asked.full || asked.asked.includes('lock landscape')),
        `the first touch asks for full screen, then the landscape lock (${asked.asked.join(', ') || 'nothing'}; full screen ${asked.full ? 'given' : 'refused'})`);
  // "Read it" asks a grown-up first (the sum's three numbers, from the game's log), then opens
  // the policy's address in a new tab.
  const opened = browser.waitForTarget((t) => t.url().startsWith('https://example.org'), { timeout: WAIT_MS })
    .then((t) => t, () => null);
  await tap(await where('MainMenu/PolicyPanel/Policy'));
  await need('the grown-up gate asks first', 'active GrownUpGate/Panel', 'log "Grown-up gate asks before VisitPolicy: "');
  const sum = (await page.evaluate(() => window.carcare.gameLog())).match(/Grown-up gate asks before VisitPolicy: (\d) (\d) (\d)/);
  for (const [i, digit] of sum.slice(1).entries()) {
    if (i > 0) await wait({ s: 0.1 }); // the key bounces back before the next finger
    await tap(await where('@GateDigit#' + digit));
  }
  // The new tab hides the game's page, whose frames stop until it is in front again.
  const tab = await opened;
  check(tab !== null, 'the policy opens in a new tab');
  if (tab) { const p = await tab.page(); if (p) await p.close(); }
  await page.bringToFront();
  await after('inactive GrownUpGate/Panel');
  const acceptAt = await where('MainMenu/PolicyPanel/Accept');
  await tap(acceptAt);
  await need('Accept closes the panel and frees the menu', 'inactive MainMenu/PolicyPanel', 'enabled Play',
             'store PolicyOff 100', 'store ConsentSet 1');
  const accepted = await shot('2-accepted');
  check(distance(region(accepted, acceptAt, 20).mean, accept.mean) > 30, 'the privacy panel has gone');
  const stored = await page.evaluate(() => { try { return FS.readFile('/store/store.json', { encoding: 'utf8' }); } catch (e) { return ''; } });
  check(/"PolicyOff"\s*:\s*100/.test(stored) && /"ConsentSet"\s*:\s*1/.test(stored), `the store holds the consent: ${stored.replace(/\s+/g, ' ')}`);
  // What IndexedDB itself holds, once the page's sync has written it.
  const inDb = await page.waitForFunction(() => new Promise((resolve) => {
    const req = indexedDB.open('/store');
    req.onerror = () => resolve('');
    req.onsuccess = () => {
      const db = req.result;
      try {
        const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/store/store.json');
        get.onsuccess = () => {
          const text = get.result ? new TextDecoder().decode(get.result.contents) : '';
          db.close();
          resolve(/"PolicyOff"\s*:\s*100/.test(text) && /"ConsentSet"\s*:\s*1/.test(text) ? text : '');
        };
        get.onerror = () => { db.close(); resolve(''); };
      } catch (e) { db.close(); resolve(''); }
    };
  }), { timeout: WAIT_MS, polling: 200 }).then(() => true, () => false);
  check(inDb && await page.evaluate(() => window.carcare.syncs) > 0, 'the store was synced to IndexedDB');

  // The garage (by touch): empty, with its hint; the back control leads to the menu again.
  await tap(await where('GarageBtn'));
  await need('the garage button leads to the garage', 'scene Garage', 'active GarageHint');
  await wait({ s: 0.3 });
  const garage = await shot('2b-garage');
  check(region(garage, await where('GarageHint'), 80).spread > 20, 'the empty garage shows its hint');
  await page.click('#back');
  await need('the back control leads from the garage to the menu', 'scene 1Start');
  await wait({ s: 4.3 });
  await after('enabled Play');

  // Play (by mouse), then car 2 (by touch). The selection shows the banner that has loaded by
  // then; on a slow machine the page gets there in less game time than the banner's load.
  await after('log "HandleAdLoaded event received"');
  const play = await where('Play');
  await page.mouse.click(play.x, play.y);
  await need('play leads to the car selection', 'scene 2Selection');
  await after('active AdLayer/AdBanner', 'active CarButtons/Car2');
  await wait({ s: 0.5 });
  const car2 = await where('CarButtons/Car2');
  const selection = await shot('3-selection');
  check(region(selection, car2, 60).spread > 20, 'the cars are drawn');
  await tap(car2);
  await need('the car leads to the washing stage', 'scene 3Washing', 'game carNmbr 1');

  // The washing stage ends its loading with a full-screen advert when the simulated network
  // filled one, in the frame the overlay goes; the game waits behind it until its red close
  // button is tapped.
  const advert = await passAdvert('4-advert');
  console.log(`  ${advert ? 'an advert came' : 'no advert came'}`);
  if (advert) {
    // Four seconds of frames behind the advert: the stage would have armed its first tool.
    const f = (await state()).frame + 240;
    await page.waitForFunction((f) => window.carcare.state().frame >= f, { timeout: WAIT_MS, polling: 50 }, f);
    check(await holds('disabled WaterBtn') && await holds('active AdLayer/AdFull'), 'the stage waits behind the advert');
    await closeAdvert(advert);
  }
  await after('enabled WaterBtn');
  await after('position Cars -0.06,-0.65 tolerance 0.01');
  await wait({ s: 0.5 });
  const bay = await shot('5-washing');
  const car = region(bay, at(0, -0.65), 120);
  check(car.spread > 20, `the car is in the wash bay (spread ${car.spread.toFixed(0)})`);
  await tap(await where('WaterBtn'));
  await wait({ s: 1.5 }); // the shower comes in
  const from = await where('Shower'), to = at(0.8, 0.9);
  // The shower is dragged by a finger and held over the car until the game arms the next tool.
  // Touches sent through the DevTools protocol cannot be cancelled, so the browser takes a
  // dragging one for a scroll; the page's own touch events (what a phone sends the canvas) go
  // through the same handlers as a real finger. Each step waits for a frame of the game.
  const held = await finger([from, ...line(from, to, 30)], { until: 'enabled SpongeBtn', keep: true });
  check(held === '', `the shower did its work while held${held ? ': ' + held : ''}`);
  await shot('6-shower');
  await page.evaluate(() => window.__lift());
  check(await holds('alpha Drops/#0 1') && await holds('alpha Drops/#5 1'), 'the game put the drops on the car');
  await wait({ s: 1.5 }); // the shower goes home
  const wet = await shot('7-wet');
  const wetCar = region(wet, at(0, -0.65), 120);
  check(distance(wetCar.mean, car.mean) > 3, `the shower left drops on the car (colour moved ${distance(wetCar.mean, car.mean).toFixed(1)})`);

  await noErrors('on the first visit');

  // Hidden behind another tab the page is silent; in front again its sound comes back.
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await page.waitForFunction(() => document.visibilityState === 'hidden' &&
                                            window.carcare.sound().state === 'suspended',
                                            { timeout: WAIT_MS, polling: 50 }).then(() => true, () => false);
  const b0 = (await page.evaluate(() => window.carcare.sound())).blocks;
  await new Promise((r) => setTimeout(r, 300));
  const b1 = (await page.evaluate(() => window.carcare.sound())).blocks;
  check(hidden && b1 === b0, `hidden, the page's sound stops (${hidden ? 'suspended' : 'still on'}, ${b1 - b0} blocks mixed meanwhile)`);
  await page.bringToFront();
  await other.close();
  const loud = (await page.evaluate(() => window.carcare.sound())).loudBlocks;
  check(await page.waitForFunction((n) => window.carcare.sound().state === 'running' && window.carcare.sound().loudBlocks > n,
                                   { timeout: WAIT_MS, polling: 50 }, loud).then(() => true, () => false),
        'shown again, its sound comes back');

  // The page is an app: chromium finds nothing missing to install it, and its service worker
  // has kept a copy of this build.
  await page.waitForFunction(() => window.carcare.offline === 'ready', { timeout: WAIT_MS }).catch(() => {});
  const installable = await (await page.createCDPSession()).send('Page.getInstallabilityErrors');
  check(installable.installabilityErrors.length === 0,
        `installable (${installable.installabilityErrors.map((e) => e.errorId).join(', ') || 'no errors'})`);
  const build = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8').match(/const BUILD = '(\w+)'/)[1];
  const kept = () => page.evaluate(async () => {
    const names = await caches.keys();
    const files = await Promise.all(names.map(async (n) => (await (await caches.open(n)).keys()).length));
    return names.map((n, i) => `${n} (${files[i]} files)`);
  });
  check((await kept()).join() === `carcare-${build} (7 files)`, `the offline copy holds this build: ${(await kept()).join(', ')}`);

  // From here on the network is gone: every visit below plays from the offline copy.
  server.down = true;
  await page.setOfflineMode(true);
  const asked0 = server.requests.length;

  // A stage of each kind by touch, each reached with ?scene= (the ads service is there as in the
  // chain: the stage's advert comes and goes as it would).
  const stage = async (scene, first) => {
    await open(`${url}?scene=${encodeURIComponent(scene)}`);
    await need(`?scene=${scene} starts there`, `scene ${scene}`);
    const came = await page.waitForFunction((f) => window.carcare.expect(f) === '' ? 'ready' :
                                            window.carcare.expect('active AdLayer/AdFull') === '' ? 'advert' : false,
                                            { timeout: WAIT_MS, polling: 50 }, first).then((h) => h.jsonValue(), () => 'nothing');
    if (came === 'advert') await closeAdvert(await where('AdLayer/AdFull/AdClose'));
    await after(first);
  };

  // The dent: the welder held on the crack until it closes, the hammer dragged onto its ghost,
  // then a tap on it smooths the dent.
  await stage('4DentRepairing', 'enabled WelderBtn');
  check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the offline copy serves the page');
  await tap(await where('WelderBtn'));
  await after('position Welder 3.45675,-2.1715 tolerance 0.01');
  const welder = await where('Welder');
  const welded = await finger([welder, ...line(welder, at(-0.2, -0.75))], { until: 'inactive Welder' });
  check(welded === '' && await holds('alpha Cars/Crack 0 tolerance 0.02'), `the welder held on the crack closes it${welded ? ': ' + welded : ''}`);
  await need('the hammer comes next', 'enabled HammerBtn');
  await tap(await where('HammerBtn'));
  await after('position Hammer 3.45675,-2.1715 tolerance 0.01');
  const hammer = await where('Hammer');
  const placed = await finger([hammer, ...line(hammer, at(-0.38, -0.56), 30)], { until: 'enabled PHammer' });
  check(placed === '' && await holds('alpha PHammer 1'), `the hammer dragged to its ghost is placed${placed ? ': ' + placed : ''}`);
  const dented = region(await shot('12-dent'), await where('Dents/#0'), 25);
  await tap(await where('PHammer'));
  await need('a tap on the hammer smooths the dent', 'alpha Dents/#0 0 tolerance 0.01', 'inactive PHammer');
  const smooth = region(await shot('13-dent-smooth'), await where('Dents/#0'), 25);
  check(distance(smooth.mean, dented.mean) > 3, `the dent is gone from the picture (colour moved ${distance(smooth.mean, dented.mean).toFixed(1)})`);
  await noErrors('in the dent stage');

  // The paint: the wheel's joystick held a fifth right until green (colour 2) is under the
  // pointer, the hub confirms; then the gun, rubbed over the masking and the car, paints it.
  await stage('6Paints', 'position WheelText 0,2.6 tolerance 0.01');
  const stick = await where('Joystick');
  const tilt = { x: stick.x + 0.2 * 0.9 * (H / 7.2), y: stick.y };
  const turned = await finger([stick, ...line(stick, tilt, 5)], { until: 'position ColorWheel/2 0,1.1 tolerance 0.15' });
  check(turned === '', `the joystick turns the wheel to green${turned ? ': ' + turned : ''}`);
  await tap(await where('OkBtn'));
  await need('the hub confirms the colour', 'game Color 2', 'inactive Wheel_Scene', 'active CarBodyColors/#2');
  await after('enabled Board');
  const door = at(0.4, -0.9);
  const unpainted = region(await shot('14-paint'), door, 12);
  await tap(await where('Board'));
  await after('position PaintGun 3.9756,-1.75 tolerance 0.02');
  const gun = await where('PaintGun');
  const mask = at(2.3, 0.6), body = at(-0.4, 0.3);
  const sprayed = await finger([gun, ...line(gun, mask, 20)], {
    until: 'inactive PaintGun',
    around: [...zigzag(mask, 50), ...line(mask, body, 10), ...zigzag(body, 50), ...line(body, mask, 10)] });
  check(sprayed === '' && await holds('alpha CarBodyColors/#2 1 tolerance 0.01'),
        `the gun rubbed over the masking and the car paints it all${sprayed ? ': ' + sprayed : ''}`);
  await wait({ s: 1 });
  const painted = region(await shot('15-painted'), door, 12);
  check(painted.mean[1] > painted.mean[0] + 40 && painted.mean[1] > painted.mean[2] + 40 && distance(painted.mean, unpainted.mean) > 40,
        `the car is green in the picture (${unpainted.mean.map((v) => v.toFixed(0))} to ${painted.mean.map((v) => v.toFixed(0))})`);
  await noErrors('in the paint stage');

  // A sticker: a tap on the bar puts it on the door.
  await stage('11Stickers', 'enabled StickersBar/#2');
  await tap(await where('StickersBar/#2'));
  await need('a tap on the bar puts its sticker on the car', 'active Stickers/#2', 'game Sticker 2');
  await after('position NextBtn 5.45,-2.75 tolerance 0.05');
  await shot('16-sticker');
  await noErrors('in the sticker stage');

  // A reload keeps the store, without network too: the menu comes without the privacy panel.
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.carcare.firstFrameMs !== null, { timeout: WAIT_MS });
  console.log(`first frame ${(await page.evaluate(() => window.carcare.firstFrameMs)).toFixed(0)} ms after an offline reload began`);
  const store = await page.evaluate(() => { try { return FS.readFile('/store/store.json', { encoding: 'utf8' }); } catch (e) { return ''; } });
  check(/"PolicyOff"\s*:\s*100/.test(store) && /"ConsentSet"\s*:\s*1/.test(store), 'the store survived the reload');
  await after('scene 1Start');
  await wait({ at: 4.3 });
  await need('the game shows the menu without the panel', 'inactive MainMenu/PolicyPanel', 'enabled Play');
  const again = await shot('9-reloaded');
  check(distance(region(again, acceptAt, 20).mean, accept.mean) > 30, 'no privacy panel after the reload');
  check(!(await page.evaluate(() => window.carcare.ended)), 'the game is still running');
  // The on-screen back control is the back key: the exit dialog comes, and its Yes ends the
  // game, which the page answers with its goodbye cover.
  await page.click('#back');
  await need('the game slides the exit dialog in', 'position ExitBox 0,0 tolerance 0.01');
  const exit = await shot('10-exit-dialog');
  check(distance(region(exit, at(0, 0), 100).mean, region(again, at(0, 0), 100).mean) > 20,
        'the back control brings the exit dialog');
  await tap(await where('ExitBox/Box/Yes'));
  await page.waitForFunction(() => window.carcare.ended, { timeout: WAIT_MS }).catch(() => {});
  check(await page.evaluate(() => window.carcare.ended), 'Yes ends the game');
  await shot('11-goodbye');
  await noErrors('after the reload');

  // A name that is no scene of the build list (a path, say) starts at the start scene and says why.
  await open(`${url}?scene=${encodeURIComponent('../scenes/start.json')}`);
  await need('an unknown ?scene= starts at the start scene', 'scene 1Start');
  check((await log()).includes("no scene named '../scenes/start.json' in the build list; starting at 1Start"),
        'and the log says why');

  // A phone held upright: the "turn me" cover, under which the game waits (its frames go on, its
  // clock stands); its touch asks for full screen and the landscape lock; turned, the game goes on.
  await page.setViewport({ width: 720, height: 1280, hasTouch: true, isMobile: true, isLandscape: false });
  await open(`${url}?scene=2Selection`);
  await after('scene 2Selection');
  const cover = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  const t1 = await state();
  await page.waitForFunction((f) => window.carcare.state().frame >= f, { timeout: WAIT_MS, polling: 50 }, t1.frame + 60);
  const t2 = await state();
  check(await cover() && t2.time === t1.time, `upright, the cover shows and the game waits (${t2.frame - t1.frame} frames, ${(t2.time - t1.time).toFixed(2)} s of game time)`);
  const upright = await shot('17-upright');
  check(region(upright, { x: 360, y: 900 }, 100).spread < 5, 'the cover is all that shows');
  await page.touchscreen.tap(360, 640);
  const coverAsked = await page.evaluate(() => window.__asked);
  check(coverAsked[0] === 'fullscreen', `its touch asks for full screen and the lock (${coverAsked.join(', ') || 'nothing'})`);
  await page.setViewport({ width: W, height: H, hasTouch: true, isMobile: true, isLandscape: true });
  await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none', { timeout: WAIT_MS }).catch(() => {});
  const goesOn = await wait({ s: 0.5 }).then(() => true, () => false);
  check(!(await cover()) && goesOn, 'turned, the cover goes and the game goes on');
  await shot('18-turned');

  // A 4:3 tablet, a 16:10 one, a 19.5:9 phone: the picture fills each screen, no bars anywhere.
  for (const [w, h] of [[1024, 768], [1280, 800], [2340, 1080]]) {
    await page.setViewport({ width: w, height: h, hasTouch: true, isLandscape: true });
    await open(`${url}?scene=3Washing`);
    await after('scene 3Washing');
    await wait({ s: 0.5 });
    const img = await shot(`19-screen-${w}x${h}`);
    const spots = [[4, 4], [w / 2, 4], [w - 5, 4], [4, h / 2], [w - 5, h / 2], [4, h - 5], [w / 2, h - 5], [w - 5, h - 5]];
    const bare = spots.filter(([x, y]) => distance(region(img, { x, y }, 3).mean, [12, 12, 20]) < 8);
    check(img.width === w && bare.length === 0,
          `at ${w}x${h} the picture reaches every edge${bare.length ? ': bars at ' + bare.map((p) => p.join(',')).join(' ') : ''}`);
  }
  await page.setViewport({ width: W, height: H, hasTouch: true, isLandscape: true });
  // Only the browser's own look for a newer sw.js goes out (and finds no network).
  const missed = server.requests.slice(asked0).filter((r) => !r.startsWith('/sw.js'));
  check(missed.length === 0, `the offline copy served everything while the network was gone${missed.length ? ': ' + missed.join(' ') : ''}`);

  // A new build: its service worker keeps a new copy and drops this one.
  server.down = false;
  await page.setOfflineMode(false);
  const next = 'f'.repeat(16) === build ? 'e'.repeat(16) : 'f'.repeat(16);
  server.replaced['sw.js'] = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8').replace(`'${build}'`, `'${next}'`);
  await open(url);
  const replaced = await page.waitForFunction((n) => caches.keys().then((k) => k.length === 1 && k[0] === 'carcare-' + n),
                                              { timeout: WAIT_MS, polling: 200 }, next).then(() => true, () => false);
  check(replaced, `a new build replaces the offline copy: ${(await kept()).join(', ')}`);
  delete server.replaced['sw.js'];

  // Plain http from another host (a phone on the same network): no service worker there, and
  // the game plays all the same with nothing shown about it.
  await open(farUrl);
  await need('over plain http from another host the game plays', 'scene 1Start');
  const far = await page.evaluate(() => ({ offline: window.carcare.offline, secure: window.isSecureContext,
    shown: [...document.querySelectorAll('.cover')].filter((e) => getComputedStyle(e).display !== 'none').map((e) => e.id) }));
  check(!far.secure && far.offline === 'unavailable' && far.shown.length === 0,
        `without an offline copy, nothing covers the game (offline copy ${far.offline}; covers shown: ${far.shown.join(', ') || 'none'})`);
  await noErrors('over plain http');
  exitCode = failures ? 1 : 0;
} catch (e) {
  console.log('FAIL ' + (e.stack || e));
} finally {
  await browser.close();
  server.close();
}
console.log(failures || exitCode ? 'web test: FAILED' : 'web test: passed');
process.exit(exitCode);
