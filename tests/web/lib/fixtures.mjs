// What the browser tests serve: the built site, and a house-ad host on another port (so another
// origin) made from the game's own sample catalogue, with or without CORS headers.
import { promises as fs, existsSync, mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../../tools/web/serve.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const buildWeb = path.resolve(process.env.CAKE_WEB_BUILD ?? path.join(repo, 'build-web'));
export const site = path.join(buildWeb, 'site');
export const shots = path.join(buildWeb, 'shots');

export function siteIsBuilt() {
  return ['index.html', 'cakegame.js', 'cakegame.wasm'].every((f) => existsSync(path.join(site, f)));
}

export function serveSite(root = site) {
  return serve(root, { port: 0 });
}

// The house-ad sample (assets/house-ads) as a server would publish it: the four catalogues with
// http addresses of this server, and the pictures the asset build drew for them (in the site's
// data, else in the native pack).
export async function adHost({ cors }) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'cake-ads-'));
  const pictures = [path.join(site, 'data/house-ads'), path.join(repo, 'build/pack/house-ads')]
    .find((d) => existsSync(d));
  if (!pictures) throw new Error('no house-ad pictures: build the site (scripts/web) first');
  const server = await serve(dir, { port: 0, cors });
  const source = path.join(repo, 'assets/house-ads');
  for (const f of await fs.readdir(source)) {
    if (!f.endsWith('.plist')) continue;
    const text = await fs.readFile(path.join(source, f), 'utf8');
    await fs.writeFile(path.join(dir, f), text.replaceAll('file:{pack}/house-ads/', server.url));
  }
  const names = [];
  for (const f of await fs.readdir(pictures)) {
    if (!f.endsWith('.png')) continue;
    await fs.copyFile(path.join(pictures, f), path.join(dir, f));
    names.push(f);
  }
  return {
    ...server,
    catalogue: server.url + 'main.plist',
    pictures: names,
    close: async () => {
      await server.close();
      await fs.rm(dir, { recursive: true, force: true });
    },
  };
}

// A copy of the site in a folder of its own, for the tests that stop the server or publish a
// new build over it.
export async function siteCopy() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'cake-site-'));
  await fs.cp(site, dir, { recursive: true, dereference: true });
  return dir;
}
