// The page as an app on a phone's home screen, in Debian's Chromium as a phone (harness.mjs), on a
// copy of the web build in a temporary folder that the test changes as a new build would:
// 1. Where the browser has no service workers, or refuses one, the game starts as before.
// 2. The manifest parses, its icons are what it says, and Chromium finds nothing against installing.
// 3. After the first load the service worker is active and controls the page; its cache holds the
//    build's files as they are on the server.
// 4. With the server stopped, a reload starts the game, draws the menu and plays a level.
// 5. After a new build goes up, the next load brings it (never a page of one build with the script
//    of another), the old cache is gone and the data folder in IndexedDB is untouched.
// 6. A page opened from the old build while the new one was already waiting loads again by itself.
// 7. A worker whose build is not the one on the server (an upload halfway through) is not installed.
// No console errors anywhere.
//   node tests/web/install-test.mjs --root build-web [--out DIR]
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { get } from "node:http";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { Results, emulatePhone, openPage, sleep, source, startBrowser, startServer, testSetup } from "./harness.mjs";

const { root, out, browser: browserPath } = testSetup("install-test");
const results = new Results();
const check = results.check.bind(results);

// The build under test is a copy: a new build is made from it by marking its page and its script
// and stamping the worker again with the build's own step.
const site = join(mkdtempSync(join(tmpdir(), "icefloe-install-")), "site");
cpSync(root, site, { recursive: true });
function makeBuild(mark) {
  const page = join(site, "index.html");
  writeFileSync(page, readFileSync(page, "utf8").replace(/(<script>window\.icefloePageBuild = "\w+";<\/script>)?<\/head>/,
                                                        `<script>window.icefloePageBuild = "${mark}";</script></head>`));
  appendFileSync(join(site, "icefloe.js"), `\nwindow.icefloeScriptBuild = "${mark}";\n`);
  const stamp = spawnSync("cmake", [`-DSITE_DIR=${site}`, "-P", join(source, "cmake/StampServiceWorker.cmake")], { encoding: "utf8" });
  if (stamp.status !== 0) throw new Error(`stamping the worker failed: ${stamp.stderr}`);
  const worker = readFileSync(join(site, "service-worker.js"), "utf8");
  const files = JSON.parse(/const files = (\[[^\]]*\]);/.exec(worker)[1]);
  return { mark, cache: "icefloe-" + /const build = "(\w+)";/.exec(worker)[1].slice(0, 16), files };
}
const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

let build = makeBuild("1");
let server = await startServer(site);
const base = server.base;
const port = new URL(base).port;
const browser = await startBrowser(browserPath);
const page = await openPage(browser, base);
await emulatePhone(page);

const errors = [];
async function load(query) {
  errors.push(...page.errors);
  await page.navigate(query);
}
const builds = () => page.evaluate("[window.icefloePageBuild, window.icefloeScriptBuild]");
const cacheNames = () => page.evaluate("caches.keys()");
// The cached files, each as the SHA-256 of its body.
const cached = (name) => page.evaluate(`(async () => {
  const cache = await caches.open(${JSON.stringify(name)});
  const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, "0")).join("");
  const out = {};
  for (const request of await cache.keys()) {
    const body = await (await cache.match(request)).arrayBuffer();
    out[new URL(request.url).pathname.slice(1)] = hex(await crypto.subtle.digest("SHA-256", body));
  }
  return out;
})()`);
async function cacheHoldsBuild(what) {
  const names = await cacheNames();
  check(`${what}: one cache, the build's own`, names.length === 1 && names[0] === build.cache, names.join(", "));
  const held = await cached(build.cache);
  const wrong = build.files.filter((f) => held[f] !== sha256(readFileSync(join(site, f))));
  check(`${what}: the cache holds the build's ${build.files.length} files as the server has them`,
        wrong.length === 0 && Object.keys(held).length === build.files.length, wrong.join(", "));
}
const menuShown = async () => (await page.widget("PlayBtn")) !== null;
// A load after a new build went up may still be the old build, but one build only; once the new
// worker has taken over (its cache alone is left), the next load is the new build.
async function theNewBuildArrives(what, marks) {
  await load();
  check(`${what}: the game starts`, await page.started());
  const first = await builds();
  check(`${what}: the first load is one build`, first[0] === first[1] && marks.includes(first[0]), JSON.stringify(first));
  const replaced = await page.until("the new build's cache alone", async () => {
    const names = await cacheNames();
    return names.length === 1 && names[0] === build.cache;
  }, 60);
  check(`${what}: the new worker took over and threw the old cache away`, replaced, (await cacheNames()).join(", "));
  await load();
  check(`${what}: the next load starts`, await page.started());
  const next = await builds();
  check(`${what}: the next load is the new build`, next[0] === build.mark && next[1] === build.mark, JSON.stringify(next));
}

