// The browser build in Debian's Chromium: its screens against the headless replay's after the same
// steps, the start screen's picture before the program runs and what is done on it, the sets kept
// in the browser's storage across a reload, the page's upload and download controls and the
// speaker.
//
// usage: node page_test.mjs WEB_BUILD_DIR TESSERA_REPLAY BIN_DIR      (BIN_DIR holds TESSERA.IDF)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  differences, launch, layout, pagePoint, readPng, readScreen, replay, sameButCursor, scratch, serve, settled, started, taken,
  testArguments,
} from './lib.mjs';

const [webBuild, replayProgram, binDir] = testArguments();
const interfaceSet = fs.readFileSync(path.join(binDir, 'TESSERA.IDF'));

// ---- the same steps for the replay and for the page, in screen pixels

const cell = (col, row) => [10 * col + 9, 10 * row + 75];
const swatch = colour => [360 + 33 * (colour % 8) + 16, 96 + 40 * Math.floor(colour / 8)];
const KeepIcon = [294, 65];
const SaveButton = [572, 378];
const LoadButton = [490, 378];
const DialogLoad = [345, 220];
const DialogCancel = [435, 220];
const FirstRow = [200, 162];
const AboutPicture = [20, 20];
const QuitButton = [596, 451];
const QuitYes = [529, 377];
const stroke = Array.from({ length: 10 }, (_, i) => cell(3 + i, 5));
const Red = 4;

const replayDrawing = [
  `click ${swatch(Red).join(' ')}`,
  `move ${stroke[0].join(' ')}`, 'down',
  ...stroke.slice(1).map(p => `move ${p.join(' ')}`), 'up',
  `click ${KeepIcon.join(' ')}`,
  'screenshot drawn.png',
  `click ${SaveButton.join(' ')}`,
  'type robot\\n',
  'screenshot saved.png',
  'move 500 300',
].join('\n') + '\n';
const replayOpenDialog = `click ${LoadButton.join(' ')}\nscreenshot dialog.png\nmove 500 300\n`;
const replayLoad = `click ${LoadButton.join(' ')}\nclick ${FirstRow.join(' ')}\nclick ${DialogLoad.join(' ')}\n` +
  'screenshot loaded.png\nmove 500 300\n';

// ---- the expected screens

const folders = [];
function folderWith(files) {
  const folder = scratch('tessera-web-replay-');
  folders.push(folder);
  fs.writeFileSync(path.join(folder, 'TESSERA.IDF'), interfaceSet);
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), bytes);
  return folder;
}

const expected = {};
let savedByReplay;
before(() => {
  // The start screen with the cursor, which both show where the driver starts it; the rest without.
  const drawing = folderWith({});
  replay(replayProgram, drawing, '');
  expected.start = readPng(path.join(drawing, 'final.png'));
  replay(replayProgram, drawing, '', false);
  expected.startNoCursor = readPng(path.join(drawing, 'final.png')).pixels;
  replay(replayProgram, drawing, replayDrawing, false);
  expected.drawn = readPng(path.join(drawing, 'drawn.png')).pixels;
  expected.saved = readPng(path.join(drawing, 'saved.png')).pixels;
  savedByReplay = fs.readFileSync(path.join(drawing, 'ROBOT.IDF'));

  const loading = folderWith({ 'ROBOT.IDF': savedByReplay });
  replay(replayProgram, loading, replayLoad, false);
  expected.loaded = readPng(path.join(loading, 'loaded.png')).pixels;

  const early = folderWith({});
  replay(replayProgram, early, `click ${swatch(Red).join(' ')}\nclick ${SaveButton.join(' ')}\ntype early\\n\n`, false);
  expected.early = readPng(path.join(early, 'final.png')).pixels;

  const listing = folderWith({ 'ROBOT.IDF': savedByReplay, 'Uploaded.idf': interfaceSet });
  replay(replayProgram, listing, replayOpenDialog, false);
  expected.dialog = readPng(path.join(listing, 'dialog.png')).pixels;
});

// ---- the page

let server, browser, page;
const palette = () => expected.start.palette;

