// The built page in a real browser, opened from disk, against the command
// line: the same script, picture, messages and batch results, no request
// beyond its own file, and a layout that holds at desktop and phone width.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { closeSync, mkdirSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { existsSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { execFileSync, spawnSync } from 'node:child_process';
import { unzipSync } from 'fflate';
import {
  choose, converter, copyFolder, download, drop, enter, filesBelow, launch, openPage, pick,
  realMapsDir, runConverter, scratch, sourceDir, toggle, waitInPage,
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

// Where the command line names its --remastered, the page names its own
// choice.
const asOnPage = (message) => message?.replace(' (--remastered takes up to eight)',
  ' (the choice "Homeworld Remastered pack" takes up to eight)');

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
    message: asOnPage(failure?.replace(/^quarvel-convert: /, '').replace(`${folderAbove}/`, '')),
    script: run.status === 0 ? readFileSync(join(out, 'map.level')) : null,
    picture: run.status === 0 ? readFileSync(join(out, 'map.svg')) : null,
  };
}

// quarvel-convert --into's lines in the order it wrote them, standard
// output and standard error in one file: a map that converted is its
// result's path under `into` and its counts, one that failed its failure,
// a Homeworld 2 script skipped its path and why.
function convertInto(args, into) {
  const file = join(work, `into-${createHash('sha1').update(args.join('\0')).digest('hex')}.txt`);
  const fd = openSync(file, 'w');
  const run = spawnSync(converter, args, { stdio: ['ignore', fd, fd] });
  closeSync(fd);
  const lines = readFileSync(file, 'utf8').split('\n');
  const closing = /^quarvel-convert: \d+ maps? converted, (\d+ Homeworld 2 scripts? skipped, )?\d+ failed/;
  assert.match(lines.filter((line) => line).at(-1), closing);
  const maps = [];
  for (const line of lines) {
    if (!line || line.includes(': warning: ') || closing.test(line)) continue;
    const converted = line.startsWith(`${into}/`) && line.match(/^(.*?): (\d+ Starting points found, .*)$/);
    const skipped = line.match(/^quarvel-convert: (.*): (skipped: .*)$/);
    if (skipped) {
      maps.push({ skipped: skipped[2], level: skipped[1].replaceAll(`${work}/`, '') });
    } else if (converted) {
      maps.push({ result: converted[1].slice(into.length + 1),
        counts: converted[2].split(', ').map((part) => part.split(' ')[0]) });
    } else {
      maps.push({ failure: asOnPage(line.replace(/^quarvel-convert: /, '').replaceAll(`${work}/`, '')) });
    }
  }
  return { status: run.status, maps };
}

// The zip's files, each path and bytes, equal the folder's.
function assertZipIsFolder(zipBytes, folder) {
  const entries = unzipSync(new Uint8Array(zipBytes));
  assert.deepEqual(Object.keys(entries).sort(), filesBelow(folder).sort());
  for (const [path, bytes] of Object.entries(entries)) {
    assert.ok(Buffer.from(bytes).equals(readFileSync(join(folder, path))), `${path} differs`);
  }
}

// Where the text of the cells `selector` breaks across lines other than
// after a "/" or a "-", or at a blank: each as the text, a "|" where it broke.
const brokenInsideWords = (page, selector) => page.$$eval(selector, (cells) => cells.flatMap((cell) => {
  const found = [];
  const range = document.createRange();
  const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
  let seen = '';
  let lastTop = null;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    for (let k = 0; k < node.length; k++) {
      range.setStart(node, k);
      range.setEnd(node, k + 1);
      const box = range.getClientRects()[0];
      const char = node.data[k];
      if (box && char !== ' ') {
        if (lastTop !== null && box.top > lastTop + 1 && !/[/ -]$/.test(seen)) {
          found.push(`${seen}|${cell.textContent.slice(seen.length)}`);
        }
        lastTop = box.top;
      }
      seen += char;
    }
  }
  return found;
}));

// Records the chosen files that the page hands to its worker, by their
// path in what was chosen.
async function recordHandedOver(page) {
  await page.evaluate(() => {
    window.handedOver = [];
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message, transfer) {
      if (message && Array.isArray(message.files)) {
        window.handedOver.push(...message.files.map((file) => file.webkitRelativePath || file.name));
      }
      return post.call(this, message, transfer);
    };
  });
  return () => page.evaluate(() => window.handedOver.slice().sort());
}

function onlyLevelFile(folder) {
  const levels = filesBelow(folder).filter((path) => /\.level$/i.test(path));
  assert.equal(levels.length, 1, `${folder} holds one map`);
  return join(folder, levels[0]);
}

