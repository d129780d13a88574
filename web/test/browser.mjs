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
  await page.goto(own, { timeout: kPageTimeout });
  await waitInPage(page, () => document.getElementById('background').options.length > 0,
    'the page to fill its list of backgrounds');
  return page;
}

// How long the page may take to answer one step. Generous, for a loaded
// machine and the map of 1,000,000 lines; a step that takes longer fails
// the test, saying what it waited for, rather than hanging the suite.
export const kPageTimeout = 120000;

// Waits for `condition` in the page, at most `timeout` ms; past that, fails
// with `what` it waited for.
export async function waitInPage(page, condition, what, timeout = kPageTimeout) {
  try {
    await page.waitForFunction(condition, { timeout });
  } catch (error) {
    throw new Error(`waited ${timeout / 1000} s for ${what}: ${error.message}`);
  }
}

// Settles `promise` within `timeout` ms, or fails with `what` it waited for.
export function within(promise, what, timeout = kPageTimeout) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`waited ${timeout / 1000} s for ${what}`)), timeout);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Runs `act` and waits until the page has shown all that it started.
async function settled(page, act) {
  await page.evaluate(() => { document.body.dataset.state = 'asked'; });
  await act();
  await waitInPage(page, () => document.body.dataset.state === 'idle',
    'the page to finish the conversion it started');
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

// Chromium starts no download for a click that follows ten downloads made
// in quick succession (here: the eleventh of clicks a third of a second
// apart, or right after ten within a second; never once a second has
// passed since the last). The suite clicks faster than that, so every
// few downloads it lets a second pass before the next.
const kQuickDownloads = 5;
const kDownloadPause = 1500;
let quickDownloads = 0;
let lastDownload = 0;

async function paceDownloads() {
  const since = Date.now() - lastDownload;
  if (since >= kDownloadPause) {
    quickDownloads = 0;
  } else if (quickDownloads >= kQuickDownloads) {
    await new Promise((resolveLater) => setTimeout(resolveLater, kDownloadPause - since));
    quickDownloads = 0;
  }
  quickDownloads++;
}

// The name and bytes that clicking `selector` downloads. Each download is
// saved under its own id, so that none waits on another's name. A click
// that starts no download within 10 s, or a download that does not end
// within kPageTimeout, fails the test with what it waited for.
export async function download(page, selector) {
  let guid = null;
  let name = null;
  let stop = () => {};
  const begun = new Promise((resolveBegun) => {
    const begin = (event) => {
      guid = event.guid;
      name = event.suggestedFilename;
      page.cdp.off('Browser.downloadWillBegin', begin);
      resolveBegun();
    };
    page.cdp.on('Browser.downloadWillBegin', begin);
    stop = () => page.cdp.off('Browser.downloadWillBegin', begin);
  });
  let stopProgress = () => {};
  const finished = new Promise((resolveDone, reject) => {
    const progress = (event) => {
      if (event.guid !== guid) return;
      if (event.state === 'completed' || event.state === 'canceled') {
        page.cdp.off('Browser.downloadProgress', progress);
        if (event.state === 'completed') resolveDone();
        else reject(new Error(`the download of ${selector} was cancelled`));
      }
    };
    page.cdp.on('Browser.downloadProgress', progress);
    stopProgress = () => page.cdp.off('Browser.downloadProgress', progress);
  });
  try {
    await paceDownloads();
    await page.click(selector);
    await within(begun, `a click on ${selector} to start a download`, 10000);
    lastDownload = Date.now();
    await within(finished, `the download of ${selector} to end`);
  } finally {
    stop();
    stopProgress();
  }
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
