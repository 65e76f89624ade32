// The page's speed where children play: each scene of the chain, reached with ?scene=, in
// headless chromium with the CPU slowed (DevTools' CPU throttling: 4x is about a mid-range
// tablet). It prints the game's own frames a second over 6 s after 5 s to settle, and the
// first frame of a first visit (an empty browser profile) after the page's script starts.
// Sound runs, as after a child's first touch. Beside the rate, the time the game's own frame
// takes in the page (update and draw calls, in the animation frame's callback): what is left
// of a frame is the browser's (compositing, the software GL here) and the machine's.
// It measures; it does not pass or fail.
// usage: node bench.mjs PAGE_DIR [--rates 1,4,8] [--scenes "1Start,6Paints"] [--trace DIR]
//        [--pixel-ratio 2]
//        (CARCARE_NODE_MODULES: where puppeteer-core is; make web first)
import fs from 'node:fs';
import path from 'node:path';
import { launchChromium, servePage } from './page_server.mjs';

const chain = ['1Start', '2Selection', '3Washing', '4DentRepairing', '5EngineRepairing', '8TyreRepair',
               '6Interiors Repair', '6Paints', '11Stickers', '12Tyres', '14Final', 'RideFinal'];
const argv = process.argv.slice(2);
const pageDir = argv[0];
const opt = (name, def) => { const i = argv.indexOf(name); return i > 0 ? argv[i + 1] : def; };
const rates = opt('--rates', '1,4,8').split(',').map(Number);
const traceDir = opt('--trace', ''); // a chromium trace of each measured stretch, for DevTools
const scenes = opt('--scenes', chain.join(',')).split(',');
const SETTLE_MS = 5000, MEASURE_MS = 6000, W = 1280, H = 720;
const SCALE = Number(opt('--pixel-ratio', '1')); // a tablet's screen has 2 pixels a CSS pixel

const server = await servePage(pageDir);
const base = `http://127.0.0.1:${server.port}/index.html`;
const browser = await launchChromium([
  process.env.BENCH_SILENT ? '--autoplay-policy=user-gesture-required' : '--autoplay-policy=no-user-gesture-required',
  `--window-size=${W},${H}`]);

// A page in a profile of its own (nothing cached, no offline copy), CPU slowed RATE times.
async function freshPage(rate) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: W, height: H, deviceScaleFactor: SCALE, hasTouch: true, isLandscape: true });
  await page.evaluateOnNewDocument(() => {
    // longest: the longest wait between two animation frames; late: frames that came a beat
    // or more after the one before (the browser's own work, or the machine's, took the beat).
    window.__cost = { frames: 0, ms: 0, last: 0, longest: 0, late: 0 };
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => {
      const c = window.__cost, a = performance.now();
      if (c.last) {
        c.longest = Math.max(c.longest, t - c.last);
        if (t - c.last > 25) c.late++;
      }
      c.last = t;
      cb(t);
      c.frames++;
      c.ms += performance.now() - a;
    });
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  return { context, page };
}

async function firstFrame(rate) {
  const { context, page } = await freshPage(rate);
  try {
    await page.goto(base, { waitUntil: 'load' });
    await page.waitForFunction(() => window.carcare.firstFrameMs !== null, { timeout: 120000 });
    return await page.evaluate(() => window.carcare.firstFrameMs);
  } finally { await context.close(); }
}

async function sceneRate(rate, scene) {
  const { context, page } = await freshPage(rate);
  try {
    await page.goto(base + '?scene=' + encodeURIComponent(scene), { waitUntil: 'load' });
    await page.waitForFunction((s) => { const st = window.carcare.state && window.carcare.state(); return st && st.scene === s; },
                               { timeout: 120000, polling: 50 }, scene);
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    const count = () => page.evaluate(() => ({ frame: window.carcare.state().frame, at: performance.now(),
                                                 cost: { ...window.__cost } }));
    const trace = traceDir && path.join(traceDir, `${scene.replace(/\W+/g, '_')}-${rate}x.json`);
    if (trace) await page.tracing.start({ path: trace, categories: ['devtools.timeline', 'toplevel', 'gpu', 'cc', 'viz', 'blink'] });
    const a = await count();
    await page.evaluate(() => { window.__cost.longest = 0; window.__cost.late = 0; });
    await new Promise((r) => setTimeout(r, MEASURE_MS));
    const b = await count();
    if (trace) await page.tracing.stop();
    const st = await page.evaluate(() => window.carcare.state());
    return { fps: (b.frame - a.frame) * 1000 / (b.at - a.at), scene: st.scene,
             ms: (b.cost.ms - a.cost.ms) / Math.max(1, b.cost.frames - a.cost.frames),
             longest: b.cost.longest, late: b.cost.late };
  } finally { await context.close(); }
}

const table = {};
console.log(`load average at the start: ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
try {
  for (const rate of rates) {
    const ms = await firstFrame(rate);
    console.log(`${rate}x first frame of a first visit: ${ms.toFixed(0)} ms`);
    table['first frame (ms)'] = { ...table['first frame (ms)'], [`${rate}x`]: ms.toFixed(0) };
    for (const scene of scenes) {
      const r = await sceneRate(rate, scene);
      const note = r.scene === scene ? '' : ` (then ${r.scene})`;
      console.log(`${rate}x ${scene}: ${r.fps.toFixed(1)} frames a second, the game's frame ${r.ms.toFixed(1)} ms, ` +
                  `the longest ${r.longest.toFixed(0)} ms, ${r.late} late${note}`);
      table[scene] = { ...table[scene], [`${rate}x`]: `${r.fps.toFixed(1)} (${r.ms.toFixed(1)} ms, ${r.longest.toFixed(0)} ms, ${r.late} late)${note}` };
    }
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`load average at the end: ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
console.log('\n| scene: frames a second (the game\'s frame, the longest frame, late frames) | ' + rates.map((r) => `${r}x`).join(' | ') + ' |');
console.log('|---|' + rates.map(() => '---|').join(''));
for (const [name, row] of Object.entries(table))
  console.log(`| ${name} | ` + rates.map((r) => row[`${r}x`] ?? '').join(' | ') + ' |');
