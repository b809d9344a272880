// Makes the browser build's folder from the compiled module (quorral.js, .wasm, .data) and the page's
// sources beside this script:
//   - every file but the page, its manifest, its service worker and the favicon carries its content's
//     hash in its name (quorral.3f2a9c41d07e5b66.wasm), so any host may cache it for a year;
//   - the page (index.html) names them and the sizes the loading bar counts, and is never cached;
//   - the service worker (sw.js) knows the build by one id and caches exactly its files;
//   - each file that compresses has NAME.gz and NAME.br beside it, for hosts that serve them;
//   - files.json lists what the folder serves, for app/web/serve.mjs.
// Files of earlier builds are removed once the new page is in place.
//
//   node app/web/package.mjs COMPILED_FOLDER OUT_FOLDER
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { icons } from './icons.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [compiled, out] = process.argv.slice(2);
if (!compiled || !out) {
  console.error('usage: node app/web/package.mjs COMPILED_FOLDER OUT_FOLDER');
  process.exit(2);
}

const TYPES = {
  html: 'text/html; charset=utf-8', js: 'text/javascript; charset=utf-8', wasm: 'application/wasm',
  data: 'application/octet-stream', png: 'image/png', ico: 'image/x-icon', webmanifest: 'application/manifest+json',
  json: 'application/json',
};
const COMPRESSED_ALREADY = new Set(['png', 'ico']);

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);
const extension = (name) => name.slice(name.lastIndexOf('.') + 1);
const hashed = (name, bytes) => {
  const dot = name.lastIndexOf('.');
  return `${name.slice(0, dot)}.${hashOf(bytes)}${name.slice(dot)}`;
};

const files = new Map();  // served name -> { bytes, immutable }
function add(name, bytes, immutable) {
  files.set(name, { bytes: Buffer.from(bytes), immutable });
  return name;
}
const read = (folder, name) => readFileSync(join(folder, name));

const names = {};
for (const name of ['quorral.wasm', 'quorral.data', 'quorral.js']) names[name] = add(hashed(name, read(compiled, name)), read(compiled, name), true);
names['page.js'] = add(hashed('page.js', read(here, 'page.js')), read(here, 'page.js'), true);
const icon = icons();
for (const [name, bytes] of Object.entries(icon)) {
  if (name === 'favicon.ico') add(name, bytes, false);  // browsers ask for it by this name
  else names[name] = add(hashed(name, bytes), bytes, true);
}

// The build's id: every file's name and the templates of the page and the worker, so each build of
// different contents has its own.
const build = hashOf([...[...files.keys()].sort(), read(here, 'index.html'), read(here, 'sw.js')].join('\n'));
const sizes = (name) => ({ name: names[name], size: files.get(names[name]).bytes.length });

const THEME = '#23262d';
const manifest = {
  id: './',
  name: 'Quorral',
  short_name: 'Quorral',
  description: 'A lasso action game: throw the loop, catch an enemy, swing it overhead and hurl it at the rest.',
  lang: 'en',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  display_override: ['fullscreen', 'standalone'],
  orientation: 'portrait',
  theme_color: THEME,
  background_color: THEME,
  categories: ['games'],
  icons: [
    { src: names['icon-192.png'], sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: names['icon-512.png'], sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: names['icon-maskable-512.png'], sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
};
add('manifest.webmanifest', JSON.stringify(manifest, null, 2) + '\n', false);

// What the page and the worker are told: the build's id, and the module's files with their sizes.
const page = { build, wasm: sizes('quorral.wasm'), data: sizes('quorral.data'), loader: sizes('quorral.js') };
const fill = (template, values) => template.replace(/\{\{([\w.-]+)\}\}/g, (_, key) => {
  if (!(key in values)) throw new Error(`no value for {{${key}}}`);
  return values[key];
});
const values = { ...names, build, 'build.json': JSON.stringify(page), 'theme': THEME };
const index = fill(read(here, 'index.html').toString(), values);
// The worker caches the page under its folder's address and every file the page loads.
const cached = ['./', ...[...files.keys()].filter((n) => n !== 'favicon.ico' && n !== 'manifest.webmanifest'), 'favicon.ico', 'manifest.webmanifest'];
add('sw.js', fill(read(here, 'sw.js').toString(), { build, files: JSON.stringify(cached) }), false);
add('index.html', index, false);

// Written beside the old build, the page last, so a page served meanwhile names files that exist.
mkdirSync(out, { recursive: true });
const listing = {};
const order = [...files.keys()].sort((a, b) => (a === 'index.html') - (b === 'index.html'));
let raw = 0, gzipped = 0, brotli = 0;
for (const name of order) {
  const { bytes, immutable } = files.get(name);
  const type = extension(name);
  const entry = { type: TYPES[type], immutable, encodings: {} };
  if (!COMPRESSED_ALREADY.has(type)) {
    const gz = gzipSync(bytes, { level: 9 });
    const br = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
    if (br.length < bytes.length) { writeFileSync(join(out, name + '.br'), br); entry.encodings.br = name + '.br'; }
    if (gz.length < bytes.length) { writeFileSync(join(out, name + '.gz'), gz); entry.encodings.gzip = name + '.gz'; }
    gzipped += Math.min(gz.length, bytes.length);
    brotli += Math.min(br.length, bytes.length);
  } else {
    gzipped += bytes.length;
    brotli += bytes.length;
  }
  raw += bytes.length;
  writeFileSync(join(out, name), bytes);
  listing[name] = entry;
}
writeFileSync(join(out, 'files.json.tmp'), JSON.stringify({ build, files: listing }, null, 1) + '\n');
renameSync(join(out, 'files.json.tmp'), join(out, 'files.json'));

const keep = new Set(['files.json', ...Object.keys(listing), ...Object.values(listing).flatMap((e) => Object.values(e.encodings))]);
for (const name of readdirSync(out)) if (!keep.has(name)) rmSync(join(out, name), { recursive: true, force: true });

const mb = (n) => (n / 1048576).toFixed(2);
console.log(`web: build ${build} in ${out}: ${files.size} files, ${mb(raw)} MB (${mb(gzipped)} MB gzip, ${mb(brotli)} MB Brotli)`);
