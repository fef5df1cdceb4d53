// The page's data folder in the browser's storage, on a phone (844 x 390 at DPR 3, touch): each way
// the browser can fail to keep it, and what the player sees then. A score shows as saved (highlighted
// on the board) only once its copy to IndexedDB has succeeded; one whose copy failed says "The score
// could not be saved" and the form stays up; nothing reported saved is gone after a reload; without
// storage the menu says once that progress is not kept. No uncaught exception on any page.
//   node tests/web/storage-test.mjs --root build-web [--sim build/bin/icefloe-sim] [--out DIR]
// 1. A small quota (Storage.overrideQuotaForOrigin): the save fails and says so, the copy is tried
//    again, and once the quota is lifted the settings saved meanwhile and the next save are kept.
// 2. The site's data cleared mid-game (Storage.clearDataForOrigin): the folder is stored again at
//    once; cleared while a save's copy waits, the save says so and the next press keeps it. A browser
//    that gives no answer (a copy held up longer than the page waits) counts as a failure too.
// 3. Site data blocked in the profile's settings: the game runs from memory and says so.
// 4. No IndexedDB at all (taken away before the page's scripts run): the same.
// 5. A data folder stored in IndexedDB by the page before this one (Emscripten's IDBFS: database
//    "/icefloe/data" version 21, store "FILE_DATA" with the index "timestamp", records under full
//    paths) loads as it is, and the page's own copies keep that layout.
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { Results, emulatePhone, openPage, sleep, source, startBrowser, startBrowserWithPreferences, startServer, storedDataFile, testSetup } from "./harness.mjs";

const { root, out, browser: chromium, option } = testSetup("storage-test");
const sim = resolve(option("--sim", join(source, "build/bin/icefloe-sim")));

const results = new Results();
const check = (name, ok, detail) => results.check(name, ok, detail);
const server = await startServer(root);
const origin = server.base.replace(/\/$/, "");
const exceptions = [];  // uncaught exceptions of every page, with the case they came from
const pages = [];
function collect(page) {
  for (const e of page.errors) if (/^exception /.test(e)) exceptions.push(`${page.what}: ${e}`);
  page.errors = [];
}

const NOT_SAVED = "The score could not be saved";
// Level 1 from its start: fifteen points (two stars), the time runs out, the name typed on the end
// screen and, unless told otherwise, the save button pressed.
function levelScript(name, press = true) {
  const lines = [];
  for (let i = 0; i < 15; ++i) lines.push(`${(6 + i * 0.1).toFixed(1)} event IncreaseOnePoint`);
  lines.push(`38.0 type NameInput ${name}`);
  if (press) lines.push("38.5 click SaveBtn");
  return lines.join("\n") + "\n";
}
// The main menu past the welcome, the scoreboards and the level selection.
const lookScript = "0.3 click FirstRunOkBtn\n0.6 click ScoresBtn\n1.6 click BackBtn\n2.0 click PlayBtn\n";

