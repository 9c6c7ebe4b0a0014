// The page around the program: the canvas's pixels, the waits for input, the speaker, and the
// folder of sets kept in the browser's storage with the controls that put sets in and take them out.
'use strict';

var Module = window.Module || {};

const LargestSet = 1 << 20;
const SetSize = 16577; // an icon data file's bytes

// The program's code, fetched and compiled from the page's head.
const compiling = window.tesseraCode;

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const upload = document.getElementById('upload');
const setList = document.getElementById('sets');
const download = document.getElementById('download');
const statusLine = document.getElementById('status');
const textScreen = [];
let screenCopy = null; // the screen's pixels one for one, which the canvas enlarges

// For the tests and the benchmark: the tones started, the frames shown and when the first was
// complete, the input events that came and that the program took, and whether it waits having
// taken them all.
const tesseraTest = (window.tesseraTest = {
  tones: [], presents: 0, lastPresent: 0, firstFrame: 0, inputs: 0, taken: 0, waiting: false, waitedAfter: -1,
  storageErrors: 0,
});

function say(text) {
  statusLine.textContent = text;
}

// ---- the speaker: a square wave, once the user's first click or key has let the page make sound

let audio = null;
let oscillator = null;
let toneBegan = 0; // performance.now() when the program switched the tone on
let toneAudioStart = 0; // the audio clock then
let sleepTimer = 0;

// A context made in the user's first gesture may run from then on, whenever it is asked to.
function allowAudio() {
  if (audio) return;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  audio = new Context();
  sleepAudioSoon();
}

// A running context costs the machine all the time, even silent: it sleeps between tones.
function sleepAudioSoon() {
  clearTimeout(sleepTimer);
  sleepTimer = setTimeout(() => { if (audio && !oscillator) audio.suspend(); }, 1000);
}

addEventListener('pointerdown', allowAudio, { capture: true });
addEventListener('keydown', allowAudio, { capture: true });

// ---- what the web backend calls (EM_JS in backend_web*.cpp)

let waiting = null;

function wakeProgram() {
  if (!waiting) return;
  const resume = waiting;
  waiting = null;
  tesseraTest.waiting = false;
  resume();
}

// Each tab is a process of its own to the program, alive while it holds its lock; its number has
// at most nine digits, as a save's hidden files spell it.
const TabLock = 'tessera-tab:';
const tabNumber = 100000 + Math.floor(Math.random() * 899000000);
// Storage blocked for the site takes the locks too: every tab may then be open.
if (navigator.locks) navigator.locks.request(TabLock + tabNumber, () => new Promise(() => {})).catch(() => {});

const turn = new MessageChannel();
const turnsWaiting = [];
turn.port1.onmessage = () => turnsWaiting.shift()();

