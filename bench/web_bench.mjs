// The browser build in Debian's headless Chromium on the loopback address:
//   - from navigation to the first complete frame, on a first visit and on reloads, beside a bare
//     canvas page's (floor/web_floor.html): the start screen on the canvas, and the program's own
//     first frame (the program waiting for input);
//   - an idle tab's renderer over 10 s, in % of a core;
//   - a click to the frame that shows it: from the input event to the canvas drawn, and to the
//     browser's next animation frame after that.
// Targets: within 1.5x of the floor, under 0.5 %, within one display refresh (16.7 ms at 60 Hz).
//
// usage: node web_bench.mjs WEB_BUILD_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, layout, pagePoint, serve, settled, started } from '../tests/web/lib.mjs';

const webBuild = path.resolve(process.argv[2] ?? 'build-web');
const here = path.dirname(fileURLToPath(import.meta.url));
const IdleSeconds = 10;
const Reloads = 20;
const Clicks = 20;

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = value => value.toFixed(1);

// CPU seconds of the renderer processes under this browser, and of all its processes.
const ClockTicks = 100;
function processes() {
  return fs.readdirSync('/proc').filter(name => /^\d+$/.test(name)).flatMap(pid => {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      return [{ pid: Number(pid), parent: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / ClockTicks, cmdline }];
    } catch {
      return [];
    }
  });
}
function cpuOf(profile) {
  const all = processes();
  const root = all.find(p => p.cmdline.includes(`--user-data-dir=${profile}`) && !p.cmdline.includes('--type='));
  if (!root) throw new Error('the browser process was not found');
  const ours = new Set([root.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all) if (!ours.has(p.pid) && ours.has(p.parent)) ours.add(p.pid), (grew = true);
  }
  const tree = all.filter(p => ours.has(p.pid));
  const renderer = tree.filter(p => p.cmdline.includes('--type=renderer'));
  return { renderer: renderer.reduce((s, p) => s + p.cpu, 0), all: tree.reduce((s, p) => s + p.cpu, 0) };
}

const server = await serve(webBuild);
const browser = await launch({ width: 1340, height: 1040 });
const { page } = browser;
page.setDefaultTimeout(15000);

// ---- navigation to the first complete frame, beside a bare canvas page's (the floor) in the same
// run, from a server of its own: a first visit is one to an origin the browser has not seen.
const floorRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-web-floor-'));
fs.copyFileSync(path.join(here, 'floor', 'web_floor.html'), path.join(floorRoot, 'index.html'));
const floorServer = await serve(floorRoot);
// Ours twice: the start screen on the canvas (its picture, or the program's frame if that came
// first), and the program's own first frame, when it waits for input. Each also to the end of the
// browser's next frame, whose work (style, layout, paint) the page's first frame takes: a task
// after its animation frame callbacks.
await page.addInitScript(() => {
  const afterFrame = name => requestAnimationFrame(() => setTimeout(() => { window[name] = performance.now(); }));
  let floor, picture;
  Object.defineProperty(window, 'tesseraTest', {
    configurable: true, get: () => floor,
    set(value) { floor = value; if (value.firstFrame) afterFrame('floorFrame'); },
  });
  Object.defineProperty(window, 'tesseraStartShown', {
    configurable: true, get: () => picture, set(value) { picture = value; afterFrame('pictureFrame'); },
  });
});
async function firstFrames(url, ready) {
  const times = async () => {
    await page.waitForFunction(() => window.floorFrame || window.pictureFrame || (window.tesseraTest && !window.tesseraStartShown));
    return page.evaluate(() => {
      const program = tesseraTest.firstFrame;
      const floorPage = !!window.floorFrame;
      return { shown: Math.min(window.tesseraStartShown || program, program),
               framed: floorPage ? window.floorFrame : window.pictureFrame || program, program };
    });
  };
  await page.goto(url);
  await ready(page);
  const firstVisit = await times();
  const reloads = [];
  for (let i = 0; i < Reloads; ++i) {
    await page.reload();
    await ready(page);
    reloads.push(await times());
  }
  const of = what => ({ firstVisit: firstVisit[what], reload: median(reloads.map(r => r[what])),
    worst: Math.max(...reloads.map(r => r[what])) });
  return { shown: of('shown'), framed: of('framed'), program: of('program') };
}
const floorTimes = await firstFrames(floorServer.url, p => p.waitForFunction(() => window.tesseraTest && tesseraTest.firstFrame > 0));
const floor = floorTimes.shown;
const ours = await firstFrames(server.url, started);
floorServer.close();
fs.rmSync(floorRoot, { recursive: true, force: true });
const against = (time, floorTime) => `${fixed(time)} ms (floor ${fixed(floorTime)} ms, ${(time / floorTime).toFixed(2)}x)`;
for (const [what, times, floorOf] of [['the start screen on the canvas', ours.shown, floor],
  ['… and its frame done', ours.framed, floorTimes.framed], ['the program\'s first frame', ours.program, floor]]) {
  console.log(`${what} after navigation: first visit ${against(times.firstVisit, floorOf.firstVisit)}; ` +
    `reloads median ${against(times.reload, floorOf.reload)}, worst ${fixed(times.worst)} ms`);
}
console.log('target: the start screen within 1.5x of the floor');

