// The Web Worker: lists the chosen files in the WebAssembly module by
// their paths, and converts the maps there, so that the page stays
// responsive. The page hands a file over only when a map names it, and the
// module reads it only as the conversion reads it. It follows the glue
// that emscripten writes, which defines createQuarvelCore.
'use strict';

let core = null;
let session = null;
// {path, index} of each level file, in the command line's order; with
// `refused`, the message of one whose name the page refuses.
let levels = [];
let handles = [];  // the chosen files that the page has handed over, by index
let choices = { background: '', music: '', remastered: false, fill: false, pack: '' };
// The page's request being answered: one that comes later ends it.
let run = 0;

function post(message, transfer) {
  self.postMessage({ run, ...message }, transfer || []);
}

function progress(text, fraction) {
  post({ type: 'progress', text, fraction });
}

// A level file chosen by itself is "./NAME" to the module, and NAME to the user.
function shown(path) {
  return path.startsWith('./') ? path.slice(2) : path;
}

// Where a map's result goes, as quarvel-convert --into puts it: below the
// chosen folder, or under its own name for a file chosen by itself.
function resultPath(level) {
  const path = shown(level);
  const slash = path.indexOf('/');
  return slash < 0 ? path : path.slice(slash + 1);
}

// The module aborts, with no message of its own, when the browser gives it
// no more memory; a map too big for the page is the likely cause then.
let aborted = false;

function faultText(error) {
  if (aborted || !(error instanceof Error)) {
    const used = core ? Math.round(core.HEAPU8.length / 1048576) : 0;
    return 'the page ran out of memory at ' + used + ' MB, or the converter failed. ' +
      'quarvel-convert has no such limit.';
  }
  return error.message;
}

// The page hands over the files a batch of maps needs, on request: a File
// is known to the page by its name alone until its size is asked for, and
// that costs a round trip to the browser for each file, so the thousands
// of files in a folder that no map names are never touched.
const waiting = new Map();  // request → {missing, resolve}
let requests = 0;

// Has the page hand over those of the files `indices` that it has not yet;
// false when a later request of the page came first.
function handOver(indices) {
  const missing = [...new Set(indices)].filter((index) => !handles[index]);
  if (missing.length === 0) return Promise.resolve(true);
  const request = ++requests;
  post({ type: 'want', request, indices: missing });
  return new Promise((resolve) => waiting.set(request, { missing, resolve }));
}

function received(message) {
  const wanted = waiting.get(message.request);
  if (!wanted) return;
  waiting.delete(message.request);
  wanted.missing.forEach((index, k) => { handles[index] = message.files[k]; });
  wanted.resolve(true);
}

// The module reads a file as it converts, synchronously, as only a worker
// may. One read of the browser costs far more than its bytes, and many at
// once cost little more than one: so the small files of the next maps are
// read whole beforehand, all at once, and of a larger file the next few MB
// are read at a time, from which the module's reads of 64 KiB are served.
const reader = new FileReaderSync();
const kWhole = 4 << 20;  // the largest file read whole beforehand
const kWholeBudget = 96 << 20;  // what the files read whole may hold at once
const kAhead = 4 << 20;
const none = new Uint8Array(0);
// The small files read whole, index → {size, bytes (null while being
// read)}, for the request being answered: one that comes later gets a new
// one, so that no read of an earlier request lands in it.
let whole = { files: new Map(), size: 0 };
let ahead = { index: -1, start: 0, bytes: none };
let counting = null;  // the progress of the map being converted

async function readWhole(indices) {
  const into = whole;
  const small = [];
  for (const index of new Set(indices)) {
    const file = handles[index];
    if (!file || into.files.has(index) || file.size > kWhole ||
        into.size + file.size > kWholeBudget) continue;
    const entry = { size: file.size, bytes: null };
    into.files.set(index, entry);
    into.size += entry.size;
    small.push([index, file, entry]);
  }
  await Promise.all(small.map(async ([index, file, entry]) => {
    try {
      entry.bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      // Left to the conversion's own read, which fails naming the file.
      into.files.delete(index);
      into.size -= entry.size;
    }
  }));
}

// Lets go of the files of maps that have been converted; one still being
// read is a later batch's.
function forget(indices) {
  for (const index of new Set(indices)) {
    const entry = whole.files.get(index);
    if (!entry || !entry.bytes) continue;
    whole.size -= entry.size;
    whole.files.delete(index);
  }
}

