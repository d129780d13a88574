// The page: takes the chosen files, hands them to the worker, and shows
// what comes back. Every text from a map reaches the page as textContent.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const background = $('background');
  const music = $('music');
  const remastered = $('remastered');
  const fillVolumes = $('fill');
  const packName = $('pack');
  const packError = $('pack-error');
  const status = $('status');
  const bar = $('progress');
  const message = $('message');
  const warnings = $('warnings');
  const single = $('single');
  const many = $('many');
  const rows = $('maps').tBodies[0];
  const downloadMap = $('download-map');
  const downloadPicture = $('download-picture');
  const downloadAll = $('download-all');
  const picture = $('picture');
  const figure = $('figure');
  const counts = $('counts');
  const failuresOnly = $('failures-only');
  const table = $('maps');
  const caption = table.caption;
  const columns = Array.from(table.tHead.rows[0].cells).slice(1).map((cell) => cell.textContent);

  let worker = null;
  let workerUrl = null;
  let ready = false;
  let pending = null;  // files chosen before the worker was ready
  let lastFiles = null;  // {path, file} of each chosen file, as the worker numbers them
  // The last request to the worker: what it sends for an earlier one is
  // of files or choices that have been replaced.
  let run = 0;
  let singleLevel = '';
  let singleConverted = false;  // the one map converted, whatever its script's fate
  let results = [];  // [path in the zip, bytes] of the maps that converted
  let mapsFound = 0;  // the level files among the chosen files
  let tally = { shown: 0, failed: 0, skipped: 0 };  // the rows of the folder being converted
  let busy = false;
  let changedWhileBusy = false;
  let againWhileBusy = false;
  // Each edition's backgrounds, as the worker gives them.
  let backgroundLists = { homeworld2: [], remastered: [] };
  let defaultBackground = '';
  let musicList = [];
  let defaultMusic = '';
  // Whether the lists hold the map's own choice: they do in Remastered mode.
  let ownSelected = false;
  const ownChoice = "the map's own";
  let singleThumbnail = null;  // the one map's lobby picture, in Remastered mode
  // In Remastered mode the pack's zip, made as the maps come: each map's
  // lobby picture is too large to keep until the last, so it goes in at once.
  let packZip = null;
  const urls = new Set();

  function url(bytes, type) {
    const made = URL.createObjectURL(new Blob([bytes], { type }));
    urls.add(made);
    return made;
  }

  function forget(link) {
    const old = link.getAttribute('href');
    if (old && urls.has(old)) {
      URL.revokeObjectURL(old);
      urls.delete(old);
    }
    link.removeAttribute('href');
    link.removeAttribute('download');
    link.setAttribute('aria-disabled', 'true');
  }

  function offer(link, bytes, type, name) {
    forget(link);
    link.href = url(bytes, type);
    link.download = name;
    link.removeAttribute('aria-disabled');
  }

  function setStatus(text, fraction) {
    status.textContent = text;
    if (fraction === undefined) {
      bar.hidden = true;
    } else {
      bar.hidden = false;
      bar.value = fraction;
    }
  }

  function baseName(path) {
    return path.slice(path.lastIndexOf('/') + 1);
  }

  function stem(path) {
    const name = baseName(path);
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) : name;
  }

  function listInto(list, lines) {
    list.replaceChildren();
    for (const line of lines) {
      const item = document.createElement('li');
      item.textContent = line;
      list.append(item);
    }
  }

  // Where a downloaded map or pack goes, as the README's "Playing the
  // converted maps" says, for the edition chosen.
  function where() {
    const text = remastered.checked
      ? 'Unzip it anywhere and start Homeworld Remastered with -moddatapath and the folder ' +
        'that holds LevelData, or copy its LevelData folder into the game\'s Data folder.'
      : 'Put each .level file into Homeworld 2\'s Data\\LevelData\\Multiplayer\\DeathMatch\\ ' +
        'folder (make the folders when they are missing).';
    for (const line of document.querySelectorAll('.where')) line.textContent = text;
  }

  // The pack's name refused, beside its field; nothing when `text` is empty.
  function packRefused(text) {
    packError.textContent = text;
    if (text) packName.setAttribute('aria-invalid', 'true');
    else packName.removeAttribute('aria-invalid');
  }

  // "2 Homeworld 2 scripts skipped, ", as quarvel-convert --into counts
  // them apart; nothing when there are none.
  function skippedText(count) {
    return count === 0 ? ''
      : count + ' Homeworld 2 ' + (count === 1 ? 'script' : 'scripts') + ' skipped, ';
  }

  function showCounts() {
    const converted = tally.shown - tally.failed - tally.skipped;
    counts.textContent = (tally.shown < mapsFound ? tally.shown + ' of ' : '') + mapsFound +
      ' maps: ' + converted + ' converted, ' + skippedText(tally.skipped) + tally.failed +
      ' failed';
  }

  function showFilter() {
    table.classList.toggle('failures-only', failuresOnly.checked);
    caption.textContent = failuresOnly.checked
      ? 'The maps that failed, in the order they were converted'
      : 'The maps found, in the order they were converted';
  }

  function clearResult() {
    message.textContent = '';
    packRefused('');
    listInto(warnings, []);
    listInto($('summary'), []);
    rows.replaceChildren();
    results = [];
    packZip = null;
    singleThumbnail = null;
    tally = { shown: 0, failed: 0, skipped: 0 };
    counts.textContent = '';
    singleConverted = false;
    forget(downloadMap);
    forget(downloadPicture);
    forget(downloadAll);
    if (picture.src && urls.has(picture.src)) {
      URL.revokeObjectURL(picture.src);
      urls.delete(picture.src);
    }
    picture.removeAttribute('src');
    picture.alt = '';
    figure.hidden = true;
    for (const line of document.querySelectorAll('.where')) line.hidden = true;
    single.hidden = true;
    many.hidden = true;
  }

  // The leading number of a summary line, "5 Asteroids found".
  function countOf(summary, k) {
    return summary[k] === undefined ? '' : summary[k].split(' ')[0];
  }

  // `path` as text that may break after each "/", so that a long path
  // wraps between its folders rather than inside a name.
  function breakable(element, path) {
    path.split(/(?<=\/)/).forEach((part, k) => {
      if (k > 0) element.append(document.createElement('wbr'));
      element.append(part);
    });
  }

  function addRow(data) {
    const row = document.createElement('tr');
    row.className = data.skipped !== undefined ? 'skipped'
      : data.message === undefined ? 'converted' : 'failed';
    row.setAttribute('role', 'row');
    const name = document.createElement('th');
    name.scope = 'row';
    name.setAttribute('role', 'rowheader');
    breakable(name, data.level);
    row.append(name);
    if (data.skipped !== undefined) {
      const cell = document.createElement('td');
      cell.colSpan = 4;
      cell.className = 'skipped';
      cell.setAttribute('role', 'cell');
      cell.textContent = data.skipped;
      row.append(cell);
    } else if (data.message !== undefined) {
      const cell = document.createElement('td');
      cell.colSpan = 4;
      cell.className = 'failure';
      cell.setAttribute('role', 'cell');
      // The row names the map's folder: its failure names the file from there.
      const folder = data.level.slice(0, data.level.lastIndexOf('/') + 1);
      breakable(cell, folder && data.message.startsWith(folder)
        ? data.message.slice(folder.length) : data.message);
      row.append(cell);
    } else {
      for (let k = 0; k < 4; k++) {
        const cell = document.createElement('td');
        cell.className = 'number';
        cell.setAttribute('role', 'cell');
        cell.textContent = countOf(data.summary, k);
        // Its column's name, shown beside it where the page is too narrow
        // for the columns.
        cell.dataset.column = columns[k];
        row.append(cell);
      }
    }
    rows.append(row);
  }

  // `files` as [path, bytes] in one zip.
  function zip(files) {
    const entries = {};
    for (const [path, bytes] of files) entries[path] = [bytes, { level: 6 }];
    // The archive's times are the conversion's, fixed, so that the same maps
    // give the same zip.
    return fflate.zipSync(entries, { mtime: new Date(1980, 0, 1) });
  }

  // A zip made as its files come, of compressed parts only.
  function startPackZip() {
    const made = { chunks: [], failed: null };
    made.zip = new fflate.Zip((error, bytes) => {
      if (error) made.failed = error;
      else made.chunks.push(bytes);
    });
    return made;
  }

  function addToZip(made, path, bytes) {
    const entry = new fflate.ZipDeflate(path, { level: 6 });
    entry.mtime = new Date(1980, 0, 1);  // fixed, as zip() has it
    made.zip.add(entry);
    entry.push(bytes, true);
  }

  // What the worker is told besides the files: the choices as they stand.
  function choices() {
    return { background: background.value, music: music.value, remastered: remastered.checked,
             fill: fillVolumes.checked, pack: packName.value };
  }

  // The one map's script: as it is, or in Remastered mode a zip of a pack
  // of that map alone, or nothing when the pack's name is refused.
  function offerScript(script, pack) {
    if (pack === undefined) {
      offer(downloadMap, script, 'application/octet-stream', baseName(singleLevel));
    } else if (pack.message !== undefined) {
      packRefused(pack.message);
      forget(downloadMap);
    } else {
      packRefused('');
      const files = [[pack.levelsFile, pack.aloneLevels], [pack.aloneScript, script]];
      if (singleThumbnail) files.push([pack.aloneThumbnail, singleThumbnail]);
      // Named after the map, as its script and picture are.
      offer(downloadMap, zip(files), 'application/zip', stem(singleLevel) + '.zip');
    }
  }

  // Every converted map's script: at its path in the folder, or in
  // Remastered mode at its path in the pack beside the pack's .levels file.
  function offerAll(pack) {
    if (results.length === 0) return;
    if (pack === undefined) {
      offer(downloadAll, zip(results), 'application/zip', 'converted-maps.zip');
    } else if (pack.message !== undefined) {
      packRefused(pack.message);
      return;
    } else {
      packRefused('');
      const files = results.map(([, bytes], k) => [pack.scripts[k], bytes]);
      files.unshift([pack.levelsFile, pack.levels]);
      const made = packZip || startPackZip();
      packZip = null;
      for (const [path, bytes] of files) addToZip(made, path, bytes);
      made.zip.end();
      offer(downloadAll, new Blob(made.chunks), 'application/zip', packName.value + '.zip');
    }
    many.querySelector('.where').hidden = false;
  }

  // The worker has answered the last request in full.
  function done() {
    busy = false;
    document.body.dataset.state = 'idle';
    if (againWhileBusy) {
      againWhileBusy = false;
      changedWhileBusy = false;
      convertAgain();
    } else if (changedWhileBusy) {
      changedWhileBusy = false;
      choicesChanged();
    }
  }

  function ask(message) {
    worker.postMessage({ ...message, run: ++run, ...choices() });
  }

  function onMessage(event) {
    const data = event.data;
    if (data.type !== 'ready' && data.type !== 'crashed' && data.run !== run) return;
    switch (data.type) {
      case 'want':
        // Each file only when a map names it: the browser finds out even
        // the size of a chosen file only when it is asked.
        worker.postMessage({ type: 'files', request: data.request,
                             files: data.indices.map((index) => lastFiles[index].file) });
        break;
      case 'ready': {
        ready = true;
        URL.revokeObjectURL(workerUrl);
        backgroundLists = { homeworld2: data.backgrounds, remastered: data.remasteredBackgrounds };
        defaultBackground = data.background;
        musicList = data.music;
        defaultMusic = data.musicTrack;
        fillChoices();
        if (packName.value === '') packName.value = data.pack;
        if (pending) {
          const files = pending;
          pending = null;
          start(files);
        } else {
          setStatus('Choose a map to begin.');
        }
        break;
      }
      case 'progress':
        setStatus(data.text, data.fraction);
        break;
      case 'levels':
        mapsFound = data.levels.length;
        if (data.levels.length === 0) {
          setStatus('No map found.');
          message.textContent = 'No level file (.level) among the chosen files.';
          done();
        }
        break;
      case 'single': {
        singleLevel = data.level;
        single.hidden = false;
        listInto($('summary'), data.summary);
        listInto(warnings, data.warnings);
        if (data.message !== undefined) {
          message.textContent = data.message;
          setStatus('The map could not be converted.');
          done();
          break;
        }
        singleConverted = true;
        singleThumbnail = data.thumbnail ? data.thumbnail.bytes : null;
        figure.hidden = false;
        single.querySelector('.where').hidden = false;
        offerScript(data.script, data.pack);
        offer(downloadPicture, data.picture, 'image/svg+xml', stem(data.level) + '.svg');
        // An image, never markup in the page: an SVG shown this way runs nothing.
        picture.src = url(data.picture, 'image/svg+xml');
        picture.alt = 'The converted map ' + stem(data.level) + ' from above and from the side';
        setStatus('Converted ' + data.level + '.');
        done();
        break;
      }
      case 'script':
        if (data.message !== undefined) {
          message.textContent = data.message;
          forget(downloadMap);
        } else {
          message.textContent = '';
          offerScript(data.script, data.pack);
        }
        setStatus('Converted ' + singleLevel + '.');
        done();
        break;
      case 'row':
        many.hidden = false;
        addRow(data);
        tally.shown++;
        if (data.skipped !== undefined) tally.skipped++;
        else if (data.message === undefined) {
          results.push([data.output, data.script]);
          if (data.thumbnail) addToZip(packZip || (packZip = startPackZip()), data.thumbnail.path, data.thumbnail.bytes);
        }
        else tally.failed++;
        showCounts();
        break;
      case 'many-done': {
        const failed = tally.failed;
        const skipped = skippedText(tally.skipped);
        setStatus(data.count + ' maps: ' + results.length + ' converted' +
                  (skipped ? ', ' + skipped.slice(0, -2) : '') +
                  (failed > 0 ? ', ' + failed + ' failed.' : '.'));
        if (failed > 0) message.textContent = failed + ' of ' + data.count + ' maps could not be converted; the table says why.';
        // A folder of earlier results alone holds no map: likely the wrong one.
        else if (results.length === 0 && tally.skipped > 0) message.textContent = 'No Homeworld map among the chosen files, only Homeworld 2 level scripts.';
        offerAll(data.pack);
        done();
        break;
      }
      case 'crashed':
        setStatus('Stopped.');
        if (!ready) {
          // The module itself did not start: another worker would not either.
          message.textContent = 'This browser cannot run the converter: ' + data.message;
          break;
        }
        message.textContent = 'The conversion stopped: ' + data.message;
        startWorker();
        done();
        break;
    }
  }

  // `entries` into `select`, `chosen` selected; first, with `own`, the
  // choice of the map's own (an empty value), which the Remastered edition has.
  function fill(select, entries, chosen, own = false) {
    select.replaceChildren();
    for (const entry of own ? ['', ...entries] : entries) {
      const option = document.createElement('option');
      option.value = entry;
      option.textContent = entry === '' ? ownChoice : entry;
      option.selected = entry === chosen;
      select.append(option);
    }
  }

  // The backgrounds and tracks of the chosen edition, the chosen ones kept
  // where the edition has them. Going to the Remastered edition selects the
  // map's own, as the command line takes it when none is given.
  function fillChoices() {
    const list = remastered.checked ? backgroundLists.remastered : backgroundLists.homeworld2;
    const own = remastered.checked;
    const keep = (select, entries, fallback) => {
      if (own && (!ownSelected || select.value === '')) return '';
      return entries.includes(select.value) ? select.value : fallback;
    };
    fill(background, list, keep(background, list, defaultBackground), own);
    fill(music, musicList, keep(music, musicList, defaultMusic), own);
    ownSelected = own;
  }

  function startWorker() {
    if (worker) worker.terminate();
    ready = false;
    const source = $('worker-source').textContent;
    // Revoked once the worker runs: some browsers read it after the constructor.
    workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    worker = new Worker(workerUrl);
    worker.onmessage = onMessage;
    worker.onerror = (event) => {
      message.textContent = 'The conversion stopped: ' + (event.message || 'the worker failed');
      setStatus('Stopped.');
      done();
    };
  }

  function start(files) {
    clearResult();
    lastFiles = files;
    if (files.length === 0) {
      message.textContent = 'No files were chosen.';
      return;
    }
    if (!ready) {
      pending = files;
      setStatus('Starting…', 0);
      return;
    }
    setStatus('Looking for maps among ' + files.length + ' files…', 0);
    busy = true;
    document.body.dataset.state = 'busy';
    ask({ type: 'load', paths: files.map((file) => file.path) });
  }

  function choicesChanged() {
    if (!ready || !lastFiles) return;
    if (busy) {
      changedWhileBusy = true;
      return;
    }
    if (!many.hidden) {
      clearResult();
      many.hidden = false;
    } else if (single.hidden || !singleConverted) {
      return;
    } else {
      // The script offered was made with the old choices.
      forget(downloadMap);
    }
    busy = true;
    document.body.dataset.state = 'busy';
    ask({ type: 'choices' });
  }

  // The other edition: the pack's name shows or goes, the backgrounds
  // follow, and the maps shown are converted again for it.
  function editionChanged() {
    for (const element of document.querySelectorAll('.pack')) element.hidden = !remastered.checked;
    if (!remastered.checked) packRefused('');  // no pack to name
    where();
    fillChoices();
    convertAgain();
  }

  // The maps shown converted again, for another edition or with their
  // volumes filled or not: their lines differ.
  function convertAgain() {
    if (!ready || !lastFiles) return;
    if (busy) {
      againWhileBusy = true;
      return;
    }
    if (single.hidden && many.hidden) return;  // nothing was converted: nothing to redo
    const wasMany = !many.hidden;
    clearResult();
    many.hidden = !wasMany;
    busy = true;
    document.body.dataset.state = 'busy';
    setStatus('Converting again…', 0);
    ask({ type: 'convert' });
  }

  // A file chosen by itself has no folder the page can know.
  function chosen(file, path) {
    return { path: path || './' + file.name, file };
  }

  $('folder-input').addEventListener('change', (event) => {
    const files = Array.from(event.target.files, (file) => chosen(file, file.webkitRelativePath));
    event.target.value = '';
    start(files);
  });
  $('files-input').addEventListener('change', (event) => {
    const files = Array.from(event.target.files, (file) => chosen(file));
    event.target.value = '';
    start(files);
  });

  // Every file below a dropped folder, with its path from the folder.
  function readEntry(entry, out) {
    if (entry.isFile) {
      return new Promise((resolve, reject) => entry.file((file) => {
        const path = entry.fullPath.replace(/^\//, '');
        out.push(chosen(file, path.includes('/') ? path : ''));
        resolve();
      }, reject));
    }
    const reader = entry.createReader();
    return new Promise((resolve, reject) => {
      const more = () => reader.readEntries((batch) => {
        if (batch.length === 0) return resolve();
        Promise.all(batch.map((child) => readEntry(child, out))).then(more, reject);
      }, reject);
      more();
    });
  }

  const zone = $('drop-zone');
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('over');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('over'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('over');
    // Taken now: the drop's data is gone once this handler returns.
    const flat = Array.from(event.dataTransfer.files, (file) => chosen(file));
    const entries = Array.from(event.dataTransfer.items || [])
      .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null))
      .filter((entry) => entry);
    if (entries.length === 0) {
      start(flat);
      return;
    }
    const out = [];
    Promise.all(entries.map((entry) => readEntry(entry, out))).then(
      () => start(out),
      (error) => {
        // Files alone need no folder reading: the plain list has them all.
        if (entries.every((entry) => entry.isFile)) {
          start(flat);
        } else {
          message.textContent = 'The dropped folder could not be read: ' + error.message;
        }
      });
  });
  // A file dropped beside the zone must not make the browser leave the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());

  background.addEventListener('change', choicesChanged);
  music.addEventListener('change', choicesChanged);
  remastered.addEventListener('change', editionChanged);
  fillVolumes.addEventListener('change', convertAgain);
  packName.addEventListener('change', choicesChanged);
  failuresOnly.addEventListener('change', showFilter);
  where();
  showFilter();
  forget(downloadMap);
  forget(downloadPicture);
  forget(downloadAll);
  setStatus('Starting…');
  startWorker();
})();
