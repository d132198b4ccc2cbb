// What the page's browser tests share: the site served on loopback, Debian's
// Chromium driven by playwright-core, and a fresh page (its own storage) at
// one of the sizes people have, with the module ready. Every wait has a time
// limit, so a broken page fails instead of hanging.
import { before, after } from "node:test";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { serveSite } from "../../frontend/web/serve.mjs";

const { chromium } = createRequire(import.meta.url)("playwright-core");
const kBrowserArgs = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
export const kWait = { timeout: 30000 };
export const kTest = { timeout: 180000 };
// A laptop, a desktop and a phone.
export const kSizes = [
  { name: "laptop", width: 1366, height: 768 },
  { name: "desktop", width: 1400, height: 1000 },
  { name: "phone", width: 412, height: 915, isMobile: true, hasTouch: true },
];

export const site = {};
before(async () => {
  site.server = await serveSite(process.env.VELCA_SITE, 0);
  site.url = `http://127.0.0.1:${site.server.address().port}/`;
  site.browser = await chromium.launch({
    executablePath: process.env.VELCA_CHROMIUM, timeout: 30000, args: kBrowserArgs,
  });
});
after(async () => {
  await site.browser?.close();
  site.server?.close();
});

export const newContext = (size = kSizes[0], options = {}) =>
  site.browser.newContext({
    acceptDownloads: true, viewport: { width: size.width, height: size.height },
    isMobile: size.isMobile ?? false, hasTouch: size.hasTouch ?? false, ...options,
  });

// A browser of its own on a profile kept in `folder`, as a user's is (an
// installed app and its service worker need one).
export const profileContext = (folder, size = kSizes[0]) =>
  chromium.launchPersistentContext(folder, {
    executablePath: process.env.VELCA_CHROMIUM, timeout: 30000, args: kBrowserArgs, acceptDownloads: true,
    viewport: { width: size.width, height: size.height },
  });

// A page in `context` (a fresh one when none is given), ready; `failures`
// collects the page's uncaught errors.
export async function openPage(context, { hash = "", ready = true } = {}) {
  context = context ?? (await newContext());
  const page = await context.newPage();
  page.setDefaultTimeout(kWait.timeout);
  const failures = [];
  page.on("pageerror", (error) => failures.push(error.message));
  await page.goto(site.url + hash, kWait);
  if (ready) await page.waitForSelector("body[data-ready=true]", kWait);
  return { page, context, failures };
}

export const statusText = (page) => page.textContent("#status");
// Waits until the status area says what `pattern` matches.
export async function untilStatus(page, pattern, wait = kWait) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById("status").textContent),
    pattern.source, wait).catch(async (error) => {
    error.message += `\nthe status says: ${await statusText(page)}`;
    throw error;
  });
  return statusText(page);
}

export async function downloaded(page, click, wait = kWait) {
  const [download] = await Promise.all([page.waitForEvent("download", wait), click()]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

// The canvas as RGB bytes.
export async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const { data } = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 400);
    let text = "";
    for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return btoa(text);
  });
  return Buffer.from(base64, "base64");
}

// The page's point over screen pixel (x, y).
export async function screenPoint(page, [x, y]) {
  const box = await page.locator("#screen").boundingBox();
  return [box.x + ((x + 0.5) * box.width) / 640, box.y + ((y + 0.5) * box.height) / 400];
}

// Waits until the editor's grid is drawn.
export const untilGrid = (page) =>
  page.waitForFunction(() => {
    const pixel = document.getElementById("screen").getContext("2d").getImageData(24, 56, 1, 1).data;
    return pixel[0] + pixel[1] + pixel[2] > 0;
  }, null, kWait);
// The centre of the editor's square `index` (row by row) in screen pixels.
export const squarePixel = (index) => [24 + 16 * (index % 16), 56 + 16 * Math.floor(index / 16)];