Module.web = {
  hasCanvas: () => !!canvas,

  fitCanvas(heap32, widthPtr, heightPtr) {
    const { width, height } = tesseraCanvas.size(canvas);
    const changed = canvas.width !== width || canvas.height !== height;
    if (changed) {
      canvas.width = width;
      canvas.height = height;
    }
    heap32[widthPtr >> 2] = width;
    heap32[heightPtr >> 2] = height;
    return changed ? 1 : 0;
  },

  // A view of the program's memory, made anew each time: the memory may have grown and moved.
  // Enlarged by the canvas from a canvas of the screen's size: each pixel a Scale x Scale block, exactly,
  // with no smoothing.
  putArea(heapU8, pixels, width, height, left, top, x, y, w, h, scale) {
    const image = new ImageData(new Uint8ClampedArray(heapU8.buffer, pixels, width * height * 4), width, height);
    if (scale === 1) {
      context.putImageData(image, left, top, x, y, w, h);
      return;
    }
    if (!screenCopy) {
      const copy = document.createElement('canvas');
      copy.width = width;
      copy.height = height;
      screenCopy = copy.getContext('2d', { alpha: false });
    }
    screenCopy.putImageData(image, 0, 0, x, y, w, h);
    context.imageSmoothingEnabled = false;
    context.drawImage(screenCopy.canvas, x, y, w, h, left + x * scale, top + y * scale, w * scale, h * scale);
  },

  fillAround(left, top, width, height, rgba) {
    context.fillStyle = `rgb(${rgba & 255}, ${(rgba >>> 8) & 255}, ${(rgba >>> 16) & 255})`;
    const right = left + width;
    const bottom = top + height;
    context.fillRect(0, 0, canvas.width, top);
    context.fillRect(0, bottom, canvas.width, canvas.height - bottom);
    context.fillRect(0, top, left, height);
    context.fillRect(right, top, canvas.width - right, height);
  },

  askedSharp: tesseraCanvas.sharp,

  title(name) {
    document.title = name ? `Tessera \u2013 ${name}` : 'Tessera';
  },

  pointedAt(x, y) {
    tesseraTest.pointer = [x, y];
  },

  presented() {
    if (!tesseraTest.presents) {
      tesseraCanvas.hidePicture();
      setTimeout(handOnEarlyInput);
    }
    tesseraTest.presents++;
    tesseraTest.lastPresent = performance.now();
  },

  canvasPoint(heap32, clientX, clientY, xPtr, yPtr) {
    const box = canvas.getBoundingClientRect();
    heap32[xPtr >> 2] = Math.floor(((clientX - box.left) * canvas.width) / (box.width || 1));
    heap32[yPtr >> 2] = Math.floor(((clientY - box.top) * canvas.height) / (box.height || 1));
  },

  nextInput() {
    if (!tesseraTest.firstFrame) {
      tesseraTest.firstFrame = performance.now();
      performance.mark('tessera-first-frame');
      // The page offline from now on; not before, the first frame does not wait for it.
      if (navigator.serviceWorker) navigator.serviceWorker.register('sw.js').catch(() => {});
    }
    tesseraTest.waiting = true;
    tesseraTest.waitedAfter = tesseraTest.inputs;
    return new Promise(resolve => { waiting = resolve; });
  },

  inputArrived() {
    tesseraTest.inputs++;
    wakeProgram();
  },

  inputTaken() {
    tesseraTest.taken++;
  },

  sleep: ms => new Promise(resolve => setTimeout(resolve, ms)),

  setsRead: () => sets.ready,
  keepSets: () => sets.keep(),
  tabNumber: () => tabNumber,
  // Whether the tab of that number is open (its lock is held); without locks, every tab may be.
  async tabOpen(number) {
    try {
      const { held } = await navigator.locks.query();
      return held.some(lock => lock.name === TabLock + number) ? 1 : 0;
    } catch {
      return 1;
    }
  },

  // Resolves just after the browser's next frame; a hidden tab draws none, so not later than 100 ms.
  nextFrame() {
    return new Promise(resolve => {
      let done = false;
      const finish = () => {
        if (!done) (done = true), resolve();
      };
      requestAnimationFrame(() => Module.web.yieldTurn().then(finish));
      setTimeout(finish, 100);
    });
  },

  yieldTurn() {
    return new Promise(resolve => {
      turnsWaiting.push(resolve);
      turn.port2.postMessage(0);
    });
  },

  // A context waking from its sleep starts late; the tone is then played for as long as the program
  // held it, from when it starts, on the audio clock.
  tone(hz) {
    this.silence();
    if (!audio || hz <= 0) return;
    clearTimeout(sleepTimer);
    if (audio.state !== 'running') audio.resume();
    const gain = audio.createGain();
    gain.gain.value = 0.08;
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    oscillator.connect(gain).connect(audio.destination);
    toneBegan = performance.now();
    toneAudioStart = audio.currentTime;
    oscillator.start(toneAudioStart);
    tesseraTest.tones.push(hz);
  },

  silence() {
    if (!oscillator) return;
    oscillator.stop(toneAudioStart + (performance.now() - toneBegan) / 1000);
    oscillator = null;
    sleepAudioSoon();
  },
};

// The drawing is in no slot, or the set (with slots in use) in no file of the folder.
function workUnkept() {
  const M = Module;
  if (!M._tessera_drawing_kept()) return true;
  const at = M._tessera_set_image();
  const image = M.HEAPU8.slice(at, at + SetSize);
  if (image[0] === 0) return false;
  const FS = M.FS;
  return !FS.readdir(SetsFolder).some(name => {
    const file = SetsFolder + '/' + name;
    if (!FS.isFile(FS.stat(file).mode) || FS.stat(file).size !== SetSize) return false;
    const bytes = FS.readFile(file);
    return bytes.every((byte, i) => byte === image[i]);
  });
}

// Closing or reloading the tab asks first when a drawing is not kept or the set not saved.
let programRunning = false;
addEventListener('beforeunload', event => {
  if (!programRunning || !workUnkept()) return;
  event.preventDefault();
  event.returnValue = '';
});

// The canvas changed size (the window, or the page around it): the program draws it anew.
new ResizeObserver(wakeProgram).observe(canvas);

canvas.addEventListener('contextmenu', event => event.preventDefault());

