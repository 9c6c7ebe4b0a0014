// The pointer in the browser build: every screen pixel reachable at every device pixel ratio, a
// quick stroke whose reports the browser merged painting every cell, a finger's drag on a phone
// and a tablet drawing without moving the page, and an on-screen keyboard typing a name.
//
// usage: node input_test.mjs WEB_BUILD_DIR TESSERA_REPLAY BIN_DIR      (BIN_DIR holds TESSERA.IDF)
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  Points, ScreenWidth, click, launch, layout, pagePoint, readScreen, replayPalette, serve, settled, started, taken,
  testArguments,
} from './lib.mjs';

const [webBuild, replayProgram, binDir] = testArguments();

let server, palette;
before(async () => {
  palette = replayPalette(replayProgram, binDir);
  server = await serve(webBuild);
});
after(() => server && server.close());

async function withEditor(viewport, device, work) {
  const browser = await launch(viewport, [], { device });
  try {
    const { page } = browser;
    page.setDefaultTimeout(15000);
    await page.goto(server.url);
    await started(page);
    await work(page, browser.context);
    assert.deepEqual(page.problems, []);
  } finally {
    await browser.close();
  }
}

// A cell's colour on the canvas, up and left of its centre, where the cursor's tip is not.
const cellColour = (screen, [x, y]) => screen[(y - 3) * ScreenWidth + x - 3];

test('every screen pixel can be pointed at, at every device pixel ratio', async () => {
  for (const ratio of [1, 1.25, 1.5, 1.75, 2, 2.5, 3]) {
    await withEditor({ width: 700, height: 560 }, { deviceScaleFactor: ratio }, async page => {
      const view = await layout(page);
      const missed = [];
      const aims = [
        ...Array.from({ length: 100 }, (_, i) => [200 + i, 300]),
        ...Array.from({ length: 60 }, (_, i) => [420, 100 + i]),
      ];
      for (const [x, y] of aims) {
        await page.mouse.move(...pagePoint(view, x, y));
        await taken(page);
        const at = await page.evaluate(() => tesseraTest.pointer);
        if (at[0] !== x || at[1] !== y) missed.push(`${x},${y} went to ${at}`);
      }
      assert.deepEqual(missed, [], `ratio ${ratio}, scale ${view.scale}`);
    });
  }
});

test('a quick stroke paints a cell for every report, merged into one event or not', async () => {
  await withEditor({ width: 700, height: 560 }, {}, async (page, context) => {
    await click(page, ...Points.swatch(4));
    const view = await layout(page);
    const row = 20;
    const cells = Array.from({ length: 32 }, (_, col) => pagePoint(view, ...Points.cell(col + 1, row)));
    await page.evaluate(() => {
      window.merged = 0;
      addEventListener('pointermove', event => {
        merged = Math.max(merged, event.getCoalescedEvents().length);
      });
    });
    await page.mouse.move(...cells[0]);
    await page.mouse.down();
    await taken(page);
    // The page busy while the moves come: the browser merges them into one event.
    const cdp = await context.newCDPSession(page);
    const busy = page.evaluate(() => {
      const until = performance.now() + 300;
      while (performance.now() < until);
    });
    await page.waitForTimeout(50);
    await Promise.all(cells.slice(1).map(([x, y]) =>
      cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y, button: 'left', buttons: 1 })));
    await busy;
    await page.mouse.up();
    await settled(page);
    assert.ok(await page.evaluate(() => merged) > 8, 'the browser merged the moves');
    const { screen } = await readScreen(page, palette);
    const unpainted = cells.map((_, col) => col + 1).filter(col => cellColour(screen, Points.cell(col, row)) !== 4);
    assert.deepEqual(unpainted, [], 'every cell painted');
  });
});

const touchDevices = [
  { what: 'a phone', viewport: { width: 390, height: 844 }, device: { deviceScaleFactor: 3, hasTouch: true, isMobile: true } },
  { what: 'a tablet', viewport: { width: 820, height: 1180 }, device: { deviceScaleFactor: 2, hasTouch: true, isMobile: true } },
];

test('a finger drags a stroke on a phone and a tablet, and the page stays put', async () => {
  for (const { what, viewport, device } of touchDevices) {
    await withEditor(viewport, device, async (page, context) => {
      const view = await layout(page);
      const cdp = await context.newCDPSession(page);
      const touch = async (type, points) => {
        await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y })) });
        await taken(page);
      };
      await touch('touchStart', [pagePoint(view, ...Points.swatch(2))]);
      await touch('touchEnd', []);
      await settled(page);
      const row = 10;
      const cols = [3, 4, 5, 6, 7, 8];
      await touch('touchStart', [pagePoint(view, ...Points.cell(cols[0], row))]);
      for (const col of cols.slice(1)) await touch('touchMove', [pagePoint(view, ...Points.cell(col, row))]);
      await touch('touchEnd', []);
      await settled(page);
      const { screen } = await readScreen(page, palette);
      assert.deepEqual(cols.map(col => cellColour(screen, Points.cell(col, row))), cols.map(() => 2), `${what}: the stroke`);
      assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1], `${what}: the page moved`);
    });
  }
});

test('the on-screen keyboard types a name into the Save entry', async () => {
  const { viewport, device } = touchDevices[1];
  await withEditor(viewport, device, async page => {
    const view = await layout(page);
    await page.touchscreen.tap(...pagePoint(view, ...Points.SaveButton));
    await settled(page);
    await page.tap('#keyboard');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
    // An on-screen keyboard types text, without key names; Enter comes as a key.
    await page.keyboard.insertText('robox');
    await page.keyboard.press('Backspace');
    await page.keyboard.insertText('t');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => Module.FS.analyzePath('/sets/ROBOT.IDF').exists);
  });
});
