// The Web Worker: holds the chosen files in the WebAssembly module's memory
// and converts them there, so that the page stays responsive. It follows
// the glue that emscripten writes, which defines createQuarvelCore.
'use strict';

let core = null;
let session = null;
let levels = [];
let choices = { background: '', music: '', remastered: false, pack: '' };

function post(message, transfer) {
  self.postMessage(message, transfer || []);
}

function progress(text, fraction) {
  post({ type: 'progress', text, fraction });
}

// Where a map's result goes, as quarvel-convert --into puts it: below the
// chosen folder, or under its own name for a file chosen by itself.
function resultPath(level) {
  const slash = level.indexOf('/');
  return slash < 0 ? level : level.slice(slash + 1);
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

function convertOne(level, withPicture, onResources) {
  const lines = Math.max(1, session.linesNear(level));
  const result = session.convert(level, withPicture, (heard) => onResources(heard / lines));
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

function convertSingle() {
  session.newRun(choices.remastered);
  const level = levels[0];
  const result = convertOne(level, true, (part) =>
    progress('Converting ' + level + '…', Math.min(part, 0.99)));
  const transfer = [];
  if (result.script) transfer.push(result.script.buffer);
  let picture = null;
  if (result.message === undefined) {
    picture = session.picture();
    transfer.push(picture.buffer);
  }
  post({ type: 'single', level, summary: result.summary, warnings: result.warnings,
         message: result.message, script: result.script, picture, pack: pack() }, transfer);
}

function convertMany() {
  session.newRun(choices.remastered);  // one sequence and pack for the run, as the command line has
  const taken = new Set();
  for (let k = 0; k < levels.length; k++) {
    const level = levels[k];
    const at = 'Map ' + (k + 1) + ' of ' + levels.length + ': ' + level;
    progress(at, k / levels.length);
    const output = resultPath(level);
    let row;
    // A pack's scripts are named by the pack, each its own.
    if (!choices.remastered && taken.has(output)) {
      row = { summary: [], warnings: [],
              message: level + ': the result would overwrite the result of an earlier map: ' + output };
    } else {
      row = convertOne(level, false, (part) =>
        progress(at, (k + Math.min(part, 0.99)) / levels.length));
      if (row.message === undefined) taken.add(output);
    }
    post({ type: 'row', level, output, summary: row.summary, warnings: row.warnings,
           message: row.message, script: row.script },
         row.script ? [row.script.buffer] : []);
  }
  post({ type: 'many-done', count: levels.length, pack: pack() });
}

function convert() {
  if (levels.length === 1) convertSingle();
  else convertMany();
}

function load(files) {
  session.clear();
  levels = [];  // none until these files are read: a file that fails leaves no map behind
  const reader = new FileReaderSync();
  for (let k = 0; k < files.length; k++) {
    if (k % 16 === 0) progress('Reading file ' + (k + 1) + ' of ' + files.length + '…', k / files.length);
    let bytes;
    try {
      bytes = new Uint8Array(reader.readAsArrayBuffer(files[k].file));
    } catch (error) {
      // A browser reads no file past its own limit, 2 GB in some.
      post({ type: 'failed', message: files[k].path + ': cannot be read here (' +
        Math.round(files[k].file.size / 1048576) + ' MB): ' + error.message });
      return;
    }
    // The room is a view of the module's memory: filled before anything
    // else can grow that memory and move it.
    session.addFile(files[k].path, bytes.length).set(bytes);
  }
  levels = session.levelFiles();
  post({ type: 'levels', levels });
  if (levels.length > 0) convert();
}

self.onmessage = (event) => {
  const message = event.data;
  try {
    choices = { background: message.background, music: message.music,
                remastered: message.remastered, pack: message.pack };
    if (message.type === 'load') {
      load(message.files);
    } else if (message.type === 'convert') {
      // Another edition: the players and their lines differ, so the maps
      // are converted again from the files already read.
      if (levels.length > 0) convert();
      else post({ type: 'levels', levels });
    } else if (message.type === 'choices' && levels.length === 1) {
      // The map stays converted: only its closing lines and its pack change.
      const exported = session.exportScript(choices.background, choices.music);
      post({ type: 'script', message: exported.message, script: exported.script, pack: pack() },
           exported.script ? [exported.script.buffer] : []);
    } else if (message.type === 'choices' && levels.length > 1) {
      convertMany();
    }
  } catch (error) {
    // Out of memory, or a fault of the module itself: the module may be
    // broken now, so the page starts a new worker for the next map.
    post({ type: 'crashed', message: faultText(error) });
  }
};

// The worker needs no network. Without fetch, emscripten's glue decodes
// the inlined WebAssembly itself instead of fetching its data: URL.
self.fetch = undefined;

createQuarvelCore({ onAbort: () => { aborted = true; } }).then((module) => {
  core = module;
  session = new core.Session();
  const list = core.choices();
  post({ type: 'ready', backgrounds: list.backgrounds,
         remasteredBackgrounds: list.remasteredBackgrounds, music: list.music,
         background: list.background, musicTrack: list.musicTrack, pack: list.pack });
}, (error) => {
  post({ type: 'crashed', message: faultText(error) });
});
