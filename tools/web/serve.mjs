#!/usr/bin/env node
// A small static file server for the browser build: serves one folder on a loopback address with
// the right MIME types (the browser compiles cakegame.wasm as it streams in only when it comes as
// application/wasm), so the site can be played and tested as a static host would serve it.
//
//   node tools/web/serve.mjs build-web/site [--port 8080] [--host 127.0.0.1]
//
// The browser tests use it as a module: serve(root, {port, cors, log}) -> {url, port, close(),
// requests}. `cors` adds Access-Control-Allow-Origin: * (the house-ad server of the tests is
// run with and without it); `requests` lists what was asked for, in order.
import { createServer } from 'node:http';
import { createReadStream, promises as fs, realpathSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.webp': 'image/webp',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
  '.mp3': 'audio/mpeg',
  '.txt': 'text/plain; charset=utf-8',
  '.xml': 'application/xml',
  '.plist': 'application/xml',
};

export function mimeType(file) {
  return mimeTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

// The file a request path names inside root, or null when it names none (or leaves root, through
// "..", an encoded slash or a symbolic link).
async function resolveFile(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  let file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  try {
    let stat = await fs.stat(file);
    if (stat.isDirectory()) {
      file = path.join(file, 'index.html');
      stat = await fs.stat(file);
    }
    if (!stat.isFile()) return null;
    const real = await fs.realpath(file);
    if (real !== root && !real.startsWith(root + path.sep)) return null;
    return { file: real, stat };
  } catch {
    return null;
  }
}

export function serve(rootDir, { port = 0, host = '127.0.0.1', cors = false, log = false } = {}) {
  const root = realpathSync(rootDir);
  const requests = [];
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    requests.push({ path: url.pathname, method: req.method, at: Date.now() });
    const headers = { 'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff' };
    if (cors) headers['Access-Control-Allow-Origin'] = '*';
    const finish = (status, text) => {
      if (log) console.log(`${status} ${req.method} ${url.pathname}`);
      res.writeHead(status, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(req.method === 'HEAD' ? undefined : text + '\n');
    };
    if (req.method === 'OPTIONS' && cors) {
      res.writeHead(204, { ...headers, 'Access-Control-Allow-Methods': 'GET, HEAD' });
      res.end();
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') return finish(405, 'only GET and HEAD');
    const found = await resolveFile(root, url.pathname);
    if (!found) return finish(404, 'not found');
    const { file, stat } = found;
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    headers['ETag'] = etag;
    headers['Last-Modified'] = stat.mtime.toUTCString();
    if (req.headers['if-none-match'] === etag) {
      if (log) console.log(`304 ${req.method} ${url.pathname}`);
      res.writeHead(304, headers);
      res.end();
      return;
    }
    headers['Content-Type'] = mimeType(file);
    headers['Content-Length'] = stat.size;
    if (log) console.log(`200 ${req.method} ${url.pathname}`);
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    createReadStream(file)
      .on('error', () => res.destroy())
      .pipe(res);
  });
  // Keep-alive connections would hold close() back; the tests stop servers to go offline.
  const sockets = new Set();
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const bound = server.address().port;
      resolve({
        url: `http://${host}:${bound}/`,
        port: bound,
        requests,
        close: () =>
          new Promise((done) => {
            server.close(() => done());
            for (const s of sockets) s.destroy();
          }),
      });
    });
  });
}

function isLoopback(host) {
  return host === 'localhost' || host === '::1' || /^127\.\d+\.\d+\.\d+$/.test(host);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === realpathSync(process.argv[1])) {
  const args = process.argv.slice(2);
  let root = null;
  let port = 8080;
  let host = '127.0.0.1';
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--host') host = args[++i];
    else if (!root) root = args[i];
  }
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: serve.mjs FOLDER [--port N] [--host 127.0.0.1]');
    process.exit(2);
  }
  if (!isLoopback(host)) {
    console.error(`serve.mjs: serves on loopback addresses only, not ${host}`);
    process.exit(2);
  }
  try {
    const site = await serve(root, { port, host, log: process.env.CAKE_SERVE_LOG === '1' });
    console.log(`Serving ${path.resolve(root)} at ${site.url}  (Ctrl+C stops)`);
  } catch (e) {
    console.error(`serve.mjs: cannot serve on ${host}:${port}: ${e.message}`);
    process.exit(1);
  }
}
