// The browser build on the loopback address, in Debian's Chromium driven by playwright-core, and
// the screens of the headless replay to hold it against. Shared by the browser test and the
// browser benchmark.
import './node_check.mjs';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

export const ScreenWidth = 640;
export const ScreenHeight = 480;

// ---- serving the page

const Types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The tests' arguments, whole paths: the browser build first, then the test's own. Ends the test
// when there is no build to drive.
export function testArguments() {
  const [webBuild, ...rest] = process.argv.slice(2).map(p => path.resolve(p));
  if (!fs.existsSync(path.join(webBuild ?? '', 'index.html'))) {
    console.error(`no browser build in ${webBuild}: run make web`);
    process.exit(1);
  }
  return [webBuild, ...rest];
}

// Serves Root's files on 127.0.0.1; resolves to the server, whose url is the page. The same files
// are also under /copy/, a second deployment on the same origin.
export function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname).replace(/^\/copy(?=\/)/, '');
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise(resolve =>
    server.listen(0, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    }));
}

// ---- the browser

export function scratch(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Chromium keeps a socket in its temporary folder, and a socket's path holds at most 107 bytes: under
// a long TMPDIR it gets a short folder of its own in /tmp.
function browserTemp() {
  return os.tmpdir().length <= 60 ? null : fs.mkdtempSync('/tmp/tessera-chromium-');
}

// A fresh profile each time: nothing of an earlier run is in the browser's storage. Preferences:
// the profile's settings, as the browser's own settings page writes them.
// Device: the context's deviceScaleFactor, hasTouch and isMobile.
export async function launch(viewport, extraArgs = [], { preferences, device = {} } = {}) {
  const ownTemp = browserTemp();
  const profile = ownTemp ? fs.mkdtempSync(path.join(ownTemp, 'profile-')) : scratch('tessera-chromium-');
  if (preferences) {
    fs.mkdirSync(path.join(profile, 'Default'));
    fs.writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify(preferences));
  }
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    env: ownTemp ? { ...process.env, TMPDIR: ownTemp } : process.env,
    viewport,
    ...device,
    acceptDownloads: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-sandbox', '--autoplay-policy=user-gesture-required', ...extraArgs],
  });
  const page = context.pages()[0] || (await context.newPage());
  page.problems = [];
  page.on('pageerror', error => page.problems.push(String(error)));
  return {
    context,
    page,
    profile,
    async close() {
      await context.close();
      fs.rmSync(ownTemp || profile, { recursive: true, force: true });
    },
  };
}

// Where the editor's controls are, in screen pixels.
export const Points = {
  cell: (col, row) => [10 * col + 9, 10 * row + 75],
  swatch: colour => [360 + 33 * (colour % 8) + 16, 96 + 40 * Math.floor(colour / 8)],
  KeepIcon: [294, 65],
  SaveButton: [572, 378],
  LoadButton: [490, 378],
  ErrorOk: [370, 215],
};

// A click on a screen pixel, and its effect waited for.
export async function click(page, x, y) {
  await page.mouse.click(...pagePoint(await layout(page), x, y));
  await settled(page);
}

// Save, and the name typed when the editor asks for one.
export async function save(page, name) {
  await click(page, ...Points.SaveButton);
  if (name !== undefined) {
    await page.keyboard.type(name + '\n');
    await settled(page);
  }
}

// Whether the program's error box is up (its frame and its OK button's colours).
export async function errorBoxShown(page, palette) {
  const shown = (await readScreen(page, palette)).screen;
  const at = (x, y) => shown[y * ScreenWidth + x];
  return at(265, 160) === 12 && at(475, 235) === 12 && at(330, 215) === 14;
}

// What the browser's storage holds for the page's folder of sets: file name -> bytes.
export async function stored(page) {
  const files = await page.evaluate(async () => {
    const name = 'tessera-sets:' + new URL('.', location.href).pathname;
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open(name, 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const found = {};
    await new Promise((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return resolve();
        found[cursor.key] = Array.from(cursor.value.data);
        cursor.continue();
      };
      request.onerror = () => reject(request.error);
    });
    db.close();
    return found;
  });
  return Object.fromEntries(Object.entries(files).map(([name, data]) => [name, Buffer.from(data)]));
}

// The program has drawn its start screen and waits for the user.
export async function started(page) {
  await page.waitForFunction(() => window.tesseraTest && tesseraTest.firstFrame > 0);
  await settled(page);
}

// Everything given to the program so far has been taken, and it waits for the next input.
export async function settled(page) {
  await page.waitForFunction(() => tesseraTest.waiting && tesseraTest.waitedAfter === tesseraTest.inputs);
}

// Every input event so far has reached the program (which may be busy with it still): for the
// steps of a drag, which the program follows without waiting.
export async function taken(page) {
  await page.waitForFunction(() => tesseraTest.taken === tesseraTest.inputs);
}

// Where the screen lies on the canvas, as the backend places it: the largest whole scale, centred.
export async function layout(page) {
  return page.evaluate(({ ScreenWidth, ScreenHeight }) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const scale = Math.max(1, Math.min(Math.floor(canvas.width / ScreenWidth), Math.floor(canvas.height / ScreenHeight)));
    const ratio = window.devicePixelRatio || 1;
    return {
      left: box.left, top: box.top, ratio: canvas.width / box.width, width: canvas.width, height: canvas.height, scale,
      // The canvas's pixels are as many as the device pixels of its place on the page.
      fits: canvas.width === Math.max(ScreenWidth, Math.round(box.width * ratio)) &&
        canvas.height === Math.max(ScreenHeight, Math.round(box.height * ratio)),
      x: Math.max(0, Math.floor((canvas.width - ScreenWidth * scale) / 2)),
      y: Math.max(0, Math.floor((canvas.height - ScreenHeight * scale) / 2)),
    };
  }, { ScreenWidth, ScreenHeight });
}

