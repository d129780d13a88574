// Times the web page against the native quarvel-convert, and prints the
// ratio. By default on the map of 1,000,000 resource lines that
// bench/time_cli.py makes, against quarvel-convert --jobs 1; with --folder,
// on a folder of many maps, against quarvel-convert --into over it. The
// page's time runs from the files set into its folder input until the last
// map is ready to download: reading the files in the worker, the
// conversions, the picture of a single map, the table of many.
//
// Usage: node bench/time_web.mjs [--lines N] [--folder DIR] [--runs R] [--tmp DIR]
// (after scripts/build.sh and scripts/build-web.sh)
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import {
  choose, converter, launch, openPage, sourceDir,
} from '../web/test/browser.mjs';

const { values } = parseArgs({
  options: {
    lines: { type: 'string', default: '1000000' },
    folder: { type: 'string' },
    runs: { type: 'string', default: '3' },
    tmp: { type: 'string', default: '/dev/shm' },
  },
});
const runs = Number(values.runs);
const scratch = mkdtempSync(join(values.tmp, 'quarvel-web-bench-'));

function seconds(started) {
  return Number(process.hrtime.bigint() - started) / 1e9;
}

// The best of `runs` of quarvel-convert with `args`; a status above
// `worst` is a failure of the benchmark.
function timeNative(args, worst) {
  let best = Infinity;
  for (let k = 0; k < runs; k++) {
    const started = process.hrtime.bigint();
    const run = spawnSync(converter, args);
    const took = seconds(started);
    if (run.status === null || run.status > worst) {
      throw new Error(`quarvel-convert failed: ${run.stderr}`);
    }
    best = Math.min(best, took);
  }
  return best;
}

async function timePage(folder) {
  const browser = await launch();
  try {
    const page = await openPage(browser, undefined, { keepPolicy: true });
    let best = Infinity;
    for (let k = 0; k < runs; k++) {
      const started = process.hrtime.bigint();
      await choose(page, 'folder-input', [folder]);
      best = Math.min(best, seconds(started));
      const rows = await page.$$eval('#maps tbody tr', (trs) => trs.length);
      const message = await page.$eval('#message', (element) => element.textContent);
      if (!values.folder && message !== '') throw new Error(`the page refused the map: ${message}`);
      if (values.folder && rows === 0) throw new Error(`the page converted no maps: ${message}`);
    }
    return best;
  } finally {
    await browser.close();
  }
}

try {
  let native;
  let folder;
  let title;
  let nativeName;
  if (values.folder) {
    folder = values.folder;
    // A map that fails is no failure of the benchmark: status 1 is allowed.
    native = timeNative(['--into', join(scratch, 'into'), folder], 1);
    title = `${folder}, best of ${runs}:`;
    nativeName = 'quarvel-convert --into';
  } else {
    folder = join(scratch, 'map');
    mkdirSync(folder);
    execFileSync('python3', [join(sourceDir, 'bench', 'time_cli.py'), '--make', folder, values.lines]);
    const level = join(folder, 'big.level');
    native = timeNative(['--jobs', '1', level, join(scratch, 'out.level')], 0);
    title = `${Number(values.lines).toLocaleString('en')} resource lines, best of ${runs}:`;
    nativeName = 'quarvel-convert --jobs 1';
  }
  const web = await timePage(folder);
  console.log(title);
  console.log(`  ${nativeName.padEnd(26)}${native.toFixed(3)} s`);
  console.log(`  ${'the page'.padEnd(26)}${web.toFixed(3)} s`);
  console.log(`  ${'ratio'.padEnd(26)}${(web / native).toFixed(2)}x`);
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
