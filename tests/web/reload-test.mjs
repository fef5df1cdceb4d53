// A reload right after the player changed where the game starts, on a slow phone: the page comes
// back where the player was. As a phone (844 x 390 at DPR 3, touch only), the page's CPU slowed six
// times (DevTools' CPU throttling), what decides the start changed with a finger and the page loaded
// again at once, without waiting for its storage:
// - "Levels" on level 1's end screen, loaded again as soon as the level selection shows: the menu has
//   taken its one-time "open on the level selection", and the page opens on the main menu;
// - "Do not show this again" and OK on the welcome, loaded again as soon as the welcome goes: the
//   page opens on the main menu without the welcome.
//   node tests/web/reload-test.mjs --root build-web [--out DIR]
// Exit code 0 when all pass, 1 when one fails, 77 (skipped) without the page or the browser.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import * as H from "./harness.mjs";

const { root, out, browser } = H.testSetup("reload-test");
const results = new H.Results();
const server = await H.startServer(root);
const chrome = await H.startBrowser(browser);
const RATE = 6;

const find = (page, pattern, from = 0) => {
  const t = page.traceLines();
  for (let i = from; i < t.length; ++i) if (pattern.test(t[i])) return i;
  return -1;
};
const origin = server.base.replace(/\/$/, "");
// Each case: what the player does before the page is loaded again (true once done), and what the
// page shows after it.
const cases = [
  {
    what: "Levels on level 1's end screen, the page loaded again as soon as the level selection shows",
    async act(page) {
      await page.navigate("scene=1&seed=1&trace-ui&script=" + encodeURIComponent("1.0 event TimeOver\n"));
      if (!(await page.started(120))) return false;
      if (!(await page.until("the end screen", async () => (await page.widget("LevelSelectBtn")) !== null, 120))) return false;
      await H.copiesSettled(page);
      await H.throttle(page, RATE);
      const from = page.traceLines().length;
      return (await page.tapWidget("LevelSelectBtn")) &&
             page.until("the level selection", () => find(page, / active LevelSelection 1$/, from) >= 0, 120);
    },
    // The menu took its one-time "open on the level selection": the main menu again.
    expect: "the main menu",
    async seen(page) {
      const where = async () => (await page.widget("PlayLevelBtn")) ? "the level selection"
                              : (await page.widget("PlayBtn")) ? "the main menu" : null;
      await page.until("the menu", async () => (await where()) !== null, 180);
      return (await where()) || "nothing";
    },
  },
  {
    what: "\"Do not show this again\" and OK on the welcome, the page loaded again as soon as it goes",
    async act(page) {
      await page.navigate("trace-ui");
      if (!(await page.started(120))) return false;
      if (!(await page.until("the welcome", async () => (await page.widget("FirstRunOkBtn")) !== null, 120))) return false;
      await H.copiesSettled(page);
      await H.throttle(page, RATE);
      const from = page.traceLines().length;
      return (await page.tapWidget("FirstRunToggle")) && (await page.tapWidget("FirstRunOkBtn")) &&
             page.until("the welcome to go", () => find(page, / active FirstRunPanel 0$/, from) >= 0, 120);
    },
    expect: "the main menu without the welcome",
    async seen(page) {
      await page.until("the main menu", async () => (await page.widget("PlayBtn")) !== null, 180);
      // The welcome is shown or not as the menu starts, before its first frame is drawn.
      await page.until("a frame drawn", () => page.evaluate("new Promise((done) => requestAnimationFrame(() => done(true)))"), 10);
      if (!(await page.widget("PlayBtn"))) return "nothing";
      return (await page.widget("FirstRunOkBtn")) ? "the welcome" : "the main menu without the welcome";
    },
  },
];

try {
  for (const [n, c] of cases.entries()) {
    // Each case from a data folder of its own: what the one before stored is cleared.
    const page = await H.openPage(chrome, server.base);
    await H.emulatePhone(page);
    await page.send("Storage.clearDataForOrigin", { origin, storageTypes: "indexeddb" });
    const done = await c.act(page);
    // At once: what the page has not handed to the browser by now is lost, as when a phone's browser
    // drops the tab.
    const before = page.lines;
    await page.navigate("trace-ui");
    writeFileSync(join(out, `case-${n + 1}-before.txt`), before.join("\n") + "\n");
    const where = (await page.started(180)) ? await c.seen(page) : "no start";
    writeFileSync(join(out, `case-${n + 1}-after.txt`), page.lines.join("\n") + "\n");
    await page.screenshot(join(out, `case-${n + 1}.png`));
    const settings = await H.storedDataFile(page, "settings.json");
    results.check(`${c.what}: the page opens on ${c.expect}`, done && where === c.expect,
                  `${done ? "" : "the player could not do it; "}it opened on ${where}; stored ` +
                  ["LevelSelect", "FirstRun"].map((k) => `${k} ${new RegExp(`"${k}": *(\\d+)`).exec(settings || "")?.[1] ?? "none"}`).join(", "));
    await H.throttle(page, 1);
    await page.send("Page.close").catch(() => {});
  }
} catch (e) {
  results.check("the reload test ran to its end", false, e.stack || String(e));
  console.log(chrome.log());
} finally {
  await chrome.stop();
  server.stop();
}
results.summary();
process.exit(results.failed ? 1 : 0);
