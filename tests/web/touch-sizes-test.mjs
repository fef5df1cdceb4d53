// The page on a phone held sideways (844x390 and 640x360) and on a tablet (1024x768), at a density of
// 3 with touch only: every screen a player meets, reached by touch, measured from what the painter
// drew (icefloe_frame_record) in CSS pixels. Every control (a slider's knob too) at least 44 across
// its short side, every text at least 12 high; every control and text inside the window, every text
// inside its panel and apart from the others, no control over another. Each screen is measured at the
// three sizes in turn (the page laid out anew as a phone turns), and pictured.
//   node tests/web/touch-sizes-test.mjs --root build-web [--out DIR]
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.

import { join } from "node:path";
import { Results, emulatePhone, frameRecord, openPage, sleep, startBrowser, startServer, testSetup } from "./harness.mjs";

const { root, out, browser: browserPath } = testSetup("touch-sizes");

const FINGER = 44, EYE = 12, SLACK = 0.05;
const SIZES = [{ width: 844, height: 390 }, { width: 640, height: 360 }, { width: 1024, height: 768 }];
const CONTROLS = ["button", "slider", "toggle", "field"];

// --- what the painter drew ---

const overlap = (a, b, margin = 1) => {
  const w = Math.min(a[0] + a[2], b[0] + b[2]) - Math.max(a[0], b[0]);
  const h = Math.min(a[1] + a[3], b[1] + b[3]) - Math.max(a[1], b[1]);
  return w > margin && h > margin;
};
const inside = (inner, outer, tolerance) =>
  inner[0] >= outer[0] - tolerance && inner[1] >= outer[1] - tolerance &&
  inner[0] + inner[2] <= outer[0] + outer[2] + tolerance && inner[1] + inner[3] <= outer[1] + outer[3] + tolerance;
const below = (ancestor, w) => w.path.startsWith(ancestor.path + "/");
const describe = (w, unit) => `${w.path}${w.text ? ` "${w.text}"` : ""} at (${w.rect.map((v) => (v * unit).toFixed(1)).join(", ")})`;

// The faults of a frame, in CSS pixels (the record is in drawn pixels; the window's size is in CSS),
// and the smallest control, knob and text seen.
function faultsOf(record) {
  const unit = record.windowHeight / record.height;
  const widgets = record.widgets;
  const windowBox = [0, 0, record.width, record.height];
  const faults = [];
  const coveredBy = (w, area) => widgets.find((v) => v.order > w.order && v.takesPresses && v.alpha >= 0.02 && !below(w, v) && overlap(v.rect, area));
  const fullyShown = (w) => w.kind === "text" && w.text && w.alpha >= 0.99 && Math.abs(w.scale - 1) <= 0.02 && !w.clipped && !coveredBy(w, w.ink);
  const visible = (w) => w.alpha >= 0.02 && w.rect[2] >= 1 && w.rect[3] >= 1;
  const reachable = [];
  const shown = [];
  const least = { control: Infinity, knob: Infinity, text: Infinity };
  for (const w of widgets) {
    if (!visible(w)) continue;
    if ((CONTROLS.includes(w.kind) || w.kind === "scrollview") && !w.clipped) {
      const across = Math.min(w.rect[2], w.rect[3]) * unit;
      least.control = Math.min(least.control, across);
      if (across < FINGER - SLACK) faults.push(`a control ${across.toFixed(1)} across: ${describe(w, unit)}`);
      if (w.kind === "slider" && w.usable) {
        const knob = Math.min(w.knob[2], w.knob[3]) * unit;
        least.knob = Math.min(least.knob, knob);
        if (knob < FINGER - SLACK) faults.push(`a knob ${knob.toFixed(1)} across: ${describe(w, unit)}`);
      }
      if (!inside(w.rect, windowBox, 1)) faults.push(`a control cut off by the window's edge: ${describe(w, unit)}`);
    }
    if (CONTROLS.includes(w.kind) && w.reachable) {
      for (const other of reachable)
        if (!below(other, w) && overlap(other.rect, w.rect)) faults.push(`${describe(w, unit)} overlaps ${describe(other, unit)}`);
      reachable.push(w);
    }
    if (w.kind === "text" && w.text && Math.abs(w.scale - 1) <= 0.02) {
      const high = w.fontPixels * unit;
      least.text = Math.min(least.text, high);
      if (high < EYE - SLACK) faults.push(`a text ${high.toFixed(1)} high: ${describe(w, unit)}`);
    }
    if (fullyShown(w)) {
      if (!inside(w.ink, windowBox, 1)) faults.push(`a text cut off by the window's edge: ${describe(w, unit)}`);
      if (w.panel >= 0 && !inside(w.ink, widgets[w.panel].rect, 2)) faults.push(`a text out of its panel ${widgets[w.panel].path}: ${describe(w, unit)}`);
      for (const other of shown)
        if (overlap(other.ink, w.ink, 2)) faults.push(`${describe(w, unit)} overlaps the text ${describe(other, unit)}`);
      shown.push(w);
    }
  }
  return { faults, least };
}

