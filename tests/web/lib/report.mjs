// The figures the browser tests measure, written to build-web/web-report.txt (and .json) and
// printed. They are figures, not pass marks: nothing fails on a number.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { buildWeb } from './fixtures.mjs';
import { kib } from '../../../tools/web/sizes.mjs';

const figures = new Map(); // section -> [[name, value]]

export function record(section, name, value) {
  if (!figures.has(section)) figures.set(section, []);
  figures.get(section).push([name, value]);
}

export { kib };

export function ms(v) {
  return v == null || !Number.isFinite(v) ? 'n/a' : `${Math.round(v)} ms`;
}

export function writeReport() {
  const out = [`Browser build figures (${new Date().toISOString()}, headless Chromium, loopback)`];
  const json = {};
  for (const [section, rows] of figures) {
    out.push('', `${section}:`);
    json[section] = {};
    const width = Math.max(...rows.map(([n]) => n.length));
    for (const [name, value] of rows) {
      out.push(`  ${name.padEnd(width)}  ${value}`);
      json[section][name] = value;
    }
  }
  const text = out.join('\n') + '\n';
  mkdirSync(buildWeb, { recursive: true });
  writeFileSync(path.join(buildWeb, 'web-report.txt'), text);
  writeFileSync(path.join(buildWeb, 'web-report.json'), JSON.stringify(json, null, 2));
  console.log('\n' + text + `(written to ${path.join(buildWeb, 'web-report.txt')})`);
}
