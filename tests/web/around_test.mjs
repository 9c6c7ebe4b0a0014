// What the page around the canvas does: it works offline after one visit and takes a new build
// with one reload, it is installable, it takes dropped sets, it gives every set as one ZIP and a
// set as a PNG sheet that is idf's, each control can be reached by keyboard and has a name, and it
// asks for its storage to be kept and says how work is kept.
//
// usage: node around_test.mjs WEB_BUILD_DIR IDF BIN_DIR      (BIN_DIR holds TESSERA.IDF)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launch, readPng, scratch, serve, started, testArguments } from './lib.mjs';

const [webBuild, idf, binDir] = testArguments();
const interfaceSet = fs.readFileSync(path.join(binDir, 'TESSERA.IDF'));

// A copy of the build, which a test may turn into a newer one.
let copy, server, browser, page;
before(async () => {
  copy = scratch('tessera-web-copy-');
  for (const name of fs.readdirSync(webBuild)) {
    if (fs.statSync(path.join(webBuild, name)).isFile()) fs.copyFileSync(path.join(webBuild, name), path.join(copy, name));
  }
  server = await serve(copy);
  browser = await launch({ width: 1100, height: 800 });
  page = browser.page;
  page.setDefaultTimeout(15000);
  await page.goto(server.url);
  await started(page);
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(copy, { recursive: true, force: true });
});

async function downloaded(button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

test('after one visit the page starts offline, and a new build comes with one reload', async () => {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await browser.context.setOffline(true);
  await page.reload();
  await started(page);
  await browser.context.setOffline(false);

  // A new build: another page script, and the page and the service worker that name it.
  fs.appendFileSync(path.join(copy, 'editor.js'), '\nwindow.newBuild = true;\n');
  const build = await page.evaluate(() => window.tesseraBuild);
  for (const file of ['index.html', 'sw.js']) {
    const named = path.join(copy, file);
    fs.writeFileSync(named, fs.readFileSync(named, 'utf8').replaceAll(build, 'newer'));
  }
  await page.reload();
  await started(page);
  assert.equal(await page.evaluate(() => window.newBuild), true, 'the new build after one reload');
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    return names.length === 1 && names[0].endsWith(':newer');
  });
});

test('the page is installable, with the about picture as its icon', async () => {
  const manifest = await page.evaluate(async () =>
    (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  assert.equal(manifest.display, 'standalone');
  const about = scratch('tessera-web-icon-');
  try {
    execFileSync(idf, ['export', path.join(binDir, 'TESSERA.IDF'), '--each', about, '--scale', '16']);
    const large = manifest.icons.find(icon => icon.sizes === '512x512');
    assert.ok(fs.readFileSync(path.join(copy, large.src)).equals(fs.readFileSync(path.join(about, 'ICON23.png'))));
  } finally {
    fs.rmSync(about, { recursive: true, force: true });
  }
  assert.equal(await page.evaluate(() => document.querySelector('link[rel=icon]').getAttribute('href')), 'icon-32.png');
});

test('a set dropped on the page is added, and a name too long for the folder is refused', async () => {
  const drop = files => page.evaluate(files => {
    const transfer = new DataTransfer();
    for (const { name, bytes } of files) transfer.items.add(new File([new Uint8Array(bytes)], name));
    document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files.map(({ name, bytes }) => ({ name, bytes: Array.from(bytes) })));
  await drop([{ name: 'Dropped.idf', bytes: interfaceSet }]);
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Added Dropped.idf'));
  await drop([{ name: 'x'.repeat(252) + '.idf', bytes: interfaceSet }]);
  await page.waitForFunction(() => /has a name too long/.test(document.getElementById('status').textContent));
  assert.equal(await page.evaluate(() => Module.FS.readdir('/sets').some(name => name.length > 255)), false);
});

test('Download all gives every set in a ZIP, and the PNG sheet is the one idf exports', async () => {
  const zip = await downloaded('#download-all');
  assert.equal(zip.name, 'Tessera sets.zip');
  const folder = scratch('tessera-web-zip-');
  try {
    fs.writeFileSync(path.join(folder, 'sets.zip'), zip.bytes);
    // Python's zip reader checks each file's CRC.
    execFileSync('python3', ['-c', 'import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1]) as z:\n' +
      '    assert z.testzip() is None\n    z.extractall(sys.argv[2])', 'sets.zip', 'out'], { cwd: folder });
    assert.deepEqual(fs.readdirSync(path.join(folder, 'out')), ['Dropped.idf']);
    assert.ok(fs.readFileSync(path.join(folder, 'out', 'Dropped.idf')).equals(interfaceSet));

    await page.selectOption('#sets', 'Dropped.idf');
    const sheet = await downloaded('#download-png');
    assert.equal(sheet.name, 'Dropped.png');
    execFileSync(idf, ['export', path.join(binDir, 'TESSERA.IDF'), path.join(folder, 'idf.png')]);
    const want = readPng(path.join(folder, 'idf.png'));
    const got = readPng(sheet.bytes);
    assert.deepEqual([got.width, got.height], [want.width, want.height]);
    let differing = 0;
    for (let i = 0; i < want.width * want.height; ++i) {
      const [r, g, b, a = 255] = want.palette[want.pixels[i]];
      const pixel = got.pixels.subarray(4 * i, 4 * i + 4);
      if (a === 0 ? pixel[3] !== 0 : pixel[0] !== r || pixel[1] !== g || pixel[2] !== b || pixel[3] !== a) ++differing;
    }
    assert.equal(differing, 0, 'pixels that differ from idf\'s sheet');
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('every control can be reached by keyboard and has a name', async () => {
  // The file chooser is asked for (and held back: a headless browser shows none).
  await page.evaluate(() => document.getElementById('upload').addEventListener('click', event => {
    window.chooserAsked = true;
    event.preventDefault();
  }));
  await page.focus('#add');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.chooserAsked === true);
  const unnamed = await page.evaluate(() =>
    [...document.querySelectorAll('canvas, button, select, input, summary')]
      .filter(control => !(control.getAttribute('aria-label') || control.textContent.trim()))
      .map(control => control.id || control.tagName));
  assert.deepEqual(unnamed, []);
  assert.deepEqual(page.problems, []);
});

test('the page asks the browser to keep its storage, and says how work is kept', async () => {
  await page.addInitScript(() => {
    const persist = StorageManager.prototype.persist;
    StorageManager.prototype.persist = function () {
      window.keepAsked = true;
      return persist.call(this);
    };
  });
  await page.reload();
  await started(page);
  await page.waitForFunction(() => window.keepAsked === true);

  const help = page.locator('#help p');
  assert.equal(await help.isVisible(), false);
  await page.click('#help summary');
  assert.equal(await help.isVisible(), true);
  const words = await help.textContent();
  for (const needed of ['Keep Icon', 'Save', 'C:\\SETS', 'Download all']) assert.ok(words.includes(needed), `no ${needed} in "${words}"`);
  assert.deepEqual(page.problems, []);
});
