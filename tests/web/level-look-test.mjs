// The levels as a phone shows them, and a meteor's landing mark there: headless Chromium with a
// phone's metrics (844 x 390 CSS pixels at a density of 3, held sideways), touch only.
//   node tests/web/level-look-test.mjs --root build-web [--out DIR]
// 1. Each of the five levels, a few seconds into play: drawn (the canvas lit), its picture kept in
//    --out (level-N.png).
// 2. On the moon, points bring meteors down: while they are still far above the view, their landing
//    marks are drawn on the dust (dark red and glowing pixels that were not there before they came),
//    and more of them as the rocks come on (moon-marks-1.png, moon-marks-2.png).
// 3. No console error and no WebGL error all along.
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import * as H from "./harness.mjs";

const { root, out, browser: chromium } = H.testSetup("level-look-test");
const results = new H.Results();
const check = (...a) => results.check(...a);

const server = await H.startServer(root);
const browser = await H.startBrowser(chromium, { windowSize: "844,390" });
const page = await H.openPage(browser, server.base);
const errors = [];
try {
  await H.emulatePhone(page);
  const playing = () => page.evaluate("Module.UTF8ToString(Module._icefloe_walrus_view())").then((t) => !!JSON.parse(t).walrus);
  // A run on the runner's own clock (the script's frames), so that every run is the same.
  const open = async (query, script) => {
    errors.push(...page.errors);
    await page.navigate(`${query}&script=${encodeURIComponent(script)}`);
    return (await page.started()) && (await page.until("the walrus to be let go", playing, 120));
  };
  const grab = async (name) => {
    const { data } = await page.send("Page.captureScreenshot", { format: "png" });
    const png = Buffer.from(data, "base64");
    writeFileSync(join(out, name), png);
    return H.decodePng(png);
  };

  for (let level = 1; level <= 5; ++level) {
    if (!check(`level ${level} starts`, await open(`scene=${level}&seed=11`, "0 timescale 1\n"))) continue;
    await H.sleep(1500);
    const lit = await page.screenshot(join(out, `level-${level}.png`));
    check(`level ${level} is drawn`, lit > 0.9, `${Math.round(lit * 100)} % of the screen lit`);
  }

  // Five points at once on the moon: five meteors, thrown together two seconds later.
  const points = Array.from({ length: 5 }, () => "6 event IncreaseOnePoint").join("\n") + "\n";
  if (check("the moon starts", await open("scene=5&seed=11&trace-spawns", points))) {
    const traced = (pattern) => page.traceLines().some((l) => pattern.test(l));
    check("the meteors are announced", await page.until("the warning", () => traced(/ event Meteor$/), 120));
    const before = await grab("moon-before.png");
    check("the meteors are thrown", await page.until("the meteors", () => traced(/ spawn meteor /), 120));
    // Marks: pixels that turned dark red or glowing since the warning (the walrus and the dust stay
    // as they were; the rocks themselves are still far above the view).
    const marks = (now) => {
      let n = 0;
      for (let i = 0; i < now.width * now.height; ++i) {
        const p = i * now.channels, q = i * before.channels;
        const [r, g, b] = [now.pixels[p], now.pixels[p + 1], now.pixels[p + 2]];
        const changed = Math.abs(r - before.pixels[q]) + Math.abs(g - before.pixels[q + 1]) + Math.abs(b - before.pixels[q + 2]);
        if (changed > 40 && r - g > 40 && r - b > 50) ++n;
      }
      return n;
    };
    const first = marks(await grab("moon-marks-1.png"));
    await H.sleep(800);
    const second = marks(await grab("moon-marks-2.png"));
    check("landing marks are drawn on the dust before the meteors come down", first > 800, `${first} pixels`);
    check("the marks grow as the meteors come on", second > first, `${first}, then ${second} pixels`);
  }
  errors.push(...page.errors);
  check("no console or WebGL error", errors.length === 0, errors.slice(0, 3).join(" | "));
} finally {
  await browser.stop();
  server.stop();
}
results.summary();
process.exit(results.failed ? 1 : 0);
