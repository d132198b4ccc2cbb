// The page against the native build: a whole editor session of real mouse
// events and a typed Japanese name, a dissolve, a picture, a recorded preview
// and a rule image each give the native bytes or pixels.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, mkdirSync, copyFileSync, readFileSync, readdirSync, writeFileSync, rmSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { velca, velcaSays, pngRgb, writePng } from "./native.mjs";
import {
  kSizes, kTest, openPage, newContext, untilStatus, downloaded, canvasRgb, screenPoint, untilGrid, squarePixel,
} from "./page_kit.mjs";

const patterns = process.env.VELCA_PATTERNS;
let folder;
before(() => (folder = mkdtempSync(join(tmpdir(), "velca-page-"))));
after(() => rmSync(folder, { recursive: true, force: true }));

// A page big enough for the screen at scale 1 and the controls.
const openLarge = async () => {
  const opened = await openPage(await newContext({ width: 1600, height: 1200 }));
  await opened.page.selectOption("#scale", "1");
  return opened;
};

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

test("an editor session of real clicks saves the native bytes under a typed Japanese name", kTest, async () => {
  const { page, context, failures } = await openLarge();
  // Ten squares, the right button takes the tenth back, then every square in order.
  const order = squareOrder();
  const clicks = [...order.slice(0, 10).map((i) => [i, "left"]), [order[9], "right"], ...order.map((i) => [i, "left"])];
  await page.click("#tab-make");
  await page.click("#make");
  await untilGrid(page);
  const saved = downloaded(page, async () => {
    for (const [square, button] of clicks) {
      const [x, y] = await screenPoint(page, squarePixel(square));
      await page.mouse.click(x, y, { button });
    }
    await page.waitForFunction(() => document.activeElement.id === "keys", null, { timeout: 30000 });  // the name prompt
    // Typed through the input method: the text being composed stands at the prompt's cursor.
    const ime = await context.newCDPSession(page);
    await ime.send("Input.imeSetComposition", { text: "あいう", selectionStart: 3, selectionEnd: 3 });
    const [composing, screen] = [await page.locator("#keys").boundingBox(), await page.locator("#screen").boundingBox()];
    assert.equal(await page.inputValue("#keys"), "あいう");
    assert.ok(await page.$eval("#keys", (keys) => keys.classList.contains("composing") && getComputedStyle(keys).opacity === "1"),
      "the text being composed is not shown");
    assert.ok(composing.y > screen.y && composing.y + composing.height <= screen.y + screen.height &&
      composing.x >= screen.x && composing.x < screen.x + screen.width, "the text being composed is not on the screen");
    await ime.send("Input.insertText", { text: "あいう" });
    await page.keyboard.press("Enter");
  }, { timeout: 120000 });
  const { name, bytes } = await saved.catch(async (error) => {
    await page.screenshot({ path: join(tmpdir(), "velca-page-editor-failure.png") });
    error.message += `\npage errors: ${failures.join("; ")}`;
    throw error;
  });
  assert.equal(await untilStatus(page, /^Saved/), "Saved あいう.wpt");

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
  const { page, context, failures } = await openLarge();
  await page.selectOption("#pattern", "spiral");
  await page.fill("#wait", "0");
  await page.click("#play");
  assert.equal(await untilStatus(page, /^Played/), "Played spiral (wait 0)");
  const native = nativeFolder("dissolve");
  velca(["run", "--state", "m.state", "wipeplay", "spiral", "0"], native);
  assert.ok((await canvasRgb(page)).equals(screenshotRgb(native, "m.state")), "the canvas differs from the native screen");
  // Played again over the erased screen nothing changes, and the page says so and what to do; a reset brings a picture.
  await page.click("#play");
  assert.match(await untilStatus(page, /^Played/), /^Played spiral \(wait 0\), but nothing on the screen changed: .+ reset the machine/);
  await page.click("#tab-machine");
  await page.click("#reset");
  await page.click("#play");
  assert.equal(await untilStatus(page, /^Played/), "Played spiral (wait 0)");
  assert.deepEqual(failures, []);
  await context.close();
});

test("a picture is fitted and reduced as velca picture does, in 16 and 256 colours", kTest, async () => {
  const picture = join(folder, "gradient.png");
  writeFileSync(picture, writePng(300, 200, (x, y) => [x % 256, (y * 5) % 256, (x * y) % 256]));
  for (const [mode, flag] of [["0", []], ["1", ["--mode", "256"]]]) {
    const { page, context, failures } = await openLarge();
    await page.click("#tab-picture");
    await page.selectOption("#picture-mode", mode);
    await page.setInputFiles("#picture-file", picture);
    await untilStatus(page, /^Showing gradient\.png$/);
    const native = nativeFolder(`picture${mode}`);
    velca(["picture", "--state", "m.state", ...flag, picture], native);
    assert.ok((await canvasRgb(page)).equals(screenshotRgb(native, "m.state")), `the ${flag.join(" ") || "16-colour"} picture differs`);
    assert.deepEqual(failures, []);
    await context.close();
  }
});

