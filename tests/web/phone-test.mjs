// The web page played as a phone player plays it: headless Chromium with a phone's metrics (844 x 390
// CSS pixels at a density of 3, held sideways), touch only (not one key event), the motion sensor
// through the browser's own sensor override, the browser's own rules for sound (no autoplay flag), on
// a slow connection.
//   node tests/web/phone-test.mjs --root build-web [--out DIR]
// 1. The page loads with the sensor reading all along: no failed start, one progress bar that moves
//    with everything fetched, no error on the console.
// 2. Sound runs from the first tap.
// 3. The administrator's password is typed through the page's input element (type password).
// 4. Level 1, played by tilting and touching: a jump, points, a turn upright (the game waits, paused,
//    and takes no touch), the walrus into the sea. The back gesture in its countdown and on its end
//    screen leaves neither.
// 5. The name typed the way a phone's keyboard sends it (a composition, then the words) into the
//    focused input element; saved; on the board after a reload.
// 6. No console error and no WebGL error from the first load to the last.
// 7. Where the player does not allow the motion sensor, the on-screen joystick steers, and the page
//    says so.
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import * as H from "./harness.mjs";

const { root, out, browser: chromium } = H.testSetup("phone-test");
const results = new H.Results();
const check = (...a) => results.check(...a);
const adminPassword = /^\s*admin_password\s*=\s*(.*?)\s*$/m.exec(readFileSync(join(H.source, "config/icefloe.conf"), "utf8"))[1];

const server = await H.startServer(root);
const browser = await H.startBrowser(chromium, { windowSize: "844,390" });
const page = await H.openPage(browser, server.base);
const allErrors = [];
const shot = (name) => page.screenshot(join(out, name));
const traced = (pattern, from = 0) => page.traceLines().findIndex((l, i) => i >= from && pattern.test(l));
const count = (pattern) => page.traceLines().filter((l) => pattern.test(l)).length;
const audioState = () => page.evaluate(`(() => { if (typeof AL === "undefined" || !AL.currentCtx) return "none";
  return AL.currentCtx.audioCtx.state; })()`);
const view = async () => JSON.parse(await page.evaluate("Module.UTF8ToString(Module._icefloe_walrus_view())"));
async function navigate(query) {
  allErrors.push(...page.errors);
  await page.navigate(query);
}
// The device tilted so that the game reads (x, y) (the screen's axes as the player sees them).
async function tilt(x, y) {
  const r = H.deviceReading(x, y, -Math.sqrt(Math.max(0, 1 - x * x - y * y)));
  await H.setMotion(page, r.x, r.y, r.z);
}
// Steers by tilting towards where `aim` says, as a player watching the walrus would, until `done`.
async function steer(aim, done, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await done()) return true;
    const seen = await view();
    const target = seen.walrus && aim(seen);
    if (target) {
      const dx = target[0] - seen.walrus[0], dz = target[2] - seen.walrus[2], d = Math.hypot(dx, dz);
      const speed = Math.min(3, d * 1.5);
      let x = ((d > 0.01 ? (dx / d) * speed : 0) - seen.velocity[0]) * 0.15;
      let y = ((d > 0.01 ? (dz / d) * speed : 0) - seen.velocity[2]) * 0.15;
      const m = Math.hypot(x, y);
      if (m > 0.5) { x *= 0.5 / m; y *= 0.5 / m; }
      await tilt(x, y);
    }
    await H.sleep(60);
  }
  return false;
}
// Where the page shows a widget, in CSS pixels, once it does.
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
const entry = () => page.evaluate(`(() => { const e = document.activeElement;
  return e && e.id === "text-entry" ? { type: e.type, value: e.value, limit: e.maxLength,
    capitalize: e.getAttribute("autocapitalize"), enter: e.getAttribute("enterkeyhint"),
    shown: getComputedStyle(e).display !== "none" } : null; })()`);

