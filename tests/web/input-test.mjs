// What the page offers for the tilt and the administrator's password, on a phone (844 x 390 CSS pixels
// at a density of 3, touch only, the motion sensor through the browser's own override) and in a
// desktop browser (no touch, no sensor).
//   node tests/web/input-test.mjs --root build-web [--out DIR]
// 1. A desktop browser: the level offers no Recalibrate button (keys hold no pose).
// 2. A phone: the level offers it, and a tap recalibrates.
// 3. Scores saved through the end screen by a script; the administrator's list shows them in rows a
//    finger tall, and a finger's drag on the rows scrolls it.
// 4. The password, typed through the page's input element, opens the view; the element holds nothing
//    afterwards; after leaving, OK alone opens nothing.
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import * as H from "./harness.mjs";

const { root, out, browser: chromium } = H.testSetup("input-test");
const results = new H.Results();
const check = (...a) => results.check(...a);
const adminPassword = /^\s*admin_password\s*=\s*(.*?)\s*$/m.exec(readFileSync(join(H.source, "config/icefloe.conf"), "utf8"))[1];

const server = await H.startServer(root);
const browser = await H.startBrowser(chromium, { windowSize: "844,390" });
const page = await H.openPage(browser, server.base);
const allErrors = [];
const shot = (name) => page.screenshot(join(out, name));
const traced = (pattern) => page.traceLines().findIndex((l) => pattern.test(l));
const count = (pattern) => page.traceLines().filter((l) => pattern.test(l)).length;
async function navigate(query) {
  allErrors.push(...page.errors);
  await page.navigate(query);
  return page.started();
}
async function widget(name, seconds = 10) {
  let at = null;
  await page.until(name, async () => (at = await page.widget(name)) !== null, seconds);
  return at;
}
async function tapWidget(name) {
  const at = await widget(name);
  if (at) await page.tap(at.x, at.y);
  return at !== null;
}
// A finger put down, moved by `dy` CSS pixels in steps, and lifted.
async function drag(x, y, dy) {
  await page.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
  await H.sleep(60);
  for (let step = 1; step <= 8; ++step) {
    await page.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x, y: y + (dy * step) / 8 }] });
    await H.sleep(40);
  }
  await page.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await H.sleep(300);
}
// Level 1 played `games` times by a script: points, the time up, a name saved, and again.
function savesScript(games) {
  const lines = [];
  for (let k = 0; k < games; ++k) {
    const at = 6 + 10 * k;
    for (let p = 0; p <= k; ++p) lines.push(`${(at + 0.1 * p).toFixed(1)} event IncreaseOnePoint`);
    lines.push(`${at + 2} event TimeOver`, `${at + 3} type NameInput Player ${k + 1}`, `${at + 3.5} click SaveBtn`);
    if (k + 1 < games) lines.push(`${at + 5} click RetryBtn`);
  }
  return encodeURIComponent(lines.join("\n"));
}

try {
  // 1. A desktop browser: keys and a mouse, no sensor.
  check("the page starts in a desktop browser", await navigate("scene=1&trace-ui"));
  check("the level shows its pause button", (await widget("PauseBtn", 30)) !== null);
  await H.sleep(500);
  check("without a motion sensor the level offers no Recalibrate button", (await page.widget("RecalibrateBtn")) === null);

  // 2. A phone.
  await H.emulatePhone(page);
  await H.enableMotion(page);
  const held = H.deviceReading(0.2, -0.3, -Math.sqrt(1 - 0.04 - 0.09));
  await H.setMotion(page, held.x, held.y, held.z);
  check("the page starts as a phone", await navigate("scene=1&trace-ui"));
  check("a phone's level offers Recalibrate", (await widget("RecalibrateBtn", 30)) !== null);
  await H.sleep(1500);
  await shot("level-phone.png");
  await tapWidget("RecalibrateBtn");
  check("a tap on it recalibrates", await page.until("the recalibration", () => traced(/ event Recalibrate$/) >= 0, 5) &&
        await page.until("its notice", () => traced(/ text PopupText Tilting re-calibrated$/) >= 0, 5));

  // 3. Six scores, saved as a player would save them, a script's frames eight to each drawn one.
  const games = 6;
  check("a script plays level 1 and saves six scores", await navigate(`scene=1&trace-ui&speed=8&script=${savesScript(games)}`));
  const saved = await page.until("the sixth score", () => traced(new RegExp(` text Name Player ${games}$`)) >= 0, 240);
  check("six scores saved", saved, `${count(/ image ScoreRow HighlightRow$/)} highlighted rows`);
  await page.until("a copy to IndexedDB", async () => (await page.evaluate("window.icefloeStores")) >= games, 20);
  await H.sleep(500);

  check("the page starts again on the menu", await navigate("trace-ui"));
  await H.sleep(800);
  await tapWidget("FirstRunOkBtn");
  await tapWidget("ScoresBtn");
  await tapWidget("AdminBtn");
  await tapWidget("InputPassword");
  await page.send("Input.insertText", { text: adminPassword });
  await page.until("the stars", () => traced(/ text InputPasswordTxt \*+$/) >= 0, 5);
  await tapWidget("OkBtn");
  const opened = await page.until("the administrator view", () => traced(/ active AdminViewPanel 1$/) >= 0, 5);
  check("the typed password opens the administrator view", opened);
  const element = await page.evaluate(`(() => { const e = document.getElementById("text-entry");
    return e ? e.value : null; })()`);
  check("the page's input element holds no password afterwards", element === null || element === "", JSON.stringify(element));
  await H.sleep(800);
  await shot("admin-phone.png");
  const row = await widget("AdminRow");
  check("the administrator's rows are a finger tall", row && row.height >= 44 - 0.05, row && `${row.height.toFixed(1)} px`);
  const list = await widget("AdminScroll");
  const before = await widget("AdminRows");
  if (list && before) await drag(list.x, list.y + list.height * 0.3, -list.height * 0.5);
  const after = await widget("AdminRows");
  const moved = before && after ? before.y - after.y : 0;
  check("a finger's drag on the rows scrolls the list", list && moved > list.height * 0.3, `${moved.toFixed(1)} px of ${(list?.height ?? 0).toFixed(1)}`);
  await shot("admin-phone-scrolled.png");

  // 4. Left and come back: the field is empty, and OK alone opens nothing.
  await tapWidget("BackBtn");
  await tapWidget("ScoresBtn");
  await tapWidget("AdminBtn");
  await H.sleep(300);
  await shot("password-phone.png");
  const openings = count(/ active AdminViewPanel 1$/);
  await tapWidget("OkBtn");
  check("after leaving, OK with the empty field shows the error and opens nothing",
        await page.until("the error", () => traced(/ active ErrorPanel 1$/) >= 0, 5) && count(/ active AdminViewPanel 1$/) === openings);

  allErrors.push(...page.errors);
  check("no error on the console", allErrors.length === 0, allErrors.slice(0, 3).join(" | "));
} catch (e) {
  check("the test ran to its end", false, e.stack || String(e));
} finally {
  await browser.stop();
  server.stop();
}
results.summary();
process.exit(results.failed ? 1 : 0);
