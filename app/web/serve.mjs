// Serves the browser build (build/web) over HTTP: the files its files.json lists, and nothing else.
// Loopback only unless --host says otherwise.
//
//   node app/web/serve.mjs build/web [--host 127.0.0.1] [--port 8080]    (--port 0: any free port)
// Prints "serving http://HOST:PORT/" once it listens.
//
// A file with its content's hash in its name may be kept for a year; the page, its manifest, its
// service worker and the favicon are asked for again each time (an ETag makes that cheap). The
// build's Brotli or gzip copy goes to a browser that takes it.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFileSync, statSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { join } from 'node:path';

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

// The build's list, read again whenever it changes (a rebuild shows on reload).
const listPath = join(options.root, 'files.json');
let list = null, listStamp = null;
function build() {
  const stamp = statSync(listPath).mtimeMs;
  if (stamp !== listStamp) {
    const parsed = JSON.parse(readFileSync(listPath, 'utf8'));
    if (!parsed || typeof parsed.files !== 'object') throw new Error(`${listPath} lists no files`);
    list = parsed;
    listStamp = stamp;
  }
  return list;
}
try {
  build();
} catch (e) {
  console.error(`serve: ${listPath}: ${e.code === 'ENOENT' ? 'missing; build it with ./run web --no-serve' : e.message}`);
  process.exit(1);
}

// Read per request, kept while the file is unchanged.
const bodies = new Map();
function body(name) {
  const path = join(options.root, name);
  const stamp = statSync(path).mtimeMs;
  const kept = bodies.get(name);
  if (kept && kept.stamp === stamp) return kept;
  const bytes = readFileSync(path);
  const entry = { bytes, stamp, etag: `"${createHash('sha256').update(bytes).digest('base64url').slice(0, 22)}"` };
  bodies.set(name, entry);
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

// What the page needs of a host, and nothing more: its own scripts and module, styles inline.
const SECURITY = {
  'X-Content-Type-Options': 'nosniff',
  'Content-Security-Policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; " +
    "img-src 'self' data:; object-src 'none'; base-uri 'none'; frame-ancestors 'none'",
  'Referrer-Policy': 'no-referrer',
  'Cross-Origin-Opener-Policy': 'same-origin',
};

function answer(res, status, text, extra = {}) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text), ...extra });
  res.end(text);
}

// The encoding the browser takes (a q of 0 refuses one) that the build has: Brotli before gzip.
function encodingFor(req, entry) {
  const taken = new Set();
  for (const part of String(req.headers['accept-encoding'] || '').toLowerCase().split(',')) {
    const [token, ...params] = part.split(';').map((p) => p.trim());
    const q = params.find((p) => p.startsWith('q='));
    if (token && !(q && Number(q.slice(2)) === 0)) taken.add(token);
  }
  for (const key of ['br', 'gzip']) if (entry.encodings && entry.encodings[key] && taken.has(key)) return key;
  return null;
}

function respond(req, res) {
  let name = targetName(req.url);
  if (name === null) return answer(res, 400, 'bad request target\n');
  if (name === '') name = 'index.html';
  const files = build().files;
  if (!Object.hasOwn(files, name)) return answer(res, 404, 'not found\n');
  if (req.method !== 'GET' && req.method !== 'HEAD') return answer(res, 405, 'only GET and HEAD\n', { Allow: 'GET, HEAD' });
  const entry = files[name];
  const encoding = encodingFor(req, entry);
  let file;
  try {
    file = body(encoding ? entry.encodings[encoding] : name);
  } catch (e) {
    return answer(res, 500, `cannot read ${name}\n`);
  }
  const headers = {
    ...SECURITY,
    'Content-Type': entry.type,
    'Cache-Control': entry.immutable ? 'public, max-age=31536000, immutable' : 'no-cache',
    ETag: file.etag,
    Vary: 'Accept-Encoding',
  };
  if (encoding) headers['Content-Encoding'] = encoding;
  if (req.headers['if-none-match'] === file.etag) {
    res.writeHead(304, headers);
    return res.end();
  }
  headers['Content-Length'] = file.bytes.length;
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