// The background and music the page has picked, as options; "the map's
// own" is the option not given.
async function pageChoices(page) {
  const options = [];
  for (const [id, option] of [['background', '--background'], ['music', '--music']]) {
    const value = await page.$eval(`#${id}`, (select) => select.value);
    if (value !== '') options.push(option, value);
  }
  return options;
}

// The page and the command line on one map folder, with the page's
// choices: the same summary, and the same script and picture, or the same
// message.
async function assertSameAsCommandLine(page, folder) {
  await choose(page, 'folder-input', [folder]);
  const expected = convertAlone(onlyLevelFile(folder), await pageChoices(page));
  assert.deepEqual(await listed(page, '#summary li'), expected.summary);
  const figureShown = () => page.$eval('#figure', (figure) => figure.checkVisibility());
  if (expected.status !== 0) {
    assert.equal(await text(page, '#message'), expected.message);
    assert.equal(await page.$('a[download$=".level"]'), null, 'no map to download');
    assert.equal(await figureShown(), false, 'no picture, nor its caption, for a failed map');
    return;
  }
  assert.equal(await text(page, '#message'), '');
  assert.ok(await figureShown(), 'the picture is shown');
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

  // The page's own working file is no name a chosen file can have.
  test('a map whose resource file is named output.tmp converts as on the command line', async () => {
    const folder = join(work, 'working-name');
    copyFolder(join(examples, 'Duel'), folder);
    const level = join(folder, 'Duel.level');
    writeFileSync(level, readFileSync(level, 'latin1')
      .replace('ResourceSphere_1.missphere', 'output.tmp'), 'latin1');
    writeFileSync(join(folder, 'output.tmp'), readFileSync(join(folder, 'ResourceSphere_1.missphere')));
    rmSync(join(folder, 'ResourceSphere_1.missphere'));
    await choose(page, 'files-input', filesBelow(folder).map((name) => join(folder, name)));
    const expected = convertAlone(level, await pageChoices(page));
    assert.equal(expected.status, 0);
    assert.deepEqual(await listed(page, '#summary li'), expected.summary);
    assert.ok(expected.summary.includes('5 Asteroids found'));
    const script = await download(page, 'a[download$=".level"]');
    assert.ok(script.bytes.equals(expected.script), 'the script differs');
  });

  test('the lists hold the command line\'s entries and defaults, in its order', async () => {
    const page2 = await openPage(browser);
    const help = runConverter(['--help']).stdout;
    for (const [id, option] of [['background', '--background'], ['music', '--music']]) {
      // "--music NAME  the map's music (default "amb_01"):", then the names,
      // on lines that end in "," until the last.
      const found = new RegExp(`${option} NAME[^\n]*\\(default "([^"]+)"\\):\n((?:[^\n]*,\n)*[^\n]+)`)
        .exec(help);
      assert.ok(found, `${option} in --help`);
      const entries = await page2.$$eval(`#${id} option`, (options) => options.map((o) => o.value));
      assert.deepEqual(entries, found[2].trim().split(/,\s+/));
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
    // Read in parts as it is converted: no browser reads 3 GiB at once.
    'a resource file of 3 GiB without a line end': (folder) => {
      copyFolder(join(examples, 'Duel'), folder);
      const resources = join(folder, 'ResourceSphere_1.missphere');
      rmSync(resources);
      execFileSync('truncate', ['-s', '3G', resources]);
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
        assert.equal(await text(page, '#status'), `Converted ${basename(onlyLevelFile(folder))}.`);
        const script = await download(page, 'a[download$=".level"]');
        assert.ok(script.bytes.equals(expected.script), 'the script differs');
      });
    }
  }

  test('where the downloaded map goes: Homeworld 2\'s folder, or for a pack the mod\'s', async () => {
    const where = () => page.$eval('#single .where', (line) => line.checkVisibility() && line.textContent);
    await choose(page, 'folder-input', [join(examples, 'Duel')]);
    assert.match(await where(), /^Put each \.level file into Homeworld 2's Data\\LevelData\\Multiplayer\\DeathMatch\\ folder/);
    await toggle(page, 'remastered');
    assert.match(await where(), /-moddatapath .*LevelData.* Data folder/);
    await toggle(page, 'remastered');
    await choose(page, 'folder-input', [join(fixtures, 'missing_mission')]);
    assert.equal(await where(), false, 'nothing to download, nowhere to put it');
  });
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
    const run = convertInto(['--background', 'm03', '--music', 'amb_05', '--into', into, maps], into);

    const page = await openPage(browser);
    await page.select('#background', 'm03');
    await page.select('#music', 'amb_05');
    await choose(page, 'folder-input', [maps]);
    const rows = await page.$$eval('#maps tbody tr', (trs) => trs.map((tr) => {
      const cells = Array.from(tr.cells, (cell) => cell.textContent);
      return tr.querySelector('td.failure')
        ? { name: cells[0], failure: cells[1] } : { name: cells[0], counts: cells.slice(1) };
    }));
    // Row for map, in the command line's order: a map that converted under
    // its path in the folder, one that failed with its failure, which names
    // a file of its map's folder from that folder.
    assert.equal(rows.length, run.maps.length);
    rows.forEach((row, k) => {
      const map = run.maps[k];
      if (map.failure) {
        assert.ok(map.failure.startsWith(`${dirname(row.name)}/`), `${row.name}: ${map.failure}`);
        assert.deepEqual(row, { name: row.name, failure: map.failure.slice(dirname(row.name).length + 1) });
      } else {
        assert.deepEqual(row, { name: `maps/${map.result}`, counts: map.counts });
      }
    });
    assert.deepEqual(await brokenInsideWords(page, '#maps tbody th'), []);

    // The counts above the table, and the failures alone at a click.
    const failed = rows.filter((row) => row.failure).length;
    assert.ok(failed > 0 && failed < rows.length);
    assert.equal(await text(page, '#counts'),
      `${rows.length} maps: ${rows.length - failed} converted, ${failed} failed`);
    const shownRows = () => page.$$eval('#maps tbody tr', (trs) =>
      trs.filter((tr) => tr.checkVisibility()).map((tr) => tr.cells[0].textContent));
    await page.click('#failures-only');
    assert.deepEqual(await shownRows(), rows.filter((row) => row.failure).map((row) => row.name));
    assert.match(await text(page, '#maps caption'), /failed/);
    await page.click('#failures-only');
    assert.deepEqual(await shownRows(), rows.map((row) => row.name));

    const zip = await download(page, '#download-all');
    assertZipIsFolder(zip.bytes, into);

    // Another background converts the folder again, as a new run would.
    await pick(page, 'background', 'planet');
    const again = join(work, 'into-again');
    runConverter(['--background', 'planet', '--music', 'amb_05', '--into', again, maps]);
    assertZipIsFolder((await download(page, '#download-all')).bytes, again);
    assert.deepEqual(page.requests, [], 'requests beyond the page itself');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a Homeworld 2 script among the maps is skipped and counted apart, as --into does',
    async () => {
      const maps = join(work, 'with-scripts');
      copyFolder(examples, maps);
      // A result saved beside its map, and one in a folder of its own.
      runConverter([join(examples, 'Duel', 'Duel.level'), join(maps, 'Duel', 'Duel_hw2.level')]);
      runConverter([join(examples, 'Triangle', 'Triangle.level'), join(maps, 'out', 'T.level')]);
      const into = join(work, 'with-scripts-into');
      const run = convertInto(['--into', into, maps], into);
      assert.equal(run.status, 0);
      assert.equal(run.maps.filter((map) => map.skipped).length, 2);

      const page = await openPage(browser);
      await choose(page, 'folder-input', [maps]);
      const rows = await page.$$eval('#maps tbody tr', (trs) => trs.map((tr) =>
        [tr.className, ...Array.from(tr.cells, (cell) => cell.textContent)]));
      assert.deepEqual(rows.map((row) => row.slice(0, 2)), [
        ['converted', 'with-scripts/Duel/Duel.level'],
        ['skipped', 'with-scripts/Duel/Duel_hw2.level'],
        ['converted', 'with-scripts/Outpost/Outpost.level'],
        ['converted', 'with-scripts/Triangle/Triangle.level'],
        ['skipped', 'with-scripts/out/T.level']]);
      // In the command line's words, and in its order.
      const skipped = run.maps.filter((map) => map.skipped);
      assert.deepEqual(rows.filter((row) => row[0] === 'skipped').map((row) => row[2]),
        skipped.map((map) => map.skipped));
      assert.equal(await text(page, '#counts'),
        '5 maps: 3 converted, 2 Homeworld 2 scripts skipped, 0 failed');
      assert.equal(await text(page, '#status'), '5 maps: 3 converted, 2 Homeworld 2 scripts skipped.');
      assert.equal(await text(page, '#message'), '');
      // No failure to show among them.
      await page.click('#failures-only');
      assert.deepEqual(await page.$$eval('#maps tbody tr',
        (trs) => trs.filter((tr) => tr.checkVisibility()).length), 0);
      await page.click('#failures-only');
      assertZipIsFolder((await download(page, '#download-all')).bytes, into);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

  test('a chosen name that would leave the chosen folder is refused for its map: no zip entry climbs out',
    async () => {
      // A folder whose name holds backslashes, which the browser hands on
      // as folders of their own.
      const maps = join(work, 'names');
      mkdirSync(maps);
      copyFolder(join(examples, 'Duel'), join(maps, 'Duel'));
      copyFolder(join(examples, 'Duel'), join(maps, '..\\..\\..\\x'));
      // Files chosen one by one keep their names whole.
      const alone = join(work, 'alone-names');
      copyFolder(join(examples, 'Duel'), alone);
      writeFileSync(join(alone, 'a\\..\\..\\evil.level'), readFileSync(join(alone, 'Duel.level')));
      writeFileSync(join(alone, 'sub\\inside.level'), readFileSync(join(alone, 'Duel.level')));

      const page = await openPage(browser);
      const entriesAreSafe = (zip) => {
        const entries = Object.keys(unzipSync(new Uint8Array(zip.bytes)));
        for (const entry of entries) {
          assert.ok(!entry.startsWith('/') && !entry.includes('\\') &&
            !entry.split('/').includes('..'), `a zip entry climbs out: ${entry}`);
        }
        return entries;
      };
      const rows = () => page.$$eval('#maps tbody tr', (trs) => trs.map((tr) =>
        Array.from(tr.cells, (cell) => cell.textContent)));

      await choose(page, 'folder-input', [maps]);
      const fromFolder = await rows();
      assert.deepEqual(fromFolder.find((row) => row[0] === 'names/Duel/Duel.level').length, 5);
      const refused = fromFolder.find((row) => row[0] !== 'names/Duel/Duel.level');
      assert.match(refused[1], /: the name leaves the chosen folder$/);
      assert.deepEqual(entriesAreSafe(await download(page, '#download-all')), ['Duel/Duel.level']);

      await choose(page, 'files-input', filesBelow(alone).map((name) => join(alone, name)));
      assert.deepEqual(await rows(), [
        ['Duel.level', ...convertInto(['--into', join(work, 'alone-names-into'),
          join(alone, 'Duel.level')], join(work, 'alone-names-into')).maps[0].counts],
        ['a\\..\\..\\evil.level', 'a\\..\\..\\evil.level: the name leaves the chosen folder'],
        ['sub\\inside.level', 'sub\\inside.level: the name holds a "\\", which a zip would take ' +
          'for a folder: rename the file to convert it here']]);
      assert.deepEqual(entriesAreSafe(await download(page, '#download-all')), ['Duel.level']);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

  test('only the files the maps name reach the worker: the rest, 3 GiB among it, is never read',
    async () => {
      const maps = join(work, 'lazy');
      mkdirSync(maps);
      const named = [];
      const dists = [];  // named by the volumes: read only to fill them
      for (const name of ['Duel', 'Triangle']) {
        copyFolder(join(examples, name), join(maps, name));
        for (const path of filesBelow(join(maps, name))) {
          (path.endsWith('.dist') ? dists : named).push(`lazy/${name}/${path}`);
        }
      }
      // What a map's folder holds besides, which no map names.
      writeFileSync(join(maps, 'Duel', 'Description.txt'), 'A duel.\r\n');
      writeFileSync(join(maps, 'Duel', 'Asteroid0.dist'), '1 2 3\r\n');
      mkdirSync(join(maps, 'Triangle', 'notes'));
      writeFileSync(join(maps, 'Triangle', 'notes', 'old.missphere'), 'Ships x\r\n');
      execFileSync('truncate', ['-s', '3G', join(maps, 'Duel', 'backup.bin')]);

      const page = await openPage(browser);
      const handedOver = await recordHandedOver(page);
      await choose(page, 'folder-input', [maps]);
      assert.equal(await text(page, '#message'), '');
      assert.deepEqual(await handedOver(), named.sort());
      const into = join(work, 'lazy-into');
      runConverter(['--into', into, maps]);
      assertZipIsFolder((await download(page, '#download-all')).bytes, into);
      // Converted again: from the files already handed over.
      await pick(page, 'music', 'amb_05');
      assert.deepEqual(await handedOver(), named.sort());
      // Filled: the .dist files the volumes name too, and no other.
      await toggle(page, 'fill');
      assert.equal(await text(page, '#message'), '');
      assert.deepEqual(await handedOver(), [...named, ...dists].sort());
      const filled = join(work, 'lazy-filled');
      runConverter(['--fill', '--music', 'amb_05', '--into', filled, maps]);
      assertZipIsFolder((await download(page, '#download-all')).bytes, filled);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

  test('a folder chosen while another converts replaces it: no row of the first is shown',
    async () => {
      const first = join(work, 'many-duels');
      for (let k = 0; k < 400; k++) {
        for (const name of filesBelow(join(examples, 'Duel'))) {
          mkdirSync(join(first, `Duel${k}`), { recursive: true });
          writeFileSync(join(first, `Duel${k}`, name), readFileSync(join(examples, 'Duel', name)));
        }
      }
      const page = await openPage(browser);
      await (await page.$('#folder-input')).uploadFile(first);
      await waitInPage(page, () => /^Map [2-9]/.test(document.getElementById('status').textContent),
        'the first folder to be converting its second map');
      await choose(page, 'folder-input', [examples]);
      const names = await page.$$eval('#maps tbody th', (cells) => cells.map((cell) => cell.textContent));
      assert.deepEqual(names, ['examples/Duel/Duel.level', 'examples/Outpost/Outpost.level',
        'examples/Triangle/Triangle.level']);
      assert.equal(await text(page, '#counts'), '3 maps: 3 converted, 0 failed');
      assert.equal(await text(page, '#status'), '3 maps: 3 converted.');
      const zip = unzipSync(new Uint8Array((await download(page, '#download-all')).bytes));
      assert.deepEqual(Object.keys(zip).sort(),
        ['Duel/Duel.level', 'Outpost/Outpost.level', 'Triangle/Triangle.level']);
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
      assert.deepEqual(await brokenInsideWords(page, '#maps tbody th'), []);
      // The pack's name and its hint shown as well.
      await toggle(page, 'remastered');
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
    for (let k = 0; k < 8; k++) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(reached, ['folder-input', 'files-input', 'remastered', 'fill', 'background',
      'music', 'download-map', 'download-picture']);
    await page.close();
  });
});

describe('Homeworld Remastered pack', () => {
  const belly = join(realMapsDir, 'BellyOfTheBeast7');
  let sevenPlayers;
  // Duel with five more motherships around the belt, under a title of its own.
  before(() => {
    sevenPlayers = join(work, 'Seven');
    copyFolder(join(examples, 'Duel'), sevenPlayers);
    const level = join(sevenPlayers, 'Duel.level');
    const more = [2, 3, 4, 5, 6].map((slot) => `MissionSphere    ${slot},R${slot + 1},Mothership,` +
      `0.0,${slot * 5000}.0,20000.0,30000.0,0.0,Mothership_${slot % 2}.missphere,0`);
    const text = readFileSync(level, 'latin1').replace('[Duel in the Rift]', '[Seven in the Rift]')
      .replace(/^(MissionSphere +1,.*)$/m, (line) => [line, ...more].join('\r\n'));
    rmSync(level);
    writeFileSync(join(sevenPlayers, 'Seven.level'), text, 'latin1');
  });
  const packHint = ' (the choice "Homeworld Remastered pack" takes up to eight)';

  // The command line's pack of one map, in a folder of its own.
  function packAlone(levelFile, options) {
    const out = join(work, `pack-${createHash('sha1').update(levelFile + options).digest('hex')}`);
    const run = runConverter(['--remastered', ...options, '--preview', join(work, 'alone.svg'),
      levelFile, out]);
    assert.equal(run.status, 0, run.stderr);
    return { folder: out, picture: readFileSync(join(work, 'alone.svg')) };
  }

  async function remasteredPage() {
    const page = await openPage(browser);
    await page.click('#remastered');
    return page;
  }

  test('the map\'s own background and track are chosen, and the lists keep the editions\' own',
    async () => {
      const page = await openPage(browser);
      const chosen = (id) => page.$eval(`#${id}`, (select) =>
        [select.value, select.options[select.selectedIndex].textContent]);
      assert.deepEqual(await chosen('background'), ['black', 'black']);
      await page.click('#remastered');
      for (const id of ['background', 'music']) {
        assert.deepEqual(await chosen(id), ['', 'the map\'s own'], id);
      }
      // A choice of the list is kept as long as the edition has it.
      await page.select('#music', 'amb_05');
      await page.click('#remastered');
      assert.deepEqual(await chosen('music'), ['amb_05', 'amb_05']);
      assert.equal(await page.$('#background option[value=""]'), null, 'Homeworld 2 has no own');
      await page.click('#remastered');
      assert.deepEqual(await chosen('background'), ['', 'the map\'s own']);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

  test('a folder of maps: the rows and the zip are --remastered --into\'s pack, under any pack name',
    async (t) => {
      // Three maps of one title, the second of which fails once named: the
      // third is "_3" all the same, as on the command line.
      const maps = join(work, 'pack-maps');
      copyFolder(examples, join(maps));
      copyFolder(join(examples, 'Duel'), join(maps, 'Duel_broken'));
      rmSync(join(maps, 'Duel_broken', 'Mothership_1.missphere'));
      copyFolder(join(examples, 'Duel'), join(maps, 'Duel_copy'));
      copyFolder(sevenPlayers, join(maps, 'Seven'));
      copyFolder(join(fixtures, 'seven_motherships'), join(maps, 'seven_motherships'));
      // Bytes of 0x80 and more in the title and the description, in the
      // script and in the list.
      copyFolder(join(fixtures, 'accented_texts'), join(maps, 'accented_texts'));
      if (existsSync(belly)) copyFolder(belly, join(maps, 'BellyOfTheBeast7'));
      else t.diagnostic(`${belly} is absent: the pack holds the examples and fixtures only`);

      const page = await remasteredPage();
      await page.select('#background', 'ez01');
      await page.select('#music', 'amb_05');
      await choose(page, 'folder-input', [maps]);
      for (const pack of ['quarvel_converted', 'Other_Pack_2']) {
        if (pack !== 'quarvel_converted') await enter(page, 'pack', pack);
        const into = join(work, `pack-into-${pack}`);
        const run = convertInto(['--remastered', '--pack', pack, '--background', 'ez01',
          '--music', 'amb_05', '--into', into, maps], into);
        assert.equal(run.status, 1, 'the broken Duel fails');
        const rows = await page.$$eval('#maps tbody tr',
          (trs) => trs.map((tr) => Array.from(tr.cells, (cell) => cell.textContent)));
        // A row for each map of the folder, in the command line's order: a
        // map that converted with its counts, one that failed with a
        // failure that names a file of its map's folder.
        assert.deepEqual(rows.map((row) => row[0]).sort(), filesBelow(maps)
          .filter((path) => /\.level$/i.test(path)).map((path) => `pack-maps/${path}`).sort());
        assert.equal(rows.length, run.maps.length);
        rows.forEach((row, k) => {
          const map = run.maps[k];
          if (map.failure) {
            assert.ok(map.failure.startsWith(`${dirname(row[0])}/`), `${row[0]}: ${map.failure}`);
            assert.deepEqual(row, [row[0], map.failure.slice(dirname(row[0]).length + 1)]);
          } else {
            assert.ok(map.result.startsWith(`LevelData/Multiplayer/${pack}/`), map.result);
            // The table's four counts; the line's derelicts are the script's.
            assert.deepEqual(row, [row[0], ...map.counts.slice(0, 4)]);
          }
        });
        assert.ok(rows.some((row) => row[0].includes('Duel_broken') && row.length === 2));
        const scripts = filesBelow(into);
        assert.ok(scripts.includes(`LevelData/Multiplayer/${pack}/2p_Duel_in_the_Rift_3.level`) &&
          !scripts.includes(`LevelData/Multiplayer/${pack}/2p_Duel_in_the_Rift_2.level`), 'named');
        const zip = await download(page, '#download-all');
        assert.equal(zip.name, `${pack}.zip`);
        assertZipIsFolder(zip.bytes, into);
      }
      // Back to Homeworld 2 maps: the zip is --into's again, with no pack.
      await toggle(page, 'remastered');
      const plain = join(work, 'pack-plain');
      runConverter(['--music', 'amb_05', '--into', plain, maps]);
      const zip = await download(page, '#download-all');
      assert.equal(zip.name, 'converted-maps.zip');
      assertZipIsFolder(zip.bytes, plain);
      assert.deepEqual(page.requests, []);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

  test('a map that fails only at its export has neither entry nor script in the pack', async () => {
    const maps = join(work, 'pack-export');
    mkdirSync(maps);
    copyFolder(join(examples, 'Duel'), join(maps, 'Duel'));
    // Read whole, named, and then refused for its camera distance.
    copyFolder(join(examples, 'Duel'), join(maps, 'Duel_zoom'));
    const level = join(maps, 'Duel_zoom', 'Duel.level');
    writeFileSync(level, readFileSync(level, 'latin1')
      .replace('smZoomMin    10000', 'smZoomMin    abc'), 'latin1');
    copyFolder(join(examples, 'Triangle'), join(maps, 'Triangle'));
    const into = join(work, 'pack-export-into');
    const run = convertInto(['--remastered', '--into', into, maps], into);
    assert.equal(run.status, 1);
    assert.match(run.maps[1].failure, /smZoomMin/);

    const page = await remasteredPage();
    await choose(page, 'folder-input', [maps]);
    assert.match(await text(page, '#maps tbody tr:nth-child(2) td'), /smZoomMin/);
    assertZipIsFolder((await download(page, '#download-all')).bytes, into);
    await page.close();
  });

  // By name, and where it lies once the scratch folder is made.
  const duel = ['Duel', () => join(examples, 'Duel')];
  const seven = ['Seven (seven players)', () => sevenPlayers];
  const alone = [...['Duel', 'Triangle', 'Outpost'].map((name) => [name, () => join(examples, name)]),
    seven, ['BellyOfTheBeast7 (seven players)', () => belly],
    ['accented_texts (bytes of 0x80 and more)', () => join(fixtures, 'accented_texts')],
    ['remastered_look (its own background, track and derelicts)',
      () => join(fixtures, 'remastered_look')]];
  for (const [name, folderOf] of alone) {
    test(`${name} alone: Download map is --remastered LEVEL_FILE PACK_DIR's pack`, async (t) => {
        const folder = folderOf();
        if (!existsSync(folder)) return t.skip(`${folder} is absent`);
        const page = await remasteredPage();
        await choose(page, 'folder-input', [folder]);
        assert.equal(await text(page, '#message'), '');
        const expected = packAlone(onlyLevelFile(folder), await pageChoices(page));
        const zip = await download(page, '#download-map');
        // Named after the map, as its script and picture are.
        assert.equal(zip.name, `${basename(onlyLevelFile(folder), '.level')}.zip`);
        assertZipIsFolder(zip.bytes, expected.folder);
        const picture = await download(page, '#download-picture');
        assert.ok(picture.bytes.equals(expected.picture), 'the picture differs');
        await page.close();
      });
  }

  // The mode changed after the map was converted: what is offered follows,
  // and a map refused for its players converts once the mode takes them.
  for (const [name, folderOf] of [duel, seven]) {
    test(`${name}: the mode changed after the conversion changes the download`, async () => {
      const folder = folderOf();
      const page = await openPage(browser);
      const level = onlyLevelFile(folder);
      const plain = convertAlone(level, await pageChoices(page));
      const assertPlain = async () => {
        if (plain.status === 0) {
          assert.equal(await text(page, '#message'), '');
          const script = await download(page, '#download-map');
          assert.equal(script.name, basename(level));
          assert.ok(script.bytes.equals(plain.script), 'the script differs');
        } else {
          assert.ok(plain.message.endsWith(`more than six mothership spheres${packHint}`),
            plain.message);
          assert.equal(await text(page, '#message'), plain.message);
          assert.equal(await page.$('#download-map[href]'), null, 'nothing to download');
        }
      };
      await choose(page, 'folder-input', [folder]);
      await assertPlain();
      await toggle(page, 'remastered');
      assert.equal(await text(page, '#message'), '');
      const zip = await download(page, '#download-map');
      assertZipIsFolder(zip.bytes, packAlone(level, await pageChoices(page)).folder);
      await toggle(page, 'remastered');
      await assertPlain();
      await page.close();
    });
  }

  test('a pack name that is no plain word is refused, and a plain one brings the map back', async () => {
    const page = await remasteredPage();
    await choose(page, 'folder-input', [join(examples, 'Duel')]);
    for (const name of ['my pack', 'maps/x', '..', 'caf\u00e9', 'x'.repeat(65), '', 'CON', 'lpt1']) {
      await enter(page, 'pack', name);
      const run = runConverter(['--remastered', `--pack=${name}`, 'x.level', 'out']);
      const words = /--pack needs (a plain word[^\n]*)/.exec(run.stderr);
      const device = /--pack ("[^"]*" is a device name on Windows[^\n]*)/.exec(run.stderr);
      // Beside its field, which it marks, in --pack's words.
      const shown = await text(page, '#pack-error');
      if (words) assert.equal(shown, `The pack name needs ${words[1]}.`);
      else if (device) assert.equal(shown, `The pack name ${device[1]}.`);
      else assert.match(shown, /^The pack name needs a plain word .*, not ""\.$/);
      assert.equal(await text(page, '#message'), '');
      assert.equal(await page.$eval('#pack', (input) => input.getAttribute('aria-invalid')), 'true');
      assert.ok(await page.$eval('#pack-error', (error) => error.checkVisibility()));
      assert.equal(await page.$('#download-map[href]'), null, `${name}: nothing to download`);
    }
    await enter(page, 'pack', 'x'.repeat(64));
    assert.equal(await text(page, '#pack-error'), '');
    assert.equal(await page.$eval('#pack', (input) => input.hasAttribute('aria-invalid')), false);
    const zip = await download(page, '#download-map');
    assert.equal(zip.name, 'Duel.zip');
    assert.ok(Object.keys(unzipSync(new Uint8Array(zip.bytes)))
      .includes(`LevelData/Multiplayer/${'x'.repeat(64)}.levels`));
    await page.close();
  });

  test('the backgrounds follow the mode: the Remastered list has ez01 and no planet', async () => {
    const page = await openPage(browser);
    const backgrounds = () => page.$$eval('#background option', (options) => options.map((o) => o.value));
    const homeworld2 = await backgrounds();
    assert.ok(homeworld2.includes('planet') && !homeworld2.includes('ez01'));
    await page.select('#background', 'planet');
    assert.equal(await page.$eval('#pack', (input) => input.checkVisibility()), false);
    await page.click('#remastered');
    // The list as --remastered names it, and the default for the planet it lacks.
    const words = /valid names with --remastered: ([^\n]+)/
      .exec(runConverter(['--remastered', '--background', 'planet', 'x', 'y']).stderr);
    // First the map's own, which the mode chooses.
    assert.deepEqual(await backgrounds(), ['', ...words[1].split(', ')]);
    assert.ok((await backgrounds()).includes('ez01'));
    assert.equal(await page.$eval('#background', (select) => select.value), '');
    assert.equal(await page.$eval('#pack', (input) => input.checkVisibility() && input.value),
      'quarvel_converted');
    await page.select('#background', 'ez01');
    await page.click('#remastered');
    assert.deepEqual(await backgrounds(), homeworld2);
    assert.equal(await page.$eval('#background', (select) => select.value), 'black');
    await page.close();
  });
});

describe('filled volumes', () => {
  // The page converts on one thread; the command line at --jobs 1 and 8
  // must give its bytes.
  for (const example of ['Duel', 'Triangle', 'Outpost']) {
    test(`${example} filled: the command line's script and picture at --jobs 1 and 8`, async () => {
      const page = await openPage(browser);
      await page.click('#fill');
      await choose(page, 'folder-input', [join(examples, example)]);
      assert.equal(await text(page, '#message'), '');
      const level = onlyLevelFile(join(examples, example));
      const script = await download(page, 'a[download$=".level"]');
      const picture = await download(page, 'a[download$=".svg"]');
      const summary = await listed(page, '#summary li');
      assert.match(summary.at(-1), /^\d+ objects placed$/);
      for (const jobs of ['1', '8']) {
        const expected = convertAlone(level, ['--fill', '--jobs', jobs, ...await pageChoices(page)]);
        assert.equal(expected.status, 0);
        assert.deepEqual(summary, expected.summary);
        assert.ok(script.bytes.equals(expected.script), `--jobs ${jobs}: the script differs`);
        assert.ok(picture.bytes.equals(expected.picture), `--jobs ${jobs}: the picture differs`);
      }
      // Unticked: the script of old.
      await toggle(page, 'fill');
      const plain = await download(page, 'a[download$=".level"]');
      assert.ok(plain.bytes.equals(convertAlone(level, await pageChoices(page)).script));
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('a .dist a volume names and its folder lacks: the command line\'s message', async () => {
    const folder = join(work, 'filled-missing-dist');
    copyFolder(join(examples, 'Duel'), folder);
    rmSync(join(folder, 'AsteroidLong.dist'));
    const page = await openPage(browser);
    await page.click('#fill');
    await choose(page, 'folder-input', [folder]);
    const expected = convertAlone(join(folder, 'Duel.level'), ['--fill']);
    assert.equal(expected.status, 1);
    assert.match(expected.message, /distribution file not found: AsteroidLong\.dist$/);
    assert.equal(await text(page, '#message'), expected.message);
    assert.equal(await page.$('#download-map[href]'), null, 'nothing to download');
    await page.close();
  });

  test('a folder and a pack filled: the zips are --fill --into\'s at --jobs 1 and 8', async (t) => {
    const maps = join(work, 'filled-maps');
    mkdirSync(maps);
    copyFolder(examples, join(maps, 'examples'));
    copyFolder(fixtures, join(maps, 'fixtures'));
    if (existsSync(realMapsDir)) copyFolder(realMapsDir, join(maps, 'hw1'));
    else t.diagnostic(`${realMapsDir} is absent: the batch holds the examples and fixtures only`);
    const page = await openPage(browser);
    await page.click('#fill');
    await choose(page, 'folder-input', [maps]);
    const folderZip = (await download(page, '#download-all')).bytes;
    await toggle(page, 'remastered');
    const packZip = (await download(page, '#download-all')).bytes;
    for (const jobs of ['1', '8']) {
      const into = join(work, `filled-into-${jobs}`);
      runConverter(['--fill', '--jobs', jobs, '--into', into, maps]);
      assertZipIsFolder(folderZip, into);
      const pack = join(work, `filled-pack-${jobs}`);
      runConverter(['--remastered', '--fill', '--jobs', jobs, '--into', pack, maps]);
      assertZipIsFolder(packZip, pack);
    }
    // The one map of a pack, filled.
    await choose(page, 'folder-input', [join(examples, 'Duel')]);
    const alone = join(work, 'filled-pack-alone');
    runConverter(['--remastered', '--fill', join(examples, 'Duel', 'Duel.level'), alone]);
    assertZipIsFolder((await download(page, '#download-map')).bytes, alone);
    assert.deepEqual(page.requests, []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
