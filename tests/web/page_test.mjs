// The page in headless Chromium (Debian's, driven by playwright-core) against
// the site served on loopback, compared with the native build: a whole editor
// session of real mouse events and a typed Japanese name, a dissolve, a
// picture, a recorded preview and a rule image. Every wait has a time limit,
// so a broken page fails instead of hanging.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, mkdirSync, copyFileSync, readFileSync, readdirSync, writeFileSync, rmSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";
import { serveSite } from "../../frontend/web/serve.mjs";
import { velca, pngRgb, writePng } from "./native.mjs";

const { chromium } = createRequire(import.meta.url)("playwright-core");
const kWait = { timeout: 30000 };
const kTest = { timeout: 180000 };
const site = process.env.VELCA_SITE, patterns = process.env.VELCA_PATTERNS;
let server, browser, url, folder;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "velca-page-"));
  server = await serveSite(site, 0);
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: process.env.VELCA_CHROMIUM, timeout: 30000,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
});
after(async () => {
  await browser?.close();
  server?.close();
  rmSync(folder, { recursive: true, force: true });
});

// A fresh page (its own storage) with the module ready.
async function openPage(context) {
  context = context ?? (await browser.newContext({ acceptDownloads: true }));
  const page = await context.newPage();
  page.setDefaultTimeout(kWait.timeout);
  await page.setViewportSize({ width: 1600, height: 1200 });
  const failures = [];
  page.on("pageerror", (error) => failures.push(error.message));
  await page.goto(url, kWait);
  await page.waitForSelector("body[data-ready=true]", kWait);
  await page.selectOption("#scale", "1");  // the screen and the controls all in view
  return { page, context, failures };
}
const untilEnded = (page) =>
  page.waitForFunction(() => /ended with/.test(document.getElementById("status").textContent), null, kWait);
// The canvas as RGB bytes.
async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const { data } = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 400);
    let text = "";
    for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return btoa(text);
  });
  return Buffer.from(base64, "base64");
}
async function downloaded(page, click, wait = kWait) {
  const [download] = await Promise.all([page.waitForEvent("download", wait), click()]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}
// A folder for a native run, holding the bundled patterns the tests use.
function nativeFolder(tag) {
  const made = join(folder, tag);
  mkdirSync(made, { recursive: true });
  for (const kind of ["random", "spiral"]) copyFileSync(join(patterns, `${kind}.wpt`), join(made, `${kind}.wpt`));
  return made;
}
const screenshotRgb = (dir, state) => {
  velca(["screenshot", "--state", state, "shot.png"], dir);
  return pngRgb(readFileSync(join(dir, "shot.png"))).rgb;
};

// The squares in a fixed shuffled order; the 255th number ends the editing.
function squareOrder() {
  const order = [...Array(256).keys()];
  let seed = 98;
  for (let i = order.length - 1; i > 0; --i) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    const j = seed % (i + 1);
    [order[i], order[j]] = [order[j], order[i]];
  }
  return order;
}
const squarePixel = (index) => [24 + 16 * (index % 16), 56 + 16 * Math.floor(index / 16)];

test("an editor session of real clicks saves the native bytes under a typed Japanese name", kTest, async () => {
  const { page, context, failures } = await openPage();
  const at = ([x, y]) => [box.x + ((x + 0.5) * box.width) / 640, box.y + ((y + 0.5) * box.height) / 400];
  // Ten squares, the right button takes the tenth back, then every square in order.
  const order = squareOrder();
  const clicks = [...order.slice(0, 10).map((i) => [i, "left"]), [order[9], "right"], ...order.map((i) => [i, "left"])];
  await page.click("#make");
  const box = await page.locator("#screen").boundingBox();
  await page.waitForFunction(() => {
    const pixel = document.getElementById("screen").getContext("2d").getImageData(24, 56, 1, 1).data;
    return pixel[0] + pixel[1] + pixel[2] > 0;  // the grid is drawn
  }, null, kWait);
  const saved = downloaded(page, async () => {
    for (const [square, button] of clicks) {
      const [x, y] = at(squarePixel(square));
      await page.mouse.click(x, y, { button });
    }
    await page.waitForFunction(() => document.activeElement.id === "keys", null, kWait);  // the name prompt
    await page.keyboard.type("あいう");
    await page.keyboard.press("Enter");
  }, { timeout: 120000 });
  const { name, bytes } = await saved.catch(async (error) => {
    await page.screenshot({ path: join(tmpdir(), "velca-page-editor-failure.png") });
    error.message += `\npage errors: ${failures.join("; ")}`;
    throw error;
  });
  await untilEnded(page);

  const native = nativeFolder("editor");
  const script = clicks.map(([square, button]) => `click ${squarePixel(square).join(" ")} ${button}\n`).join("");
  writeFileSync(join(native, "session.txt"), script);
  velca(["run", "--state", "m.state", "--mouse-script", "session.txt", "wipemake"], native, "あいう\n");
  assert.equal(name, "あいう.wpt");
  assert.deepEqual(bytes, readFileSync(join(native, "あいう.wpt")));
  assert.deepEqual(failures, []);

  // The page keeps the machine and the new pattern for the next visit.
  const { page: again } = await openPage(context);
  const names = await again.$$eval("#pattern option", (options) => options.map((option) => option.textContent));
  assert.ok(names.includes("あいう"), names.join(" "));
  assert.deepEqual(await canvasRgb(again), await canvasRgb(page));
  await context.close();
});