before(async () => {
  server = await serve(webBuild);
  // 700 x 560: the screen at scale 1 with bars on every side.
  browser = await launch({ width: 700, height: 560 });
  page = browser.page;
  page.setDefaultTimeout(15000);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
});

async function click(x, y) {
  const view = await layout(page);
  await page.mouse.click(...pagePoint(view, x, y));
  await settled(page);
}

// Exact: the same in every pixel, the cursor's included.
async function expectScreen(want, what, area, exact = false) {
  return expectScreenOn(page, want, what, area, exact);
}

async function expectScreenOn(page, want, what, area, exact = false) {
  const shown = await readScreen(page, palette());
  assert.ok(shown.view.fits, `${what}: the canvas's pixels are not those of its place on the page`);
  assert.ok(shown.blocks, `${what}: a screen pixel is not one block of its colour`);
  assert.ok(shown.blackBars, `${what}: the letter-box is not black`);
  const same = exact ? !differences(shown.screen, want, area) : sameButCursor(shown.screen, want, area);
  assert.ok(same, `${what}: the canvas differs from the replay's screen in ${JSON.stringify(differences(shown.screen, want, area))}`);
  return shown.screen;
}

async function downloaded(name) {
  await page.selectOption('#sets', name);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), name);
  return fs.readFileSync(await download.path());
}

test('the first screen is the replay\'s start screen, at scale 1 and 2', async () => {
  await page.goto(server.url);
  await started(page);
  assert.equal((await layout(page)).scale, 1);
  await expectScreen(expected.start.pixels, 'scale 1', undefined, true);

  await page.setViewportSize({ width: 1340, height: 1040 });
  await page.waitForFunction(() => document.getElementById('screen').width >= 1280);
  await settled(page);
  assert.equal((await layout(page)).scale, 2);
  await expectScreen(expected.start.pixels, 'scale 2', undefined, true);

  // The page around the canvas changes, the window does not.
  await page.evaluate(() => { document.getElementById('files').style.paddingBottom = '40px'; });
  await page.waitForFunction(() => {
    const canvas = document.getElementById('screen');
    return canvas.height === Math.round(canvas.getBoundingClientRect().height);
  });
  await settled(page);
  await expectScreen(expected.start.pixels, 'scale 2 in a shorter canvas', undefined, true);
  await page.evaluate(() => { document.getElementById('files').style.paddingBottom = ''; });
  await page.waitForFunction(() => {
    const canvas = document.getElementById('screen');
    return canvas.height === Math.round(canvas.getBoundingClientRect().height);
  });
  await settled(page);
});

// A page of its own, whose program's code (and with Script its page's script) is held back until
// Work lets it go (release()): the page shows the start screen's picture meanwhile.
async function withProgramHeld(viewport, device, work, { script = false, query = '' } = {}) {
  const other = await launch(viewport, [], { device });
  try {
    const held = [];
    let release = null;
    const released = new Promise(resolve => { release = resolve; });
    const hold = route => { held.push(released.then(() => route.continue())); };
    await other.page.route('**/tessera.wasm*', hold);
    if (script) await other.page.route('**/editor.js*', hold);
    // The page does not load while its script is held.
    await other.page.goto(server.url + query, { waitUntil: 'commit' });
    await other.page.waitForFunction(() => window.tesseraStartShown || window.tesseraCanvas && !document.getElementById('start-screen'));
    await work(other.page, async () => {
      release();
      await Promise.all(held);
      await started(other.page);
    });
    assert.deepEqual(other.page.problems, []);
  } finally {
    await other.close();
  }
}