// What the module reads the chosen files through.
const source = {
  // Of a file not handed over yet, the look-up of a name uses only that it
  // is there; its size is known once the page hands it over.
  size: (index) => (handles[index] ? handles[index].size : 0),
  read(index, offset, view) {
    const file = handles[index];
    if (!file) return -1;  // never read as empty: the map fails, naming it
    if (offset >= file.size) return 0;
    let bytes;
    try {
      const entry = whole.files.get(index);
      if (entry && entry.bytes) {
        bytes = entry.bytes.subarray(offset, offset + view.length);
      } else {
        if (ahead.index !== index || offset < ahead.start ||
            offset >= ahead.start + ahead.bytes.length) {
          const end = Math.min(file.size, offset + Math.max(view.length, kAhead));
          ahead = { index, start: offset,
                    bytes: new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, end))) };
        }
        bytes = ahead.bytes.subarray(offset - ahead.start, offset - ahead.start + view.length);
      }
    } catch (error) {
      // Changed or removed since it was chosen, or unreadable.
      ahead = { index: -1, start: 0, bytes: none };
      return -1;
    }
    if (bytes.length === 0) return -1;  // shorter than when it was chosen
    view.set(bytes);
    if (counting) counting.add(bytes.length);
    return bytes.length;
  },
};

// Reports the share of `total` bytes read, every MB.
function counter(total, report) {
  return {
    read: 0,
    reported: 0,
    add(bytes) {
      this.read += bytes;
      if (this.read - this.reported < 1 << 20) return;
      this.reported = this.read;
      report(Math.min(this.read / Math.max(1, total), 1));
    },
  };
}

// Maps made ready together, and batches made ready while one converts: the
// page hands over the files of the next while the worker converts.
const kBatch = 64;
const kBatchesAhead = 3;

// Makes the maps `batch` ready to convert: the page hands over their level
// files, then the files those name, and the small ones are read. Each
// map's named files, or null when a later request of the page came first.
async function prepare(batch, myRun) {
  const levelFiles = batch.filter((level) => !level.refused).map((level) => level.index);
  if (!await handOver(levelFiles)) return null;
  await readWhole(levelFiles);
  if (myRun !== run) return null;
  const named = batch.map((level) => (level.refused ? [] : session.namedFiles(level.path)));
  if (!await handOver(named.flat())) return null;
  await readWhole(named.flat());
  if (myRun !== run) return null;
  if (!choices.fill) return named;
  // Filled, a map reads the .dist files its volumes name too: known only
  // once its sphere files are at hand.
  const dists = batch.map((level) => session.namedDists(level.path));
  if (!await handOver(dists.flat())) return null;
  await readWhole(dists.flat());
  return myRun === run ? named.map((files, k) => [...files, ...dists[k]]) : null;
}

function convertOne(level, named, withPicture, onProgress) {
  const total = [...new Set([level.index, ...named])]
    .reduce((sum, index) => sum + handles[index].size, 0);
  counting = counter(total, onProgress);
  let result;
  try {
    result = session.convert(level.path, withPicture);
  } finally {
    counting = null;
  }
  if (result.message === undefined) {
    const exported = session.exportScript(choices.background, choices.music);
    if (exported.message !== undefined) result.message = exported.message;
    else result.script = exported.script;
  }
  return result;
}

// The pack's paths and .levels text under the chosen name, in Remastered
// mode; nothing otherwise.
function pack() {
  return choices.remastered ? session.pack(choices.pack) : undefined;
}

// The lobby picture of the map just converted, in Remastered mode: its
// path in the pack and its bytes, which `transfer` takes.
function lobbyPicture(transfer) {
  if (!choices.remastered) return undefined;
  const thumbnail = session.thumbnail(choices.pack);
  if (thumbnail.bytes === undefined) return undefined;
  transfer.push(thumbnail.bytes.buffer);
  return thumbnail;
}

async function convertSingle(myRun) {
  session.newRun(choices.remastered, choices.fill);
  const level = levels[0];
  if (level.refused) {
    post({ type: 'single', level: shown(level.path), summary: [], warnings: [],
           message: level.refused });
    return;
  }
  const converting = 'Converting ' + shown(level.path) + '…';
  progress(converting, 0);
  const named = await prepare([level], myRun);
  if (!named) return;
  const result = convertOne(level, named[0], true, (part) =>
    progress(converting, Math.min(part, 0.99)));
  forget([level.index, ...named[0]]);
  const transfer = [];
  if (result.script) transfer.push(result.script.buffer);
  let picture = null;
  let thumbnail;
  if (result.message === undefined) {
    picture = session.picture();
    transfer.push(picture.buffer);
    thumbnail = lobbyPicture(transfer);
  }
  post({ type: 'single', level: shown(level.path), summary: result.summary,
         warnings: result.warnings, message: result.message, script: result.script, picture,
         thumbnail, pack: pack() }, transfer);
}