// --- 1. no service workers ---
const without = [
  { name: "a browser without service workers", script: "Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });" },
  { name: "a browser that refuses the worker",
    script: "ServiceWorkerContainer.prototype.register = function () { return Promise.reject(new DOMException('Service workers are off', 'SecurityError')); };" },
];
for (const { name, script } of without) {
  const { identifier } = await page.send("Page.addScriptToEvaluateOnNewDocument", { source: script });
  await load();
  const started = await page.started();
  check(`${name}: the game starts and draws the menu`, started && await page.until("the menu", menuShown, 20));
  await sleep(1000);
  const registered = await page.evaluate("navigator.serviceWorker ? navigator.serviceWorker.getRegistrations().then((r) => r.length) : 0");
  check(`${name}: no worker, no cache`, registered === 0 && (await cacheNames()).length === 0);
  await page.send("Page.removeScriptToEvaluateOnNewDocument", { identifier });
}

// --- 2. the manifest ---
await load();
check("first load: the game starts", await page.started());
const { errors: manifestErrors, data, manifest } = await page.send("Page.getAppManifest", {});
let raw = {};
try { raw = JSON.parse(data); } catch (e) { check("the manifest is JSON", false, e.message); }
const page19618f = "rgba(25,97,143,1)";
for (const [what, ok] of [
  ["parses without errors", manifestErrors.length === 0],
  ["name Icefloe", manifest?.name === "Icefloe" && raw.short_name === "Icefloe"],
  ["full screen, landscape", manifest?.display === "kFullscreen" && manifest?.orientation === "LANDSCAPE"],
  ["starts on and covers the page's folder", manifest?.startUrl === base && manifest?.scope === base],
  ["the page's colours", manifest?.themeColor === page19618f && manifest?.backgroundColor === page19618f],
]) check(`manifest: ${what}`, ok, ok ? "" : JSON.stringify(manifestErrors.length ? manifestErrors : manifest));
const icons = manifest?.icons || [];
check("manifest: an SVG icon of any size and PNG icons of 192 and 512",
      ["image/svg+xml 0x0", "image/png 192x192", "image/png 512x512"].every((k) => icons.some((i) => `${i.type} ${i.sizes}` === k)));
for (const icon of icons) {
  const got = await page.evaluate(`(async () => {
    const r = await fetch(${JSON.stringify(icon.url)});
    const type = r.headers.get("Content-Type");
    if (type !== "image/png") return type;
    const b = await createImageBitmap(await r.blob());
    return type + " " + b.width + "x" + b.height;
  })()`);
  const want = icon.type === "image/png" ? `${icon.type} ${icon.sizes}` : icon.type;
  check(`icon ${new URL(icon.url).pathname} is what the manifest says`, got === want, got);
}
const { installabilityErrors } = await page.send("Page.getInstallabilityErrors", {});
check("Chromium finds nothing against installing", installabilityErrors.length === 0, JSON.stringify(installabilityErrors));
for (const [path, type] of [["service-worker.js", "text/javascript"], ["icefloe.webmanifest", "application/manifest+json"],
                            ["icefloe-512.png", "image/png"]]) {
  const got = await new Promise((done) => get(base + path, (r) => { r.resume(); done(`${r.statusCode} ${r.headers["content-type"]}`); }));
  check(`the server sends ${path} as ${type}`, got.startsWith(`200 ${type}`), got);
}

// --- 3. the worker ---
const controlled = await page.until("the worker to control the page", () => page.evaluate(
  "navigator.serviceWorker.controller !== null && navigator.serviceWorker.controller.state === 'activated'"), 60);
const scope = await page.evaluate("navigator.serviceWorker.getRegistration().then((r) => r && r.scope)");
check("first load: the worker is active and controls the page", controlled && scope === base, scope);
await cacheHoldsBuild("first load");

