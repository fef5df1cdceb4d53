"use strict";
// The game's data folder (/icefloe/data: the settings and the score database) lives in the page's
// memory while the game runs and is kept in the browser's IndexedDB, in the layout the page has always
// used: database "/icefloe/data" version 21, object store "FILE_DATA" with an index "timestamp", one
// record per file or folder under its full path, {timestamp: Date, mode, contents: Uint8Array}.
//
// load() fills the folder before the game starts. When the browser offers no IndexedDB, or refuses it
// (site data blocked), or its records cannot be read, the game runs from memory and nothing is ever
// written over what may be stored. copy() writes the whole folder as it is at that moment in one
// transaction and reports how it went to the game (Module._icefloe_storage_copied): complete, or an
// error, an abort (quota, blocked, the site's data cleared) or no answer within TIMEOUT_MS are all a
// failure. A failed copy is tried again after a short wait, longer each time; a change starts a copy
// at once, also while an earlier one runs: each copy's transaction is made, written and committed in
// the task that asks for it, so that a page that goes right after a change (a reload, a tab the
// phone drops) has handed the change to the browser already. The browser runs them in the order
// they were made, so the last one stored is always the newest folder.
(function () {
  const FOLDER = "/icefloe/data";
  const DB_NAME = "/icefloe/data", DB_VERSION = 21, STORE = "FILE_DATA";
  const TIMEOUT_MS = 8000;
  const FIRST_RETRY_MS = 1000, LAST_RETRY_MS = 16000;

  const storage = window.icefloeStorage = {
    keeps: false,      // whether the folder is kept in this page load (known once load() has finished)
    why: "",           // why not
    started: 0,        // copies started (each one's number)
    copying: false,    // one runs now
    failing: false,    // the last copy failed; a retry is due
    load, copy,
  };
  window.icefloeStores = 0;  // copies that succeeded

  let FS = null, db = null;
  let inFlight = 0, retryTimer = null, retryMs = 0;
  // Every record of the folder stored or read so far: one whose file has gone is deleted.
  const known = new Set();
  // Records that could not be read back into the folder: copies leave them as they are.
  const unread = new Set();

  function describe(err) {
    if (!err) return "no reason given";
    return (err.name ? err.name + ": " : "") + (err.message || String(err));
  }

  function indexedDb() {
    try {
      return typeof indexedDB !== "undefined" && indexedDB ? indexedDB : null;
    } catch (e) {
      return null;  // some browsers throw on the very look where storage is blocked
    }
  }

  // A promise that settles once: by the request's outcome or, failing that, by the timeout.
  function settleOnce(start, what) {
    return new Promise(function (resolve, reject) {
      let done = false;
      const timer = setTimeout(function () { finish(reject, new Error(what + ": the browser gave no answer in " + TIMEOUT_MS / 1000 + " s")); }, TIMEOUT_MS);
      function finish(settle, value) {
        if (done) return false;
        done = true;
        clearTimeout(timer);
        settle(value);
        return true;
      }
      try {
        start(function (value) { return finish(resolve, value); }, function (err) { return finish(reject, err); });
      } catch (e) {
        finish(reject, e);
      }
    });
  }

  // The connection, opened again after anything went wrong with the last one (the site's data
  // cleared closes it from the browser's side). A database that is not there yet, or was deleted, is
  // made again with its store.
  function connection() {
    if (db) return Promise.resolve(db);
    const factory = indexedDb();
    if (!factory) return Promise.reject(new Error("this browser offers no IndexedDB"));
    return settleOnce(function (resolve, reject) {
      const request = factory.open(DB_NAME, DB_VERSION);
      request.onupgradeneeded = function () {
        const opened = request.result;
        const store = opened.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE)
                                                              : opened.createObjectStore(STORE);
        if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onsuccess = function () {
        const opened = request.result;
        if (!resolve(opened)) { opened.close(); return; }  // too late: the timeout has failed it
        opened.onclose = function () { lost(opened, "the browser closed the connection"); };
        opened.onversionchange = function () { opened.close(); lost(opened, "another page changes the database"); };
      };
      request.onerror = function (e) { e.preventDefault(); reject(request.error || new Error("the database did not open")); };
      // onblocked: another page holds an older version open; the timeout decides.
    }, "opening the database").then(function (opened) { db = opened; return opened; });
  }

  function drop() {
    if (db) {
      try { db.close(); } catch (e) { /* closed already */ }
      db = null;
    }
  }

  // The connection went from under the game (the site's data cleared, or another page): the folder
  // is copied again, in full, to a fresh database.
  function lost(which, why) {
    if (db !== which) return;
    db = null;
    console.warn("icefloe: the stored data folder went away (" + why + "); it is stored again");
    if (storage.keeps && !inFlight) schedule(250);
  }

  // Every file and folder under the data folder, as records (their contents copied now).
  function snapshot() {
    const records = new Map();
    const walk = function (dir) {
      for (const name of FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = dir + "/" + name;
        const stat = FS.stat(path);
        if (FS.isDir(stat.mode)) {
          records.set(path, { timestamp: stat.mtime, mode: stat.mode });
          walk(path);
        } else if (FS.isFile(stat.mode)) {
          records.set(path, { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) });
        }
      }
    };
    walk(FOLDER);
    if (tracing) {
      const settings = records.get(FOLDER + "/settings.json");
      const level = settings && /"LevelSelect": *(\d+)/.exec(new TextDecoder().decode(settings.contents));
      tell("copy " + storage.started + " holds " + records.size + " records, LevelSelect " + (level ? level[1] : "none"));
    }
    return records;
  }

  function inFolder(key) { return typeof key === "string" && key.startsWith(FOLDER + "/"); }

  // Before the game starts: the stored folder into the page's memory. `done` is called in any case.
  function load(fs, done) {
    FS = fs;
    FS.mkdirTree(FOLDER);
    if (!indexedDb()) {
      storage.why = "this browser offers no IndexedDB";
      console.warn("icefloe: " + storage.why + ": the game runs from memory and keeps nothing");
      done();
      return;
    }
    connection().then(function (opened) {
      return settleOnce(function (resolve, reject) {
        const transaction = opened.transaction([STORE], "readonly");
        const records = [];
        transaction.objectStore(STORE).openCursor().onsuccess = function (e) {
          const cursor = e.target.result;
          if (!cursor) return;
          records.push([cursor.key, cursor.value]);
          cursor.continue();
        };
        transaction.oncomplete = function () { resolve(records); };
        transaction.onerror = function (e) { e.preventDefault(); };
        transaction.onabort = function () { reject(transaction.error || new Error("reading was aborted")); };
      }, "reading the stored data folder");
    }).then(function (records) {
      records.sort(function (a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });  // folders before their files
      for (const [key, value] of records) {
        if (!inFolder(key)) continue;
        known.add(key);
        try {
          const time = value.timestamp instanceof Date ? value.timestamp.getTime() : Date.now();
          if (FS.isDir(value.mode)) {
            FS.mkdirTree(key, value.mode);
          } else if (FS.isFile(value.mode) && value.contents instanceof Uint8Array) {
            FS.writeFile(key, value.contents);
            FS.chmod(key, value.mode);
          } else {
            throw new Error("neither a file nor a folder");
          }
          FS.utime(key, time, time);
        } catch (e) {
          unread.add(key);
          console.warn("icefloe: the stored " + key + " cannot be read back (" + describe(e) + "); it is left as it is");
        }
      }
      storage.keeps = true;
      done();
    }).catch(function (err) {
      drop();
      storage.why = "the browser's storage cannot be used (" + describe(err) + ")";
      console.warn("icefloe: " + storage.why + ": the game runs from memory and keeps nothing");
      done();
    });
  }

  // One copy of the folder as it is now: every file put, every record of a file that has gone
  // deleted, in one transaction.
  function run() {
    let records;
    try {
      records = snapshot();
    } catch (e) {
      return Promise.reject(e);
    }
    return connection().then(function (opened) {
      return settleOnce(function (resolve, reject) {
        const transaction = opened.transaction([STORE], "readwrite");
        const store = transaction.objectStore(STORE);
        transaction.oncomplete = function () { resolve(); };
        transaction.onerror = function (e) { e.preventDefault(); };  // its abort follows
        transaction.onabort = function () { reject(transaction.error || new Error("the copy was aborted")); };
        for (const [path, record] of records) {
          store.put(record, path);
          known.add(path);
        }
        for (const key of known)
          if (!records.has(key) && !unread.has(key)) store.delete(key);
        // Committed now rather than when the page comes back to it: a page that goes meanwhile has
        // handed over the whole copy.
        if (typeof transaction.commit === "function") transaction.commit();
        // Silence is failure. A transaction not yet committing is given up; a committing one that
        // lands later holds a whole folder and is followed by the newer copies, in order.
        setTimeout(function () { try { transaction.abort(); } catch (e) { /* it has ended or commits */ } }, TIMEOUT_MS);
      }, "storing the data folder");
    });
  }

  // With ?trace the console tells each copy: when it starts, what it holds, how it ended.
  const tracing = /[?&]trace/.test(location.search);
  function tell(text) { if (tracing) console.log("icefloe: storage: " + text); }

  function start() {
    if (retryTimer) { clearTimeout(retryTimer); retryTimer = null; }
    const number = ++storage.started;
    ++inFlight;
    storage.copying = true;
    tell("copy " + number + " starts");
    run().then(function () { finish(number, null); }, function (err) { finish(number, err || new Error("unknown")); });
    return number;
  }

  function finish(number, err) {
    tell("copy " + number + (err ? " failed: " + describe(err) : " kept"));
    --inFlight;
    storage.copying = inFlight > 0;
    const latest = number === storage.started;
    if (err) {
      drop();
      retryMs = retryMs ? Math.min(retryMs * 2, LAST_RETRY_MS) : FIRST_RETRY_MS;
      if (!storage.failing) console.warn("icefloe: the data folder was not stored (" + describe(err) + "); trying again");
      storage.failing = true;
    } else {
      if (storage.failing) console.warn("icefloe: the data folder is stored again");
      storage.failing = false;
      retryMs = 0;
      window.icefloeStores++;
    }
    if (typeof Module !== "undefined" && Module._icefloe_storage_copied) Module._icefloe_storage_copied(number, err ? 0 : 1);
    // A later copy holds everything this one did: only the newest one's failure is tried again.
    if (err && latest) schedule(retryMs);
  }

  function schedule(ms) {
    if (retryTimer) clearTimeout(retryTimer);
    retryTimer = setTimeout(function () {
      retryTimer = null;
      if (!inFlight) start();
    }, ms);
  }

  // Asks for a copy of the folder as it is now; the number of the copy that will hold it, or 0 where
  // nothing is kept.
  function copy() {
    if (!storage.keeps) return 0;
    return start();
  }

  // Leaving the page: the game saves what waits for its save and copies it, and a copy that waits
  // for its retry goes now, before the browser may close the page.
  function leaving(e) {
    tell("the page " + (e.type === "pagehide" ? "goes" : "is hidden"));
    if (typeof Module !== "undefined" && Module._icefloe_page_leaving) Module._icefloe_page_leaving();
    if (storage.keeps && retryTimer && !inFlight) start();
  }
  document.addEventListener("visibilitychange", function (e) { if (document.hidden) leaving(e); });
  window.addEventListener("pagehide", leaving);
})();
