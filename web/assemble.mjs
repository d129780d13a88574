// Puts the page together as one file: the styles, the worker (emscripten's
// glue with the WebAssembly inlined, then worker.js), fflate and page.js,
// each inlined into quarvel.html.
//
// Usage: node web/assemble.mjs CORE_JS VERSION OUTPUT_HTML
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [coreFile, version, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node web/assemble.mjs CORE_JS VERSION OUTPUT_HTML');
  process.exit(2);
}
const read = (file) => readFileSync(file, 'utf8');
const page = (name) => read(join(here, 'page', name));
// fflate's own build for a page, which defines the global fflate.
const fflate = read(join(here, 'node_modules', 'fflate', 'umd', 'index.js'));

// Inside a script element the HTML parser ends the script at "</script"
// and changes state at "<!--"; neither may stand in what is inlined.
function inlined(name, text) {
  if (/<\/script|<!--/i.test(text)) {
    console.error(`assemble: ${name} holds "</script" or "<!--" and cannot be inlined`);
    process.exit(1);
  }
  return text;
}

const parts = {
  '/*@STYLE@*/': page('style.css'),
  '/*@WORKER@*/': inlined(coreFile, read(coreFile) + '\n' + page('worker.js')),
  '/*@FFLATE@*/': inlined('fflate', fflate),
  '/*@PAGE@*/': inlined('page.js', page('page.js')),
};
let html = page('quarvel.html').replaceAll('@VERSION@', version);
for (const [mark, text] of Object.entries(parts)) {
  if (!html.includes(mark)) {
    console.error(`assemble: quarvel.html has no ${mark}`);
    process.exit(1);
  }
  // A function, so that "$&" and the like in the text stay as they are.
  html = html.replace(mark, () => text);
}
mkdirSync(dirname(output), { recursive: true });
writeFileSync(output, html);