// The picture as the page shows it, in device pixels, against the canvas's own pixels once the
// program has drawn them: the canvas's place may be a fraction of a device pixel larger, which
// the browser's scaling of the whole canvas, not the program, answers for.
test('until the program runs the page shows its start screen where the program draws it, pixel for pixel', async () => {
  for (const [viewport, ratio] of [[{ width: 1340, height: 1040 }, 1], [{ width: 700, height: 560 }, 1.25],
    [{ width: 900, height: 700 }, 1.5], [{ width: 700, height: 560 }, 2]]) {
    await withProgramHeld(viewport, { deviceScaleFactor: ratio }, async (page, release) => {
      const clip = await page.evaluate(() => {
        const { x, y, width, height } = document.getElementById('screen').getBoundingClientRect();
        return { x, y, width, height };
      });
      const picture = readPng(await page.screenshot({ clip }));
      assert.equal(await page.evaluate(() => window.tesseraTest.presents), 0, 'the program drew before it was let go');
      await release();
      assert.equal(await page.evaluate(() => !!document.getElementById('start-screen')), false, 'the picture stays');
      const drawn = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        let binary = '';
        for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
        return { width: canvas.width, height: canvas.height, pixels: btoa(binary) };
      });
      const pixels = Buffer.from(drawn.pixels, 'base64');
      assert.ok(Math.abs(drawn.width - picture.width) <= 1 && Math.abs(drawn.height - picture.height) <= 1,
        `at ratio ${ratio} the canvas is ${drawn.width} x ${drawn.height}, its place ${picture.width} x ${picture.height}`);
      const wrong = [];
      for (let y = 0; y < Math.min(picture.height, drawn.height) && wrong.length < 5; ++y) {
        for (let x = 0; x < Math.min(picture.width, drawn.width) && wrong.length < 5; ++x) {
          const shown = picture.pixels.subarray((y * picture.width + x) * picture.channels).subarray(0, 3);
          const want = pixels.subarray((y * drawn.width + x) * 4).subarray(0, 3);
          if (!shown.equals(want)) wrong.push(`${x},${y}`);
        }
      }
      assert.deepEqual(wrong, [], `at ratio ${ratio} the picture differs from the program's first frame at`);
    });
  }
});

test('where the program draws no whole scale the page shows no picture, and the program\'s frame is the first', async () => {
  for (const [what, viewport, query] of [['sharp scaling', { width: 1340, height: 1040 }, '?scale=sharp'],
    ['a place smaller than the screen', { width: 500, height: 400 }, '']]) {
    await withProgramHeld(viewport, {}, async (page, release) => {
      assert.equal(await page.evaluate(() => !!document.getElementById('start-screen')), false, `a picture with ${what}`);
      await release();
      assert.equal(await page.evaluate(() => tesseraTest.presents > 0), true, `no frame with ${what}`);
    }, { query });
  }
});

test('what is done on the start screen before the program runs reaches it, in order', async () => {
  for (const script of [false, true]) {
    await withProgramHeld({ width: 700, height: 560 }, {}, async (page, release) => {
      // The canvas is not yet the program's size: the picture's place is the screen's.
      const at = await page.evaluate(() => JSON.parse(JSON.stringify(document.querySelector('#start-screen img').getBoundingClientRect())));
      const point = (x, y) => [at.x + ((x + 0.5) * at.width) / 640, at.y + ((y + 0.5) * at.height) / 480];
      await page.mouse.click(...point(...swatch(Red)));
      await page.mouse.click(...point(...SaveButton));
      await page.keyboard.type('early\n');
      await release();
      await page.waitForFunction(() => Module.FS.analyzePath('/sets/EARLY.IDF').exists);
      await settled(page);
      const what = script ? 'before the page\'s script came' : 'before the program ran';
      await expectScreenOn(page, expected.early, `after a colour, Save and a name given ${what}`);
    }, { script });
  }
});