try {
  await H.emulatePhone(page);
  await H.enableMotion(page);
  await tilt(0, 0);
  // A slow connection: the page takes seconds to arrive, while the sensor reads all along.
  await page.send("Network.enable");
  await page.send("Network.emulateNetworkConditions", { offline: false, latency: 40, downloadThroughput: 1.5e6, uploadThroughput: 1e6 });

  // 1. The loading.
  await navigate("trace-ui&seed=1");
  const seen = { texts: new Set(), bars: [] };
  const started = await page.until("the game to start", async () => {
    const state = await page.evaluate(`({ text: document.getElementById("status-text")?.textContent ?? "",
      bar: document.getElementById("progress")?.value ?? 0, running: window.icefloeRunning === true })`);
    seen.texts.add(state.text);
    seen.bars.push(state.bar);
    return state.running;
  }, 120);
  await page.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  check("the page loads and the game starts on a slow connection", started, `${seen.bars.length} looks at the bar`);
  const failures = [...seen.texts].filter((t) => /could not start|stopped/.test(t));
  check("no failed start is shown while the sensor reads during the load", failures.length === 0, failures.join(" | "));
  const bars = seen.bars.filter((b) => b > 0);
  const steady = seen.bars.every((b, i) => i === 0 || b >= seen.bars[i - 1] - 1e-9);
  const between = bars.filter((b) => b > 0.05 && b < 0.95).length;
  check("one progress bar moves steadily over everything fetched", steady && between >= 3,
        `${between} values between 5 % and 95 %, last ${(bars[bars.length - 1] ?? 0).toFixed(2)}`);
  await H.sleep(1000);
  await shot("welcome.png");
  const wording = await page.evaluate(`Module.UTF8ToString(Module.ccall("icefloe_text", "number", ["string"], ["FirstRunText"]))`);
  check("the welcome speaks of tilting and touching, not of keys",
        /^Tilt the device to slide, touch the screen to jump\./.test(wording) && !/key|click/i.test(wording), wording.replace(/\n/g, " / "));

  // 2. Sound, from the first tap on.
  const before = await audioState();
  await tapWidget("FirstRunOkBtn");
  const running = await page.until("the sound", async () => (await audioState()) === "running", 5);
  check("sound waits for the player's first tap, then runs", before === "suspended" && running,
        `${before}, then ${await audioState()}`);

  // Full screen comes with the first tap, and again with the next one after it was left (as a phone's
  // browser leaves it when the player switches away).
  const full = () => page.evaluate("document.fullscreenElement !== null");
  const first = await page.until("full screen", full, 3);
  await page.evaluate("document.exitFullscreen().then(() => true)");
  await page.until("the page", async () => !(await full()), 3);
  await page.tap(60, 200);
  check("full screen with the first tap, and again after it was left", first && await page.until("full screen", full, 3));

  // 3. The administrator's password through the page's input element.
  await tapWidget("ScoresBtn");
  await tapWidget("AdminBtn");
  await tapWidget("InputPassword");
  const password = await entry();
  check("a tap on the password field focuses an input element for passwords",
        password && password.type === "password" && password.shown, JSON.stringify(password));
  await page.send("Input.insertText", { text: adminPassword });
  await page.until("the stars", () => traced(/ text InputPasswordTxt \*+$/) >= 0, 5);
  await shot("password.png");
  await tapWidget("OkBtn");
  check("the typed password opens the administrator view",
        await page.until("the administrator view", () => traced(/ active AdminViewPanel 1$/) >= 0, 5));
  check("the input element goes when the typing ends", (await entry()) === null);
  await shot("admin.png");

  // 4. Level 1, by tilt and touch.
  await navigate("trace-ui&seed=1");
  await page.started();
  await H.sleep(800);
  await tapWidget("FirstRunOkBtn");
  await tapWidget("PlayBtn");
  await tapWidget("PlayLevelBtn");
  // The back gesture during the start countdown (no back or pause button on show) leaves nothing.
  await page.until("the level", () => traced(/ scene 1$/) >= 0, 60);
  await H.sleep(1500);
  const stays = () => page.evaluate("history.back(), new Promise((done) => setTimeout(() => done(window.icefloeRunning === true && location.pathname === '/'), 600))");
  const stayedInCountdown = await stays();
  check("level 1 starts", await page.until("the walrus's release", () => traced(/ sound play Boop2$/) >= 0, 60));
  check("the back gesture in the start countdown stays in the level", stayedInCountdown && traced(/ scene 0$/, traced(/ scene 1$/)) < 0);
  // A finger on the screen (below its top fifth) jumps, once the walrus stands on the ice.
  let jumped = false;
  for (let tries = 0; tries < 4 && !jumped; ++tries) {
    await H.sleep(700);
    await page.tap(422, 300);
    jumped = await page.until("a jump", () => traced(/ sound play Jump$/) >= 0, 1.5);
  }
  check("a touch jumps", jumped);
  const scored = await steer((s) => s.item, () => traced(/ text ScoreTxt [1-9]/) >= 0, 40);
  check("tilting steers the walrus to an item", scored, `${count(/ event IncreaseOnePoint$/)} points`);
  await shot("level.png");

  // Held upright: the game pauses, waits and takes no touch; turned back, the pause menu is up.
  await tilt(0, 0);
  await H.emulatePhone(page, { width: 390, height: 844 });
  await H.sleep(600);
  const timers = count(/ text TimerTxt /), jumps = count(/ sound play Jump$/);
  await page.tap(195, 600);
  await H.sleep(2000);
  await shot("upright.png");
  const overlay = await page.evaluate(`getComputedStyle(document.getElementById("turn")).display !== "none"`);
  check("held upright, the game waits under the notice and takes no touch",
        overlay && count(/ text TimerTxt /) === timers && count(/ sound play Jump$/) === jumps,
        `${count(/ text TimerTxt /) - timers} timer steps, ${count(/ sound play Jump$/) - jumps} jumps`);
  await H.emulatePhone(page);
  check("turned back, the level is paused", await page.until("the pause menu", async () => (await page.widget("ResumeBtn")) !== null, 5));
  await shot("paused.png");
  await tapWidget("ResumeBtn");
  // Off the ice, towards the player.
  const drowned = await steer((s) => [s.walrus[0], 0, s.walrus[2] - 60], () => traced(/ event (Death|TimeOver)$/) >= 0, 60);
  check("the level ends", drowned);

  // 5. The name, as a phone's keyboard sends it; the back gesture before it is saved loses nothing.
  const field = await widget("NameInput", 20);
  check("the back gesture on the end screen keeps the result to save", await stays() && (await page.widget("NameInput")) !== null);
  await H.sleep(1200);
  if (field) await page.tap(field.x, field.y);
  const name = await entry();
  check("a tap on the name field focuses an input element laid over it, for the phone's keyboard",
        name && name.type === "text" && name.shown && name.capitalize === "words" && name.enter === "done" && name.limit > 0,
        JSON.stringify(name));
  await page.send("Input.imeSetComposition", { text: "An", selectionStart: 2, selectionEnd: 2 });
  await H.sleep(300);
  const composing = traced(/ text NameInputTxt An$/) >= 0;
  await page.send("Input.insertText", { text: "Ann" });
  check("what the keyboard composes and sends shows in the game's field",
        composing && await page.until("the name", () => traced(/ text NameInputTxt Ann$/) >= 0, 5));
  await shot("name.png");
  await tapWidget("SaveBtn");
  const saved = await page.until("the board", () => traced(/ image ScoreRow HighlightRow$/) >= 0, 10);
  check("the score is saved and shown highlighted", saved && traced(/ text Name Ann$/) >= 0);
  await shot("saved.png");
  await page.until("a copy to IndexedDB", async () => (await page.evaluate("window.icefloeStores")) > 0, 10);
  await H.sleep(500);

  await navigate("trace-ui");
  await page.started();
  await H.sleep(800);
  await tapWidget("FirstRunOkBtn");
  await tapWidget("ScoresBtn");
  check("the score is on the board after a reload",
        await page.until("the board", () => traced(/ text Name Ann$/) >= 0, 10));
  await shot("board.png");

  // 7. Tilting not allowed: the joystick steers, and the page says so.
  const origin = server.base.replace(/\/$/, "");
  for (const name of ["accelerometer", "gyroscope"])
    await browser.send("Browser.setPermission", { permission: { name }, setting: "denied", origin });
  await navigate("");
  await page.started();
  await H.sleep(800);
  const asked = await tapWidget("MotionBtn");
  const told = await page.until("the notice", () => page.evaluate(`(() => { const n = document.getElementById("notice");
    return getComputedStyle(n).display !== "none" && /joystick/.test(n.textContent); })()`), 5);
  await shot("motion-denied.png");
  const joystick = await page.until("the setting", () => page.evaluate(`/"RememberJoy":\\s*1/.test(
    new TextDecoder().decode(Module.FS.readFile("/icefloe/data/settings.json")))`), 5);
  check("where tilting is not allowed, the joystick steers and the page says so", asked && told && joystick);
} catch (e) {
  check("the phone test ran to its end", false, e.stack || String(e));
  console.log(browser.log());
} finally {
  allErrors.push(...page.errors);
  check("no console or WebGL error from the first load to the last", allErrors.length === 0, allErrors.slice(0, 5).join(" | "));
  await browser.stop();
  server.stop();
}
results.summary();
process.exit(results.failed ? 1 : 0);
