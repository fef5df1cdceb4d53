// The web build in a real browser: Debian's Chromium, headless, driven over the DevTools protocol
// (its pipe, no driver), against the page served on 127.0.0.1 by tools/web/serve.mjs.
//   node tests/web/browser-test.mjs --root build-web [--out DIR]
// 1. The first load stays under 15 MB compressed.
// 2. The page loads and the menu draws (a screenshot that is not black).
// 3. A scripted run (tests/data/sim/menu_round_trip.script, the icefloe-sim format, passed in the
//    address) plays level 1 to its end screen and saves a score; its trace comes to the console.
// 4. The page is loaded again: the score is on the board and the stars are in the level selection
//    (the data folder came back from IndexedDB).
// 5. Synthetic devicemotion events tilt the walrus of level 1 into the sea: one "Death".
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import * as H from "./harness.mjs";

const source = H.source;
const sleep = H.sleep;
const { root, out, browser } = H.testSetup("browser-test");

const results = new H.Results();
const check = (...a) => results.check(...a);

const server = await H.startServer(root);
const base = server.base;
const chrome = await H.startBrowser(browser);
const tab = await H.openPage(chrome, base);
const page = (method, params) => tab.send(method, params);
await page("Emulation.setDeviceMetricsOverride", { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });

const traceLines = () => tab.traceLines();
const evaluate = (expression) => tab.evaluate(expression);
const until = (what, test, seconds) => tab.until(what, test, seconds);
let loads = 0;
async function load(query) {
  if (loads++) writeFileSync(join(out, `console-${loads - 1}.txt`), tab.lines.join("\n") + "\n");
  await tab.navigate(query);
  const started = await tab.started(90);
  if (!started) console.log(tab.lines.slice(-20).join("\n"));
  return started;
}
// The trace line index of the first match of `pattern` from `from` on, or -1.
function find(lines, pattern, from = 0) {
  for (let i = Math.max(0, from); i < lines.length; ++i) if (pattern.test(lines[i])) return i;
  return -1;
}
const screenshot = (name) => tab.screenshot(join(out, name));

