// Renders docs/web_page.png, the README's picture of the page: examples/Duel
// converted with planet and battle_01, at 1280 pixels across.
//
// Usage: node web/screenshot.mjs (after scripts/build.sh and scripts/build-web.sh)
import { join } from 'node:path';
import { choose, launch, openPage, pick, sourceDir } from './test/browser.mjs';

const browser = await launch();
try {
  const page = await openPage(browser, { width: 1280, height: 800 }, { keepPolicy: true });
  await choose(page, 'folder-input', [join(sourceDir, 'examples', 'Duel')]);
  await pick(page, 'background', 'planet');
  await pick(page, 'music', 'battle_01');
  await page.screenshot({ path: join(sourceDir, 'docs', 'web_page.png'), fullPage: true });
} finally {
  await browser.close();
}
