// Racing the best run on the page, as a phone (844 x 390 CSS pixels at a density of 3, held sideways,
// touch only, the motion sensor through the browser's own override):
//   node tests/web/race-best-run-test.mjs --root build-web [--out DIR]
// 1. A run of level 1 (the walrus slid aside, three points) saved as the level's best.
// 2. On the settings page the switch "Race your best run" is off; a tap turns it on, and the settings
//    file in the browser's storage says so.
// 3. After a reload level 1 shows the best run's walrus and beside the score the marker, which counts
//    the run's points as they come ("-1", "-2", ...).
// 4. No console error and no WebGL error on any page.
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import * as H from "./harness.mjs";

const { root, out, browser: chromium } = H.testSetup("race-best-run-test");
const results = new H.Results();
const check = (...a) => results.check(...a);

const server = await H.startServer(root);
const browser = await H.startBrowser(chromium, { windowSize: "844,390" });
const page = await H.openPage(browser, server.base);
await H.emulatePhone(page);
await H.enableMotion(page);
const flat = H.deviceReading(0, 0, -1);
await H.setMotion(page, flat.x, flat.y, flat.z);
const errors = [];
const traced = (pattern) => page.traceLines().some((l) => pattern.test(l));
async function load(query) {
  errors.push(...page.errors);
  await page.navigate(query);
  return page.started();
}
const raceStored = async () => {
  const text = await H.storedDataFile(page, "settings.json");
  try { return JSON.parse(text).ints.RaceBestRun; } catch { return undefined; }
};
const toggleArea = () => page.widget("RaceBestRunToggle");

try {
  // 1. The run to race: the script's own save, its copy to the browser's storage settled.
  const script = readFileSync(join(H.source, "tests/data/sim/slide_aside.script"), "utf8");
  const saved = (await load("scene=1&seed=1&trace-ui&speed=8&script=" + encodeURIComponent(script))) &&
    (await page.until("the saved row", () => traced(/ image ScoreRow HighlightRow$/), 120)) &&
    (await page.until("the copies to settle", () => page.evaluate("!icefloeStorage.copying"), 10));
  check("a run of level 1 is saved as its best", saved);

  // 2. The switch on the settings page, by touch.
  await load("trace-ui");
  if (await page.tapWidget("FirstRunOkBtn")) await H.sleep(300);
  check("the settings page opens to a tap", await page.tapWidget("SettingsBtn") &&
    (await page.until("the settings page", async () => (await toggleArea()) !== null, 10)));
  const at = await toggleArea();
  check("the switch stands on the phone's screen", at && at.x - at.width / 2 >= 0 && at.x + at.width / 2 <= 844 &&
    at.y - at.height / 2 >= 0 && at.y + at.height / 2 <= 390 && at.height >= 36, JSON.stringify(at));
  check("off until the player turns it on", (await raceStored()) !== 1);
  await page.screenshot(join(out, "phone-settings-race-off.png"));
  // A finger held a little longer than a quick tap: on a loaded machine a frame can take longer than
  // the quick one, and a press and its release in one frame are no press of the switch.
  await H.sleep(500);
  if (at) await page.tap(at.x, at.y, 300);
  await page.until("the setting stored", async () => (await raceStored()) === 1, 20);
  check("a tap turns it on and the browser's storage keeps it", (await raceStored()) === 1);
  await page.screenshot(join(out, "phone-settings-race-on.png"));

  // 3. After a reload the game reads the setting back: level 1 races the saved run.
  await load("scene=1&seed=2&trace-ui");
  const marked = await page.until("the marker", () => traced(/ text GhostMarkerTxt -2$/), 40);
  check("after a reload level 1 counts the best run's points beside the score", marked &&
    traced(/ text GhostMarkerTxt -1$/));
  const marker = await page.widget("GhostMarkerTxt");
  const score = await page.widget("ScorePanel");
  check("the marker stands beside the score", marker && score && marker.x > score.x + score.width / 2,
    JSON.stringify({ marker, score }));
  check("the marker reads on a phone (at least 16 CSS pixels high)", marker && marker.height >= 16,
    JSON.stringify(marker));
  await page.screenshot(join(out, "phone-level-race.png"));
} catch (e) {
  check("the test ran to its end", false, e.stack || String(e));
  console.log(browser.log());
} finally {
  errors.push(...page.errors);
  check("no console or WebGL error", errors.length === 0, errors.slice(0, 5).join(" | "));
  await browser.stop();
  server.stop();
}
results.summary();
process.exit(results.failed ? 1 : 0);
