// Long work keeps the page responsive: a GIF preview runs in the worker (no
// main-thread task near its length; make bench-web measures the 50 ms aim),
// and Stop ends it; pictures the gate refuses and names the programs cannot
// open are said in the status area.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync, rmSync, readFileSync, truncateSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { kTest, openPage, untilStatus, canvasRgb, downloaded } from "./page_kit.mjs";

let folder;
before(() => (folder = mkdtempSync(join(tmpdir(), "velca-work-"))));
after(() => rmSync(folder, { recursive: true, force: true }));

// Watches the main thread from the page's start: every long task (over 50 ms)
// and the longest gap between the ticks of a 10 ms timer.
const watchMainThread = () => {
  window.mainThread = { longTasks: [], longestGap: 0, since: 0 };
  new PerformanceObserver((list) => window.mainThread.longTasks.push(...list.getEntries().map((e) => [e.startTime, e.duration])))
    .observe({ type: "longtask", buffered: true });
  let last = performance.now();
  setInterval(() => {
    const now = performance.now();
    if (window.mainThread.since && now > window.mainThread.since) window.mainThread.longestGap = Math.max(window.mainThread.longestGap, now - last);
    last = now;
  }, 10);
};

// How long one main-thread task may be here: the page's aim is 50 ms (make
// bench-web measures it), but a test run under load may see a task of a little
// more; a preview done on the main thread would be one task as long as itself,
// 350 ms and more.
const kHeldTask = 200;

test("a GIF preview runs off the main thread, and the preview can be stopped", kTest, async () => {
  const { page, context, failures } = await openPage();
  await page.addInitScript(watchMainThread);
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  await page.click("#tab-export");
  await page.fill("#wait", "2");
  const measured = async () => {
    await page.evaluate(() => {
      window.mainThread.since = performance.now();
      window.mainThread.longestGap = 0;
    });
    const started = Date.now();
    const preview = await downloaded(page, () => page.click("#preview"));
    return { preview, took: Date.now() - started, ...(await page.evaluate(() => ({
      longTasks: window.mainThread.longTasks.filter(([start]) => start >= window.mainThread.since),
      longestGap: window.mainThread.longestGap,
    }))) };
  };
  // The first preview also starts the worker; the second finds it running.
  for (const round of ["first", "second"]) {
    const { preview, took, longTasks, longestGap } = await measured();
    assert.equal(preview.name, "random-preview.gif");
    assert.deepEqual(longTasks.filter(([, length]) => length > kHeldTask), [],
      `${round} preview: main-thread tasks over ${kHeldTask} ms`);
    console.log(`# ${round} preview: ${took} ms; main-thread tasks over 50 ms: ${longTasks.length}; ` +
      `the longest gap between 10 ms ticks was ${longestGap.toFixed(1)} ms`);
  }

  await page.fill("#wait", "9");
  await page.click("#preview");
  await untilStatus(page, /s of the dissolve recorded/);
  assert.equal(await page.isVisible("#progress"), true);
  await page.keyboard.press("Escape");
  assert.equal(await untilStatus(page, /^Stopped$|^Saved/), "Stopped");
  assert.equal(await page.isVisible("#progress"), false);
  await page.fill("#wait", "0");
  const again = await downloaded(page, () => page.click("#preview"));
  assert.equal(again.name, "random-preview.gif", "no preview after a stop");
  assert.deepEqual(failures, []);
  await context.close();
});

test("a picture the gate refuses is named with its reason and the screen stays", kTest, async () => {
  const { page, context, failures } = await openPage();
  await page.click("#tab-picture");
  const screen = await canvasRgb(page);
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  for (const [name, bytes, size, says = ".+"] of [
    ["notes.png", Buffer.from("just some notes\n")],
    ["empty.png", Buffer.alloc(0)],
    ["cut.png", Buffer.concat([signature, Buffer.from("IHDR broken")])],
    // Three gigabytes (a file with holes): refused by its size, never read into the tab, which it once brought down.
    ["huge.png", signature, 3 * 2 ** 30, ".*bytes, more than \\d+$"],
  ]) {
    writeFileSync(join(folder, name), bytes);
    if (size) truncateSync(join(folder, name), size);
    await page.setInputFiles("#picture-file", join(folder, name));
    const file = name.replace(".", "\\.");
    assert.match(await untilStatus(page, new RegExp(`^(Could not open|Showing) ${file}`)), new RegExp(`^Could not open ${file}: ${says}`));
    assert.ok((await canvasRgb(page)).equals(screen), `${name} changed the screen`);
  }
  assert.deepEqual(failures, []);
  await context.close();
});

test("names the programs cannot open, and files that hold no pattern, are refused with the reason", kTest, async () => {
  const { page, context, failures } = await openPage();
  const spiral = readFileSync(join(process.env.VELCA_PATTERNS, "spiral.wpt"));
  await page.click("#tab-new");
  const refused = ["😀smile", "two words", "a".repeat(200), "あ".repeat(40), "a/b", ".wpt", "?", ""];
  for (const name of refused) {
    await page.fill("#new-name", name);
    await page.click("#generate");
    assert.match(await untilStatus(page, /^Generate|^Saved/), name ? /^Generate: .+/ : /^Generate: type a name first$/,
      `generate ${JSON.stringify(name)}`);
  }
  await page.click("#tab-pattern");
  await page.fill("#rename-name", "");
  await page.click("#rename");
  assert.equal(await untilStatus(page, /^Rename/), "Rename: type a name first");
  const files = ["😀smile", "my pat", "a".repeat(200), "あ".repeat(40)].map((name) => join(folder, `${name}.wpt`));
  for (const file of files) writeFileSync(file, spiral);
  writeFileSync(join(folder, "ring.v2.wpt"), spiral);
  writeFileSync(join(folder, "short.wpt"), spiral.subarray(0, 100));
  files.push(join(folder, "short.wpt"));
  await page.setInputFiles("#pattern-file", [...files, join(folder, "ring.v2.wpt")]);
  const said = await untilStatus(page, /^Opened/);
  assert.match(said, /^Opened ring\. Could not open /);
  for (const file of files) assert.ok(said.includes(`${file.split("/").pop()}: `), `${file} was not refused: ${said}`);
  const names = await page.$$eval("#pattern option", (options) => options.map((option) => option.value));
  assert.deepEqual(names.filter((name) => !/^(bayer|random|spiral|rows|columns|diagonal|circle|ring)$/.test(name)), []);
  assert.deepEqual(failures, []);
  await context.close();
});