// ---- the pointer: a mouse, a pen or a finger, at positions with the fractions of a CSS pixel the
// browser has, and every report it merged into one event, so that every screen pixel can be
// pointed at, at any zoom, and a quick stroke loses none of its samples. A finger or a pen's tip
// is the left button.

// What the user does while the start screen's picture is up, before the program listens, is kept
// and handed on once the program has drawn its first frame: the picture looks ready, so nothing
// done on it may be lost. A key on the canvas goes through the program's own handler then.
let earlyInput = [];

function toProgram(handOn) {
  if (earlyInput) earlyInput.push(handOn);
  else if (programRunning) handOn();
}

function handOnEarlyInput() {
  const kept = earlyInput;
  earlyInput = null;
  for (const handOn of kept) handOn();
}

function keepKey(event) {
  const { key, code, location, shiftKey, ctrlKey, altKey, metaKey } = event;
  earlyInput.push(() => canvas.dispatchEvent(
    new KeyboardEvent('keydown', { key, code, location, shiftKey, ctrlKey, altKey, metaKey, cancelable: true })));
}

canvas.addEventListener('keydown', event => {
  if (!earlyInput) return;
  // Not for the program's handler too, once it listens: it takes the copy.
  event.stopImmediatePropagation();
  event.preventDefault();
  keepKey(event);
});

const ButtonBits = [1, 2, 4]; // the driver's left, right and middle buttons in an event's buttons
let buttonsDown = 0;

function pointer(event) {
  if (event.pointerType === 'touch' && !event.isPrimary) return;
  const relay = (...report) => toProgram(() => Module._tessera_pointer(...report));
  const reports = event.type === 'pointermove' && event.getCoalescedEvents ? event.getCoalescedEvents() : [];
  for (const report of reports.length ? reports : [event]) relay(0, 0, report.clientX, report.clientY);
  const buttons = event.type === 'pointercancel' ? 0 : event.buttons;
  // A press counts on the canvas only; a release anywhere, once pressed there.
  const onCanvas = event.target === canvas;
  ButtonBits.forEach((bit, button) => {
    if ((buttons & bit) && !(buttonsDown & bit) && onCanvas) relay(1, button, event.clientX, event.clientY);
    if (!(buttons & bit) && (buttonsDown & bit)) relay(2, button, event.clientX, event.clientY);
  });
  buttonsDown = buttons;
}

// A press kept from before this script came has no pointer to capture any more.
function pressed(event, { capture = true } = {}) {
  canvas.focus();
  // A drag goes on outside the window too.
  if (capture && event.pointerType === 'mouse') canvas.setPointerCapture(event.pointerId);
  pointer(event);
}

canvas.addEventListener('pointerdown', event => pressed(event));
for (const type of ['pointermove', 'pointerup', 'pointercancel']) addEventListener(type, pointer);

// What was done on the start screen's picture before this script came (index.html): a key then
// was for the editor, which takes the keyboard as it starts.
if (window.tesseraEarly) {
  tesseraEarly.stop();
  for (const event of tesseraEarly.events) {
    if (event.type === 'keydown') {
      if (event.target === canvas || event.target === document.body) keepKey(event);
    } else if (event.type !== 'pointerdown') {
      pointer(event);
    } else if (event.target === canvas) {
      pressed(event, { capture: false });
    }
  }
}

// ---- an on-screen keyboard: a text field that hands each key on to the program

const keyField = document.getElementById('keys');
const NamedKeys = ['Enter', 'Backspace', 'Escape', 'Tab', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown',
  'Delete', 'Home', 'End'];

function relayKey(codePoint, named = -1) {
  toProgram(() => Module._tessera_key(codePoint, named));
}

keyField.addEventListener('keydown', event => {
  const named = NamedKeys.indexOf(event.key);
  if (named < 0) return;
  event.preventDefault();
  relayKey(0, named);
});
// What an on-screen keyboard types comes as text, often without a key's name.
keyField.addEventListener('input', event => {
  if (event.inputType === 'deleteContentBackward') relayKey(0, NamedKeys.indexOf('Backspace'));
  else if (event.inputType === 'insertLineBreak') relayKey(0, NamedKeys.indexOf('Enter'));
  else for (const character of event.data || '') relayKey(character.codePointAt(0));
  keyField.value = '';
});
document.getElementById('keyboard').addEventListener('click', () => keyField.focus());

// ---- the folder of sets

function setNames() {
  const FS = Module.FS;
  return FS.readdir(SetsFolder)
    .filter(name => /\.idf$/i.test(name) && !name.startsWith('.') && FS.isFile(FS.stat(SetsFolder + '/' + name).mode))
    .sort();
}

