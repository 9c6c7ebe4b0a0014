// The folder of sets in the browser's storage: tabs and deployments that never undo each other's
// work, storage that fails for real (full, held, unopenable, absent) answered by the error box,
// saves outside the folder refused, a cut save's leftovers cleared, and a close that asks first
// when work would be lost.
//
// usage: node storage_test.mjs WEB_BUILD_DIR TESSERA_REPLAY BIN_DIR      (BIN_DIR holds TESSERA.IDF)
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  Points, click, errorBoxShown, launch, replayPalette, save, serve, settled, started, stored, testArguments,
} from './lib.mjs';

const [webBuild, replayProgram, binDir] = testArguments();

let server, palette;
const browsers = [];

before(async () => {
  palette = replayPalette(replayProgram, binDir);
  server = await serve(webBuild);
});

after(async () => {
  for (const browser of browsers) await browser.close();
  if (server) server.close();
});

async function browser(args, options) {
  const opened = await launch({ width: 700, height: 560 }, args, options);
  browsers.push(opened);
  opened.page.setDefaultTimeout(15000);
  return opened;
}

async function editor(context, url = server.url) {
  const page = context.pages().find(p => p.url() === 'about:blank') || (await context.newPage());
  page.problems = [];
  page.on('pageerror', error => page.problems.push(String(error)));
  page.setDefaultTimeout(15000);
  await page.goto(url);
  await started(page);
  return page;
}

// A pixel drawn in the grid and kept: the set differs from every earlier one.
async function drawAndKeep(page, colour, col) {
  await click(page, ...Points.swatch(colour));
  await click(page, ...Points.cell(col, 3));
  await click(page, ...Points.KeepIcon);
}

const inMemory = (page, name) =>
  page.evaluate(name => {
    try {
      return Array.from(Module.FS.readFile('/sets/' + name));
    } catch {
      return null;
    }
  }, name).then(data => data && Buffer.from(data));

const listed = page => page.evaluate(() => [...document.querySelectorAll('#sets option')].map(o => o.value));

async function expectErrorBox(page, what) {
  assert.ok(await errorBoxShown(page, palette), `${what}: the error box`);
  await click(page, ...Points.ErrorOk);
}

test('two tabs and two deployments never undo each other\'s sets, and each sees the other\'s', async () => {
  const { context } = await browser();
  const b = await editor(context);
  const a = await editor(context);

  // A set saved in one tab outlives the other tab's save of another.
  await drawAndKeep(a, 4, 1);
  await save(a, 'alpha');
  await b.waitForFunction(() => [...document.querySelectorAll('#sets option')].some(o => o.value === 'ALPHA.IDF'));
  await save(b, 'beta');
  let kept = await stored(a);
  assert.ok(kept['ALPHA.IDF'] && kept['BETA.IDF'], `both sets are kept: ${Object.keys(kept)}`);
  assert.ok((await inMemory(b, 'ALPHA.IDF')).equals(kept['ALPHA.IDF']), 'the other tab has the set');

  // A newer save of a set both know stays the newer one.
  await drawAndKeep(a, 2, 2);
  await save(a);
  const newer = await inMemory(a, 'ALPHA.IDF');
  await drawAndKeep(b, 1, 3);
  await save(b);
  kept = await stored(a);
  assert.ok(kept['ALPHA.IDF'].equals(newer), 'the newer save stays');
  await b.waitForFunction(newer => Module.FS.readFile('/sets/ALPHA.IDF').every((byte, i) => byte === newer[i]),
    Array.from(newer));
  assert.ok((await inMemory(b, 'ALPHA.IDF')).equals(newer), 'the other tab has the newer save');

  // A set uploaded in one tab outlives the other's next save.
  await a.setInputFiles('#upload', { name: 'Up.idf', mimeType: 'application/octet-stream', buffer: newer });
  await a.waitForFunction(() => document.getElementById('status').textContent.startsWith('Added Up.idf'));
  await save(b);
  kept = await stored(a);
  assert.ok(kept['Up.idf'] && kept['Up.idf'].equals(newer), 'the upload stays');
  await b.waitForFunction(() => [...document.querySelectorAll('#sets option')].some(o => o.value === 'Up.idf'));

  // Another deployment on the same origin has a folder of its own.
  const other = await editor(context, server.url + 'copy/');
  assert.deepEqual(await listed(other), ['TESSERA.IDF']);
  await save(other, 'gamma');
  assert.deepEqual(Object.keys(await stored(other)), ['GAMMA.IDF']);
  assert.equal((await stored(a))['GAMMA.IDF'], undefined, 'the first deployment has no GAMMA');
  await a.reload();
  await started(a);
  // The first screen comes before the folder is read from storage; the list follows it.
  await a.waitForFunction(() => document.querySelectorAll('#sets option').length > 1, null, { timeout: 10000 })
    .catch(() => {});
  assert.deepEqual(await listed(a), ['ALPHA.IDF', 'BETA.IDF', 'TESSERA.IDF', 'Up.idf']);
  for (const page of [a, b, other]) assert.deepEqual(page.problems, []);
});

