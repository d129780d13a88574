// The built page in a real browser, opened from disk, against the command
// line: the same script, picture, messages and batch results, no request
// beyond its own file, and a layout that holds at desktop and phone width.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { existsSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { execFileSync } from 'node:child_process';
import { unzipSync } from 'fflate';
import {
  choose, copyFolder, download, drop, filesBelow, launch, openPage, pick, realMapsDir, runConverter,
  scratch, sourceDir,
} from './browser.mjs';

const examples = join(sourceDir, 'examples');
const fixtures = join(sourceDir, 'tests', 'fixtures');
let browser;
let work;

before(async () => {
  browser = await launch();
  work = scratch('web-test');
});
after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const listed = (page, selector) =>
  page.$$eval(selector, (items) => items.map((item) => item.textContent));

// The command line's result for one map: its script, picture, summary and
// failure message, as the page would show it (the path from the folder
// above the map's).
function convertAlone(levelFile, choices = []) {
  const out = join(work, `alone-${createHash('sha1').update(levelFile + choices).digest('hex')}`);
  mkdirSync(out, { recursive: true });
  const run = runConverter([...choices, '--preview', join(out, 'map.svg'), levelFile,
    join(out, 'map.level')]);
  const folderAbove = join(levelFile, '..', '..');
  const failure = run.stderr.split('\n').find((line) => line && !line.includes(': warning: '));
  return {
    status: run.status,
    summary: run.stdout.split('\n').filter((line) => line),
    message: failure?.replace(/^quarvel-convert: /, '').replace(`${folderAbove}/`, ''),
    script: run.status === 0 ? readFileSync(join(out, 'map.level')) : null,
    picture: run.status === 0 ? readFileSync(join(out, 'map.svg')) : null,
  };
}

function onlyLevelFile(folder) {
  const levels = filesBelow(folder).filter((path) => /\.level$/i.test(path));
  assert.equal(levels.length, 1, `${folder} holds one map`);
  return join(folder, levels[0]);
}

// The background and music the page has picked, as options.
async function pageChoices(page) {
  return ['--background', await page.$eval('#background', (select) => select.value),
    '--music', await page.$eval('#music', (select) => select.value)];
}

// The page and the command line on one map folder, with the page's
// choices: the same summary, and the same script and picture, or the same
// message.
async function assertSameAsCommandLine(page, folder) {
  await choose(page, 'folder-input', [folder]);
  const expected = convertAlone(onlyLevelFile(folder), await pageChoices(page));
  assert.deepEqual(await listed(page, '#summary li'), expected.summary);
  if (expected.status !== 0) {
    assert.equal(await text(page, '#message'), expected.message);
    assert.equal(await page.$('a[download$=".level"]'), null, 'no map to download');
    return;
  }
  assert.equal(await text(page, '#message'), '');
  const script = await download(page, 'a[download$=".level"]');
  assert.equal(script.name, basename(onlyLevelFile(folder)));
  assert.ok(script.bytes.equals(expected.script), `${folder}: the script differs`);
  const picture = await download(page, 'a[download$=".svg"]');
  assert.ok(picture.bytes.equals(expected.picture), `${folder}: the picture differs`);
}

