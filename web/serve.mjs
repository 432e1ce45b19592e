// Serves the web build on localhost: node web/serve.mjs DIR [PORT]. Files go out gzipped when
// the browser accepts it, as a phone would download them, with the decoded length beside the
// compressed one so the page's loading bar can count the bytes it unpacks.
import { createServer } from 'node:http';
import { readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const root = resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 8080);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};
const packed = new Map();  // path -> { mtime, raw, gz }

function load(path) {
  const mtime = statSync(path).mtimeMs;
  const hit = packed.get(path);
  if (hit && hit.mtime === mtime) return hit;
  const raw = readFileSync(path);
  const entry = { mtime, raw, gz: gzipSync(raw, { level: 9 }) };
  packed.set(path, entry);
  return entry;
}

const server = createServer((req, res) => {
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const path = normalize(join(root, rel));
  // Nothing outside the build folder, however the path is spelled.
  if (path !== root && !path.startsWith(root + sep)) {
    res.writeHead(403).end();
    return;
  }
  let file;
  try {
    if (!statSync(path).isFile()) throw new Error('not a file');
    file = load(path);
  } catch {
    res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
    return;
  }
  const headers = {
    'content-type': types[extname(path)] || 'application/octet-stream',
    'cache-control': 'no-cache',
    'x-decoded-length': String(file.raw.length),
  };
  const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
  const body = gzip ? file.gz : file.raw;
  if (gzip) headers['content-encoding'] = 'gzip';
  headers['content-length'] = String(body.length);
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
});

server.listen(port, '127.0.0.1', () => {
  console.log(`serving ${root} on http://localhost:${server.address().port}/`);
});