test('F11 switches the canvas to sharp scaling, filling its height, and back', async () => {
  // Sharp scaling as the backend lays it out: the height filled, or the width of a narrow canvas.
  const sharpShown = () => page.evaluate(({ ScreenWidth, ScreenHeight }) => {
    const canvas = document.getElementById('screen');
    const byHeight = canvas.width * ScreenHeight >= canvas.height * ScreenWidth;
    const w = byHeight ? Math.floor((canvas.height * ScreenWidth) / ScreenHeight) : canvas.width;
    const h = byHeight ? canvas.height : Math.floor((canvas.width * ScreenHeight) / ScreenWidth);
    const x0 = Math.floor((canvas.width - w) / 2), y0 = Math.floor((canvas.height - h) / 2);
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    // The canvas pixel under the middle of each screen pixel.
    let middles = '';
    for (let y = 0; y < ScreenHeight; ++y)
      for (let x = 0; x < ScreenWidth; ++x) {
        const i = 4 * ((y0 + Math.floor(((2 * y + 1) * h) / (2 * ScreenHeight))) * canvas.width + x0 +
          Math.floor(((2 * x + 1) * w) / (2 * ScreenWidth)));
        middles += String.fromCharCode(pixels[i], pixels[i + 1], pixels[i + 2]);
      }
    return { w, h, scale: w / ScreenWidth, middles: btoa(middles) };
  }, { ScreenWidth: 640, ScreenHeight: 480 });
  await click(600, 20);  // the keyboard to the canvas; nothing answers there
  const presents = await page.evaluate(() => tesseraTest.presents);
  await page.keyboard.press('F11');
  await page.waitForFunction(before => tesseraTest.presents > before, presents);
  const shown = await sharpShown();
  assert.ok(shown.scale > 1 && shown.scale !== Math.floor(shown.scale), `a sharp picture of ${shown.w}x${shown.h}`);
  const rgb = Buffer.from(shown.middles, 'base64');
  const colours = palette();
  let wrong = 0;
  for (let i = 0; i < 640 * 480; ++i) {
    const [r, g, b] = colours[expected.startNoCursor[i]];
    if (rgb[3 * i] !== r || rgb[3 * i + 1] !== g || rgb[3 * i + 2] !== b) ++wrong;
  }
  // The arrow, drawn into the picture, stands at the pointer: at most its box differs.
  assert.ok(wrong <= 11 * 16, `${wrong} screen pixels do not show their colour in their middle at ${shown.w}x${shown.h}`);
  await page.keyboard.press('F11');
  await settled(page);
  await expectScreen(expected.startNoCursor, 'whole-number scaling again');
});

test('a press in the letter-box is no press', async () => {
  // Beside the picture that opens the about box, which a press at the screen's edge would hit.
  const view = await layout(page);
  assert.ok(view.x > 10, 'the layout has bars left and right');
  const [, y] = pagePoint(view, ...AboutPicture);
  await page.mouse.click(view.left + view.x / view.ratio / 2, y);
  await settled(page);
  await expectScreen(expected.startNoCursor, 'after a click in the bar');
  assert.deepEqual(await page.evaluate(() => tesseraTest.tones), [], 'no click beep');
});

test('a colour, a pencil stroke and Keep Icon show on the canvas, and the colour beeps', async () => {
  await click(...swatch(Red));
  assert.deepEqual(await page.evaluate(() => tesseraTest.tones), [2000], 'the click beep through Web Audio');
  const view = await layout(page);
  await page.mouse.move(...pagePoint(view, ...stroke[0]));
  await page.mouse.down();
  await taken(page);
  // Each move reaches the program before the next, as each step of the replay does: on a busy
  // machine the browser could otherwise hand over two moves in one turn, and the pencil would
  // paint only the second.
  for (const point of stroke.slice(1)) {
    await page.mouse.move(...pagePoint(view, ...point));
    await taken(page);
  }
  await page.mouse.up();
  await settled(page);
  await click(...KeepIcon);
  await expectScreen(expected.drawn, 'drawn and kept');
});

test('a name typed reaches the text entry, and Save writes the set to the browser\'s storage', async () => {
  await click(...SaveButton);
  await page.keyboard.type('robot');
  await page.keyboard.press('Enter');
  await settled(page);
  await expectScreen(expected.saved, 'saved as ROBOT');
  const kept = await page.evaluate(() => Array.from(Module.FS.readFile('/sets/ROBOT.IDF')));
  assert.ok(Buffer.from(kept).equals(savedByReplay), 'the page saved what the replay saves');
});

test('a set downloaded is the set, byte for byte', async () => {
  assert.ok((await downloaded('ROBOT.IDF')).equals(savedByReplay));
});