async function convertMany(myRun) {
  session.newRun(choices.remastered, choices.fill);  // one sequence and pack for the run, as the command line has
  const taken = new Set();
  const batches = [];
  for (let first = 0; first < levels.length; first += kBatch) {
    batches.push(levels.slice(first, first + kBatch));
  }
  const ready = batches.slice(0, kBatchesAhead).map((batch) => prepare(batch, myRun));
  for (let b = 0; b < batches.length; b++) {
    const batch = batches[b];
    const first = b * kBatch;
    progress('Map ' + (first + 1) + ' of ' + levels.length + ': ' + shown(batch[0].path),
             first / levels.length);
    const named = await ready[b];
    if (!named) return;
    if (b + kBatchesAhead < batches.length) ready.push(prepare(batches[b + kBatchesAhead], myRun));
    batch.forEach((level, j) => {
      const k = first + j;
      const at = 'Map ' + (k + 1) + ' of ' + levels.length + ': ' + shown(level.path);
      progress(at, k / levels.length);
      const output = resultPath(level.path);
      let row;
      if (level.refused) {
        row = { summary: [], warnings: [], message: level.refused };
      } else if (!choices.remastered && taken.has(output)) {
        // A pack's scripts are named by the pack, each its own.
        row = { summary: [], warnings: [],
                message: shown(level.path) +
                  ': the result would overwrite the result of an earlier map: ' + output };
      } else {
        row = convertOne(level, named[j], false, (part) =>
          progress(at, (k + Math.min(part, 0.99)) / levels.length));
        if (row.message === undefined) taken.add(output);
      }
      const transfer = row.script ? [row.script.buffer] : [];
      const thumbnail = row.script ? lobbyPicture(transfer) : undefined;
      // A Homeworld 2 script among the maps is an earlier result: skipped,
      // and counted apart, as --into skips it.
      post({ type: 'row', level: shown(level.path), output, summary: row.summary,
             warnings: row.warnings, message: row.skipped ? undefined : row.message,
             skipped: row.skipped, script: row.script, thumbnail }, transfer);
    });
    forget([...batch.map((level) => level.index), ...named.flat()]);
  }
  post({ type: 'many-done', count: levels.length, pack: pack() });
}

function convert(myRun) {
  return levels.length === 1 ? convertSingle(myRun) : convertMany(myRun);
}

// Only the paths here: the page hands a file over when a map names it.
function load(paths, myRun) {
  session.clear();
  handles = [];
  ahead = { index: -1, start: 0, bytes: none };
  for (let k = 0; k < paths.length; k++) session.addFile(paths[k], k);
  levels = session.levelFiles();
  post({ type: 'levels', levels: levels.map((level) => shown(level.path)) });
  return levels.length > 0 ? convert(myRun) : undefined;
}

async function answer(message, myRun) {
  if (message.type === 'load') {
    await load(message.paths, myRun);
  } else if (message.type === 'convert') {
    // Another edition: the players and their lines differ, so the maps
    // are converted again from the files already listed.
    if (levels.length > 0) await convert(myRun);
    else post({ type: 'levels', levels: [] });
  } else if (message.type === 'choices' && levels.length === 1) {
    // The map stays converted: only its closing lines and its pack change.
    const exported = session.exportScript(choices.background, choices.music);
    post({ type: 'script', message: exported.message, script: exported.script, pack: pack() },
         exported.script ? [exported.script.buffer] : []);
  } else if (message.type === 'choices' && levels.length > 1) {
    await convertMany(myRun);
  }
}

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'files') {
    received(message);
    return;
  }
  // A new request: what an earlier one still waits for is not coming.
  run = message.run;
  for (const wanted of waiting.values()) wanted.resolve(false);
  waiting.clear();
  whole = { files: new Map(), size: 0 };
  choices = { background: message.background, music: message.music,
              remastered: message.remastered, fill: message.fill, pack: message.pack };
  answer(message, run).catch((error) => {
    // Out of memory, or a fault of the module itself: the module may be
    // broken now, so the page starts a new worker for the next map.
    post({ type: 'crashed', message: faultText(error) });
  });
};

// The worker needs no network. Without fetch, emscripten's glue decodes
// the inlined WebAssembly itself instead of fetching its data: URL.
self.fetch = undefined;

createQuarvelCore({ onAbort: () => { aborted = true; } }).then((module) => {
  core = module;
  session = new core.Session(source);
  const list = core.choices();
  post({ type: 'ready', backgrounds: list.backgrounds,
         remasteredBackgrounds: list.remasteredBackgrounds, music: list.music,
         background: list.background, musicTrack: list.musicTrack, pack: list.pack });
}, (error) => {
  post({ type: 'crashed', message: faultText(error) });
});
