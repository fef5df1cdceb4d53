// Names set by the page's shaper, on a phone (844 x 390 CSS pixels at a density of 3, touch only):
// "José" saved once with the letter é and once as e with a combining acute, as some keyboards send
// it, through the end screen of level 1 by the game's own script. On the level's board both draw the
// same pixels, the accent on its letter: one glyph, not an e with a sign beside or over it.
//   node tests/web/shaping-test.mjs --root build-web [--out DIR]
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { join } from "node:path";
import { readFileSync } from "node:fs";
import * as H from "./harness.mjs";

const { root, out, browser: chromium } = H.testSetup("shaping-test");
const results = new H.Results();
const check = (...a) => results.check(...a);

// The last one saved is the board's first row, drawn on its highlight: the two Josés lie on the
// board's own colour, two rows apart, where the rows' places differ by whole pixels.
const names = ["Jos\u00E9", "Walrus", "Jose\u0301", "Ana"];

// Which pixels of a box hold ink: those unlike the box's most common colour (the row behind the text).
function inkMask(picture, box, scale) {
  const { width, channels, pixels } = picture;
  const x0 = Math.floor(box[0] * scale), y0 = Math.floor(box[1] * scale);
  const w = Math.ceil(box[2] * scale), h = Math.ceil(box[3] * scale);
  const at = (x, y) => ((y0 + y) * width + x0 + x) * channels;
  const counts = new Map();
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x) {
      const p = at(x, y), key = (pixels[p] >> 3) << 10 | (pixels[p + 1] >> 3) << 5 | pixels[p + 2] >> 3;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
  const back = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
  const [br, bg, bb] = [(back >> 10) << 3, ((back >> 5) & 31) << 3, (back & 31) << 3];
  const mask = [];
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x) {
      const p = at(x, y);
      mask.push(Math.abs(pixels[p] - br) + Math.abs(pixels[p + 1] - bg) + Math.abs(pixels[p + 2] - bb) >= 90);
    }
  return { w, h, mask };
}

const server = await H.startServer(root);
const browser = await H.startBrowser(chromium, { windowSize: "844,390" });
const page = await H.openPage(browser, server.base);
const traced = (pattern) => page.traceLines().findIndex((l) => pattern.test(l));
const record = () => H.frameRecord(page);
try {
  await H.emulatePhone(page);
  await page.navigate(`scene=1&trace-ui&speed=8&script=${H.savesScript(names)}`);
  if (!check("the page starts as a phone", await page.started())) throw new Error("the game did not start");
  const last = names[names.length - 1];
  check("the names saved", await page.until("the last name", () => traced(new RegExp(` text Name ${last}$`)) >= 0, 240));
  await record();  // starts the recording
  let frame = null;
  await page.until("the board with both names", async () => {
    frame = await record();
    return frame && names.every((n) => frame.widgets.some((w) => w.text === n));
  }, 20);
  await H.sleep(1500);  // the stars play in
  frame = (await record()) || frame;
  const shot = join(out, "accents-phone.png");
  await page.screenshot(shot);
  const picture = H.decodePng(readFileSync(shot));
  const scale = picture.width / frame.width;  // the record is in drawable pixels
  const drawn = [names[0], names[2]].map((n) => frame.widgets.filter((w) => w.text === n && w.alpha > 0.99).pop());
  if (check("both names are on the board", drawn[0] && drawn[1])) {
    check("both are as wide", Math.abs(drawn[0].ink[2] - drawn[1].ink[2]) < 0.01,
          `${drawn[0].ink[2]} and ${drawn[1].ink[2]} pixels`);
    check("no letter drawn as the replacement sign", drawn[0].missingGlyphs === 0 && drawn[1].missingGlyphs === 0);
    const [a, b] = drawn.map((d) => inkMask(picture, d.ink, scale));
    const inked = a.mask.filter(Boolean).length;
    let differ = 0;
    for (let i = 0; i < Math.min(a.mask.length, b.mask.length); ++i) differ += a.mask[i] !== b.mask[i];
    check("the name has ink", inked > 100, `${inked} pixels`);
    check("the accent typed after its letter draws the pixels of é", a.w === b.w && a.h === b.h && differ === 0,
          `${differ} of ${inked} inked pixels differ`);
  }
  check("no error on the console", page.errors.length === 0, page.errors.slice(0, 3).join(" | "));
} catch (e) {
  check("the test ran to its end", false, e.stack || String(e));
} finally {
  await browser.stop();
  server.stop();
}
results.summary();
process.exit(results.failed ? 1 : 0);
