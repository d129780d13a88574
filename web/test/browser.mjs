// What the page's tests share: Debian's chromium driven headless by
// puppeteer-core over the built page opened from disk, downloads caught in
// a folder, every request the page makes recorded, and the command line
// whose results the page must equal.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const buildDir = resolve(sourceDir, process.env.QUARVEL_BUILD_DIR || 'build');
export const realMapsDir = resolve(sourceDir, '..', 'shared', 'realmaps', 'hw1');
export const converter = join(buildDir, 'bin', 'quarvel-convert');

function version() {
  const cache = readFileSync(join(buildDir, 'CMakeCache.txt'), 'utf8');
  return /^CMAKE_PROJECT_VERSION:STATIC=(.*)$/m.exec(cache)[1];
}

export const pageFile = process.env.QUARVEL_PAGE ||
  join(sourceDir, 'dist', `quarvel-${version()}-web`, 'quarvel.html');

function findChromium() {
  if (process.env.QUARVEL_CHROMIUM) return process.env.QUARVEL_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(folder, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error('chromium is not on PATH (scripts/setup.sh with QUARVEL_SETUP_WEB=1 installs it)');
}

export function scratch(name) {
  return mkdtempSync(join(tmpdir(), `quarvel-${name}-`));
}

export async function launch() {
  const profile = scratch('profile');
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-dev-shm-usage',
    '--disable-component-update', '--disable-sync', '--disable-quic'];
  // Chromium's sandbox refuses to start as root; CI runs as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
  });
  // Where the browser saves what its pages download: one folder for all,
  // as the setting is the browser's.
  browser.downloads = scratch('downloads');
  browser.cdp = await browser.target().createCDPSession();
  await browser.cdp.send('Browser.setDownloadBehavior',
    { behavior: 'allowAndName', downloadPath: browser.downloads, eventsEnabled: true });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
    rmSync(browser.downloads, { recursive: true, force: true });
  };
  return browser;
}

// The page, loaded and ready, with every request it makes besides its own
// file in `page.requests`, each refused.
// With `keepPolicy` the page's own Content-Security-Policy stays in force.
export async function openPage(browser, viewport = { width: 1280, height: 800 },
  { keepPolicy = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const own = pathToFileURL(pageFile).href;
  page.requests = [];
  // Past the page's own policy, so that whatever its code tries shows here.
  if (!keepPolicy) await page.setBypassCSP(true);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url() === own) return request.continue();
    page.requests.push(request.url());
    return request.abort();
  });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  // A request that the page's own policy refused never reaches the network,
  // but it was tried.
  page.on('console', (message) => {
    if (/Content Security Policy/i.test(message.text())) page.requests.push(message.text());
  });
  page.downloads = browser.downloads;
  page.cdp = browser.cdp;
  await page.goto(own);
  await page.waitForFunction(() => document.getElementById('background').options.length > 0);
  return page;
}

// Runs `act` and waits until the page has shown all that it started.
async function settled(page, act) {
  await page.evaluate(() => { document.body.dataset.state = 'asked'; });
  await act();
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 300000 });
}

// Sets `paths` (a folder for the folder input, files for the other) into
// the input and waits until the page has shown the result.
export async function choose(page, inputId, paths) {
  const input = await page.$(`#${inputId}`);
  await settled(page, () => input.uploadFile(...paths));
}

// Drops the files `paths` on the drop zone, as a drag from the desktop
// would, and waits until the page has shown the result.
export async function drop(page, paths) {
  const box = await (await page.$('#drop-zone')).boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  const cdp = await page.createCDPSession();
  await settled(page, async () => {
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
      await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
    }
  });
  await cdp.detach();
}

// Picks `value` in the list `selectId` and waits for the page to follow.
export async function pick(page, selectId, value) {
  await settled(page, () => page.select(`#${selectId}`, value));
}

// Types `value` into the field `inputId`, as one change, and waits for the
// page to follow.
export async function enter(page, inputId, value) {
  await settled(page, () => page.$eval(`#${inputId}`, (input, text) => {
    input.value = text;
    input.dispatchEvent(new Event('change'));
  }, value));
}

// Clicks the checkbox `inputId` and waits for the page to follow.
export async function toggle(page, inputId) {
  await settled(page, () => page.click(`#${inputId}`));
}

// The name and bytes that clicking `selector` downloads. Each download is
// saved under its own id, so that none waits on another's name.
export async function download(page, selector) {
  let guid = null;
  let name = null;
  const finished = new Promise((resolveDone, reject) => {
    const begin = (event) => {
      guid = event.guid;
      name = event.suggestedFilename;
      page.cdp.off('Browser.downloadWillBegin', begin);
    };
    const progress = (event) => {
      if (event.guid !== guid) return;
      if (event.state === 'completed' || event.state === 'canceled') {
        page.cdp.off('Browser.downloadProgress', progress);
        if (event.state === 'completed') resolveDone();
        else reject(new Error(`the download of ${selector} was cancelled`));
      }
    };
    page.cdp.on('Browser.downloadWillBegin', begin);
    page.cdp.on('Browser.downloadProgress', progress);
  });
  await page.click(selector);
  await finished;
  const file = join(page.downloads, guid);
  const bytes = readFileSync(file);
  rmSync(file);
  return { name, bytes };
}

export function runConverter(args) {
  const run = spawnSync(converter, args, { encoding: 'buffer' });
  return { status: run.status, stdout: run.stdout.toString(), stderr: run.stderr.toString() };
}

// Every file below `folder`, by its path from there with "/" between folders.
export function filesBelow(folder, prefix = '') {
  const found = [];
  for (const name of readdirSync(folder).sort()) {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) found.push(...filesBelow(path, `${prefix}${name}/`));
    else found.push(`${prefix}${name}`);
  }
  return found;
}

export function copyFolder(from, to) {
  execFileSync('cp', ['-r', from, to]);
}
