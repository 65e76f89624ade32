// The browser test: the system's chromium, headless, opens the page from a local server and
// plays as a child would: accepts the privacy panel, picks a car, showers it; then reloads and
// finds the store kept. Screenshots of each step go to the output folder and are checked.
// Every step waits on what the game says it shows (window.carcare: the scene, the game time, a
// script's `expect` checks), never on the clock: a loaded machine draws late, and the game's
// clock, clamped per frame, falls behind the wall's. Each wait gives up after a minute.
// usage: node test.mjs PAGE_DIR OUT_DIR
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(path.resolve(process.env.CARCARE_NODE_MODULES) + '/');
const puppeteer = require('puppeteer-core');

const [pageDir, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const W = 1280, H = 720;
// World units to page pixels: the camera shows 7.2 units of height around (0, 0).
const at = (x, y) => ({ x: W / 2 + x * (H / 7.2), y: H / 2 - y * (H / 7.2) });
const WAIT_MS = 60000;

// A minimal static server (wasm needs its MIME type to stream-compile).
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
  const file = path.join(pageDir, name);
  if (!fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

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

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required',
         `--window-size=${W},${H}`],
});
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
  // "Read it" asks a grown-up first (the sum's three numbers, from the game's log), then opens
  // the policy's address in a new tab.
  const opened = browser.waitForTarget((t) => t.url().startsWith('https://example.org'), { timeout: WAIT_MS })
    .then((t) => t, () => null);
  await tap(await where('MainMenu/PolicyPanel/Policy'));
  await need('the grown-up gate asks first', 'active GrownUpGate/Panel', 'log "Grown-up gate asks before VisitPolicy: "');
  const asked = (await page.evaluate(() => window.carcare.gameLog())).match(/Grown-up gate asks before VisitPolicy: (\d) (\d) (\d)/);
  for (const [i, digit] of asked.slice(1).entries()) {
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
  await after('inactive LoadingOverlay');
  const advert = await holds('active AdLayer/AdFull');
  console.log(`  ${advert ? 'an advert came' : 'no advert came'}`);
  if (advert) {
    const close = await where('AdLayer/AdFull/AdClose');
    check(redShare(await shot('4-advert'), close, 30) > 0.25, 'the advert and its close button are drawn');
    // Four seconds of frames behind the advert: the stage would have armed its first tool.
    const f = (await state()).frame + 240;
    await page.waitForFunction((f) => window.carcare.state().frame >= f, { timeout: WAIT_MS, polling: 50 }, f);
    check(await holds('disabled WaterBtn') && await holds('active AdLayer/AdFull'), 'the stage waits behind the advert');
    await tap(close);
    await need('the advert is closed', 'inactive AdLayer/AdFull');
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
  const held = await page.evaluate(async (from, to, limit) => {
    const c = document.getElementById('canvas');
    const mk = (x, y) => new Touch({ identifier: 7, target: c, clientX: x, clientY: y, pageX: x, pageY: y, screenX: x, screenY: y });
    const fire = (type, x, y) => { const t = mk(x, y); c.dispatchEvent(new TouchEvent(type, { touches: type === 'touchend' ? [] : [t], targetTouches: type === 'touchend' ? [] : [t], changedTouches: [t], bubbles: true, cancelable: true })); };
    window.__end = () => fire('touchend', to.x, to.y);
    const end = performance.now() + limit;
    const frames = async (n) => {
      const f = window.carcare.state().frame + n;
      while (window.carcare.state().frame < f) {
        if (performance.now() > end) return false;
        await new Promise((r) => setTimeout(r, 5));
      }
      return true;
    };
    fire('touchstart', from.x, from.y);
    if (!(await frames(2))) return 'no frames';
    for (let i = 1; i <= 30; i++) {
      fire('touchmove', from.x + (to.x - from.x) * i / 30, from.y + (to.y - from.y) * i / 30);
      if (!(await frames(1))) return 'no frames';
    }
    for (let t = 0; window.carcare.expect('enabled SpongeBtn') !== ''; t++) {
      fire('touchmove', to.x + (t % 2), to.y);
      if (!(await frames(1))) return window.carcare.expect('enabled SpongeBtn');
    }
    return '';
  }, from, to, WAIT_MS);
  check(held === '', `the shower did its work while held${held ? ': ' + held : ''}`);
  await shot('6-shower');
  await page.evaluate(() => window.__end());
  check(await holds('alpha Drops/#0 1') && await holds('alpha Drops/#5 1'), 'the game put the drops on the car');
  await wait({ s: 1.5 }); // the shower goes home
  const wet = await shot('7-wet');
  const wetCar = region(wet, at(0, -0.65), 120);
  check(distance(wetCar.mean, car.mean) > 3, `the shower left drops on the car (colour moved ${distance(wetCar.mean, car.mean).toFixed(1)})`);

  // A reload keeps the store: the menu comes without the privacy panel.
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.carcare.firstFrameMs !== null, { timeout: WAIT_MS });
  console.log(`first frame ${(await page.evaluate(() => window.carcare.firstFrameMs)).toFixed(0)} ms after the reload began`);
  const kept = await page.evaluate(() => { try { return FS.readFile('/store/store.json', { encoding: 'utf8' }); } catch (e) { return ''; } });
  check(/"PolicyOff"\s*:\s*100/.test(kept) && /"ConsentSet"\s*:\s*1/.test(kept), 'the store survived the reload');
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
  const errors = (await log()).split('\n').filter((l) => l.startsWith('error:'));
  check(errors.length === 0, `no errors logged${errors.length ? ': ' + errors.slice(0, 3).join(' / ') : ''}`);
  exitCode = failures ? 1 : 0;
} catch (e) {
  console.log('FAIL ' + (e.stack || e));
} finally {
  await browser.close();
  server.close();
}
console.log(failures || exitCode ? 'web test: FAILED' : 'web test: passed');
process.exit(exitCode);
