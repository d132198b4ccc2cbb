// The browser's storage as it is met: two tabs saving at once, stored items
// that cannot be read (each set aside with a word, the page still starting),
// a full store, an earlier version's pattern set, rename and delete.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { kTest, openPage, newContext, untilStatus, statusText } from "./page_kit.mjs";

const spiral = readFileSync(join(process.env.VELCA_PATTERNS, "spiral.wpt")).toString("base64");
const listed = (page) => page.$$eval("#pattern option", (options) => options.map((option) => option.value));
async function generate(page, name) {
  await page.click("#tab-new");
  await page.fill("#new-name", name);
  await page.click("#generate");
  return untilStatus(page, new RegExp(`${name}|Could not`));
}
// Stored items written before the page loads again.
async function reloadWith(page, items) {
  await page.evaluate((entries) => entries.forEach(([key, value]) => localStorage.setItem(key, value)), items);
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
}

test("two tabs that each make a pattern both keep theirs, and each shows the other's", kTest, async () => {
  const context = await newContext();
  const [{ page: first }, { page: second }] = [await openPage(context), await openPage(context)];
  await generate(first, "alpha");
  await generate(second, "beta");
  await first.waitForFunction(() => [...document.querySelectorAll("#pattern option")].some((o) => o.value === "beta"));
  assert.ok((await listed(second)).includes("alpha"));
  const { page: third } = await openPage(context);
  const names = await listed(third);
  assert.ok(names.includes("alpha") && names.includes("beta"), names.join(" "));
  await context.close();
});

test("each unreadable stored value is set aside with a message and the page still starts", kTest, async () => {
  const { page, context, failures } = await openPage();
  for (const [key, value, named] of [
    ["velca.patterns", "{", /velca\.patterns \(not JSON\)/],
    ["velca.patterns", "null", /velca\.patterns \(not a set of patterns\)/],
    ["velca.patterns", JSON.stringify({ "bad.wpt": "%%%" }), /"bad\.wpt" \(not base64\)/],
    ["velca.patterns", JSON.stringify({ "a/b.wpt": spiral }), /"a\/b\.wpt" \(.*folder/],
    ["velca.patterns", JSON.stringify({ ".wpt": spiral }), /"\.wpt" \(.*name/],
    ["velca.pattern:😀", spiral, /velca\.pattern:😀 \(.*Shift JIS/],
    ["velca.machine", "%%%", /velca\.machine \(not base64\)/],
    ["velca.machine", "AAAA", /velca\.machine \(/],
  ]) {
    await reloadWith(page, [[key, value]]);
    assert.match(await statusText(page), named, `${key} = ${value}`);
    assert.ok((await listed(page)).includes("spiral"), `${key} = ${value}: the bundled patterns are not there`);
    await page.reload();  // set aside, so the next start says nothing of it
    await page.waitForSelector("body[data-ready=true]");
    assert.match(await statusText(page), /^Ready/, `${key} = ${value} is read again`);
  }
  await page.selectOption("#pattern", "spiral");
  await page.fill("#wait", "0");
  await page.click("#play");
  await untilStatus(page, /^Played spiral/);
  assert.deepEqual(failures, []);
  await context.close();
});

test("an earlier version's pattern set is taken apart into one item a pattern", kTest, async () => {
  const { page, context } = await openPage();
  const file = String.fromCharCode(...new TextEncoder().encode("うず")) + ".wpt";
  await reloadWith(page, [["velca.patterns", JSON.stringify({ [file]: spiral, "a/b.wpt": spiral })]]);
  assert.ok((await listed(page)).includes("うず"));
  const items = await page.evaluate(() => Object.keys(localStorage).sort());
  assert.ok(items.includes("velca.pattern:うず") && !items.includes("velca.patterns"), items.join(" "));
  assert.ok(items.includes("velca.unreadable:velca.patterns"), "the unreadable entry was not kept aside");
  await context.close();
});

test("a full store names the pattern it could not keep and keeps what it had", kTest, async () => {
  const { page, context, failures } = await openPage();
  await generate(page, "early");
  await page.evaluate(() => {
    for (let size = 1 << 20, n = 0; size >= 16; ) {
      try {
        localStorage.setItem(`filler.${n++}`, "x".repeat(size));
      } catch {
        size >>= 1;
      }
    }
  });
  assert.match(await generate(page, "late"), /^Saved late\.wpt.*not kept in this browser: the browser's storage for this page is full/);
  assert.ok((await listed(page)).includes("late"), "the unkept pattern is gone from the page too");
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  const names = await listed(page);
  assert.ok(names.includes("early") && !names.includes("late"), names.join(" "));
  assert.deepEqual(failures, []);
  await context.close();
});

test("a pattern is renamed and deleted, and deleting a changed bundled one brings the bundled one back", kTest, async () => {
  const { page, context } = await openPage();
  await generate(page, "first");
  await page.click("#tab-pattern");
  for (const [name, said] of [["😀smile", /^Rename: .*Shift JIS/], ["two words", /^Rename: two words: /], ["spiral", /already/]]) {
    await page.fill("#rename-name", name);
    await page.click("#rename");
    assert.match(await untilStatus(page, /Rename|rename/), said, name);
  }
  await page.fill("#rename-name", "second");
  await page.click("#rename");
  assert.equal(await untilStatus(page, /^Renamed/), "Renamed first to second");
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  let names = await listed(page);
  assert.ok(names.includes("second") && !names.includes("first"), names.join(" "));
  await page.selectOption("#pattern", "second");
  await page.click("#delete");
  assert.equal(await untilStatus(page, /^Deleted/), "Deleted second");

  await page.click("#tab-new");
  await page.selectOption("#kind", "rows");
  await generate(page, "spiral");
  await page.click("#tab-pattern");
  await page.selectOption("#pattern", "spiral");
  await page.click("#delete");
  assert.equal(await untilStatus(page, /^Deleted/), "Deleted your spiral; the bundled spiral is back");
  // The bundled pattern as it came is not deleted, and renaming it copies it.
  await page.click("#delete");
  assert.equal(await untilStatus(page, /bundled pattern as it came/),
    "spiral is a bundled pattern as it came: only patterns of your own can be deleted");
  await page.fill("#rename-name", "third");
  await page.click("#rename");
  assert.equal(await untilStatus(page, /^Copied/), "Copied the bundled spiral to third; the bundled spiral stays");
  await page.click("#delete");
  assert.equal(await untilStatus(page, /^Deleted third/), "Deleted third");
  await generate(page, "spiral");  // rows, over the bundled spiral
  await page.click("#tab-pattern");
  await page.fill("#rename-name", "fourth");
  await page.click("#rename");
  assert.equal(await untilStatus(page, /^Renamed/), "Renamed your spiral to fourth; the bundled spiral is back");
  await page.click("#delete");
  assert.equal(await untilStatus(page, /^Deleted fourth/), "Deleted fourth");
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  names = await listed(page);
  assert.ok(!names.includes("second") && names.includes("spiral"), names.join(" "));
  assert.deepEqual(await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith("velca.pattern:"))), []);
  await context.close();
});