describe('one map', () => {
  let page;
  before(async () => { page = await openPage(browser); });
  after(async () => {
    assert.deepEqual(page.requests, [], 'requests beyond the page itself');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Duel with planet and battle_01 gives the command line\'s script and picture', async () => {
    await choose(page, 'folder-input', [join(examples, 'Duel')]);
    // Picked after the map was converted: only the closing lines change.
    await pick(page, 'background', 'planet');
    await pick(page, 'music', 'battle_01');
    const expected = convertAlone(join(examples, 'Duel', 'Duel.level'),
      ['--background', 'planet', '--music', 'battle_01']);
    assert.equal(expected.status, 0);
    const script = await download(page, 'a[download$=".level"]');
    assert.equal(script.name, 'Duel.level');
    assert.ok(script.bytes.equals(expected.script), 'the script differs');
    const picture = await download(page, 'a[download$=".svg"]');
    assert.equal(picture.name, 'Duel.svg');
    assert.ok(picture.bytes.equals(expected.picture), 'the picture differs');
    assert.deepEqual(await listed(page, '#summary li'), expected.summary);
    const shown = await page.$eval('#picture', (image) => image.complete && image.naturalWidth > 0);
    assert.ok(shown, 'the picture is shown');
  });

  test('the lists hold the command line\'s entries and defaults, in its order', async () => {
    const page2 = await openPage(browser);
    const help = runConverter(['--help']).stdout;
    for (const [id, option] of [['background', '--background'], ['music', '--music']]) {
      // "--music NAME  the map's music (default "amb_01"):", then the names.
      const found = new RegExp(`${option} NAME[^\n]*\\(default "([^"]+)"\\):\n\\s*([^\n]+)`).exec(help);
      assert.ok(found, `${option} in --help`);
      const entries = await page2.$$eval(`#${id} option`, (options) => options.map((o) => o.value));
      assert.deepEqual(entries, found[2].split(', '));
      assert.equal(await page2.$eval(`#${id}`, (select) => select.value), found[1]);
    }
    await page2.close();
  });

  for (const example of ['Duel', 'Triangle', 'Outpost']) {
    test(`${example}`, () => assertSameAsCommandLine(page, join(examples, example)));
  }

  for (const fixture of filesBelow(fixtures).map((path) => path.split('/')[0])
    .filter((name, k, all) => all.indexOf(name) === k)) {
    test(`the fixture ${fixture}: the same result or message`,
      () => assertSameAsCommandLine(page, join(fixtures, fixture)));
  }

  // Made here: an over-long line and a level file in UTF-16 are refused
  // with the command line's words.
  const made = {
    'a line of 70,000 bytes': (folder) => {
      const duel = join(examples, 'Duel');
      copyFolder(duel, folder);
      const level = join(folder, 'Duel.level');
      writeFileSync(level, `; ${'x'.repeat(70000)}\r\n${readFileSync(level, 'latin1')}`, 'latin1');
    },
    'a level file in UTF-16': (folder) => {
      copyFolder(join(examples, 'Duel'), folder);
      const level = join(folder, 'Duel.level');
      const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]),
        Buffer.from(readFileSync(level, 'latin1'), 'utf16le')]);
      writeFileSync(level, utf16);
    },
  };
  for (const [name, make] of Object.entries(made)) {
    test(`${name}: the same message`, async () => {
      const folder = join(work, name.replace(/[^a-z0-9]+/gi, '_'));
      make(folder);
      await assertSameAsCommandLine(page, folder);
      assert.notEqual(await text(page, '#message'), '', 'refused');
    });
  }

  // Files without their folder: the page cannot know it, so a message
  // names the file alone.
  for (const [how, give] of [['chosen one by one', (page, paths) => choose(page, 'files-input', paths)],
    ['dropped', drop]]) {
    for (const folder of [join(examples, 'Duel'), join(fixtures, 'missing_mission')]) {
      test(`the files of ${basename(folder)} ${how} convert as on the command line`, async () => {
        await give(page, filesBelow(folder).map((name) => join(folder, name)));
        const expected = convertAlone(onlyLevelFile(folder), await pageChoices(page));
        assert.deepEqual(await listed(page, '#summary li'), expected.summary);
        if (expected.status !== 0) {
          assert.equal(await text(page, '#message'),
            expected.message.replace(`${basename(folder)}/`, ''));
          return;
        }
        const script = await download(page, 'a[download$=".level"]');
        assert.ok(script.bytes.equals(expected.script), 'the script differs');
      });
    }
  }
});