// ---- an idle tab
const profileDir = browser.profile;
// A click on a colour: it beeps, so the speaker's audio is made and must go back to sleep.
await page.mouse.click(...pagePoint(await layout(page), 376, 96));
await settled(page);
await page.mouse.move(700, 500);
await settled(page);
await page.waitForTimeout(1500);
const before = cpuOf(profileDir);
const presentsBefore = await page.evaluate(() => tesseraTest.presents);
await page.waitForTimeout(IdleSeconds * 1000);
const afterIdle = cpuOf(profileDir);
const presentsIdle = (await page.evaluate(() => tesseraTest.presents)) - presentsBefore;
console.log(`idle for ${IdleSeconds} s: renderer ${(100 * (afterIdle.renderer - before.renderer) / IdleSeconds).toFixed(2)} % ` +
  `of a core (target < 0.5 %), the whole browser ${(100 * (afterIdle.all - before.all) / IdleSeconds).toFixed(2)} %, ` +
  `${presentsIdle} frames drawn`);

// ---- a click to its frame: pencil presses on grid cells (drawn on the press), and tool buttons
// (chosen on the release)
await page.evaluate(() => {
  window.benchLog = { events: [], presents: [], frames: [] };
  for (const type of ['pointerdown', 'pointerup']) {
    addEventListener(type, event => benchLog.events.push({ type, at: event.timeStamp }), { capture: true });
  }
  const presented = Module.web.presented;
  Module.web.presented = () => {
    presented();
    const at = performance.now();
    benchLog.presents.push(at);
    requestAnimationFrame(() => benchLog.frames.push({ present: at, frame: performance.now() }));
  };
});
const view = await layout(page);
async function measure(points, eventType) {
  const toPresent = [];
  const toFrame = [];
  for (const [x, y] of points) {
    await page.evaluate(() => { benchLog.events = []; benchLog.presents = []; benchLog.frames = []; });
    await page.mouse.click(...pagePoint(view, x, y));
    await settled(page);
    await page.waitForTimeout(40);
    const log = await page.evaluate(() => benchLog);
    const event = log.events.find(e => e.type === eventType);
    const present = log.presents.find(t => t >= event.at);
    const frame = log.frames.find(f => f.present === present);
    if (present === undefined || !frame) throw new Error(`no frame after the ${eventType} at ${x},${y}`);
    toPresent.push(present - event.at);
    toFrame.push(frame.frame - event.at);
  }
  return `to the canvas median ${fixed(median(toPresent))} ms, worst ${fixed(Math.max(...toPresent))} ms; ` +
    `to the next animation frame median ${fixed(median(toFrame))} ms, worst ${fixed(Math.max(...toFrame))} ms`;
}
const cells = Array.from({ length: Clicks }, (_, i) => [10 * (1 + i) + 9, 10 * (10 + (i % 7)) + 75]);
const tools = Array.from({ length: Clicks }, (_, i) => [36 + 33 * (i % 2), 451]);
console.log(`pencil press to its frame (${Clicks}): ${await measure(cells, 'pointerdown')}`);
console.log(`tool button release to its frame (${Clicks}): ${await measure(tools, 'pointerup')} (target: one refresh, 16.7 ms)`);

if (page.problems.length) console.log('page errors:', page.problems);
await browser.close();
server.close();