async function phone(browser, what) {
  const page = await openPage(browser, server.base);
  await emulatePhone(page);
  page.what = what;
  pages.push(page);
  return page;
}
async function load(page, query) {
  collect(page);
  await page.navigate(query);
  return page.started();
}
const find = (pattern, from = 0) => (page) => {
  const t = page.traceLines();
  for (let i = from; i < t.length; ++i) if (pattern.test(t[i])) return i;
  return -1;
};
const has = (page, pattern, from = 0) => find(pattern, from)(page) >= 0;
// How the last press of the save button (from trace line `from` on) ended: "saved" (the board with
// the player's row highlighted), "not saved" (the message, the form still up) or "none".
async function outcome(page, from, seconds = 30) {
  await page.until("the save's outcome", () => has(page, / image ScoreRow HighlightRow$/, from) ||
                   has(page, new RegExp(` text SaveBtnTxt ${NOT_SAVED}$`), from), seconds);
  if (has(page, / image ScoreRow HighlightRow$/, from)) return "saved";
  if (has(page, new RegExp(` text SaveBtnTxt ${NOT_SAVED}$`), from) && !has(page, / active PlayerInfoPanel 0$/, from))
    return "not saved";
  return "none";
}
// Plays level 1 to its end screen and saves as `name`; the outcome.
async function play(page, name) {
  if (!(await load(page, "scene=1&seed=1&trace-ui&speed=8&script=" + encodeURIComponent(levelScript(name))))) return "no start";
  await page.until("the name typed", () => has(page, new RegExp(` text NameInputTxt ${name}$`)), 120);
  return outcome(page, 0);
}
// Plays level 1 to its end screen with the name typed, and waits there with the copies settled.
async function playToSave(page, name) {
  if (!(await load(page, "scene=1&seed=1&trace-ui&speed=8&script=" + encodeURIComponent(levelScript(name, false))))) return false;
  const typed = await page.until("the name typed", () => has(page, new RegExp(` text NameInputTxt ${name}$`)), 120);
  await sleep(500);
  return typed && page.until("the copies to settle", () => page.evaluate("!icefloeStorage.copying"), 10);
}
// The player's finger on the save button; the trace line from which its outcome counts.
async function pressSave(page) {
  const from = page.traceLines().length;
  const pressed = await page.tapWidget("SaveBtn");
  return pressed ? from : -1;
}
// What a new page load shows: the names on level 1's board, the stars, the storage notice.
async function look(page) {
  if (!(await load(page, "trace-ui&script=" + encodeURIComponent(lookScript)))) return { started: false, names: [] };
  await page.until("the level selection", () => has(page, / active LevelSelection 1$/), 60);
  await sleep(300);
  const t = page.traceLines();
  const names = t.map((l) => / text Name (.*)$/.exec(l)).filter(Boolean).map((m) => m[1]);
  const stars = t.map((l) => / text StarCounter (\d+)$/.exec(l)).filter(Boolean).map((m) => Number(m[1])).pop();
  return { started: true, names, stars, notice: has(page, / active StorageNotice 1$/) };
}
const same = (a, b) => JSON.stringify([...a].sort()) === JSON.stringify([...b].sort());
// Another connection of the page holds a read-write transaction on the folder's store open, so that
// the game's copies wait behind it, until release() (or the site's data is cleared).
function holdTheStore(page) {
  return page.evaluate(`new Promise((done) => {
    const q = indexedDB.open("/icefloe/data", 21);
    q.onsuccess = () => {
      const store = q.result.transaction(["FILE_DATA"], "readwrite").objectStore("FILE_DATA");
      window.icefloeHold = true;
      (function spin() { if (window.icefloeHold) store.get("held").onsuccess = spin; })();
      window.icefloeRelease = () => { window.icefloeHold = false; q.result.close(); };
      done(true);
    };
    q.onerror = () => done(false);
    setTimeout(() => done(false), 15000);
  })`);
}
// Writes a megabyte of data that does not compress into a database of its own on the page's origin
// (record `round` of it); "stored" or the error's name.
function write(page, round) {
  return page.evaluate(`new Promise((done) => {
    const q = indexedDB.open("icefloe-test-filler");
    q.onupgradeneeded = () => q.result.createObjectStore("x");
    q.onsuccess = () => {
      const t = q.result.transaction(["x"], "readwrite");
      for (let i = 0; i < 20; ++i) t.objectStore("x").put(crypto.getRandomValues(new Uint8Array(50000)), ${round} * 20 + i);
      t.oncomplete = () => { q.result.close(); done("stored"); };
      t.onabort = () => { q.result.close(); done(t.error ? t.error.name : "aborted"); };
    };
    q.onerror = () => done(q.error ? q.error.name : "no database");
    setTimeout(() => done("no answer"), 15000);
  })`);
}
const stores = (page) => page.evaluate("window.icefloeStores");
const storedAgain = (page, before, seconds) =>
  page.until("a successful copy", async () => (await stores(page)) > before, seconds);

async function quota() {
  const browser = await startBrowser(chromium);
  try {
    const page = await phone(browser, "quota");
    // A bounded quota from the start (Chromium then checks it again once its allowance runs out).
    await page.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 4 << 20 });
    check("quota: a save with room is kept", (await play(page, "Ann")) === "saved");
    let seen = await look(page);
    check("quota: the saved score and the stars are there after a reload", seen.names.includes("Ann") && seen.stars === 2,
          `${seen.names} / ${seen.stars} stars`);
    // The phone's storage fills up. Chromium looks at the quota again only once the allowance it
    // took at the start is spent: other data of the site spends it, a megabyte at a time.
    await page.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
    let refused = "stored";
    for (let round = 0; round < 12 && refused === "stored"; ++round) refused = await write(page, round);
    check("quota: the browser refuses more data", refused === "QuotaExceededError", refused);

    const result = await play(page, "Bea");
    await page.screenshot(join(out, "quota-not-saved.png"));
    check("quota: a save whose copy fails says so and keeps the form up", result === "not saved", result);
    const tries = await page.evaluate("icefloeStorage.started");
    // The first retry is due a second after the failure (longer when the browser is slow to refuse).
    const retried = await page.until("a retry", async () => (await page.evaluate("icefloeStorage.started")) > tries, 30);
    check("quota: the failed copy is tried again", retried && (await page.evaluate("icefloeStorage.failing")));

    await page.send("Storage.overrideQuotaForOrigin", { origin });
    check("quota: once there is room the retry keeps what was saved meanwhile (the name)",
          (await storedAgain(page, await stores(page), 30)) && /"Name": "Bea"/.test((await storedDataFile(page, "settings.json")) || ""));
    const from = await pressSave(page);
    check("quota: the next press saves the score", from >= 0 && (await outcome(page, from)) === "saved");
    seen = await look(page);
    check("quota: after a reload both scores are there, once each", same(seen.names, ["Ann", "Bea"]), String(seen.names));
  } finally {
    await browser.stop();
  }
}

