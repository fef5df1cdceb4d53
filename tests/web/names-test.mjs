// Names in the scripts the page's fonts carry, on a phone (844 x 390 CSS pixels at a density of 3,
// touch only): saved through the end screen of level 1 by the game's own script, then shown on the
// level's board, every letter drawn from a glyph of its own (the painter's record says none was drawn
// as the replacement sign), Arabic and Hebrew among them. And the fonts the page ships are the cut ones.
//   node tests/web/names-test.mjs --root build-web [--out DIR]
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { join } from "node:path";
import * as H from "./harness.mjs";

const { root, out, browser: chromium } = H.testSetup("names-test");
const results = new H.Results();
const check = (...a) => results.check(...a);

const names = ["Иван", "Ελένη", "محمد", "שרה", "José"];

const server = await H.startServer(root);
const browser = await H.startBrowser(chromium, { windowSize: "844,390" });
const page = await H.openPage(browser, server.base);
const traced = (pattern) => page.traceLines().findIndex((l) => pattern.test(l));
const record = () => H.frameRecord(page);
try {
  await H.emulatePhone(page);
  await page.navigate(`scene=1&trace-ui&speed=8&script=${H.savesScript(names)}`);
  if (!check("the page starts as a phone", await page.started())) throw new Error("the game did not start");

  // The fonts the page carries: DejaVu Sans and its bold, cut to the letters of the game's scripts.
  for (const face of ["DejaVuSans", "DejaVuSans-Bold"]) {
    const size = await page.evaluate(`Module.FS.stat("/usr/share/fonts/truetype/dejavu/${face}.ttf").size`);
    check(`the page ships ${face} cut to its letters`, size > 50000 && size < 250000, `${size} bytes`);
  }

  const last = names[names.length - 1];
  check("five names saved", await page.until("the last name", () => traced(new RegExp(` text Name ${last}$`)) >= 0, 240));
  await record();  // starts the recording
  let frame = null;
  await page.until("the board with every name", async () => {
    frame = await record();
    return frame && names.every((n) => frame.widgets.some((w) => w.text === n));
  }, 20);
  await H.sleep(1500);  // the stars play in
  frame = (await record()) || frame;
  await page.screenshot(join(out, "board-phone.png"));
  const checkBoard = (where) => {
    for (const name of names) {
      const drawn = frame && frame.widgets.filter((w) => w.text === name && w.alpha > 0.99).pop();
      if (!check(`${where}: ${name} is on the board`, drawn)) continue;
      check(`${where}: ${name}: every letter has its glyph`, drawn.missingGlyphs === 0,
            `${drawn.missingGlyphs} drawn as the replacement sign`);
      check(`${where}: ${name}: drawn as wide as its letters`, drawn.ink[2] > drawn.fontPixels * 0.25 * [...name].length,
            `${drawn.ink[2].toFixed(1)} pixels wide at ${drawn.fontPixels.toFixed(1)}`);
    }
  };
  checkBoard("the end screen");

  // The same board on the scoreboards screen, reached from the menu by taps.
  await page.until("the copy to IndexedDB", async () => (await page.evaluate("window.icefloeStores")) >= names.length, 20);
  await page.navigate("trace-ui");
  check("the page starts again on the menu", await page.started());
  await H.sleep(800);
  if (await page.widget("FirstRunOkBtn")) await page.tapWidget("FirstRunOkBtn");
  await H.sleep(300);
  check("a tap opens the scoreboards", await page.tapWidget("ScoresBtn"));
  await page.until("the board with every name", async () => {
    frame = await record();
    return frame && names.every((n) => frame.widgets.some((w) => w.text === n && w.alpha > 0.99));
  }, 20);
  await page.screenshot(join(out, "scoreboards-phone.png"));
  checkBoard("the scoreboards");
  check("no error on the console", page.errors.length === 0, page.errors.slice(0, 3).join(" | "));
} catch (e) {
  check("the test ran to its end", false, e.stack || String(e));
} finally {
  await browser.stop();
  server.stop();
}
results.summary();
process.exit(results.failed ? 1 : 0);
