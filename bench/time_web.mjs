// Times the web page on the map of 1,000,000 resource lines that
// bench/time_cli.py makes, against the native quarvel-convert --jobs 1 on
// the same map, and prints the ratio. The page's time runs from the files
// set into its folder input until the map is ready to download: reading
// the files into the worker, the conversion and the picture.
//
// Usage: node bench/time_web.mjs [--lines N] [--runs R] [--tmp DIR]
// (after scripts/build.sh and scripts/build-web.sh)
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import {
  choose, converter, launch, openPage, sourceDir,
} from '../web/test/browser.mjs';

const { values } = parseArgs({
  options: {
    lines: { type: 'string', default: '1000000' },
    runs: { type: 'string', default: '3' },
    tmp: { type: 'string', default: '/dev/shm' },
  },
});
const runs = Number(values.runs);
const folder = mkdtempSync(join(values.tmp, 'quarvel-web-bench-'));
try {
  execFileSync('python3', [join(sourceDir, 'bench', 'time_cli.py'), '--make', folder, values.lines]);
  const level = join(folder, 'big.level');

  let native = Infinity;
  for (let k = 0; k < runs; k++) {
    const started = process.hrtime.bigint();
    const run = spawnSync(converter, ['--jobs', '1', level, join(folder, 'out.level')]);
    if (run.status !== 0) throw new Error(`quarvel-convert failed: ${run.stderr}`);
    native = Math.min(native, Number(process.hrtime.bigint() - started) / 1e9);
  }

  const browser = await launch();
  let web = Infinity;
  try {
    const page = await openPage(browser, undefined, { keepPolicy: true });
    // The map's own files only, not the native run's result.
    rmSync(join(folder, 'out.level'));
    for (let k = 0; k < runs; k++) {
      const started = process.hrtime.bigint();
      await choose(page, 'folder-input', [folder]);
      web = Math.min(web, Number(process.hrtime.bigint() - started) / 1e9);
      const message = await page.$eval('#message', (element) => element.textContent);
      if (message !== '') throw new Error(`the page refused the map: ${message}`);
    }
  } finally {
    await browser.close();
  }
  console.log(`${Number(values.lines).toLocaleString('en')} resource lines, best of ${runs}:`);
  console.log(`  quarvel-convert --jobs 1  ${native.toFixed(3)} s`);
  console.log(`  the page                  ${web.toFixed(3)} s`);
  console.log(`  ratio                     ${(web / native).toFixed(2)}x`);
} finally {
  rmSync(folder, { recursive: true, force: true });
}
