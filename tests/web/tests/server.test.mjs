// The site's server (tools/web/serve.mjs): the types the browser insists on, nothing outside its
// folder, revalidation, CORS only when asked.
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { serve } from '../../../tools/web/serve.mjs';

describe('the site server', () => {
  let dir;
  let plain;
  let open;
  before(async () => {
    const top = mkdtempSync(path.join(os.tmpdir(), 'cake-serve-'));
    dir = path.join(top, 'site');
    mkdirSync(path.join(dir, 'data'), { recursive: true });
    writeFileSync(path.join(top, 'secret.txt'), 'outside');
    writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
    writeFileSync(path.join(dir, 'cakegame.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
    writeFileSync(path.join(dir, 'manifest.webmanifest'), '{}');
    writeFileSync(path.join(dir, 'data', 'a b.json'), '{}');
    symlinkSync(path.join(top, 'secret.txt'), path.join(dir, 'link.txt'));
    plain = await serve(dir);
    open = await serve(dir, { cors: true });
  });
  after(async () => {
    await plain.close();
    await open.close();
  });

  it('sends each kind of file with its type', async () => {
    for (const [file, type] of [
      ['', 'text/html; charset=utf-8'],
      ['index.html?autoplay=doll', 'text/html; charset=utf-8'],
      ['cakegame.wasm', 'application/wasm'],
      ['manifest.webmanifest', 'application/manifest+json'],
      ['data/a%20b.json', 'application/json'],
    ]) {
      const r = await fetch(plain.url + file);
      assert.equal(r.status, 200, file);
      assert.equal(r.headers.get('content-type'), type, file);
    }
  });

  it('serves nothing outside its folder', async () => {
    for (const p of ['/../secret.txt', '/%2e%2e/secret.txt', '/data/..%2f..%2fsecret.txt', '/link.txt',
                     '/nothing.js', '/%E0%A4%A']) {
      const r = await fetch(plain.url.replace(/\/$/, '') + p);
      assert.equal(r.status, 404, p);
    }
    const r = await fetch(plain.url + 'index.html', { method: 'POST' });
    assert.equal(r.status, 405);
  });

  it('answers a revalidation with 304, and CORS only when asked', async () => {
    const r = await fetch(plain.url + 'cakegame.wasm');
    const etag = r.headers.get('etag');
    assert.ok(etag);
    const again = await fetch(plain.url + 'cakegame.wasm', { headers: { 'If-None-Match': etag } });
    assert.equal(again.status, 304);
    assert.equal(r.headers.get('access-control-allow-origin'), null);
    const o = await fetch(open.url + 'cakegame.wasm');
    assert.equal(o.headers.get('access-control-allow-origin'), '*');
  });
});
