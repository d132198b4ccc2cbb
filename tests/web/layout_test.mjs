// The page at the sizes people have: the whole screen, Play and Stop and the
// current tool in the first view with no sideways scrolling; the scale
// choices; a touch drag that takes squares as a mouse drag does; the
// keyboard (a visible first focus, Esc stops, the focus kept).
import { test } from "node:test";
import assert from "node:assert/strict";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { kSizes, kTest, openPage, newContext, untilStatus, screenPoint, untilGrid, squarePixel } from "./page_kit.mjs";

const within = (box, size) =>
  box && box.x >= 0 && box.y >= 0 && box.x + box.width <= size.width + 0.5 && box.y + box.height <= size.height + 0.5;

// The squares of the editor's grid that are still filled (not yet numbered), row by row.
const filledSquares = (page) =>
  page.evaluate((points) => {
    const context = document.getElementById("screen").getContext("2d");
    return points.map(([x, y]) => {
      const [r, g, b] = context.getImageData(x, y, 1, 1).data;
      return r + g + b > 0;
    });
  }, [...Array(256).keys()].map(squarePixel));

for (const size of kSizes) {
  test(`at ${size.width} x ${size.height} the screen, Play, Stop and the tool are in the first view`, kTest, async () => {
    const { page, context, failures } = await openPage(await newContext(size));
    await page.waitForSelector("#order-view[data-name=random]");
    await page.screenshot({ path: join(tmpdir(), `velca-page-${size.width}x${size.height}.png`) });
    for (const id of ["screen", "play", "stop", "status", "tool-pattern"])
      assert.ok(within(await page.locator(`#${id}`).boundingBox(), size), `#${id} is not in the first view`);
    const canvas = await page.locator("#screen").boundingBox();
    assert.ok(Math.abs(canvas.width / canvas.height - 640 / 400) < 0.01, "the screen is not 640:400");
    assert.ok(canvas.width >= Math.min(size.width - 40, 640), `the screen is only ${canvas.width} px wide`);
    const [scrollWidth, clientWidth] = await page.evaluate(() =>
      [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    assert.ok(scrollWidth <= clientWidth, `the page scrolls sideways (${scrollWidth} > ${clientWidth})`);

    // 4:3 stretches the lines; a whole-number scale that does not fit cannot be chosen.
    await page.check("#aspect");
    const tall = await page.locator("#screen").boundingBox();
    assert.ok(Math.abs(tall.width / tall.height - 4 / 3) < 0.01, "4:3 is not 4:3");
    assert.ok(within(tall, size), "the 4:3 screen is not in the first view");
    await page.uncheck("#aspect");
    const disabled = await page.$$eval("#scale option", (options) => options.filter((o) => o.disabled).map((o) => o.value));
    assert.ok(disabled.includes("3"), `scale 3 can be chosen at ${size.width} x ${size.height}`);
    if (!disabled.includes("1")) {
      await page.selectOption("#scale", "1");
      assert.deepEqual([(await page.locator("#screen").boundingBox()).width], [640]);
    }

    // Starting the editor keeps the screen where it was.
    await page.click("#tab-make");
    await page.click("#make");
    await untilGrid(page);
    assert.equal(await page.evaluate(() => window.scrollY), 0, "the editor scrolled the page");
    assert.ok(within(await page.locator("#screen").boundingBox(), size), "the editor's screen left the first view");
    await page.keyboard.press("Escape");
    assert.equal(await untilStatus(page, /^Stopped$|^wipemake ended/), "Stopped");
    assert.deepEqual(failures, []);
    await context.close();
  });
}

test("a touch drag along a row takes the row's squares; leaving asks first while the editor runs", kTest, async () => {
  const phone = kSizes.find((size) => size.hasTouch);
  const { page, context, failures } = await openPage(await newContext(phone));
  await page.click("#tab-make");
  await page.click("#make");
  await untilGrid(page);
  // One touch from the first square of the second row to its last, a move over each square. The
  // editor reads where the pointer is when it looks, so each move waits until the square under the
  // finger is taken (or 10 s): a busy machine that looks less often would otherwise skip squares.
  const touch = await context.newCDPSession(page);
  const points = await Promise.all([...Array(16).keys()].map((column) => screenPoint(page, squarePixel(16 + column))));
  const touchAt = (type, [x, y]) => touch.send("Input.dispatchTouchEvent", { type, touchPoints: [{ x, y }] });
  const untilTaken = (pixel) => page.waitForFunction(([x, y]) =>
    document.getElementById("screen").getContext("2d").getImageData(x, y, 1, 1).data.slice(0, 3).every((level) => level === 0),
  pixel, { timeout: 10000 }).catch(() => {});
  await touchAt("touchStart", points[0]);
  await untilTaken(squarePixel(16));
  for (const [column, point] of points.entries()) {
    if (column === 0) continue;
    await touchAt("touchMove", point);
    await untilTaken(squarePixel(16 + column));
  }
  await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const rowTaken = await page.waitForFunction((centres) => {
    const context = document.getElementById("screen").getContext("2d");
    return centres.every(([x, y]) => context.getImageData(x, y, 1, 1).data.slice(0, 3).every((level) => level === 0));
  }, [...Array(16).keys()].map((column) => squarePixel(16 + column)), { timeout: 10000 }).then(() => true, () => false);
  const filled = await filledSquares(page);
  assert.ok(rowTaken, `the dragged row is not taken whole: ${filled.slice(16, 32).map(Number).join("")}`);
  assert.deepEqual(filled.slice(0, 16).concat(filled.slice(32)), Array(240).fill(true), "other squares were taken");
  assert.equal(await page.$eval("#screen", (canvas) => getComputedStyle(canvas).touchAction), "none");

  let asked = false;
  page.once("dialog", async (dialog) => {
    asked = dialog.type() === "beforeunload";
    await dialog.dismiss();
  });
  await page.close({ runBeforeUnload: true });
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.ok(asked, "leaving the editing session did not ask");
  assert.deepEqual(failures, []);
  await context.close();
});

test("the keyboard: the first Tab stop is visible, Enter plays, Esc stops, and the focus comes back", kTest, async () => {
  const { page, context, failures } = await openPage();
  await page.keyboard.press("Tab");
  const first = await page.evaluate(() => {
    const element = document.activeElement;
    const box = element.getBoundingClientRect();
    return { id: element.id, width: box.width, height: box.height, outline: getComputedStyle(element).outlineStyle };
  });
  assert.ok(first.width > 10 && first.height > 10, `the first Tab stop (#${first.id}) is ${first.width} x ${first.height}`);
  assert.notEqual(first.outline, "none", `the first Tab stop (#${first.id}) shows no focus`);

  await page.fill("#wait", "9");
  await page.focus("#play");
  await page.keyboard.press("Enter");
  await untilStatus(page, /^Playing/);
  assert.equal(await page.evaluate(() => document.activeElement.id), "stop");
  await page.keyboard.press("Escape");
  assert.equal(await untilStatus(page, /^Stopped$|^Played/), "Stopped");
  assert.equal(await page.evaluate(() => document.activeElement.id), "play");
  assert.deepEqual(failures, []);
  await context.close();
});

test("on a phone a tap on the idle screen says where to begin, and a touch takes a number back while the editor runs", kTest, async () => {
  const phone = kSizes.find((size) => size.hasTouch);
  const { page, context, failures } = await openPage(await newContext(phone));
  await page.touchscreen.tap(...(await screenPoint(page, squarePixel(0))));
  assert.match(await untilStatus(page, /^Nothing runs/), /Make \(in the Make tab\)/);
  await page.tap("#tab-make");
  await page.tap("#make");
  await untilGrid(page);
  // Waits until the squares `taken` are numbered and `filled` are not.
  const until = (taken, filled) => page.waitForFunction(([taken, filled]) => {
    const context = document.getElementById("screen").getContext("2d");
    const level = ([x, y]) => context.getImageData(x, y, 1, 1).data.slice(0, 3).reduce((sum, value) => sum + value);
    return taken.every((point) => level(point) === 0) && filled.every((point) => level(point) > 0);
  }, [taken.map(squarePixel), filled.map(squarePixel)], { timeout: 10000 });
  const tapSquare = async (index) => page.touchscreen.tap(...(await screenPoint(page, squarePixel(index))));
  await tapSquare(0);
  await until([0], [1]);
  await tapSquare(1);
  await until([0, 1], []);
  assert.equal(await page.isEnabled("#touch-right"), true, "the touch's button cannot be chosen while the editor runs");
  await page.tap("#touch-right");
  await tapSquare(5);
  await until([0], [1, 5]);
  await page.tap("#touch-right");
  await tapSquare(2);
  await until([0, 2], [1, 5]);
  assert.match(await page.textContent("#status"), /^wipemake runs/);
  await page.keyboard.press("Escape");
  assert.equal(await untilStatus(page, /^Stopped$|^wipemake ended/), "Stopped");
  assert.deepEqual(failures, []);
  await context.close();
});