// --- the page ---

const server = await startServer(root);
const browser = await startBrowser(browserPath);
const results = new Results();
let page;
try {
  page = await openPage(browser, server.base);
  let size = SIZES[0];
  await emulatePhone(page, size);
  await page.navigate("");
  if (!results.check("the page starts as a phone", await page.started())) throw new Error("the game did not start");

  const record = () => frameRecord(page);
  // A record of a frame drawn at the size the page has now, once what a tap or a turn started has settled.
  const settledRecord = async () => {
    await record();  // the first call starts the recording
    let latest = null;
    await page.until(`a frame at ${size.width}x${size.height}`, async () => {
      latest = await record();
      return latest && latest.windowWidth === size.width && latest.windowHeight === size.height;
    }, 30);
    await sleep(600);
    return (await record()) || latest;
  };
  const shows = async (name, seconds = 20) => page.until(`${name} to show`, async () => (await page.widget(name)) !== null, seconds);
  const tap = async (name, then) => {
    const ok = await page.tapWidget(name);
    if (!results.check(`tapped ${name}`, ok)) throw new Error(`${name} is not on the screen`);
    if (then && !(await shows(then))) throw new Error(`${then} did not show after ${name}`);
  };
  const turnTo = async (next) => {
    size = next;
    await emulatePhone(page, size);
  };
  // The screen on show, at every size in turn; `drawn` names widgets it must have drawn. The page is
  // left at the next size, so that the taps that follow land at each size in turn.
  let turn = 0;
  const measure = async (screen, drawn) => {
    for (let k = 0; k < SIZES.length; ++k) {
      await turnTo(SIZES[(turn + k) % SIZES.length]);
      const frame = await settledRecord();
      const name = `${size.width}x${size.height} ${screen}`;
      if (!results.check(`${name}: a frame record`, frame)) continue;
      const missing = drawn.filter((object) => !frame.widgets.some((w) => w.object === object && w.rect[2] >= 1));
      results.check(`${name}: shows ${drawn.join(", ")}`, missing.length === 0, missing.length ? `not drawn: ${missing.join(", ")}` : "");
      const { faults, least } = faultsOf(frame);
      const figures = Object.entries(least).filter(([, v]) => v < Infinity).map(([k, v]) => `${k} ${v.toFixed(1)}`).join(", ");
      results.check(`${name}: a finger and an eye manage (${frame.widgets.length} widgets; least ${figures})`, faults.length === 0,
                    faults.slice(0, 8).join("; ") + (faults.length > 8 ? `; and ${faults.length - 8} more` : ""));
      await page.screenshot(join(out, `${size.width}x${size.height}-${screen}.png`));
    }
    turn = (turn + 1) % SIZES.length;
    await turnTo(SIZES[turn]);
    await settledRecord();
  };

  if (!(await shows("FirstRunOkBtn", 60))) throw new Error("no welcome");
  await measure("welcome", ["FirstRunOkBtn", "FirstRunToggle", "FirstRunText"]);
  await tap("FirstRunOkBtn", "PlayBtn");
  await measure("main-menu", ["PlayBtn", "ScoresBtn", "SettingsBtn", "AboutBtn", "QuitBtn", "TitleLogo"]);

  await tap("PlayBtn", "PlayLevelBtn");
  await measure("level-select", ["PlayLevelBtn", "PrevLevelBtn", "NextLevelBtn", "Level1Card", "InstructionText", "BackBtn"]);
  for (let step = 0; step < 3; ++step) {
    await tap("NextLevelBtn");
    await sleep(800);
  }
  await measure("level-select-locked", ["Level4Card", "LockText", "PlayLevelBtn"]);
  for (let step = 0; step < 3; ++step) {
    await tap("PrevLevelBtn");
    await sleep(800);
  }
  await tap("BackBtn", "ScoresBtn");

  await tap("ScoresBtn", "AdminBtn");
  await measure("scoreboards", ["BoardTab1", "BoardTab5", "Board1", "HighScoreTxt1", "AdminBtn", "BackBtn"]);
  await tap("AdminBtn", "InputPassword");
  await measure("admin-login", ["InputPassword", "OkBtn", "ClearBtn", "CancelBtn", "PwdTitle"]);
  await tap("CancelBtn", "AdminBtn");
  await tap("BackBtn", "SettingsBtn");

  await tap("SettingsBtn", "VolumeSlider");
  // The end screen's form then asks for an e-mail address as well.
  await tap("RememberToggleEmail");
  await measure("settings", ["VolumeSlider", "MusicSlider", "SteeringSlider", "RememberToggle", "RememberToggleJoy", "BackBtn"]);
  // The graphics page: a page shows no full-screen or vsync switch (its full screen comes with the
  // player's touches); the frame counter, switched on, is drawn in the bottom-right corner.
  await tap("GraphicsBtn", "QualityChooserNext");
  await measure("graphics", ["QualityChooserPrev", "QualityChooserNext", "QualityChooserValue", "RenderScaleChooserNext",
                             "RenderScaleChooserValue", "FrameCounterToggle", "BackBtn"]);
  results.check("the page offers no full-screen or vsync switch",
                !(await page.widget("FullScreenToggle")) && !(await page.widget("VSyncToggle")));
  await tap("FrameCounterToggle");
  await sleep(1200);
  const counted = await settledRecord();
  const counter = counted && counted.counter;
  results.check("the frame counter is drawn in the bottom-right corner",
                counter && /fps/.test(counter.text) && counter.rect[0] > counted.width * 0.6 && counter.rect[1] > counted.height * 0.8,
                JSON.stringify(counter));
  await tap("FrameCounterToggle");
  await tap("BackBtn", "VolumeSlider");
  await tap("BackBtn", "AboutBtn");
  await tap("AboutBtn", "MakerBtn");
  await measure("about", ["AboutText", "MakerBtn", "BackBtn"]);
  await tap("BackBtn", "PlayBtn");

  await tap("PlayBtn", "PlayLevelBtn");
  await tap("PlayLevelBtn");
  if (!(await shows("PauseBtn", 90))) throw new Error("the level did not start");
  await sleep(2500);  // the start's countdown
  await measure("level-hud", ["PauseBtn", "RecalibrateBtn", "TimerTxt", "HudScoreTxt"]);
  await tap("PauseBtn", "ResumeBtn");
  await measure("pause", ["ResumeBtn", "RestartBtn", "MenuBtn", "VolumeSlider", "MusicSlider"]);
  await tap("ResumeBtn");
  // Nobody steers: the countdown runs out and the end screen asks for a name.
  if (!(await shows("NameInput", 90))) throw new Error("the level did not end");
  await sleep(1500);
  await measure("end-screen", ["NameInput", "EmailInput", "SaveBtn", "RetryBtn", "LevelSelectBtn", "GameOverMenuBtn", "GameOverTxt"]);

  // Steering with the joystick: the HUD shows the stick in its corner instead of the recalibration.
  await tap("GameOverMenuBtn", "SettingsBtn");
  await sleep(1500);
  if (await page.widget("FirstRunOkBtn")) await tap("FirstRunOkBtn");
  await tap("SettingsBtn", "RememberToggleJoy");
  await tap("RememberToggleJoy");
  await tap("BackBtn", "PlayBtn");
  await tap("PlayBtn", "PlayLevelBtn");
  await tap("PlayLevelBtn");
  if (!(await shows("PauseBtn", 90))) throw new Error("the level did not start with the joystick");
  await sleep(2500);
  await measure("level-hud-joystick", ["PauseBtn", "Joystick", "JoystickKnob", "TimerTxt"]);
} catch (e) {
  results.check("the tour of the screens", false, e.message);
} finally {
  if (page && page.errors.length) results.check("no errors on the page", false, page.errors.slice(0, 5).join(" | "));
  await browser.stop();
  server.stop();
}
console.log(`pictures in ${out}`);
results.summary();
process.exit(results.failed ? 1 : 0);
