#!/usr/bin/env node
// The sizes of the web site, raw and as a host would send them with brotli (quality 11, the
// brotli tool's default), file by file:
//
//   node tools/web/sizes.mjs build-web/site            prints the table and the totals
//
// As a module: siteSizes(root) -> Map(relative path -> {raw, brotli}). Compressing a whole site at
// quality 11 takes a while, so the figures are kept in <root>/../site-sizes.json by size, time and
// path, and only changed files are compressed again.
import { promises as fs, realpathSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const brotli = promisify(zlib.brotliCompress);

async function listFiles(root, dir = '') {
  const out = [];
  for (const entry of await fs.readdir(path.join(root, dir), { withFileTypes: true })) {
    const rel = dir ? `${dir}/${entry.name}` : entry.name;
    if (entry.isDirectory()) out.push(...(await listFiles(root, rel)));
    else if (entry.isFile() || entry.isSymbolicLink()) out.push(rel);
  }
  return out;
}

export async function brotliSize(bytes) {
  const packed = await brotli(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  return packed.length;
}

export async function siteSizes(root) {
  const cacheFile = path.join(path.dirname(path.resolve(root)), 'site-sizes.json');
  let cache = {};
  try {
    cache = JSON.parse(await fs.readFile(cacheFile, 'utf8'));
  } catch {
    cache = {};
  }
  const files = (await listFiles(root)).sort();
  const sizes = new Map();
  const fresh = {};
  // A few at a time: the compressions run on node's thread pool.
  const queue = [...files];
  async function worker() {
    for (let rel = queue.shift(); rel !== undefined; rel = queue.shift()) {
      const stat = await fs.stat(path.join(root, rel));
      const key = `${stat.size}:${Math.floor(stat.mtimeMs)}`;
      let entry = cache[rel];
      if (!entry || entry.key !== key) {
        const bytes = await fs.readFile(path.join(root, rel));
        entry = { key, raw: bytes.length, brotli: await brotliSize(bytes) };
      }
      fresh[rel] = entry;
      sizes.set(rel, { raw: entry.raw, brotli: entry.brotli });
    }
  }
  await Promise.all(Array.from({ length: 4 }, worker));
  await fs.writeFile(cacheFile, JSON.stringify(fresh, null, 1));
  return new Map([...sizes].sort(([a], [b]) => (a < b ? -1 : 1)));
}

export function kib(bytes) {
  return bytes >= 1024 * 1024
    ? `${(bytes / (1024 * 1024)).toFixed(2)} MiB`
    : `${(bytes / 1024).toFixed(1)} KiB`;
}

// Totals by part of the site: the program (cakegame.js + .wasm), the page and its install parts,
// the data.
export function totals(sizes) {
  const sum = (pred) =>
    [...sizes].filter(([f]) => pred(f)).reduce(
      (t, [, s]) => ({ raw: t.raw + s.raw, brotli: t.brotli + s.brotli }),
      { raw: 0, brotli: 0 },
    );
  return {
    program: sum((f) => f === 'cakegame.js' || f === 'cakegame.wasm'),
    page: sum((f) => !f.startsWith('data/') && f !== 'cakegame.js' && f !== 'cakegame.wasm'),
    data: sum((f) => f.startsWith('data/')),
    site: sum(() => true),
  };
}

if (process.argv[1] && fileURLToPath(import.meta.url) === realpathSync(process.argv[1])) {
  const root = process.argv[2];
  if (!root) {
    console.error('usage: sizes.mjs SITE-FOLDER [--files]');
    process.exit(2);
  }
  const sizes = await siteSizes(root);
  if (process.argv.includes('--files')) {
    for (const [f, s] of sizes) console.log(`${kib(s.raw).padStart(12)} ${kib(s.brotli).padStart(12)}  ${f}`);
  }
  const t = totals(sizes);
  const line = (name, s) =>
    console.log(`  ${name.padEnd(28)} ${kib(s.raw).padStart(11)} raw ${kib(s.brotli).padStart(11)} brotli`);
  line('cakegame.js + cakegame.wasm', t.program);
  line('page, manifest, icons, worker', t.page);
  line(`data (${[...sizes.keys()].filter((f) => f.startsWith('data/')).length} files)`, t.data);
  line('whole site', t.site);
}