try {
  // 1. The first load.
  let total = 0;
  for (const file of ["", "text-entry.js", "icefloe.js", "icefloe.wasm", "icefloe.data", "icefloe.svg"])
    total += await H.compressedSize(base, file);
  check("first load under 15 MB compressed", total < 15 * 1024 * 1024, `${(total / 1048576).toFixed(2)} MB`);

  // 2. The menu.
  if (check("the page loads and the game starts", await load(""))) {
    await sleep(1500);
    const made = tab.lines.find((l) => /sounds made in/.test(l));
    if (made) console.log("  " + made);
    await evaluate("Module.UTF8ToString(Module._icefloe_frame_report())");
    await sleep(2000);
    const menuReport = await evaluate("Module.UTF8ToString(Module._icefloe_frame_report())");
    console.log("  the menu in headless Chromium (SwiftShader), 1280 x 720:\n  " + menuReport.trim().split("\n").join("\n  "));
    const share = await screenshot("menu.png");
    check("the menu draws", share > 0.5, `${Math.round(share * 100)} % of the pixels lit (${join(out, "menu.png")})`);
  }

  // 2b. Where the browser asks the player for the motion sensor (iOS), the first-run panel offers the
  // question, and a real press on its button (not one elsewhere) puts it.
  const { identifier } = await page("Page.addScriptToEvaluateOnNewDocument", { source: `
    window.icefloeMotionAsked = 0;
    DeviceMotionEvent.requestPermission = () => { window.icefloeMotionAsked++; return Promise.resolve("granted"); };` });
  if (check("the page loads where the motion sensor needs permission", await load("trace-ui"))) {
    await sleep(1000);
    await screenshot("first-run-permission.png");
    // As a real pointer does: it moves there, goes down and comes up a little later.
    const press = async (x, y) => {
      await page("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
      for (const type of ["mousePressed", "mouseReleased"]) {
        await sleep(100);
        await page("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
      }
      await sleep(300);
    };
    await press(250, 680);  // beside the panel
    const before = await evaluate("window.icefloeMotionAsked");
    // The middle of the panel's "Allow tilting", where the game drew it.
    const rect = (await evaluate(`Module.UTF8ToString(Module.ccall("icefloe_widget_rect", "number", ["string"], ["MotionBtn"]))`))
      .split(" ").map(Number);
    const height = await evaluate("Module.canvas.height");
    await press(rect[0] + rect[2] / 2, height - (rect[1] + rect[3] / 2));
    const asked = await until("the question", async () => (await evaluate("window.icefloeMotionAsked")) === 1, 5);
    const hidden = await until("the button to go", () => find(traceLines(), / active MotionBtn 0$/) >= 0, 5);
    await screenshot("first-run-asked.png");
    check("the first-run panel's button asks for the motion sensor, a press elsewhere does not",
          before === 0 && asked && hidden, `${before} before, then ${await evaluate("window.icefloeMotionAsked")}`);
  }
  await page("Page.removeScriptToEvaluateOnNewDocument", { identifier });

  // 3. A scripted run from the menu into level 1, to its end screen and a saved score.
  const script = readFileSync(join(source, "tests/data/sim/menu_round_trip.script"), "utf8");
  const query = "seed=1&trace-ui&speed=4&script=" + encodeURIComponent(script);
  if (check("the scripted run starts", await load(query))) {
    const stores = await evaluate("window.icefloeStores");
    const done = await until("the level selection after the level", () => {
      const t = traceLines();
      const over = find(t, / event TimeOver$/);
      return over >= 0 && find(t, / text LevelCounter 2\/5$/, over) >= 0;
    }, 240);
    const t = traceLines();
    writeFileSync(join(out, "round-trip.trace"), t.join("\n") + "\n");
    const over = find(t, / event TimeOver$/);
    check("the scripted run reaches the level's end screen", done && over > find(t, / scene 1$/),
          `${t.length} trace lines (${join(out, "round-trip.trace")})`);
    check("fifteen points give two stars", find(t, / text ScoreTxt 15$/) >= 0 && find(t, / active Star2 1$/, over) > over);
    check("the score is saved and shown highlighted", find(t, / image ScoreRow HighlightRow$/, over) > over);
    check("no error in the log", find(t, / log error /) < 0, t[find(t, / log error /)] || "");
    check("the data folder is stored after the save",
          await until("a store", async () => (await evaluate("window.icefloeStores")) > stores, 10));
    // The menu's own changes after the level (it opens on the level selection once, then says so in the
    // settings) are copied too before the page is loaded again.
    const settled = await H.copiesSettled(tab, { seconds: 60 });
    const kept = (await H.storedDataFile(tab, "settings.json")) || "";
    check("the menu's taking of the level selection is kept before the reload",
          settled && /"LevelSelect": *0\b/.test(kept), /"LevelSelect": *\d+/.exec(kept)?.[0] || "no LevelSelect stored");
  }

  // 4. After a reload: the board and the stars came back from IndexedDB.
  const look = "0.2 click FirstRunOkBtn\n0.5 click ScoresBtn\n2.0 click BackBtn\n2.5 click PlayBtn\n4.0 click SettingsBtn\n";
  if (check("the page loads again", await load("trace-ui&script=" + encodeURIComponent(look)))) {
    await until("the level selection", () => find(traceLines(), / active LevelSelection 1$/) >= 0, 60);
    await until("the board and the stars", () => {
      const t = traceLines();
      return [/ text Name Ann$/, / text Score 15$/, / text StarCounter 2$/, / active Lock2 0$/].every((p) => find(t, p) >= 0);
    }, 10);
    const t = traceLines();
    writeFileSync(join(out, "reload.trace"), t.join("\n") + "\n");
    check("the score is on the board after the reload", find(t, / text Name Ann$/) >= 0 && find(t, / text Score 15$/) >= 0);
    check("the stars are in the level selection after the reload",
          find(t, / text StarCounter 2$/) >= 0 && find(t, / active Lock2 0$/) >= 0);
    // The escape key and the browser's back gesture press the screen's back button.
    const selection = find(t, / active LevelSelection 1$/);
    for (const type of ["rawKeyDown", "keyUp"])
      await page("Input.dispatchKeyEvent", { type, key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
    check("escape goes back from the level selection",
          await until("the main menu", () => find(traceLines(), / active MainMenu 1$/, selection) >= 0, 10));
    const settings = await until("the settings", () => find(traceLines(), / active Settings 1$/) >= 0, 30);
    const shown = find(traceLines(), / active Settings 1$/);
    await evaluate("history.back(), true");
    check("the back gesture goes back from the settings", settings &&
          await until("the main menu", () => find(traceLines(), / active MainMenu 1$/, shown) >= 0, 10));
    check("the page stays", await evaluate("location.pathname === '/' && window.icefloeRunning === true"));
  }

  // 5. Level 1, steered by the motion sensor: released after the opening, tilted towards the
  // player (30 degrees), the walrus slides into the sea.
  if (check("level 1 starts", await load("scene=1&seed=3&trace"))) {
    const released = await until("the walrus's release", () => find(traceLines(), / sound play Boop2$/) >= 0, 60);
    await evaluate("Module.UTF8ToString(Module._icefloe_frame_report())");
    const frames = await evaluate(`new Promise((done) => { let n = 0; const t0 = performance.now();
      (function tick() { ++n; if (performance.now() - t0 < 3000) requestAnimationFrame(tick); else done(n / ((performance.now() - t0) / 1000)); })(); })`);
    const report = await evaluate("Module.UTF8ToString(Module._icefloe_frame_report())");
    console.log("  level 1 in headless Chromium (SwiftShader), 1280 x 720:\n  " + report.trim().split("\n").join("\n  "));
    await screenshot("level-playing.png");
    // A finger on the screen (not its top fifth) jumps.
    for (const type of ["touchStart", "touchEnd"]) {
      await page("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x: 640, y: 400 }] });
      await sleep(150);
    }
    check("a touch jumps", await until("a jump", () => find(traceLines(), / sound play Jump$/) >= 0, 10));
    await sleep(1500);
    for (const type of ["keyDown", "keyUp"])
      await page("Input.dispatchKeyEvent", { type, key: " ", code: "Space", windowsVirtualKeyCode: 32, text: type === "keyDown" ? " " : undefined });
    check("the space key jumps",
          await until("a second jump", () => traceLines().filter((l) => / sound play Jump$/.test(l)).length >= 2, 10));
    await evaluate(`window.icefloeTilt = setInterval(() => window.dispatchEvent(new DeviceMotionEvent("devicemotion",
      { accelerationIncludingGravity: { x: 0, y: 4.903, z: 8.493 }, interval: 16 })), 16); true`);
    const died = await until("a Death", () => find(traceLines(), / event Death$/) >= 0, 90);
    await sleep(2000);
    const deaths = traceLines().filter((l) => / event Death$/.test(l)).length;
    writeFileSync(join(out, "tilt.trace"), traceLines().join("\n") + "\n");
    check("a tilt of the device drowns the walrus once", released && died && deaths === 1,
          `${deaths} Death, ${frames.toFixed(1)} frames a second in the level (headless, SwiftShader)`);
    const share = await screenshot("level.png");
    check("the level draws", share > 0.5, `${Math.round(share * 100)} % lit`);
  }
} catch (e) {
  check("the browser test ran to its end", false, e.stack || String(e));
  console.log(chrome.log());
} finally {
  writeFileSync(join(out, `console-${loads}.txt`), tab.lines.join("\n") + "\n");
  await chrome.stop();
  server.stop();
}
results.summary();
process.exit(results.failed ? 1 : 0);