async function cleared() {
  const browser = await startBrowser(chromium);
  try {
    const page = await phone(browser, "cleared");
    check("cleared: a first save is kept", (await play(page, "Ann")) === "saved");

    // Mid-game the site's data is cleared: the page stores the folder again without being asked.
    if (check("cleared: the next level starts",
              await load(page, "scene=1&seed=1&trace-ui&speed=8&script=" + encodeURIComponent(levelScript("Bea", false))))) {
      await page.until("a few points", () => has(page, / text ScoreTxt 15$/), 60);
      const before = await stores(page);
      await page.send("Storage.clearDataForOrigin", { origin, storageTypes: "indexeddb" });
      check("cleared: the folder is stored again at once",
            (await storedAgain(page, before, 10)) && (await storedDataFile(page, "SHS.db")) !== null);
    }
    // Cleared while a save's copy waits: the save says so; the next press keeps it.
    await page.until("the name typed", () => has(page, / text NameInputTxt Bea$/), 120);
    await page.until("the copies to settle", () => page.evaluate("!icefloeStorage.copying"), 10);
    await holdTheStore(page);
    let from = await pressSave(page);
    const waiting = await page.until("Saving...", () => has(page, / text SaveBtnTxt Saving\.\.\.$/, from), 10);
    check("cleared: the board waits for the copy", waiting && !has(page, / image ScoreRow HighlightRow$/, from));
    await page.send("Storage.clearDataForOrigin", { origin, storageTypes: "indexeddb" });
    check("cleared: a save whose copy the clearing broke says so", (await outcome(page, from)) === "not saved");
    await storedAgain(page, await stores(page), 20);
    from = await pressSave(page);
    check("cleared: the next press saves the score", from >= 0 && (await outcome(page, from)) === "saved");

    // A browser that stays silent: the copy is held up longer than the page waits for it.
    if (check("cleared: the level is played again", await playToSave(page, "Cy"))) {
      await holdTheStore(page);
      from = await pressSave(page);
      const result = await outcome(page, from, 20);
      await page.evaluate("window.icefloeRelease(), true");
      check("silent: a copy with no answer counts as failed", result === "not saved", result);
      await storedAgain(page, await stores(page), 30);
      from = await pressSave(page);
      check("silent: the next press saves the score", from >= 0 && (await outcome(page, from)) === "saved");
    }
    const seen = await look(page);
    check("cleared: after a reload every saved score is there, once each", same(seen.names, ["Ann", "Bea", "Cy"]) && seen.stars === 2,
          `${seen.names} / ${seen.stars} stars`);
    check("cleared: no notice where storage works", !seen.notice);
  } finally {
    await browser.stop();
  }
}

// Where nothing can be kept: the notice once, scores not saved, nothing left after a reload.
async function unkept(what, browser, prepare) {
  try {
    const page = await phone(browser, what);
    if (prepare) await prepare(page);
    if (check(`${what}: the game starts`, await load(page, "trace-ui&script=" + encodeURIComponent("0.5 click FirstRunOkBtn\n")))) {
      const shown = await page.until("the notice", () => has(page, / active StorageNotice 1$/), 20);
      await sleep(1000);
      await page.screenshot(join(out, `${what}-notice.png`));
      check(`${what}: the menu says progress is not kept`, shown &&
            page.lines.some((l) => /the game runs from memory/.test(l)));
      check(`${what}: the notice's button puts it away`,
            (await page.tapWidget("StorageNoticeOkBtn")) &&
            (await page.until("the notice to go", () => has(page, / active StorageNotice 0$/, find(/ active StorageNotice 1$/)(page)), 5)));
    }
    const result = await play(page, "Ann");
    await page.screenshot(join(out, `${what}-not-saved.png`));
    check(`${what}: a save says the score could not be saved`, result === "not saved", result);
    const seen = await look(page);
    check(`${what}: after a reload nothing is there and the notice shows again`,
          seen.started && seen.names.length === 0 && seen.notice, String(seen.names));
  } finally {
    await browser.stop();
  }
}

