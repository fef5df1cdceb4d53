// What the browser tests share: the page served on 127.0.0.1 by tools/web/serve.mjs, Debian's
// Chromium headless over its DevTools pipe (no driver), and the page's console, screenshots and
// presses as a player makes them. Chromium runs with the browser's own rules (no autoplay or
// security flags): sound starts only in a user activation, as on a phone.
import { spawn, spawnSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { get } from "node:http";
import { cpus, tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";

export const source = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What every browser test starts with: its options (--root, the page's folder; --out, where its
// pictures and traces go; any other, through option()) and the browser. Without the page or the browser
// the test is skipped (exit code 77), except under CI=true, where a test that cannot run fails.
export function testSetup(name) {
  const args = process.argv.slice(2);
  const option = (flag, fallback) => (args.indexOf(flag) >= 0 ? args[args.indexOf(flag) + 1] : fallback);
  const root = resolve(option("--root", join(source, "build-web")));
  const out = resolve(option("--out", join(tmpdir(), `icefloe-${name}`)));
  const browser = findBrowser();
  if (!existsSync(join(root, "icefloe.wasm"))) {
    skip(`${name}: no web build in ${root} (make web)`);
  }
  if (!browser) {
    skip(`${name}: no chromium (tools/web/setup-deps.sh installs it)`);
  }
  mkdirSync(out, { recursive: true });
  return { root, out, browser, option };
}

function skip(why) {
  if (process.env.CI === "true") {
    console.log(`FAIL ${why} (under CI=true a test that cannot run fails)`);
    process.exit(1);
  }
  console.log(`skipped: ${why}`);
  process.exit(77);
}

export function findBrowser() {
  if (process.env.ICEFLOE_CHROMIUM) return process.env.ICEFLOE_CHROMIUM;
  return ["chromium", "chromium-browser"].find((b) => spawnSync("sh", ["-c", `command -v ${b}`]).status === 0);
}

// PASS and FAIL lines, counted for the exit code.
export class Results {
  constructor() { this.list = []; }
  check(name, ok, detail = "") {
    this.list.push({ name, ok: !!ok });
    console.log(`${ok ? "PASS" : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
    return !!ok;
  }
  get failed() { return this.list.filter((r) => !r.ok).length; }
  summary() { console.log(`${this.list.length - this.failed} passed, ${this.failed} failed`); }
}

export async function startServer(root, extra = []) {
  const server = spawn(process.execPath, [join(source, "tools/web/serve.mjs"), "--root", root, "--port", "0", ...extra],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const base = await new Promise((done, reject) => {
    let text = "";
    server.stdout.on("data", (d) => {
      text += d;
      const m = /^(https?:\/\/\S+)/m.exec(text);
      if (m) done(m[1]);
    });
    server.on("exit", () => reject(new Error("the server did not start")));
  });
  return { base, stop: () => server.kill() };
}

export function compressedSize(base, path) {
  return new Promise((done, reject) => {
    get(base + path, { headers: { "Accept-Encoding": "gzip" } }, (r) => {
      let bytes = 0;
      r.on("data", (d) => { bytes += d.length; });
      r.on("end", () => done(r.statusCode === 200 ? bytes : NaN));
    }).on("error", reject);
  });
}

// Chromium over its DevTools pipe (fd 3 in, fd 4 out; messages end with a NUL).
export async function startBrowser(browser, { windowSize = "1280,720" } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "icefloe-chromium-"));
  // The browser's own temporary folders (org.chromium.Chromium.*) go into one of ours, removed with
  // the profile when it has ended.
  const temporary = mkdtempSync(join(tmpdir(), "icefloe-chromium-tmp-"));
  const flags = [
    "--headless=new", "--remote-debugging-pipe", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--no-first-run", "--no-default-browser-check", "--disable-extensions", "--mute-audio",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--window-size=${windowSize}`, `--user-data-dir=${profile}`, "about:blank",
  ];
  // Chromium's own sandbox cannot start as root.
  if (process.getuid?.() === 0) flags.unshift("--no-sandbox");
  const chrome = spawn(browser, flags, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
                                         env: { ...process.env, TMPDIR: temporary } });
  const ended = new Promise((done) => chrome.once("exit", done));
  let log = "";
  chrome.stdio[2].on("data", (d) => { log = (log + d).slice(-4000); });
  let nextId = 1;
  const waiting = new Map();
  const listeners = [];
  let buffer = Buffer.alloc(0);
  chrome.stdio[4].on("data", (chunk) => {
    buffer = Buffer.concat([buffer, chunk]);
    for (let end; (end = buffer.indexOf(0)) >= 0;) {
      const message = JSON.parse(buffer.subarray(0, end).toString());
      buffer = buffer.subarray(end + 1);
      if (message.id && waiting.has(message.id)) {
        const { done, reject } = waiting.get(message.id);
        waiting.delete(message.id);
        message.error ? reject(new Error(message.error.message)) : done(message.result);
      } else if (message.method) {
        for (const l of listeners) l(message);
      }
    }
  });
  const send = (method, params = {}, sessionId) => {
    const id = nextId++;
    chrome.stdio[3].write(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }) + "\0");
    return new Promise((done, reject) => waiting.set(id, { done, reject }));
  };
  return {
    send, listeners, log: () => log,
    // Closes the browser, waits until it (and with it its helpers writing into the profile) has
    // ended, and removes its folders.
    async stop() {
      const within = (ms) => Promise.race([ended.then(() => true), sleep(ms).then(() => false)]);
      if (chrome.exitCode === null && chrome.signalCode === null) {
        try { chrome.stdio[3].write(JSON.stringify({ id: nextId++, method: "Browser.close", params: {} }) + "\0"); } catch (e) { /* the pipe has gone */ }
        if (!(await within(10000))) {
          chrome.kill("SIGTERM");
          if (!(await within(10000))) {
            chrome.kill("SIGKILL");
            await within(10000);
          }
        }
      }
      for (const folder of [profile, temporary]) await removeFolder(folder);
    },
  };
}

// A folder removed with all in it; a helper process that wrote into it a moment ago may still be
// ending, so a removal that finds it not yet empty is tried again.
export async function removeFolder(folder) {
  for (let attempt = 0; ; ++attempt) {
    try {
      rmSync(folder, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
      return true;
    } catch (e) {
      if (attempt >= 20) {
        console.log(`  (${folder} could not be removed: ${e.message})`);
        return false;
      }
      await sleep(250);
    }
  }
}

// One tab of the browser, with its console and uncaught exceptions kept as lines.
export async function openPage(browser, base) {
  const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
  const page = {
    base, targetId, sessionId, lines: [], errors: [],
    send: (method, params) => browser.send(method, params, sessionId),
  };
  browser.listeners.push((m) => {
    if (m.sessionId !== sessionId) return;
    if (m.method === "Runtime.consoleAPICalled") {
      const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
      for (const line of text.split("\n")) page.lines.push(line);
      // WebGL reports what it refused as warnings on the console.
      if (m.params.type === "error" || /WebGL: |\.WebGL-|GL_INVALID/.test(text)) page.errors.push(text);
    } else if (m.method === "Runtime.exceptionThrown") {
      const d = m.params.exceptionDetails;
      const text = "exception " + (d.exception?.description || d.text);
      page.lines.push(text);
      page.errors.push(text);
    } else if (m.method === "Log.entryAdded") {
      // The browser's own complaints (WebGL's among them) arrive here, not on the console.
      const { level, text } = m.params.entry;
      if (level !== "error" && !/WebGL: |\.WebGL-|GL_INVALID/.test(text)) return;
      page.lines.push("browser " + text);
      page.errors.push(text);
    }
  });
  await page.send("Runtime.enable");
  await page.send("Page.enable");
  await page.send("Log.enable");
  page.evaluate = async (expression) => {
    const r = await page.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  };
  page.until = async (what, test, seconds) => {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (await test()) return true;
      await sleep(100);
    }
    console.log(`  (gave up waiting for ${what} after ${seconds} s)`);
    return false;
  };
  page.traceLines = () => page.lines.filter((l) => /^\d+ \d+\.\d{3} \d+\.\d{3} /.test(l));
  page.navigate = async (query) => {
    page.lines = [];
    page.errors = [];
    await page.send("Page.navigate", { url: base + (query ? "?" + query : "") });
  };
  page.started = (seconds = 90) => page.until("the game to start", () => page.evaluate("window.icefloeRunning === true"), seconds);
  page.screenshot = async (path) => {
    const { data } = await page.send("Page.captureScreenshot", { format: "png" });
    const png = Buffer.from(data, "base64");
    writeFileSync(path, png);
    return litShare(png);
  };
  // Where the active object `name` is, in CSS pixels of the page (x, y of its middle, width,
  // height), or null where it is not shown.
  page.widget = async (name) => {
    const text = await page.evaluate(`Module.UTF8ToString(Module.ccall("icefloe_widget_rect", "number", ["string"], [${JSON.stringify(name)}]))`);
    if (!text) return null;
    const [x, y, w, h] = text.split(" ").map(Number);
    const box = await page.evaluate(`(() => { const c = Module.canvas, b = c.getBoundingClientRect();
      return [b.left, b.top, b.width / c.width, b.height / c.height, c.height]; })()`);
    const [left, top, sx, sy, height] = box;
    return { x: left + (x + w / 2) * sx, y: top + (height - (y + h / 2)) * sy, width: w * sx, height: h * sy };
  };
  // A finger: down, a little later up, at a point in CSS pixels.
  page.tap = async (x, y, hold = 80) => {
    await page.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await sleep(hold);
    await page.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await sleep(120);
  };
  page.tapWidget = async (name) => {
    const at = await page.widget(name);
    if (!at) return false;
    await page.tap(at.x, at.y);
    return true;
  };
  return page;
}

// A phone held sideways: its screen in CSS pixels, its density, touch only.
export async function emulatePhone(page, { width = 844, height = 390, dpr = 3 } = {}) {
  await page.send("Emulation.setDeviceMetricsOverride", {
    width, height, deviceScaleFactor: dpr, mobile: true,
    screenOrientation: width > height ? { type: "landscapePrimary", angle: 90 } : { type: "portraitPrimary", angle: 0 },
  });
  await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await page.send("Emulation.setEmitTouchEventsForMouse", { enabled: true, configuration: "mobile" });
}

// The motion sensor, through the browser's own override: the page gets real devicemotion events.
// `x, y, z` are accelerationIncludingGravity on the device's axes, m/s², of a device held still (the
// browser makes its motion events only once every sensor behind them reads).
const motionSensors = ["accelerometer", "gravity", "linear-acceleration", "gyroscope"];
export async function enableMotion(page) {
  for (const type of motionSensors) await page.send("Emulation.setSensorOverrideEnabled", { enabled: true, type });
}
export async function setMotion(page, x, y, z) {
  for (const type of motionSensors) {
    const still = type === "linear-acceleration" || type === "gyroscope";
    await page.send("Emulation.setSensorOverrideReadings", { type, reading: { xyz: still ? { x: 0, y: 0, z: 0 } : { x, y, z } } });
  }
}
// The game's tilt reading (gravity's pull in units of g on the screen's axes as the player sees it:
// flat is 0 0 -1) as the device's own sensor reads it, held sideways (screen turned by 90 degrees).
export function deviceReading(gx, gy, gz) {
  const g = 9.80665;
  return { x: -gy * g, y: gx * g, z: -gz * g };
}

// A PNG screenshot: the share of pixels that are not (nearly) black.
export function decodePng(png) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), kind = png.toString("ascii", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") { width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9]; }
    if (kind === "IDAT") idat.push(data);
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3, stride = width * channels;
  const raw = inflateSync(Buffer.concat(idat));
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (value + predictor) & 255;
    }
  }
  return { width, height, channels, pixels };
}
export function litShare(png) {
  const { width, height, channels, pixels } = decodePng(png);
  let lit = 0;
  for (let i = 0; i < width * height; ++i) {
    const p = i * channels;
    if (pixels[p] + pixels[p + 1] + pixels[p + 2] > 30) ++lit;
  }
  return lit / (width * height);
}