// The page point over the middle of a screen pixel.
export function pagePoint(view, x, y) {
  return [view.left + (view.x + x * view.scale + view.scale / 2) / view.ratio,
    view.top + (view.y + y * view.scale + view.scale / 2) / view.ratio];
}

// The canvas read back as colour numbers (Palette: RGB triples), one a screen pixel: 255 where a
// pixel has no colour of the palette. Also whether every screen pixel is one block of its colour
// (no smoothing) and whether all around the picture is black.
export async function readScreen(page, palette) {
  const view = await layout(page);
  const result = await page.evaluate(({ view, palette, ScreenWidth, ScreenHeight }) => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const colourOf = new Map(palette.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
    const at = (x, y) => {
      const i = 4 * (y * canvas.width + x);
      return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
    };
    let screen = '';
    let blocks = true;
    for (let y = 0; y < ScreenHeight; ++y) {
      for (let x = 0; x < ScreenWidth; ++x) {
        const cx = view.x + x * view.scale, cy = view.y + y * view.scale;
        const rgb = at(cx, cy);
        for (let dy = 0; dy < view.scale; ++dy)
          for (let dx = 0; dx < view.scale; ++dx) blocks = blocks && at(cx + dx, cy + dy) === rgb;
        screen += String.fromCharCode(colourOf.has(rgb) ? colourOf.get(rgb) : 255);
      }
    }
    let blackBars = true;
    for (let y = 0; y < canvas.height; y += 3) {
      for (let x = 0; x < canvas.width; x += 3) {
        const inside = x >= view.x && y >= view.y && x < view.x + ScreenWidth * view.scale &&
          y < view.y + ScreenHeight * view.scale;
        if (!inside && at(x, y) !== 0) blackBars = false;
      }
    }
    return { screen: btoa(screen), blocks, blackBars };
  }, { view, palette, ScreenWidth, ScreenHeight });
  return { ...result, view, screen: Buffer.from(result.screen, 'base64') };
}

// The screen pixels in which two screens differ, as the smallest box around them (null for none).
export function differences(a, b, area = { x1: 0, y1: 0, x2: ScreenWidth - 1, y2: ScreenHeight - 1 }) {
  let box = null;
  let count = 0;
  for (let y = area.y1; y <= area.y2; ++y) {
    for (let x = area.x1; x <= area.x2; ++x) {
      if (a[y * ScreenWidth + x] === b[y * ScreenWidth + x]) continue;
      ++count;
      if (!box) box = { x1: x, y1: y, x2: x, y2: y, count: 0 };
      box.x1 = Math.min(box.x1, x);
      box.y1 = Math.min(box.y1, y);
      box.x2 = Math.max(box.x2, x);
      box.y2 = Math.max(box.y2, y);
    }
  }
  if (box) box.count = count;
  return box;
}

// Against a screen without the cursor, the canvas is the same when all it differs in fits in one
// cursor-sized box.
export const CursorRoom = 32;
export function sameButCursor(a, b, area) {
  const box = differences(a, b, area);
  return !box || (box.x2 - box.x1 < CursorRoom && box.y2 - box.y1 < CursorRoom);
}

// ---- the replay's screens

// An 8-bit PNG as tessera-replay writes it (palette) or a browser does (RGB, RGBA):
// { width, height, palette, pixels, channels }, pixels channels bytes each; a palette entry has
// a fourth number, its opacity, where the file gives one.
export function readPng(file) {
  const data = Buffer.isBuffer(file) ? file : fs.readFileSync(file);
  let offset = 8;
  let width = 0, height = 0, channels = 1, palette = [];
  const compressed = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 3: 1, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('not an 8-bit PNG without interlace');
    } else if (type === 'PLTE') {
      for (let i = 0; i + 2 < body.length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (type === 'tRNS') {
      palette = palette.map((colour, i) => (i < body.length ? [...colour.slice(0, 3), body[i]] : colour));
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const row = width * channels;
  const pixels = Buffer.alloc(row * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (row + 1)];
    for (let x = 0; x < row; ++x) {
      const left = x >= channels ? pixels[y * row + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * row + x] : 0;
      const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * row + x - channels] : 0;
      let value = raw[y * (row + 1) + 1 + x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * row + x] = value & 255;
    }
  }
  return { width, height, palette, pixels, channels };
}

// Runs Script through tessera-replay in Folder; its screenshot steps name files there. The screens
// show the cursor where the replay's driver has it, or none (withCursor false).
export function replay(replayProgram, folder, script, withCursor = true) {
  const file = path.join(folder, 'script.txt');
  fs.writeFileSync(file, script);
  const args = ['--screen', path.join(folder, 'final.png'), ...(withCursor ? [] : ['--no-cursor']), file];
  execFileSync(replayProgram, args, { cwd: folder, stdio: 'pipe' });
  fs.rmSync(file);
}

// The palette of the replay's screens (those of TESSERA.IDF in BinDir).
export function replayPalette(replayProgram, binDir) {
  const folder = scratch('tessera-web-palette-');
  try {
    fs.copyFileSync(path.join(binDir, 'TESSERA.IDF'), path.join(folder, 'TESSERA.IDF'));
    replay(replayProgram, folder, '');
    return readPng(path.join(folder, 'final.png')).palette;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}
