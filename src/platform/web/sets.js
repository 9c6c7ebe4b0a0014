// The folder of sets (C:\SETS, /sets in the program's memory) kept in the browser's storage one
// file at a time: each tab writes only what it changed itself, since it last spoke with storage,
// and tells the other tabs, which take the change in. Storage mirrored whole from one tab's memory
// would undo what the others saved meanwhile.
'use strict';

const SetsFolder = '/sets';
// The editor's own button pictures come with the build, always; never from storage.
const OwnSet = 'TESSERA.IDF';
// A storage that has not answered by then has failed: the save says so within a second.
const StorageTimeout = 900;

const sets = (() => {
  // Each deployment on the origin has its own folder.
  const name = 'tessera-sets:' + new URL('.', location.href).pathname;
  const Files = 'files';
  let connection = null;
  let kept = new Map(); // file name -> bytes: what this tab knows storage holds
  let lasting = false; // whether there is a storage at all
  let writing = Promise.resolve();
  let made = false; // the database was made by this tab: earlier pages kept their sets elsewhere
  const channel = 'BroadcastChannel' in window ? new BroadcastChannel(name) : null;
  let resolveReady;
  const ready = new Promise(resolve => (resolveReady = resolve));

  function open(deadline) {
    return new Promise((resolve, reject) => {
      let late = false;
      const timer = setTimeout(() => {
        late = true;
        reject(new Error('the browser\u2019s storage did not open'));
      }, deadline - performance.now());
      const fail = error => {
        clearTimeout(timer);
        reject(error);
      };
      let request;
      try {
        if (!window.indexedDB) throw new Error('this browser has no storage for pages');
        request = indexedDB.open(name, 1);
      } catch (error) {
        fail(error);
        return;
      }
      request.onupgradeneeded = event => {
        request.result.createObjectStore(Files);
        if (event.oldVersion === 0) made = true;
      };
      request.onerror = () => fail(request.error);
      request.onblocked = () => fail(new Error('the browser\u2019s storage is held by an older page'));
      request.onsuccess = () => {
        clearTimeout(timer);
        const db = request.result;
        if (late) {
          db.close();
          return;
        }
        // Another page wants the database changed or gone: it gets it, and the next write opens it
        // anew (and fails if it cannot).
        db.onversionchange = () => {
          db.close();
          if (connection === db) connection = null;
        };
        db.onclose = () => {
          if (connection === db) connection = null;
        };
        resolve(db);
      };
    });
  }

  async function database(deadline) {
    if (!connection) connection = await open(deadline);
    return connection;
  }

  // Runs Work on the files' store; resolves when the transaction is complete, rejects when it
  // aborts, fails or does not answer in time (it is aborted then, so nothing of it lands later).
  function transact(db, mode, work, deadline) {
    return new Promise((resolve, reject) => {
      let done = false;
      const finish = (error, value) => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        if (error) reject(error);
        else resolve(value);
      };
      const timer = setTimeout(() => {
        try {
          transaction.abort();
        } catch {}
        finish(new Error('the browser\u2019s storage did not answer'));
      }, deadline - performance.now());
      let transaction;
      let result;
      try {
        transaction = db.transaction(Files, mode);
        result = work(transaction.objectStore(Files));
      } catch (error) {
        try {
          if (transaction) transaction.abort();
        } catch {}
        finish(error);
        return;
      }
      transaction.oncomplete = () => finish(null, result);
      transaction.onerror = transaction.onabort = () =>
        finish(transaction.error || new Error('the browser\u2019s storage refused the write'));
    });
  }

  function path(file) {
    return SetsFolder + '/' + file;
  }

  // The file's bytes in memory, without copying; null for none.
  function inMemory(file) {
    const FS = Module.FS;
    try {
      const node = FS.lookupPath(path(file), { follow: false }).node;
      if (!FS.isFile(node.mode)) return null;
      // The program's writes may leave a slice of its own (signed) memory as the contents.
      const contents = node.contents;
      return contents ? new Uint8Array(contents.buffer, contents.byteOffset, node.usedBytes) : new Uint8Array(0);
    } catch {
      return null;
    }
  }

  function same(a, b) {
    if (!a || !b) return !a && !b;
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Puts Bytes in memory under File as one step: a reader that has the old file open keeps it.
  function place(file, bytes) {
    const FS = Module.FS;
    const incoming = path('.~incoming');
    FS.writeFile(incoming, bytes);
    FS.rename(incoming, path(file));
  }

  function inFolder() {
    const FS = Module.FS;
    return FS.readdir(SetsFolder).filter(file => file !== '.' && file !== '..' && inMemory(file) !== null);
  }

  // What storage holds under the given names (all, without names): a map to the bytes.
  async function read(db, files, deadline) {
    return transact(db, 'readonly', store => {
      const found = new Map();
      if (files) {
        for (const file of files) {
          const request = store.get(file);
          request.onsuccess = () => {
            if (request.result) found.set(file, request.result.data);
          };
        }
      } else {
        const request = store.openCursor();
        request.onsuccess = () => {
          const cursor = request.result;
          if (!cursor) return;
          found.set(String(cursor.key), cursor.value.data);
          cursor.continue();
        };
      }
      return found;
    }, deadline);
  }

  // Takes in what storage now holds under Files, unless this tab changed that file itself and has
  // not written it yet: its own write comes later and wins.
  function takeIn(stored, files) {
    const FS = Module.FS;
    for (const file of files) {
      if (file === OwnSet) continue;
      const mine = inMemory(file);
      const untouched = same(mine, kept.get(file) || null);
      const bytes = stored.get(file);
      if (bytes) kept.set(file, bytes);
      else kept.delete(file);
      if (!untouched) continue;
      if (bytes) place(file, bytes);
      else if (mine) FS.unlink(path(file));
    }
  }

  // Earlier pages mirrored the folder whole into a database of emscripten's, shared by every
  // deployment on the origin: its sets come over once, into a new database, and it stays as it is.
  async function earlierSets(deadline) {
    const Earlier = SetsFolder;
    if (!indexedDB.databases || !(await indexedDB.databases()).some(db => db.name === Earlier)) return new Map();
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open(Earlier);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    try {
      if (!db.objectStoreNames.contains('FILE_DATA')) return new Map();
      const found = new Map();
      await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('the earlier sets did not come')), deadline - performance.now());
        const request = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const cursor = request.result;
          if (!cursor) {
            clearTimeout(timer);
            resolve();
            return;
          }
          const key = String(cursor.key);
          const { mode, contents } = cursor.value || {};
          const file = key.slice(SetsFolder.length + 1);
          // Regular files right in the folder.
          if (key.startsWith(SetsFolder + '/') && !file.includes('/') && (mode & 0o170000) === 0o100000 && contents) {
            found.set(file, new Uint8Array(contents));
          }
          cursor.continue();
        };
      });
      return found;
    } finally {
      db.close();
    }
  }

  async function write() {
    await ready;
    if (!lasting) return null;
    const changed = [];
    const removed = [];
    const present = new Set(inFolder());
    for (const file of present) {
      const bytes = inMemory(file);
      if (!same(bytes, kept.get(file) || null)) changed.push([file, bytes.slice()]);
    }
    for (const file of kept.keys()) if (!present.has(file)) removed.push(file);
    if (!changed.length && !removed.length) return null;
    try {
      const deadline = performance.now() + StorageTimeout;
      const db = await database(deadline);
      await transact(db, 'readwrite', store => {
        for (const [file, data] of changed) store.put({ data }, file);
        for (const file of removed) store.delete(file);
      }, deadline);
    } catch (error) {
      return error;
    }
    for (const [file, data] of changed) kept.set(file, data);
    for (const file of removed) kept.delete(file);
    if (channel) channel.postMessage({ files: [...changed.map(([file]) => file), ...removed] });
    return null;
  }

  // Writes this tab's changes of the folder; resolves to null, or the error when storage did not
  // take them. Writes run one after the other.
  function keep() {
    const result = writing.then(write).catch(error => error || new Error('the folder could not be written'));
    writing = result;
    return result;
  }

  if (channel) {
    channel.onmessage = async ({ data }) => {
      await ready;
      if (!lasting) return;
      try {
        const files = data.files.map(String);
        const deadline = performance.now() + StorageTimeout;
        takeIn(await read(await database(deadline), files, deadline), files);
        sets.changed();
      } catch {}
    };
  }

  return {
    ready,
    changed() {},
    lasting: () => lasting,

    // Before the program starts: the folder with the editor's own pictures, the program's current
    // directory. What storage holds comes in meanwhile (start).
    prepare(ownSet) {
      const FS = Module.FS;
      FS.mkdir(SetsFolder);
      FS.writeFile(path(OwnSet), ownSet);
      kept.set(OwnSet, ownSet);
      FS.chdir(SetsFolder);
    },

    // Resolves to null once storage's sets are in the folder, or to why there is no storage.
    async start() {
      let problem = null;
      let imported = false;
      try {
        // A first read of many sets may take longer than a write.
        const deadline = performance.now() + 10 * StorageTimeout;
        const stored = await read(await database(deadline), null, deadline);
        stored.delete(OwnSet);
        takeIn(stored, [...stored.keys()]);
        lasting = true;
        if (made) {
          const earlier = await earlierSets(deadline).catch(() => new Map());
          earlier.delete(OwnSet);
          for (const [file, bytes] of earlier) if (!stored.has(file) && !inMemory(file)) place(file, bytes);
          imported = earlier.size > 0;
        }
      } catch (error) {
        problem = error;
      }
      resolveReady();
      if (imported) await keep();
      return problem;
    },

    keep,
  };
})();