// --- 4. offline ---
server.stop();
await sleep(300);
await load("trace");
check("offline: a reload starts the game", await page.started());
check("offline: the menu is drawn", await page.until("the menu", menuShown, 20));
await sleep(1500);
const lit = await page.screenshot(join(out, "offline-start.png"));
check("offline: the start is drawn (screenshot not black)", lit > 0.5, `${(lit * 100).toFixed(0)} % lit, ${join(out, "offline-start.png")}`);
check("offline: the page is the cached build", JSON.stringify(await builds()) === '["1","1"]');
await page.tapWidget("FirstRunOkBtn");
await sleep(800);
await page.screenshot(join(out, "offline-menu.png"));
const pressed = await page.tapWidget("PlayBtn") && await page.until("the level selection", async () => (await page.widget("PlayLevelBtn")) !== null, 10) &&
                await page.tapWidget("PlayLevelBtn");
check("offline: a level starts", pressed && await page.until("level 1", async () => page.traceLines().some((l) => / scene 1$/.test(l)), 30));
// Something of the player's in the data folder, to find again after the update.
await page.evaluate("Module.FS.writeFile('/icefloe/data/kept.txt', 'the player\\'s'), window.icefloeStorage.copy(), true");
const storedKeys = () => page.evaluate(`new Promise((done, fail) => {
  const open = indexedDB.open("/icefloe/data");
  open.onerror = () => fail(open.error);
  open.onsuccess = () => {
    const keys = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
    keys.onsuccess = () => { open.result.close(); done(keys.result); };
  };
})`);
check("offline: the data folder is stored in IndexedDB",
      await page.until("the data folder to be stored", async () => (await storedKeys()).includes("/icefloe/data/kept.txt"), 10));

// --- 5. a new build ---
build = makeBuild("2");
server = await startServer(site, ["--port", port]);
check("the server is back on the same address", server.base === base, server.base);
await theNewBuildArrives("after the update", ["1", "2"]);
await cacheHoldsBuild("after the update");
const kept = await page.evaluate("(() => { try { return Module.FS.readFile('/icefloe/data/kept.txt', { encoding: 'utf8' }); } catch (e) { return String(e); } })()");
check("after the update: the data folder in IndexedDB is untouched", kept === "the player's", kept);

// --- 6. a page from the old build while the new one waits ---
// Another page of the site fetches the new worker but cannot hand over to it: it waits.
build = makeBuild("3");
writeFileSync(join(site, "elsewhere.html"), '<!doctype html><link rel="icon" href="icefloe.svg"><title>Elsewhere</title>\n');
errors.push(...page.errors);
await page.send("Page.navigate", { url: base + "elsewhere.html" });
const waiting = await page.until("the new worker to wait", () => page.evaluate(
  "navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting))").catch(() => false), 60);
check("a new build's worker waits while the old one serves", waiting);
await load();
const settled = await page.until("the page to come back as the new build", async () => {
  const b = await page.evaluate("window.icefloeRunning === true ? [window.icefloePageBuild, window.icefloeScriptBuild] : null").catch(() => null);
  return b && b[0] === "3" && b[1] === "3";
}, 90);
check("a page opened from the old build loads again as the new one", settled, JSON.stringify(await builds().catch(() => null)));
await cacheHoldsBuild("after it loaded again");

// --- 7. a server halfway through taking a new build up ---
// Its worker is there but the script is already another: the worker finds out and is not installed.
const before = build;
makeBuild("4");
appendFileSync(join(site, "icefloe.js"), '\nwindow.icefloeScriptBuild = "5";\n');
await load();
check("halfway through an upload: the game starts as the cached build", await page.started() &&
      JSON.stringify(await builds()) === '["3","3"]', JSON.stringify(await builds()));
await page.evaluate("navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => true)");
const refused = await page.until("the new worker to give up", () => page.evaluate(
  "navigator.serviceWorker.getRegistration().then((r) => !r.installing && !r.waiting)"), 60);
const names = await cacheNames();
check("halfway through an upload: the new worker is not installed and the cache is kept",
      refused && names.length === 1 && names[0] === before.cache, names.join(", "));
await load();
check("halfway through an upload: the next load is still the cached build", await page.started() &&
      JSON.stringify(await builds()) === '["3","3"]', JSON.stringify(await builds()));
build = makeBuild("5");
await theNewBuildArrives("once the upload is complete", ["3", "5"]);
await cacheHoldsBuild("once the upload is complete");

errors.push(...page.errors);
check("no console errors", errors.length === 0, errors.slice(0, 5).join(" | "));

await browser.stop();
server.stop();
rmSync(resolve(site, ".."), { recursive: true, force: true });
results.summary();
process.exit(results.failed ? 1 : 0);