describe('many maps', () => {
  test('a folder of maps: the rows and the zip agree with --into', async (t) => {
    const maps = join(work, 'maps');
    mkdirSync(maps);
    copyFolder(examples, join(maps, 'examples'));
    copyFolder(fixtures, join(maps, 'fixtures'));
    if (existsSync(realMapsDir)) copyFolder(realMapsDir, join(maps, 'hw1'));
    else t.diagnostic(`${realMapsDir} is absent: the batch holds the examples and fixtures only`);

    const into = join(work, 'into');
    const run = runConverter(['--background', 'm03', '--music', 'amb_05', '--into', into, maps]);
    // Each map's path, then its summary lines; failures on standard error,
    // in the same order, and the run's closing count last.
    const closing = /^quarvel-convert: \d+ maps? converted, \d+ failed/;
    const errors = run.stderr.split('\n').filter((line) => line && !line.includes(': warning: '));
    assert.match(errors.at(-1), closing);
    const failures = errors.filter((line) => !closing.test(line))
      .map((line) => line.replace(/^quarvel-convert: /, '').replaceAll(`${work}/`, ''));
    const expected = [];
    for (const line of run.stdout.split('\n').filter((l) => l)) {
      if (line.startsWith(`${maps}/`)) expected.push({ name: line.replace(`${work}/`, ''), counts: [] });
      else expected.at(-1).counts.push(line.split(' ')[0]);
    }
    // A failure names a file of its map's folder.
    for (const failure of failures) {
      const row = expected.find((r) => failure.startsWith(`${dirname(r.name)}/`));
      assert.ok(row && !row.failure, `one map for ${failure}`);
      row.failure = failure;
    }

    const page = await openPage(browser);
    await page.select('#background', 'm03');
    await page.select('#music', 'amb_05');
    await choose(page, 'folder-input', [maps]);
    const rows = await page.$$eval('#maps tbody tr', (trs) => trs.map((tr) => {
      const cells = Array.from(tr.cells, (cell) => cell.textContent);
      return tr.querySelector('td.failure')
        ? { name: cells[0], failure: cells[1] } : { name: cells[0], counts: cells.slice(1) };
    }));
    assert.deepEqual(rows, expected.map((row) => (row.failure
      ? { name: row.name, failure: row.failure } : { name: row.name, counts: row.counts })));

    const zip = await download(page, '#download-all');
    const entries = unzipSync(new Uint8Array(zip.bytes));
    assert.deepEqual(Object.keys(entries).sort(), filesBelow(into).sort());
    for (const [path, bytes] of Object.entries(entries)) {
      assert.ok(Buffer.from(bytes).equals(readFileSync(join(into, path))), `${path} differs`);
    }

    // Another background converts the folder again, as a new run would.
    await pick(page, 'background', 'planet');
    const again = join(work, 'into-again');
    runConverter(['--background', 'planet', '--music', 'amb_05', '--into', again, maps]);
    const zipAgain = unzipSync(new Uint8Array((await download(page, '#download-all')).bytes));
    assert.deepEqual(Object.keys(zipAgain).sort(), filesBelow(again).sort());
    for (const [path, bytes] of Object.entries(zipAgain)) {
      assert.ok(Buffer.from(bytes).equals(readFileSync(join(again, path))), `${path} differs`);
    }
    assert.deepEqual(page.requests, [], 'requests beyond the page itself');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('the page', () => {
  test('a resource file of 1,000,000 lines (112 MB) converts as on the command line', async () => {
    const folder = join(work, 'big');
    mkdirSync(folder);
    execFileSync('python3', [join(sourceDir, 'bench', 'time_cli.py'), '--make', folder, '1000000']);
    const page = await openPage(browser);
    await page.evaluate(() => {
      window.progressSeen = [];
      const bar = document.getElementById('progress');
      new MutationObserver(() => { if (!bar.hidden) window.progressSeen.push(bar.value); })
        .observe(document.getElementById('status'), { childList: true });
    });
    await choose(page, 'folder-input', [folder]);
    // The bar moves while the resource lines are converted.
    const seen = await page.evaluate(() => window.progressSeen);
    assert.ok(seen.filter((part) => part > 0.1 && part < 1).length >= 5, `progress: ${seen}`);
    const expected = convertAlone(join(folder, 'big.level'));
    assert.equal(await text(page, '#message'), '');
    const script = await download(page, 'a[download$=".level"]');
    const hash = (bytes) => createHash('sha256').update(bytes).digest('hex');
    assert.equal(hash(script.bytes), hash(expected.script));
    assert.deepEqual(page.requests, []);
    await page.close();
    rmSync(folder, { recursive: true, force: true });
  });

  test('under its own content policy Duel converts and nothing is refused', async () => {
    const page = await openPage(browser, undefined, { keepPolicy: true });
    await choose(page, 'folder-input', [join(examples, 'Duel')]);
    assert.equal(await text(page, '#message'), '');
    const script = await download(page, 'a[download$=".level"]');
    assert.ok(script.bytes.equals(convertAlone(join(examples, 'Duel', 'Duel.level')).script));
    assert.ok(await page.$eval('#picture', (image) => image.complete && image.naturalWidth > 0));
    assert.deepEqual(page.requests, []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const [name, viewport] of [['1280×800', { width: 1280, height: 800 }],
    ['phone width', { width: 390, height: 844, isMobile: true, hasTouch: true }]]) {
    test(`at ${name} nothing runs out of the window, for one map or many`, async () => {
      const page = await openPage(browser, viewport);
      const outside = () => page.evaluate(() => {
        const width = document.documentElement.clientWidth;
        return Array.from(document.querySelectorAll('body *'))
          .filter((element) => {
            const box = element.getBoundingClientRect();
            return box.width > 0 && (box.right > width + 0.5 || box.left < -0.5) &&
              !element.closest('.visually-hidden');
          })
          .map((element) => element.tagName + (element.id ? `#${element.id}` : ''));
      });
      await choose(page, 'folder-input', [join(examples, 'Duel')]);
      assert.deepEqual(await outside(), []);
      await choose(page, 'folder-input', [examples]);
      assert.deepEqual(await outside(), []);
      await page.close();
    });
  }

  test('every control has a label and Tab reaches each in order', async () => {
    const page = await openPage(browser);
    await choose(page, 'folder-input', [join(examples, 'Duel')]);
    const unlabelled = await page.$$eval('input, select', (controls) =>
      controls.filter((control) => control.labels.length === 0 ||
        control.labels[0].textContent.trim() === '').map((control) => control.id));
    assert.deepEqual(unlabelled, []);
    assert.equal(await page.$$eval('input[type=file]', (inputs) => inputs.length), 2);
    const reached = [];
    for (let k = 0; k < 6; k++) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(reached, ['folder-input', 'files-input', 'background', 'music',
      'download-map', 'download-picture']);
    await page.close();
  });
});