// Chromium held to a few of the machine's cores (taskset), as a phone's few cores would hold it:
// a path to start in place of the browser (a small script that starts it pinned), the cores, and
// remove() for the script. Without taskset the browser itself, on every core.
export function pinnedBrowser(browser, count = 2) {
  if (spawnSync("sh", ["-c", "command -v taskset"]).status !== 0) return { path: browser, cores: "all", remove() {} };
  const total = cpus().length;
  const cores = Array.from({ length: Math.min(count, total) }, (_, i) => total - 1 - i).reverse().join(",");
  const dir = mkdtempSync(join(tmpdir(), "icefloe-pinned-"));
  const path = join(dir, "chromium");
  writeFileSync(path, `#!/bin/sh\nexec taskset -c ${cores} ${JSON.stringify(browser)} "$@"\n`);
  chmodSync(path, 0o755);
  return { path, cores, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// Chromium as startBrowser starts it, on a profile that holds these Preferences from the start (the
// site settings a player chose, such as site data blocked: {profile: {default_content_setting_values:
// {cookies: 2}}}). A small launcher writes them into the new profile before Chromium reads it.
export async function startBrowserWithPreferences(browser, preferences, options = {}) {
  const dir = mkdtempSync(join(tmpdir(), "icefloe-launcher-"));
  const launcher = join(dir, "chromium");
  writeFileSync(join(dir, "Preferences"), JSON.stringify(preferences));
  writeFileSync(launcher, `#!/bin/sh
for arg in "$@"; do
  case "$arg" in --user-data-dir=*) profile="\${arg#--user-data-dir=}" ;; esac
done
mkdir -p "$profile/Default" && cp "${join(dir, "Preferences")}" "$profile/Default/Preferences"
exec ${JSON.stringify(browser)} "$@"
`, { mode: 0o755 });
  const started = await startBrowser(launcher, options);
  const stop = started.stop;
  started.stop = async () => {
    await stop();
    rmSync(dir, { recursive: true, force: true });
  };
  return started;
}

// What the widget painter drew in its last frame (its frame record, parsed); null before the first
// call, which starts the recording.
export async function frameRecord(page) {
  const text = await page.evaluate(`Module.ccall("icefloe_frame_record", "string", [], [])`);
  return text ? JSON.parse(text) : null;
}

// A runner script (URI-encoded, for the page's `script=`) that plays level 1 once for each of `names`:
// points (one more each time), the time up, the name typed and saved, and again.
export function savesScript(names) {
  const lines = [];
  names.forEach((name, k) => {
    const at = 6 + 10 * k;
    for (let p = 0; p <= k; ++p) lines.push(`${(at + 0.1 * p).toFixed(1)} event IncreaseOnePoint`);
    lines.push(`${at + 2} event TimeOver`, `${at + 3} type NameInput ${name}`, `${at + 3.5} click SaveBtn`);
    if (k + 1 < names.length) lines.push(`${at + 5} click RetryBtn`);
  });
  return encodeURIComponent(lines.join("\n"));
}

// The page's CPU slowed `rate` times (1: full speed again), as on a slow or busy phone.
export function throttle(page, rate) {
  return page.send("Emulation.setCPUThrottlingRate", { rate });
}

// The stored text of one file of the game's data folder, read from IndexedDB as the page keeps it
// (database "/icefloe/data" version 21, store "FILE_DATA"); null where there is none.
export function storedDataFile(page, file) {
  return page.evaluate(`new Promise((done) => {
    const q = indexedDB.open("/icefloe/data", 21);
    q.onerror = () => done(null);
    setTimeout(() => done(null), 15000);
    q.onsuccess = () => {
      const db = q.result, get = db.transaction(["FILE_DATA"]).objectStore("FILE_DATA").get("/icefloe/data/${file}");
      get.onsuccess = () => { db.close(); done(get.result ? new TextDecoder().decode(get.result.contents) : null); };
      get.onerror = () => { db.close(); done(null); };
    };
  })`);
}

// Waits until the page's copies of the data folder have settled: none running, none started for
// `quietMs`, and none waiting for a retry. False if they do not within `seconds`.
export async function copiesSettled(page, { quietMs = 1000, seconds = 30 } = {}) {
  let last = null, since = Date.now();
  return page.until("the data folder's copies to settle", async () => {
    const now = await page.evaluate("window.icefloeStorage ? [icefloeStores, icefloeStorage.started, icefloeStorage.copying, icefloeStorage.failing] : null");
    const key = JSON.stringify(now);
    if (key !== last) { last = key; since = Date.now(); return false; }
    return now !== null && !now[2] && !now[3] && Date.now() - since >= quietMs;
  }, seconds);
}
