// Kept replays on the page, as a phone (844 x 390 at DPR 3, touch only): a level played and its score
// saved keeps the run's replay in the page's data folder (IndexedDB); after a new load of the page the
// level's board shows Watch on that row, and a finger on it plays the run to the row's score under the
// bar that names the player, then brings the watcher back to the board. Export there downloads the
// file (the browser's own download, caught through DevTools), which the headless runner plays to the
// same score. The boards' "Open file" opens the browser's file picker: a damaged file chosen there is
// refused with its reason on the page, the downloaded one is watched.
//   node tests/web/replay-test.mjs --root build-web [--sim build/bin/icefloe-sim] [--out DIR]
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { Results, emulatePhone, openPage, sleep, source, startBrowser, startServer, testSetup } from "./harness.mjs";

const { root, out, browser: chromium, option } = testSetup("replay-test");
const sim = resolve(option("--sim", join(source, "build/bin/icefloe-sim")));
const results = new Results();
const check = (name, ok, detail) => results.check(name, ok, detail);
const server = await startServer(root);
const browser = await startBrowser(chromium);
const downloads = join(out, "downloads");
rmSync(downloads, { recursive: true, force: true });
mkdirSync(downloads, { recursive: true });

const POINTS = 15;
// Level 1 from its start: the points, the time running out, the name typed and saved.
let script = "";
for (let i = 0; i < POINTS; ++i) script += `${(6 + i * 0.1).toFixed(1)} event IncreaseOnePoint\n`;
script += "38.0 type NameInput Ann\n38.5 click SaveBtn\n";

const page = await openPage(browser, server.base);
await emulatePhone(page);
const events = [];
browser.listeners.push((m) => { if (m.method?.startsWith("Browser.download") || m.method === "Page.fileChooserOpened") events.push(m); });
const traced = (pattern) => page.traceLines().some((l) => pattern.test(l));
const waitFor = (what, pattern, seconds = 60) => page.until(what, async () => traced(pattern), seconds);
const copiesSettled = () => page.until("the copies to settle", () => page.evaluate("!icefloeStorage.copying"), 15);
// A finger on the widget, once it shows.
async function tap(name, seconds = 20) {
  if (!(await page.until(`${name} to show`, async () => (await page.widget(name)) !== null, seconds))) return false;
  await sleep(200);
  return page.tapWidget(name);
}
async function shot(name) {
  await sleep(400);
  await page.screenshot(join(out, `${name}.png`));
}

try {
  // 1. The run played and saved: its row on the end screen's board has Watch.
  await page.navigate("scene=1&seed=3&trace-ui&speed=8&script=" + encodeURIComponent(script));
  check("the level starts", await page.started());
  check("the score is saved", await waitFor("the saved row", / image ScoreRow HighlightRow$/, 120));
  check("the end screen's row offers Watch", await page.until("Watch", async () => (await page.widget("WatchBtn")) !== null, 10));
  await copiesSettled();
  await shot("end-screen-board");

  // 2. A new load of the page: the menu's board, from the browser's storage.
  await page.navigate("trace-ui");
  check("the menu starts", await page.started());
  await sleep(500);
  if (await page.widget("FirstRunOkBtn")) await tap("FirstRunOkBtn");
  check("the boards open", await tap("ScoresBtn"));
  check("the kept row offers Watch after a reload", await page.until("Watch", async () => (await page.widget("WatchBtn")) !== null, 10));
  const watch = await page.widget("WatchBtn");
  check("Watch is a finger's size", watch && watch.height >= 44 && watch.width >= 44, watch && `${watch.width} x ${watch.height} CSS px`);
  await shot("boards");
  await tap("WatchBtn");
  check("the bar names the player", await waitFor("the bar", / text WatchLabel Replay: Ann$/, 30));
  await shot("watching");
  await tap("WatchSpeed4Btn");
  check("the run plays to the row's score", await waitFor("the run's end", new RegExp(` text WatchedScoreTxt ${POINTS}$`), 120));
  await sleep(2500);
  await shot("replay-over");
  await tap("GameOverMenuBtn");
  check("back on the board", await page.until("the board", async () => (await page.widget("BoardRows1")) !== null &&
                                               (await page.widget("PlayBtn")) === null, 30));

  // 3. Export: the browser downloads the file.
  await browser.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
  const before = events.length;
  await tap("ExportBtn");
  await page.until("the download", async () => events.slice(before).some((e) => e.method === "Browser.downloadProgress" && e.params.state === "completed"), 20);
  const begun = events.slice(before).find((e) => e.method === "Browser.downloadWillBegin");
  const name = begun?.params.suggestedFilename;
  check("the download is named for the run", name === `Icefloe-level1-Ann-${POINTS}.ifr`, name);
  const file = join(downloads, name || "none");
  check("the file is downloaded", existsSync(file), readdirSync(downloads).join(", "));
  if (existsSync(file) && existsSync(sim)) {
    const run = spawnSync(sim, ["--replay", file], { encoding: "utf8", maxBuffer: 1 << 26 });
    const end = (run.stdout || "").trim().split("\n").pop();
    check("the runner plays the download to the same score", !!end && end.endsWith(` run end score ${POINTS}`), end || run.stderr);
  }

  // 4. Opening a file through the browser's file picker.
  await page.send("Page.setInterceptFileChooserDialog", { enabled: true });
  async function open(path) {
    const from = events.length;
    if (!(await tap("OpenReplayBtn"))) return false;
    if (!(await page.until("the file picker", async () => events.slice(from).some((e) => e.method === "Page.fileChooserOpened"), 10))) return false;
    const chooser = events.slice(from).find((e) => e.method === "Page.fileChooserOpened");
    await page.send("DOM.setFileInputFiles", { files: [path], backendNodeId: chooser.params.backendNodeId });
    return true;
  }
  const damaged = join(out, "damaged.ifr");
  if (existsSync(file)) {
    const bytes = readFileSync(file);
    bytes[bytes.length >> 1] ^= 0x20;
    writeFileSync(damaged, bytes);
  }
  check("Open file opens the file picker", await open(damaged));
  check("a damaged file is refused with its reason", await waitFor("the refusal", / text ReplayRefusedTxt damaged\.ifr.*damaged/, 20),
        page.traceLines().filter((l) => / ReplayRefused/.test(l)).join(" | "));
  await shot("replay-refused");
  await tap("ReplayRefusedOkBtn");
  check("the refusal goes", await waitFor("the panel to go", / active ReplayRefusedPopup 0$/, 10));
  check("the downloaded file opens", existsSync(file) && (await open(file)));
  const bars = () => page.traceLines().filter((l) => / text WatchLabel Replay: Ann$/.test(l)).length;
  check("and is watched", await page.until("the bar again", async () => bars() >= 2, 30));
  await shot("watching-opened");

  const exceptions = page.errors.filter((e) => /^exception /.test(e));
  check("no uncaught exception", exceptions.length === 0, exceptions.join(" | "));
} catch (e) {
  check("the test ran", false, e.stack);
} finally {
  results.summary();
  await browser.stop();
  server.stop();
}
process.exit(results.failed ? 1 : 0);