test("a dissolve in real time ends on the native screen", kTest, async () => {
  const { page, context, failures } = await openPage();
  await page.selectOption("#pattern", "spiral");
  await page.fill("#wait", "0");
  await page.click("#play");
  await untilEnded(page);
  assert.match(await page.textContent("#status"), /ended with 0/);
  const native = nativeFolder("dissolve");
  velca(["run", "--state", "m.state", "wipeplay", "spiral", "0"], native);
  assert.ok((await canvasRgb(page)).equals(screenshotRgb(native, "m.state")), "the canvas differs from the native screen");
  assert.deepEqual(failures, []);
  await context.close();
});

test("a picture is fitted and reduced as velca picture does, in 16 and 256 colours", kTest, async () => {
  const picture = join(folder, "gradient.png");
  writeFileSync(picture, writePng(300, 200, (x, y) => [x % 256, (y * 5) % 256, (x * y) % 256]));
  for (const [mode, flag] of [["0", []], ["1", ["--mode", "256"]]]) {
    const { page, context, failures } = await openPage();
    await page.selectOption("#picture-mode", mode);
    await page.setInputFiles("#picture-file", picture);
    await page.waitForFunction(() => /gradient\.png/.test(document.getElementById("status").textContent), null, kWait);
    const native = nativeFolder(`picture${mode}`);
    velca(["picture", "--state", "m.state", ...flag, picture], native);
    assert.ok((await canvasRgb(page)).equals(screenshotRgb(native, "m.state")), `the ${flag.join(" ") || "16-colour"} picture differs`);
    assert.deepEqual(failures, []);
    await context.close();
  }
});

test("every kind of picture gives the native screen, and a refused one its message", kTest, async () => {
  const pictures = join(folder, "pictures"), refused = join(folder, "refused");
  execFileSync(process.env.VELCA_TEST_PICTURES, ["accepted", pictures]);
  execFileSync(process.env.VELCA_TEST_PICTURES, ["refused", refused]);
  const { page, context, failures } = await openPage();
  const statusOf = async (file) => {
    await page.setInputFiles("#picture-file", file);
    await page.waitForFunction((name) => {
      const text = document.getElementById("status").textContent;
      return text === name || text.startsWith(`picture: ${name}:`);
    }, file.split("/").pop(), kWait);
    return page.textContent("#status");
  };
  for (const name of readdirSync(pictures)) {
    assert.equal(await statusOf(join(pictures, name)), name);
    const native = nativeFolder(`picture-${name}`);
    velca(["picture", "--state", "m.state", join(pictures, name)], native);
    assert.ok((await canvasRgb(page)).equals(screenshotRgb(native, "m.state")), `${name} differs from the native screen`);
  }
  for (const name of ["t-svg.png", "huge.jpg", "flatbomb.jpg", "cut.webp"]) {
    let said = "";
    try {
      velca(["picture", "--state", "m.state", join(refused, name)], folder);
    } catch (error) {
      said = error.stderr.toString();
    }
    assert.equal(`velca: ${(await statusOf(join(refused, name))).replace(/^picture: /, "")}\n`,
      said.replace(join(refused, name), name));
  }
  assert.deepEqual(failures, []);
  await context.close();
});

test("a GIF preview and a rule image are the native files", kTest, async () => {
  const { page, context, failures } = await openPage();
  const native = nativeFolder("tools");
  await page.selectOption("#pattern", "random");
  await page.fill("#wait", "1");
  const preview = await downloaded(page, () => page.click("#preview"));
  velca(["pattern", "preview", "random", "preview.gif", "--wait", "1"], native);
  assert.equal(preview.name, "random-preview.gif");
  assert.ok(preview.bytes.equals(readFileSync(join(native, "preview.gif"))), "the previews differ");

  await page.selectOption("#tool", "renpy");
  await page.fill("#rule-size", "200x120");
  const rule = await downloaded(page, () => page.click("#export"));
  velca(["pattern", "export", "random", "rule.png", "--size", "200x120", "--for", "renpy"], native);
  assert.ok(rule.bytes.equals(readFileSync(join(native, "rule.png"))), "the rule images differ");

  // And back: the rule image imported under a new name is the pattern it came from.
  await page.fill("#new-name", "back");
  await page.setInputFiles("#rule-file", join(native, "rule.png"));
  await page.waitForFunction(() => /imported/.test(document.getElementById("status").textContent), null, kWait);
  await page.selectOption("#pattern", "back");
  const back = await downloaded(page, () => page.click("#download-pattern"));
  assert.ok(back.bytes.equals(readFileSync(join(patterns, "random.wpt"))), "the imported pattern differs");
  assert.deepEqual(failures, []);
  await context.close();
});