async function earlier() {
  // The data folder of an earlier game: the desktop game's own headless runner plays level 1 and
  // saves "Old" with fifteen points (two stars), in the same files the page keeps.
  const dir = mkdtempSync(join(tmpdir(), "icefloe-earlier-"));
  const browser = await startBrowser(chromium);
  try {
    writeFileSync(join(dir, "level.script"), levelScript("Old"));
    const run = spawnSync(sim, ["--scene", "1", "--seconds", "40", "--data-dir", join(dir, "data"),
                                "--script", join(dir, "level.script")], { encoding: "utf8" });
    if (!check("earlier: the runner saves a game", run.status === 0 && existsSync(join(dir, "data/SHS.db")), run.stderr)) return;
    const files = ["settings.json", "SHS.db"].map((name) => {
      const path = join(dir, "data", name);
      return { key: "/icefloe/data/" + name, time: statSync(path).mtimeMs, bytes: readFileSync(path).toString("base64") };
    });
    const page = await phone(browser, "earlier");
    // A document of the page's origin that runs no game: IndexedDB as the page before left it.
    await page.send("Page.navigate", { url: server.base + "storage.js" });
    await sleep(500);
    const written = await page.evaluate(`new Promise((done) => {
      const q = indexedDB.open("/icefloe/data", 21);
      q.onupgradeneeded = () => q.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
      q.onsuccess = () => {
        const t = q.result.transaction(["FILE_DATA"], "readwrite");
        for (const f of ${JSON.stringify(files)})
          t.objectStore("FILE_DATA").put({ timestamp: new Date(f.time), mode: 33206,
            contents: Uint8Array.from(atob(f.bytes), (c) => c.charCodeAt(0)) }, f.key);
        t.oncomplete = () => { q.result.close(); done(true); };
        t.onabort = () => done(false);
      };
      q.onerror = () => done(false);
      setTimeout(() => done(false), 15000);
    })`);
    const seen = await look(page);
    check("earlier: the stored score and stars load as they are", written && same(seen.names, ["Old"]) && seen.stars === 2,
          `${seen.names} / ${seen.stars} stars`);
    const layout = await page.evaluate(`new Promise((done) => {
      const q = indexedDB.open("/icefloe/data");
      q.onsuccess = () => {
        const db = q.result, t = db.transaction(["FILE_DATA"]), store = t.objectStore("FILE_DATA");
        const all = store.getAll(), keys = store.getAllKeys();
        t.oncomplete = () => {
          const kept = all.result.every((r) => r.timestamp instanceof Date && typeof r.mode === "number" &&
                                               (r.contents === undefined || r.contents instanceof Uint8Array));
          done({ version: db.version, index: [...store.indexNames], keys: keys.result, kept });
          db.close();
        };
      };
      q.onerror = () => done(null);
      setTimeout(() => done(null), 15000);
    })`) || {};
    check("earlier: the page's copies keep the stored layout", layout.version === 21 && same(layout.index, ["timestamp"]) &&
          layout.kept && layout.keys.includes("/icefloe/data/SHS.db") && layout.keys.includes("/icefloe/data/settings.json"),
          JSON.stringify(layout));
  } finally {
    await browser.stop();
    rmSync(dir, { recursive: true, force: true });
  }
}

try {
  await earlier();
  await quota();
  await cleared();
  await unkept("blocked", await startBrowserWithPreferences(chromium, { profile: { default_content_setting_values: { cookies: 2 } } }));
  await unkept("missing", await startBrowser(chromium), (page) => page.send("Page.addScriptToEvaluateOnNewDocument", {
    source: "delete Window.prototype.indexedDB; delete window.indexedDB; Object.defineProperty(window, 'indexedDB', { value: undefined });",
  }));
  for (const page of pages) collect(page);
  check("no uncaught exception on any page", exceptions.length === 0, exceptions.join("; "));
} catch (e) {
  check("the storage test ran to its end", false, e.stack || String(e));
} finally {
  server.stop();
}
results.summary();
process.exit(results.failed ? 1 : 0);