test("every kind of picture gives the native screen, and a refused one the native message", kTest, async () => {
  const pictures = join(folder, "pictures"), refused = join(folder, "refused");
  execFileSync(process.env.VELCA_TEST_PICTURES, ["accepted", pictures]);
  execFileSync(process.env.VELCA_TEST_PICTURES, ["refused", refused]);
  const { page, context, failures } = await openLarge();
  await page.click("#tab-picture");
  const statusOf = async (file) => {
    await page.setInputFiles("#picture-file", file);
    return untilStatus(page, new RegExp(`^(Showing|Could not open) ${file.split("/").pop().replace(/\./g, "\\.")}`));
  };
  for (const name of readdirSync(pictures)) {
    assert.equal(await statusOf(join(pictures, name)), `Showing ${name}`);
    const native = nativeFolder(`picture-${name}`);
    velca(["picture", "--state", "m.state", join(pictures, name)], native);
    assert.ok((await canvasRgb(page)).equals(screenshotRgb(native, "m.state")), `${name} differs from the native screen`);
  }
  // The same refusal, after the name of the file as each front end gave it:
  // "Could not open NAME: WHY" and "velca: PATH: WHY".
  const why = (message) => message.replace(/^[^:]*: /, "").trim();
  const nativeWhy = (message) => message.replace(/^velca: [^:]*: /, "").trim();
  for (const name of ["t-svg.png", "huge.jpg", "flatbomb.jpg", "cut.webp"]) {
    let said = "";
    try {
      velca(["picture", "--state", "m.state", join(refused, name)], folder);
    } catch (error) {
      said = error.stderr.toString();
    }
    assert.ok(said.startsWith("velca: "), said);
    assert.equal(why(await statusOf(join(refused, name))), nativeWhy(said), name);
  }
  assert.deepEqual(failures, []);
  await context.close();
});

test("a GIF preview and a rule image are the native files, and the rule image imports back", kTest, async () => {
  const { page, context, failures } = await openLarge();
  const native = nativeFolder("tools");
  await page.selectOption("#pattern", "random");
  await page.fill("#wait", "1");
  await page.click("#tab-export");
  const preview = await downloaded(page, () => page.click("#preview"));
  velca(["pattern", "preview", "random", "preview.gif", "--wait", "1"], native);
  assert.equal(preview.name, "random-preview.gif");
  assert.ok(preview.bytes.equals(readFileSync(join(native, "preview.gif"))), "the previews differ");
  assert.equal(await untilStatus(page, /^Saved/), "Saved random-preview.gif");

  // Each engine's rule image in the format it reads whole.
  await page.fill("#rule-size", "200x120");
  for (const [tool, file] of [["mlt", "rule.pgm"], ["renpy", "rule.png"]]) {
    await page.selectOption("#tool", tool);
    const rule = await downloaded(page, () => page.click("#export"));
    velca(["pattern", "export", "random", file, "--size", "200x120", "--for", tool], native);
    assert.equal(rule.name, `random-${tool}.${file.split(".")[1]}`);
    assert.ok(rule.bytes.equals(readFileSync(join(native, file))), `the ${tool} rule images differ`);
  }

  // And back: the rule image imported takes its file's name and is the pattern it came from.
  await page.click("#tab-new");
  await page.setInputFiles("#rule-file", join(native, "rule.png"));
  assert.equal(await untilStatus(page, /^Imported|^Could not/), "Imported rule");
  assert.equal(await page.inputValue("#pattern"), "rule");
  await page.click("#tab-pattern");
  const back = await downloaded(page, () => page.click("#download-pattern"));
  assert.ok(back.bytes.equals(readFileSync(join(patterns, "random.wpt"))), "the imported pattern differs");

  // What a flat image loses on its way in is said as the native import says
  // it, of the file by its own name; a file that is no picture is refused
  // with the native reason.
  writeFileSync(join(native, "flat.pgm"), Buffer.concat([Buffer.from("P5 16 16 255\n"), Buffer.alloc(256, 128)]));
  writeFileSync(join(native, "notes.png"), "some notes\n");
  const warned = velcaSays(["pattern", "import", "flat.pgm", "flat"], native).replace(/^velca: warning: /, "").trim();
  await page.click("#tab-new");
  await page.setInputFiles("#rule-file", join(native, "flat.pgm"));
  assert.equal(await untilStatus(page, /^Imported|^Could not/), `Imported flat. Warning: ${warned}`);
  const refusal = velcaSays(["pattern", "import", "notes.png", "notes"], native).replace(/^velca: [^:]*: /, "").trim();
  await page.setInputFiles("#rule-file", join(native, "notes.png"));
  assert.equal(await untilStatus(page, /^(Could not import|Imported) notes/), `Could not import notes.png: ${refusal}`);
  assert.deepEqual(failures, []);
  await context.close();
});
