// The pattern tools the page shares with the command line: a transform gives
// the bytes `velca pattern transform` gives, the pattern's pictures and the
// gallery are the sheet's cards, and Play records WebM through the browser's
// own encoder.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { velca } from "./native.mjs";
import { kTest, openPage, untilStatus, downloaded } from "./page_kit.mjs";

let folder;
before(() => (folder = mkdtempSync(join(tmpdir(), "velca-tools-"))));
after(() => rmSync(folder, { recursive: true, force: true }));

test("each transform is the command line's", kTest, async () => {
  const { page, context, failures } = await openPage();
  await page.selectOption("#pattern", "diagonal");
  for (const [choice, flags, name] of [
    ["reverse", ["--reverse"], "diagonal-rev"],
    ["90", ["--rotate", "90"], "diagonal-r90"],
    ["270", ["--rotate", "270"], "diagonal-r270"],
    ["y", ["--mirror", "y"], "diagonal-my"],
  ]) {
    await page.selectOption("#pattern", "diagonal");
    await page.selectOption("#transform", choice);
    await page.click("#transform-go");
    assert.match(await untilStatus(page, new RegExp(`${name}|^Could not`)), new RegExp(`^Saved ${name}\\.wpt`));
    assert.equal(await page.inputValue("#pattern"), name);
    const made = await downloaded(page, () => page.click("#download-pattern"));
    velca(["pattern", "transform", "diagonal", `${name}.wpt`, ...flags], folder);
    assert.ok(made.bytes.equals(readFileSync(join(folder, `${name}.wpt`))), `${choice} differs from the command line's`);
  }
  assert.deepEqual(failures, []);
  await context.close();
});

// The grey level at the middle of each of the 16 x 16 cells of an order picture.
const orderLevels = (page, selector) =>
  page.$eval(selector, async (image) => {
    await image.decode();
    const canvas = Object.assign(document.createElement("canvas"), { width: image.naturalWidth, height: image.naturalHeight });
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const cell = image.naturalWidth / 16;
    return [...Array(256).keys()].map((i) =>
      context.getImageData((i % 16) * cell + cell / 2, Math.floor(i / 16) * cell + cell / 2, 1, 1).data[0]);
  });

test("the pattern's order picture shows its steps, and the gallery has a card for each pattern", kTest, async () => {
  const { page, context, failures } = await openPage();
  const spiral = [...readFileSync(join(process.env.VELCA_PATTERNS, "spiral.wpt"))];
  await page.selectOption("#pattern", "spiral");
  await page.waitForSelector('#order-view[data-name="spiral"]');
  assert.deepEqual(await orderLevels(page, "#order-view"), spiral);

  await page.click("#tab-gallery");
  await page.waitForSelector("#gallery .card");
  const names = await page.$$eval("#pattern option", (options) => options.map((option) => option.value));
  assert.deepEqual(await page.$$eval("#gallery .card", (cards) => cards.map((card) => card.dataset.name)), names);
  assert.deepEqual(await orderLevels(page, '#gallery .card[data-name="spiral"] img'), spiral);
  await page.click('#gallery .card[data-name="circle"]');
  assert.equal(await page.inputValue("#pattern"), "circle");
  assert.deepEqual(failures, []);
  await context.close();
});

test("Play is recorded as WebM through the browser's encoder", kTest, async () => {
  const { page, context, failures } = await openPage();
  const offered = await page.$$eval("#record option", (options) => options.map((option) => option.value));
  assert.ok(offered.includes("webm"), "this Chromium has a WebM encoder, but the page does not offer it");
  await page.click("#tab-export");
  await page.selectOption("#record", "webm");
  await page.selectOption("#pattern", "spiral");
  await page.fill("#wait", "0");
  const video = await downloaded(page, () => page.click("#play"));
  assert.equal(video.name, "spiral.webm");
  assert.deepEqual([...video.bytes.subarray(0, 4)], [0x1a, 0x45, 0xdf, 0xa3], "not an EBML file");
  assert.ok(video.bytes.includes(Buffer.from("webm")), "not a WebM file");
  assert.equal(await untilStatus(page, /saved/), "Played spiral (wait 0); saved spiral.webm");
  assert.deepEqual(failures, []);
  await context.close();
});

test("every pattern of the user's own is downloaded at once, and many open at once", kTest, async () => {
  const { page, context, failures } = await openPage();
  await page.click("#tab-export");
  await page.click("#export-all");
  assert.match(await untilStatus(page, /no patterns of your own/), /^There are no patterns of your own yet/);
  await page.click("#tab-new");
  for (const name of ["one", "two"]) {
    await page.fill("#new-name", name);
    await page.click("#generate");
  }
  await page.click("#tab-export");
  const files = [];
  page.on("download", (download) => files.push(download));
  await page.click("#export-all");
  await page.waitForFunction(() => /^Saved one\.wpt, two\.wpt$/.test(document.getElementById("status").textContent));
  while (files.length < 2) await page.waitForTimeout(50);
  assert.deepEqual(files.map((file) => file.suggestedFilename()).sort(), ["one.wpt", "two.wpt"]);
  const saved = files.map((file) => join(folder, file.suggestedFilename()));
  await Promise.all(files.map((file, i) => file.saveAs(saved[i])));

  // Into a fresh page, both at once.
  const { page: other, context: elsewhere } = await openPage();
  await other.click("#tab-new");
  await other.setInputFiles("#pattern-file", saved);
  assert.equal(await untilStatus(other, /^Opened/), "Opened one, two");
  await elsewhere.close();
  assert.deepEqual(failures, []);
  await context.close();
});
