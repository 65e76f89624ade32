// What the browser test and the bench share: a minimal static server for the page (wasm and
// the manifest with their types, wasm needs its own to stream-compile; nothing outside the
// folder) and the system's chromium to open it in.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
                '.png': 'image/png' };

// Serves DIR on 127.0.0.1 (a free port); `server.down = true` answers every request as a network
// that is gone would (the socket closed), `server.replaced[NAME]` is served for file NAME
// instead (a new build), `server.requests` lists what was asked.
export async function servePage(dir) {
  const server = http.createServer((req, res) => {
    server.requests.push(req.url);
    if (server.down) { req.socket.destroy(); return; }
    let name;
    try { name = path.basename(decodeURIComponent(new URL(req.url, 'http://x').pathname)) || 'index.html'; } catch (e) { name = ''; }
    const file = path.join(dir, name);
    if (server.replaced[name] !== undefined) {
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(server.replaced[name]);
      return;
    }
    if (!fs.existsSync(file) || !fs.statSync(file).isFile()) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  server.down = false;
  server.replaced = {};
  server.requests = [];
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  server.port = server.address().port;
  return server;
}

// The system's chromium, headless with software GL, driven by puppeteer-core from
// CARCARE_NODE_MODULES (never a downloaded browser); `args` come after the common ones.
export function launchChromium(args) {
  const require = createRequire(path.resolve(process.env.CARCARE_NODE_MODULES) + '/');
  return require('puppeteer-core').launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', ...args],
  });
}