function listSets() {
  if (!Module.FS) return;
  const chosen = setList.value;
  setList.replaceChildren(...setNames().map(name => new Option(name, name)));
  if (chosen && [...setList.options].some(option => option.value === chosen)) setList.value = chosen;
  download.disabled = setList.options.length === 0;
}
sets.changed = listSets;

// The program's own saves end in fsync, which writes the folder's changes to storage
// (library_web.js).
Module.storageWritten = error => {
  if (error) {
    tesseraTest.storageErrors++;
    say(`The browser's storage did not take the set: ${error.message || error}`);
  }
  listSets();
};

// A name the DOS view can list: the host's own limit is 255 bytes.
const LongestName = 255;

async function addSets(files) {
  await sets.ready;
  const FS = Module.FS;
  const added = [];
  const refused = [];
  for (const file of files) {
    const name = file.name;
    if (!/\.idf$/i.test(name) || name.startsWith('.') || /[\/\\\0]/.test(name)) {
      refused.push(`${name} is not an .IDF file`);
    } else if (new TextEncoder().encode(name).length > LongestName) {
      refused.push(`${name.slice(0, 24)}\u2026 has a name too long for the folder`);
    } else if (name.toUpperCase() === OwnSet) {
      refused.push('TESSERA.IDF holds the editor\u2019s own buttons: rename the file to add it');
    } else if (file.size > LargestSet) {
      refused.push(`${name} is too large to be a set`);
    } else {
      const bytes = new Uint8Array(await file.arrayBuffer());
      // DOS names know no case: a set of the same name is replaced, not doubled.
      const same = FS.readdir(SetsFolder).find(other => other.toUpperCase() === name.toUpperCase());
      FS.writeFile(SetsFolder + '/' + (same || name), bytes);
      added.push(same || name);
    }
  }
  let message = refused.join('; ');
  if (added.length) {
    const error = await sets.keep();
    const what = added.join(', ');
    const outcome = error
      ? `${what} could not be kept in the browser's storage (${error.message || error}): download it again to keep it`
      : sets.lasting() ? `Added ${what}` : `Added ${what}, for as long as the page is open`;
    message = outcome + (message ? '; ' + message : '');
  }
  say(message);
  listSets();
}

upload.addEventListener('change', () => {
  const files = [...upload.files];
  upload.value = '';
  addSets(files);
});

function saveFile(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The chosen set's bytes, or null (said) when it cannot be read.
function chosenSet() {
  const name = setList.value;
  if (!name) return null;
  try {
    return { name, bytes: Module.FS.readFile(SetsFolder + '/' + name) };
  } catch (error) {
    say(`${name} cannot be read`);
    listSets();
    return null;
  }
}

download.addEventListener('click', () => {
  const set = chosenSet();
  if (set) saveFile(new Blob([set.bytes], { type: 'application/octet-stream' }), set.name);
});

// Every set but the editor's own, in one ZIP file (stored, not compressed: a set is small).
document.getElementById('download-all').addEventListener('click', () => {
  const files = setNames().filter(name => name.toUpperCase() !== OwnSet)
    .map(name => ({ name, bytes: Module.FS.readFile(SetsFolder + '/' + name) }));
  if (!files.length) {
    say('There are no sets to download yet');
    return;
  }
  saveFile(zipOf(files), 'Tessera sets.zip');
});

// The icons of the chosen set as idf's sheets lay them out: 8 across, slot 1 top left, one pixel
// a pixel, transparent after the last.
document.getElementById('download-png').addEventListener('click', () => {
  const set = chosenSet();
  if (!set) return;
  const M = Module;
  const Side = 32, Across = 8, Slots = 32;
  const file = M._malloc(set.bytes.length);
  const out = M._malloc(Slots * Side * Side);
  M.HEAPU8.set(set.bytes, file);
  const count = M._tessera_set_pixels(file, set.bytes.length, out);
  const pixels = M.HEAPU8.slice(out, out + Slots * Side * Side);
  M._free(file);
  M._free(out);
  if (!count) {
    say(`${set.name} has no icons`);
    return;
  }
  const palette = M.HEAPU8.slice(M._tessera_palette(), M._tessera_palette() + 48);
  const sheet = new ImageData(Across * Side, Math.ceil(count / Across) * Side);
  for (let icon = 0; icon < count; ++icon) {
    for (let y = 0; y < Side; ++y) {
      for (let x = 0; x < Side; ++x) {
        const colour = pixels[icon * Side * Side + y * Side + x];
        const at = 4 * ((Math.floor(icon / Across) * Side + y) * sheet.width + (icon % Across) * Side + x);
        sheet.data.set([palette[3 * colour], palette[3 * colour + 1], palette[3 * colour + 2], 255], at);
      }
    }
  }
  const drawing = document.createElement('canvas');
  drawing.width = sheet.width;
  drawing.height = sheet.height;
  drawing.getContext('2d').putImageData(sheet, 0, 0);
  drawing.toBlob(png => saveFile(png, set.name.replace(/\.idf$/i, '') + '.png'), 'image/png');
});

const crcTable = Array.from({ length: 256 }, (_, n) => {
  for (let k = 0; k < 8; ++k) n = n & 1 ? 0xEDB88320 ^ (n >>> 1) : n >>> 1;
  return n >>> 0;
});
function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 255] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