test('a full storage, a storage held by another page and one that cannot be opened fail the save in a second', async () => {
  const { context, page } = await browser();
  await editor(context);
  // Full: the origin's quota made small (before its first write, or Chromium goes by the one it
  // had), and filled by another database until Chromium refuses.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(server.url).origin, quotaSize: 4 << 20 });
  await drawAndKeep(page, 4, 1);
  await save(page, 'robot');
  const whole = (await stored(page))['ROBOT.IDF'];

  const refused = await page.evaluate(async () => {
    const db = await new Promise(resolve => {
      const request = indexedDB.open('filler', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('x');
      request.onsuccess = () => resolve(request.result);
    });
    // Smaller and smaller pieces, until not even a small one fits.
    let outcome = 'never';
    for (let size = 256 << 10, n = 0; size >= 1024; size >>= 2) {
      for (let tries = 0; tries < 500; ++tries, ++n) {
        const data = new Uint8Array(size);
        for (let at = 0; at < size; at += 65536) crypto.getRandomValues(data.subarray(at, at + 65536));
        outcome = await new Promise(resolve => {
          const transaction = db.transaction('x', 'readwrite');
          transaction.objectStore('x').put(data, n);
          transaction.oncomplete = () => resolve('');
          transaction.onabort = () => resolve(transaction.error ? transaction.error.name : 'aborted');
        });
        if (outcome) break;
      }
    }
    return outcome;
  });
  assert.equal(refused, 'QuotaExceededError');
  // Each failing save answers with the error box within a second.
  const failedSave = async (what, name) => {
    const began = Date.now();
    await save(page, name);
    assert.ok(Date.now() - began < 1500, `${what}: answered in ${Date.now() - began} ms`);
    await expectErrorBox(page, what);
  };
  await drawAndKeep(page, 2, 2);
  await failedSave('a full storage');
  await page.setInputFiles('#upload', { name: 'Big.idf', mimeType: 'application/octet-stream', buffer: whole });
  await page.waitForFunction(() => /Big\.idf could not be kept/.test(document.getElementById('status').textContent));
  assert.ok((await stored(page))['ROBOT.IDF'].equals(whole), 'the old set whole');
  await page.evaluate(() => new Promise(resolve => { indexedDB.deleteDatabase('filler').onsuccess = resolve; }));

  // Held: another page keeps a write of the folder going for ever.
  const holder = await context.newPage();
  await holder.goto(server.url + 'manifest.webmanifest');
  await holder.evaluate(name => new Promise(resolve => {
    const request = indexedDB.open(name, 1);
    request.onsuccess = () => {
      const store = request.result.transaction('files', 'readwrite').objectStore('files');
      const again = () => { store.get('x').onsuccess = again; };
      again();
      resolve();
    };
  }), 'tessera-sets:/');
  await failedSave('a storage held by another page', 'robot');
  await holder.close();

  // Cannot be opened: another page has replaced the folder's database with a newer one.
  await page.evaluate(() => new Promise(resolve => {
    const name = 'tessera-sets:/';
    indexedDB.deleteDatabase(name).onsuccess = () => {
      const request = indexedDB.open(name, 7);
      request.onsuccess = () => {
        request.result.close();
        resolve();
      };
    };
  }));
  await failedSave('a storage that cannot be opened', 'robot');
  assert.deepEqual(page.problems, []);
});

test('without storage the editor starts, saves in memory and says that sets must be downloaded', async () => {
  const cases = [
    { what: 'no IndexedDB', script: () => Object.defineProperty(window, 'indexedDB', { value: undefined }) },
    { what: 'site data blocked', preferences: { profile: { default_content_setting_values: { cookies: 2 } } } },
  ];
  for (const { what, script, preferences } of cases) {
    const { context, page } = await browser([], { preferences });
    if (script) await page.addInitScript(script);
    await editor(context);
    await page.waitForFunction(() => /Download every set you want to keep/.test(document.getElementById('status').textContent));
    await save(page, 'robot');
    assert.ok(!(await errorBoxShown(page, palette)), `${what}: the save in memory`);
    assert.ok(await inMemory(page, 'ROBOT.IDF'), what);
    assert.deepEqual(page.problems, [], what);
  }
});

test('a save outside the folder of sets is refused, and a cut save\'s hidden file goes with the next save', async () => {
  const { context, page } = await browser();
  await editor(context);
  await save(page, 'C:\\TESSERA\\OUT');
  await expectErrorBox(page, 'a save outside the folder');
  assert.equal(await page.evaluate(() => Module.FS.analyzePath('/tessera/OUT.IDF').exists), false);

  // One hidden file of a save cut short (its tab closed between the save's two writes), and one of
  // a tab still open, in the middle of its save.
  const open = await editor(context);
  const openTab = await open.evaluate(() => Module.web.tabNumber());
  const cut = '.~tessera-77-00000000deadbeef.tmp';
  const going = `.~tessera-${openTab}-00000000feedface.tmp`;
  await page.evaluate(files => {
    for (const name of files) Module.FS.writeFile('/sets/' + name, new Uint8Array(16577));
    return sets.keep();
  }, [cut, going]);
  await save(page, 'robot');
  const names = Object.keys(await stored(page));
  assert.ok(!names.includes(cut), `the cut save's file is gone: ${names}`);
  assert.ok(names.includes(going), 'the open tab\'s file stays');
  assert.ok(names.includes('ROBOT.IDF'));
});

test('closing the tab asks only when a drawing is not kept or the set not saved', async () => {
  const { context } = await browser();
  // Resolves to whether the browser asked; the page stays when it did.
  const asks = async page => {
    let asked = false;
    const answer = dialog => {
      asked = dialog.type() === 'beforeunload';
      dialog.dismiss();
    };
    page.on('dialog', answer);
    await page.close({ runBeforeUnload: true });
    await Promise.race([page.waitForEvent('close').catch(() => {}), new Promise(resolve => setTimeout(resolve, 1000))]);
    page.off('dialog', answer);
    assert.equal(page.isClosed(), !asked);
    return asked;
  };
  // The browser asks only on a page the user has used: each page gets a click in the letter-box.
  const used = async () => {
    const page = await editor(context);
    await page.mouse.click(2, 2);
    await settled(page);
    return page;
  };
  assert.equal(await asks(await used()), false, 'nothing to lose at the start');
  const page = await used();
  await click(page, ...Points.swatch(4));
  await click(page, ...Points.cell(1, 1));
  assert.equal(await asks(page), true, 'a drawing not kept');
  await click(page, ...Points.KeepIcon);
  assert.equal(await asks(page), true, 'a set not saved');
  await save(page, 'robot');
  assert.equal(await asks(page), false, 'all saved');
});

test('sets an earlier page kept come over once, on the first visit', async () => {
  const { context, page: earlierPage } = await browser();
  await earlierPage.goto(server.url + 'manifest.webmanifest');
  // As emscripten's file system kept the folder: the whole path as the key, the file's mode.
  const earlier = Array.from({ length: 16577 }, (_, i) => (i * 7) & 255);
  await earlierPage.evaluate(earlier => new Promise(resolve => {
    const request = indexedDB.open('/sets', 21);
    request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
    request.onsuccess = () => {
      const transaction = request.result.transaction('FILE_DATA', 'readwrite');
      const store = transaction.objectStore('FILE_DATA');
      store.put({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(earlier) }, '/sets/OLD.IDF');
      store.put({ timestamp: new Date(), mode: 0o40777 }, '/sets');
      transaction.oncomplete = () => {
        request.result.close();
        resolve();
      };
    };
  }), earlier);
  const page = await editor(context);
  await page.waitForFunction(() => [...document.querySelectorAll('#sets option')].some(o => o.value === 'OLD.IDF'));
  await page.waitForFunction(async () => {
    const db = await new Promise(resolve => { indexedDB.open('tessera-sets:/', 1).onsuccess = event => resolve(event.target.result); });
    const keys = await new Promise(resolve => { db.transaction('files').objectStore('files').getAllKeys().onsuccess = event => resolve(event.target.result); });
    db.close();
    return keys.includes('OLD.IDF');
  });
  assert.ok((await stored(page))['OLD.IDF'].equals(Buffer.from(earlier)));
});
