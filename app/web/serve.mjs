// Serves the browser build (build/web) over HTTP: the page, its script, the loader, the module and
// the packed data, and nothing else. Loopback only unless --host says otherwise.
//
//   node app/web/serve.mjs build/web [--host 127.0.0.1] [--port 8080]    (--port 0: any free port)
// Prints "serving http://HOST:PORT/" once it listens.
import { createServer } from 'node:http';
import { readFileSync, statSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
  'index.html': 'text/html; charset=utf-8',
  'page.js': 'text/javascript; charset=utf-8',
  'quorral.js': 'text/javascript; charset=utf-8',
  'quorral.wasm': 'application/wasm',
  'quorral.data': 'application/octet-stream',
};

function parse(argv) {
  const o = { root: null, host: '127.0.0.1', port: 8080 };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--host' && i + 1 < argv.length) o.host = argv[++i];
    else if (a === '--port' && i + 1 < argv.length) o.port = Number(argv[++i]);
    else if (!a.startsWith('--') && o.root === null) o.root = a;
    else throw new Error(`unknown argument '${a}' (usage: serve.mjs FOLDER [--host H] [--port P])`);
  }
  if (!o.root) throw new Error('no folder to serve');
  if (!Number.isInteger(o.port) || o.port < 0 || o.port > 65535) throw new Error('--port: 0 to 65535');
  return o;
}

let options;
try {
  options = parse(process.argv.slice(2));
} catch (e) {
  console.error(`serve: ${e.message}`);
  process.exit(2);
}
for (const name of Object.keys(TYPES)) {
  try {
    statSync(join(options.root, name));
  } catch {
    console.error(`serve: ${join(options.root, name)} is missing; build it with ./run web --no-serve`);
    process.exit(1);
  }
}

// Files are read per request (a rebuild shows on reload); gzip is kept while the file is unchanged.
const zipped = new Map();
function body(name, gzip) {
  const path = join(options.root, name);
  const raw = readFileSync(path);
  if (!gzip) return { bytes: raw, raw: raw.length };
  const mtime = statSync(path).mtimeMs;
  const cached = zipped.get(name);
  if (cached && cached.mtime === mtime && cached.raw === raw.length) return cached;
  const entry = { bytes: gzipSync(raw, { level: 6 }), raw: raw.length, mtime };
  zipped.set(name, entry);
  return entry;
}

// The file a request target names, '' for the page, or null when the target is not a path at all
// (a proxy's absolute form is read for its path). Only exact names of the build are ever served, so
// whatever a target spells can reach no other file.
function targetName(target) {
  let path = target;
  if (!path.startsWith('/')) {
    if (!/^https?:\/\//i.test(path)) return null;
    try {
      path = new URL(path).pathname;
    } catch {
      return null;
    }
  }
  path = path.replace(/[?#].*$/s, '');
  try {
    return decodeURIComponent(path).slice(1);
  } catch {
    return null;
  }
}

function answer(res, status, text, extra = {}) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text), ...extra });
  res.end(text);
}

function respond(req, res) {
  let name = targetName(req.url);
  if (name === null) return answer(res, 400, 'bad request target\n');
  if (name === '') name = 'index.html';
  if (!Object.hasOwn(TYPES, name)) return answer(res, 404, 'not found\n');
  if (req.method !== 'GET' && req.method !== 'HEAD') return answer(res, 405, 'only GET and HEAD\n', { Allow: 'GET, HEAD' });
  const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
  let file;
  try {
    file = body(name, gzip);
  } catch (e) {
    return answer(res, 500, `cannot read ${name}\n`);
  }
  const headers = {
    'Content-Type': TYPES[name],
    'Content-Length': file.bytes.length,
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    // The page's progress bar counts unpacked bytes.
    'X-Unpacked-Length': file.raw,
  };
  if (gzip) headers['Content-Encoding'] = 'gzip';
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : file.bytes);
}

// No request may stop the server: whatever a handler throws becomes a 500 for that request alone.
const server = createServer((req, res) => {
  try {
    respond(req, res);
  } catch (e) {
    console.error(`serve: ${req.method} ${JSON.stringify(req.url)}: ${e.message}`);
    if (!res.headersSent) answer(res, 500, 'internal error\n');
    else res.destroy();
  }
});

server.on('error', (e) => {
  console.error(`serve: cannot listen on ${options.host}:${options.port}: ${e.message}`);
  process.exit(1);
});
server.listen(options.port, options.host, () => {
  const { port } = server.address();
  const shown = options.host.includes(':') ? `[${options.host}]` : options.host;
  console.log(`serving http://${shown}:${port}/`);
  if (options.host === '0.0.0.0' || options.host === '::') {
    console.log('anyone on this network can load the game; from a phone open one of:');
    for (const nets of Object.values(networkInterfaces()))
      for (const n of nets || []) if (n.family === 'IPv4' && !n.internal) console.log(`  http://${n.address}:${port}/`);
  }
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