function zipOf(files) {
  const now = new Date();
  const time = (now.getHours() << 11) | (now.getMinutes() << 5) | (now.getSeconds() >> 1);
  const date = ((now.getFullYear() - 1980) << 9) | ((now.getMonth() + 1) << 5) | now.getDate();
  const parts = [];
  const directory = [];
  let offset = 0;
  for (const { name, bytes } of files) {
    const named = new TextEncoder().encode(name);
    const crc = crc32(bytes);
    // The fields both headers share, from "version needed" on; the name is UTF-8 (flag 0x800).
    const common = (view, at) => {
      view.setUint16(at, 20, true);
      view.setUint16(at + 2, 0x800, true);
      view.setUint16(at + 4, 0, true);
      view.setUint16(at + 6, time, true);
      view.setUint16(at + 8, date, true);
      view.setUint32(at + 10, crc, true);
      view.setUint32(at + 14, bytes.length, true);
      view.setUint32(at + 18, bytes.length, true);
      view.setUint16(at + 22, named.length, true);
    };
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034B50, true);
    common(local, 4);
    parts.push(local, named, bytes);
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014B50, true);
    entry.setUint16(4, 20, true);
    common(entry, 6);
    entry.setUint32(42, offset, true);
    directory.push(entry, named);
    offset += 30 + named.length + bytes.length;
  }
  const size = directory.reduce((sum, part) => sum + part.byteLength, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054B50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, size, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...directory, end], { type: 'application/zip' });
}

// Sets dropped on the page are added as the upload adds them.
addEventListener('dragover', event => {
  if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) event.preventDefault();
});
addEventListener('drop', event => {
  if (!event.dataTransfer || !event.dataTransfer.files.length) return;
  event.preventDefault();
  addSets([...event.dataTransfer.files]);
});

document.getElementById('add').addEventListener('click', () => upload.click());

setList.addEventListener('focus', listSets);

// Only the folder of sets is kept: elsewhere a save would live in memory alone, so every other
// folder and file is read-only, which the DOS view refuses as it refuses any.
function lockOutsideSets() {
  const FS = Module.FS;
  const visit = dir => {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const full = (dir === '/' ? '' : dir) + '/' + name;
      if (full === SetsFolder || full === '/dev' || full === '/proc') continue;
      const mode = FS.lstat(full).mode;
      if (FS.isDir(mode)) visit(full);
      else if (FS.isFile(mode)) FS.chmod(full, 0o444);
    }
    FS.chmod(dir, 0o555);
  };
  visit('/');
}

// The first screen is drawn meanwhile; the program's first input waits for the folder.
function openSets() {
  sets.prepare(Module.FS.readFile('/tessera/' + OwnSet));
  lockOutsideSets();
  listSets();
  sets.start().then(problem => {
    // Where the browser allows, what it keeps for the page is not cleared to make room.
    if (!problem && navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    if (problem) {
      say('This browser keeps no files for this page: sets saved here are lost when the page closes. ' +
        'Download every set you want to keep.');
    }
    listSets();
  });
}

function ended(text) {
  earlyInput = null; // for no program
  tesseraCanvas.ended((textScreen.length ? textScreen.join('\n') + '\n\n' : '') + text);
}

Object.assign(Module, {
  instantiateWasm(imports, receive) {
    compiling.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
      .catch(error => ended(`Tessera could not start: ${error}.`));
    return {};
  },
  print: line => textScreen.push(line),
  printErr: line => console.warn(line),
  async onRuntimeInitialized() {
    openSets();
    canvas.focus();
    programRunning = true;
    await window.tesseraStartPainted;
    Module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }).finally(() => {
      programRunning = false;
    }).then(
      code => ended(`Tessera has ended${code ? ` (exit code ${code})` : ''}. Reload the page to start it again.`),
      error => ended(`Tessera stopped: ${error}. Reload the page to start it again.`));
  },
});
