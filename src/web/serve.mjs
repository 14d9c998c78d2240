// serve.mjs — a small static web server for the built site.
//
//   node src/web/serve.mjs SITE_DIR [--lan] [--port N]
//   startServer({root, host, port})   the same, for tests (resolves to {server, url})
//
// Serves on localhost (a secure context, so the service worker and
// installing work); --lan listens on every interface, for a phone on the same
// Wi-Fi. Files go out compressed where the browser takes it (the brotli and
// gzip copies the site builder made, else gzipped here), with no HTTP caching:
// the service worker keeps the offline copy.
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
};

export function startServer({ root, host = '127.0.0.1', port = 8080 }) {
  const base = resolve(root);
  const zipped = new Map(); // path -> [mtime, bytes]
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) { res.writeHead(403).end(); return; }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!existsSync(file)) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n'); return; }
    // The answer depends on Accept-Encoding: a cache between must keep them apart.
    const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                      'Vary': 'Accept-Encoding' };
    const { body, encoding } = encoded(file, req.headers['accept-encoding'] || '', zipped);
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((ok, bad) => {
    server.once('error', bad);
    server.listen(port, host, () => {
      const { port: actual } = server.address();
      ok({ server, url: `http://${host === '0.0.0.0' ? 'localhost' : host}:${actual}/` });
    });
  });
}

/// What to send for `file`: the site builder's FILE.br or FILE.gz when the
/// browser takes it and the copy is not older than the file, else the file
/// gzipped here (kept while the file is unchanged), else the file as it is.
function encoded(file, accepted, zipped) {
  const takes = (name) => new RegExp(`\\b${name}\\b`).test(accepted);
  const mtime = statSync(file).mtimeMs;
  for (const [name, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    const copy = file + ext;
    if (takes(name) && existsSync(copy) && statSync(copy).mtimeMs >= mtime)
      return { body: readFileSync(copy), encoding: name };
  }
  const body = readFileSync(file);
  if (!takes('gzip') || body.length <= 1024) return { body };
  const known = zipped.get(file);
  if (!known || known[0] !== mtime) zipped.set(file, [mtime, gzipSync(body)]);
  return { body: zipped.get(file)[1], encoding: 'gzip' };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const root = args.find((a) => !a.startsWith('--') && args[args.indexOf(a) - 1] !== '--port');
  const lan = args.includes('--lan');
  const port = args.includes('--port') ? Number(args[args.indexOf('--port') + 1]) : 8080;
  if (!root || !existsSync(root)) {
    console.error('usage: node serve.mjs SITE_DIR [--lan] [--port N]');
    process.exit(2);
  }
  startServer({ root, host: lan ? '0.0.0.0' : '127.0.0.1', port }).then(({ url }) => {
    console.log(`Castaway is served at ${url}`);
    if (lan) {
      for (const list of Object.values(networkInterfaces()))
        for (const a of list || [])
          if (a.family === 'IPv4' && !a.internal) console.log(`  on the local network: http://${a.address}:${new URL(url).port}/`);
      console.log('  (a phone can play over the network; installing and the offline copy need localhost or HTTPS)');
    }
    console.log('Ctrl+C stops it.');
  }, (e) => {
    console.error(`serve: cannot listen on port ${port}: ${e.message}`);
    process.exit(1);
  });
}
