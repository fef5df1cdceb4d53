// A level on a phone held sideways (844 x 390 CSS pixels at three pixels a point, touch only) in
// headless Chromium: the canvas's drawing buffer keeps within its cap while the canvas fills the
// screen, presses land on the widgets the player sees, and the end screen does not raise the
// quality. The frame rate and the buffer's size are printed, not judged (bench/web-frames.mjs
// measures them).
//   node tests/web/phone-frames-test.mjs --root build-web [--out DIR]
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.

import { join } from "node:path";
import { Results, emulatePhone, openPage, pinnedBrowser, sleep, startBrowser, startServer, testSetup } from "./harness.mjs";

const { root, out, browser: chromium } = testSetup("phone-frames");

// The canvas's cap (src/backend/web/Window.cpp): 1.5 pixels a CSS pixel, a full-HD screen's pixels.
const capDensity = 1.5, capPixels = 1920 * 1080;
const phone = { width: 844, height: 390, dpr: 3 };

const results = new Results();
const server = await startServer(root);
// On two cores, as a phone's, the level plays below the top preset: the end screen could raise it.
const pinned = pinnedBrowser(chromium, 2);
const browser = await startBrowser(pinned.path, { windowSize: `${phone.width},${phone.height}` });
const page = await openPage(browser, server.base);
const drawing = async () => {
  const text = await page.evaluate("Module.UTF8ToString(Module._icefloe_drawing_report())");
  const m = /^preset (.+) buffer (\d+)x(\d+) scene (\d+)x(\d+) units (\d+)x(\d+)$/.exec(text);
  return m && { preset: m[1], width: +m[2], height: +m[3], sceneWidth: +m[4], sceneHeight: +m[5], text };
};
const traced = (pattern, from = 0) => page.traceLines().slice(from).some((l) => pattern.test(l));

try {
  await emulatePhone(page, phone);
  await page.navigate("scene=1&seed=2&trace-ui");
  if (!results.check("level 1 starts on the phone", await page.started())) throw new Error("no game");
  const released = await page.until("the walrus's release", () => traced(/ sound play Boop2$/), 60);
  results.check("the start countdown ends", released);

  // Presses: the pause button where the player sees it pauses, the resume button resumes.
  await page.until("the pause button", async () => (await page.widget("PauseBtn")) !== null, 10);
  const pause = await page.widget("PauseBtn");
  const before = page.traceLines().length;
  const paused = pause && (await page.tapWidget("PauseBtn")) &&
                 (await page.until("the pause menu", () => traced(/ active PausePanel 1$/, before), 10));
  await page.screenshot(join(out, "phone-paused.png"));
  results.check("a touch on the pause button pauses", paused,
                pause ? `at (${pause.x.toFixed(0)}, ${pause.y.toFixed(0)}) CSS pixels` : "no pause button shown");
  const during = page.traceLines().length;
  const resumed = (await page.tapWidget("ResumeBtn")) &&
                  (await page.until("the level again", () => traced(/ active PausePanel 0$/, during), 10));
  results.check("a touch on the resume button resumes", resumed);

  // The rest of the level's 30 s, as it plays by itself.
  await page.evaluate("Module.UTF8ToString(Module._icefloe_frame_report())");
  await sleep(12000);
  const shot = await page.screenshot(join(out, "phone-level.png"));
  results.check("the level draws over the whole screen", shot > 0.5, `${Math.round(shot * 100)} % lit (${join(out, "phone-level.png")})`);
  const over = await page.until("the end of the level", () => traced(/ event (TimeOver|Death)$/), 90);
  const report = await page.evaluate("Module.UTF8ToString(Module._icefloe_frame_report())");
  const d = await drawing();
  const rate = /\(([\d.]+) per second\)/.exec(report);
  console.log(`  level 1 at ${phone.width} x ${phone.height}, DPR ${phone.dpr}, cores ${pinned.cores}: ` +
              `${rate ? rate[1] : "?"} frames a second; ${d ? d.text : "no drawing report"}`);
  console.log("  " + report.trim().split("\n").join("\n  "));

  const box = await page.evaluate(`(() => { const b = Module.canvas.getBoundingClientRect();
    return [b.left, b.top, b.width, b.height, innerWidth, innerHeight, Module.canvas.width, Module.canvas.height]; })()`);
  const [left, top, cssWidth, cssHeight, innerWidth, innerHeight, bufferWidth, bufferHeight] = box;
  results.check("the canvas fills the screen",
                left === 0 && top === 0 && cssWidth === innerWidth && cssHeight === innerHeight &&
                  innerWidth === phone.width && innerHeight === phone.height,
                `${cssWidth} x ${cssHeight} CSS pixels at (${left}, ${top}) on a ${innerWidth} x ${innerHeight} screen`);
  results.check("the drawing buffer keeps within its cap",
                d && d.width === bufferWidth && d.height === bufferHeight &&
                  bufferWidth <= cssWidth * capDensity && bufferHeight <= cssHeight * capDensity &&
                  bufferWidth * bufferHeight <= capPixels && bufferWidth >= cssWidth,
                `${bufferWidth} x ${bufferHeight} for ${cssWidth} x ${cssHeight} CSS pixels at DPR ${phone.dpr}`);
  results.check("the buffer keeps the screen's shape",
                Math.abs(bufferWidth / bufferHeight - cssWidth / cssHeight) < 0.01);

  // The end screen: its frames are cheap, and the quality stays where play left it.
  const atEnd = d;
  await sleep(13000);
  const later = await drawing();
  await page.screenshot(join(out, "phone-end.png"));
  if (atEnd && atEnd.preset === "Ultra")
    console.log("  (the level ended at the top preset: the end screen could not raise it; not judged)");
  else
    results.check("the end screen does not raise the quality", over && atEnd && later && atEnd.preset === later.preset,
                  `${atEnd ? atEnd.preset : "?"} at the end, ${later ? later.preset : "?"} 13 s later`);
} catch (e) {
  results.check("the phone frames test ran to its end", false, e.stack || String(e));
  console.log(browser.log());
} finally {
  await browser.stop();
  pinned.remove();
  server.stop();
}
results.summary();
process.exit(results.failed ? 1 : 0);
