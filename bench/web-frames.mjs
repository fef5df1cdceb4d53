// The page's frames on a phone: level 1 at 844 x 390 CSS pixels and three pixels a point in headless
// Chromium drawing with SwiftShader, the browser held to two cores (taskset), beside a bare WebGL 2
// page of the same canvas buffer drawing one triangle a frame, in the same browser and run.
//   node bench/web-frames.mjs --root build-web
// 1. A fresh browser profile plays level 1 to its end: the quality adaption steps from Medium to
//    the preset the phone earns and stores it. 2. The page is loaded again and starts there; its
//    frames of play (the countdown's end to the time over) are counted: the frame rate at the
//    settled preset, the drawing buffer, the preset. 3. The time from the navigation to the first
//    drawn frame of the menu, at 4x CPU throttling, on every core (the median of three loads).
// Goals: at least 30 frames a second at the settled preset; the first menu frame within 2.5 s.
// Exit code 1 when a goal is missed; 0 with a note when there is no page or no browser.
import { existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { emulatePhone, findBrowser, openPage, pinnedBrowser, sleep, source, startBrowser, startServer } from "../tests/web/harness.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => (args.indexOf(name) >= 0 ? args[args.indexOf(name) + 1] : fallback);
const root = resolve(option("--root", join(source, "build-web")));
const chromium = findBrowser();
if (!existsSync(join(root, "icefloe.wasm")) || !chromium) {
  console.log(`web-frames: skipped: ${chromium ? `no web build in ${root} (make web)` : "no chromium"}`);
  process.exit(0);
}
const phone = { width: 844, height: 390, dpr: 3 };
let missed = false;
function goal(what, value, sign, limit) {
  const met = sign === ">=" ? value >= limit : value <= limit;
  console.log(`goal: ${what} ${Number(value.toPrecision(4))} (${sign} ${limit}): ${met ? "met" : "MISSED"}`);
  missed = missed || !met;
}

const drawing = async (page) => {
  const text = await page.evaluate("Module.UTF8ToString(Module._icefloe_drawing_report())");
  const m = /^preset (.+) buffer (\d+)x(\d+) scene (\d+)x(\d+)/.exec(text);
  return m ? { preset: m[1], width: +m[2], height: +m[3], scene: `${m[4]}x${m[5]}` } : null;
};
const traced = (page, pattern) => page.traceLines().some((l) => pattern.test(l));
const rate = (report) => Number((/\(([\d.]+) per second\)/.exec(report) || [0, NaN])[1]);

// A level from its start to its time over; the presets it went through and the rate of its play.
async function playLevel(page) {
  await page.navigate("scene=1&seed=1&trace");
  if (!(await page.started())) throw new Error("the level did not start");
  await page.until("the countdown's end", () => traced(page, / sound play Boop2$/), 60);
  await page.evaluate("Module.UTF8ToString(Module._icefloe_frame_report())");
  const presets = [];
  while (!traced(page, / event (TimeOver|Death)$/)) {
    const d = await drawing(page);
    if (d && presets[presets.length - 1] !== d.preset) presets.push(d.preset);
    await sleep(1000);
    if (presets.length > 20) break;
  }
  const report = await page.evaluate("Module.UTF8ToString(Module._icefloe_frame_report())");
  return { presets, rate: rate(report), drawn: await drawing(page), report };
}

// The bare page: a canvas over the whole screen with the game's buffer, one triangle a frame.
function barePage(width, height) {
  return "data:text/html;charset=utf-8," + encodeURIComponent(`<!doctype html>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden; }
canvas { position: fixed; inset: 0; width: 100vw; height: 100vh; display: block; }</style>
<canvas width="${width}" height="${height}"></canvas>
<script>
const gl = document.querySelector("canvas").getContext("webgl2", { antialias: false });
const shader = (type, text) => { const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s; };
const program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER, "#version 300 es\\nin vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }"));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER, "#version 300 es\\nprecision mediump float; out vec4 c; void main() { c = vec4(0.9, 0.5, 0.2, 1.0); }"));
gl.linkProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-0.5, -0.5, 0.5, -0.5, 0.0, 0.5]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
let frames = 0;
(function frame() {
  gl.clearColor(0.1, 0.4, 0.6, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(program); gl.drawArrays(gl.TRIANGLES, 0, 3);
  ++frames; requestAnimationFrame(frame);
})();
window.measure = (seconds) => new Promise((done) => {
  const n0 = frames, t0 = performance.now();
  setTimeout(() => done((frames - n0) / ((performance.now() - t0) / 1000)), seconds * 1000);
});
</script>`);
}

// The end of the first frame the game draws, from the navigation (the page's own clock).
const firstFrameProbe = `(() => {
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    callback(t);
    if (window.icefloeRunning && window.icefloeFirstFrame === undefined) window.icefloeFirstFrame = performance.now();
  });
})();`;

const server = await startServer(root);
const pinned = pinnedBrowser(chromium, 2);
let browser = await startBrowser(pinned.path, { windowSize: `${phone.width},${phone.height}` });
let page = await openPage(browser, server.base);
try {
  await emulatePhone(page, phone);
  const first = await playLevel(page);
  console.log(`first load (no stored preset): ${first.presets.join(" -> ")}, ${first.rate.toFixed(1)} frames a second in play`);
  const settled = await playLevel(page);
  const d = settled.drawn;
  console.log(`next load: ${settled.presets.join(" -> ")}; drawing buffer ${d.width}x${d.height} (scene ${d.scene}) ` +
              `for ${phone.width}x${phone.height} CSS pixels at DPR ${phone.dpr}, cores ${pinned.cores}`);
  console.log("  " + settled.report.trim().split("\n").join("\n  "));
  await page.send("Page.navigate", { url: barePage(d.width, d.height) });
  await sleep(3000);
  const bare = await page.evaluate("window.measure(10)");
  console.log(`the bare WebGL 2 page, ${d.width}x${d.height} buffer, one triangle a frame: ${bare.toFixed(1)} frames a second`);
  console.log(`level 1 at ${d.preset}: ${settled.rate.toFixed(1)} frames a second, ` +
              `${(settled.rate / bare * 100).toFixed(0)} % of the bare page's`);
  await browser.stop();

  // On every core, as on the developer's machine; the CPU slowed four times, as a phone's.
  browser = await startBrowser(chromium, { windowSize: `${phone.width},${phone.height}` });
  page = await openPage(browser, server.base);
  await emulatePhone(page, phone);
  await page.send("Page.addScriptToEvaluateOnNewDocument", { source: firstFrameProbe });
  await page.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  const times = [];
  for (let i = 0; i < 3; ++i) {
    await page.navigate("");
    await page.until("the first frame", () => page.evaluate("window.icefloeFirstFrame !== undefined"), 60);
    times.push((await page.evaluate("window.icefloeFirstFrame")) / 1000);
  }
  times.sort((a, b) => a - b);
  console.log(`first drawn menu frame at 4x CPU throttling: ${times.map((t) => t.toFixed(2)).join(", ")} s`);

  goal(`level 1 on the phone at the settled preset (${d.preset}), frames a second`, settled.rate, ">=", 30);
  goal("first drawn menu frame at 4x CPU throttling (s)", times[1], "<=", 2.5);
} catch (e) {
  console.log(`goal: web frames gave no result (${e.message}): MISSED`);
  missed = true;
} finally {
  await browser.stop();
  pinned.remove();
  server.stop();
}
process.exit(missed ? 1 : 0);