test('after a reload the saved set loads back through the dialog, the same picture', async () => {
  await page.reload();
  await started(page);
  await click(...LoadButton);
  await click(...FirstRow);
  await click(...DialogLoad);
  await expectScreen(expected.loaded, 'loaded');
  // The kept picture in slot 1 and the preview, as they were before the reload.
  await expectScreen(expected.drawn, 'slot 1 as saved', { x1: 359, y1: 189, x2: 391, y2: 221 });
  await expectScreen(expected.drawn, 'the preview as saved', { x1: 366, y1: 362, x2: 397, y2: 393 });
});

test('an uploaded set is listed in the dialog and downloads as it was', async () => {
  await page.setInputFiles('#upload', { name: 'Uploaded.idf', mimeType: 'application/octet-stream', buffer: interfaceSet });
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Added Uploaded.idf'));
  await click(...LoadButton);
  // The dialog's list, over the set loaded before, above the line that shows the folder's path.
  await expectScreen(expected.dialog, 'the dialog with the uploaded set', { x1: 160, y1: 140, x2: 490, y2: 238 });
  await click(...DialogCancel);
  assert.ok((await downloaded('Uploaded.idf')).equals(interfaceSet));

  // What is no set, and the editor's own pictures, stay out.
  await page.setInputFiles('#upload', [
    { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('no set') },
    { name: 'tessera.idf', mimeType: 'application/octet-stream', buffer: savedByReplay },
  ]);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('notes.txt is not an .IDF file'));
  assert.match(await page.textContent('#status'), /TESSERA\.IDF holds the editor/);
  const names = await page.evaluate(() => Module.FS.readdir('/sets').filter(name => !name.startsWith('.')).sort());
  assert.deepEqual(names, ['ROBOT.IDF', 'TESSERA.IDF', 'Uploaded.idf']);
  assert.ok(Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/sets/TESSERA.IDF')))).equals(interfaceSet));
});

// A stroke left through the canvas's edge and released outside has ended for the program: coming
// back paints nothing, and a new press paints again. (Missed, the move and the release would leave
// the stroke going on, the button held.)
test('moves outside the canvas reach the program, and a drag that leaves it ends where it is released', async () => {
  const view = await layout(page);
  const bar = await page.locator('#files').boundingBox();
  // Up and left of the centre, where the cursor's tip is not.
  const cellColour = async (col, row) => (await readScreen(page, palette())).screen[(10 * row + 72) * 640 + 10 * col + 6];
  // The pointer over the page's controls: the cursor waits on the screen's bottom edge, right above.
  const [barX, barY] = [bar.x + bar.width / 2, bar.y + bar.height / 2];
  const edgeX = Math.floor(((barX - view.left) * view.ratio - view.x) / view.scale);
  const beforeMove = (await readScreen(page, palette())).screen[479 * 640 + edgeX];
  await page.mouse.move(barX, barY);
  await settled(page);
  assert.notEqual((await readScreen(page, palette())).screen[479 * 640 + edgeX], beforeMove, 'the cursor\'s tip on the edge');

  // Each step reaches the program before the next, as a hand's would.
  await page.mouse.move(...pagePoint(view, ...cell(5, 20)));
  await page.mouse.down();
  await taken(page);
  await page.mouse.move(barX, barY);
  await taken(page);
  await page.mouse.up();
  await taken(page);
  await page.mouse.move(...pagePoint(view, ...cell(10, 20)));
  await settled(page);
  assert.equal(await cellColour(5, 20), 0, 'the stroke painted where it began');
  assert.equal(await cellColour(10, 20), 15, 'coming back with no button paints nothing');
  await click(...cell(12, 20));
  assert.equal(await cellColour(12, 20), 0, 'a new press paints');
});

test('after "Yes" in the quit box the page says the editor has ended', async () => {
  await click(...QuitButton);
  const view = await layout(page);
  await page.mouse.click(...pagePoint(view, ...QuitYes));
  await page.waitForFunction(() => document.getElementById('ended').textContent.includes('Tessera has ended.'));
});

test('the page raised no error', () => {
  assert.deepEqual(page.problems, []);
});
