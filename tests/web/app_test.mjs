// The page as an app people keep: a link that carries a pattern opens the
// page with it ready to play, the page installs and starts with no network,
// says which version it is, and says so when it cannot start at all.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, mkdirSync, copyFileSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { velca, pngRgb } from "./native.mjs";
import { kTest, kWait, openPage, newContext, profileContext, untilStatus, canvasRgb, site } from "./page_kit.mjs";

let folder;
before(() => (folder = mkdtempSync(join(tmpdir(), "velca-app-"))));
after(() => rmSync(folder, { recursive: true, force: true }));

test("a shared link opened in a fresh profile plays the shared pattern", kTest, async () => {
  // The link as the page makes it.
  const { page: sharer, context: first } = await openPage();
  await sharer.selectOption("#pattern", "spiral");
  await sharer.click("#share");
  const link = await sharer.inputValue("#share-link");
  await first.close();
  const fragment = new URLSearchParams(new URL(link).hash.slice(1));
  fragment.set("name", "うず");

  const { page, context, failures } = await openPage(null, { hash: `#${fragment}` });
  assert.equal(await untilStatus(page, /shared/), "Opened the shared pattern うず: Play shows it");
  assert.equal(await page.inputValue("#pattern"), "うず");
  assert.equal(new URL(page.url()).hash, "", "the fragment stays, so a reload would open it again");
  await page.fill("#wait", "0");
  await page.click("#play");
  assert.equal(await untilStatus(page, /^Played/), "Played うず (wait 0)");
  const native = join(folder, "shared");
  mkdirSync(native);
  copyFileSync(join(process.env.VELCA_PATTERNS, "spiral.wpt"), join(native, "うず.wpt"));
  velca(["run", "--state", "m.state", "wipeplay", "うず", "0"], native);
  velca(["screenshot", "--state", "m.state", "shot.png"], native);
  assert.ok((await canvasRgb(page)).equals(pngRgb(readFileSync(join(native, "shot.png"))).rgb), "the shared pattern played otherwise");

  // A link whose pattern is not 256 bytes says so and opens nothing.
  const { page: broken } = await openPage(context, { hash: "#pattern=AAAA&name=x" });
  assert.match(await untilStatus(broken, /link/), /^The link's pattern could not be opened: its pattern has 3 bytes, not 256$/);
  assert.deepEqual(failures, []);
  await context.close();
});

test("the page installs, says its version, and starts again with no network", kTest, async () => {
  const { page, context, failures } = await openPage(await profileContext(join(folder, "profile")));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, kWait);
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  await page.click("#tab-machine");
  assert.match(await page.textContent("#version"), /^Velca \d+\.\d+\.\d+\. The page works offline/);

  await context.setOffline(true);
  await page.reload(kWait);
  await page.waitForSelector("body[data-ready=true]", kWait);
  assert.match(await page.textContent("#status"), /^Ready: Velca \d/);
  await page.selectOption("#pattern", "spiral");
  await page.fill("#wait", "0");
  await page.click("#play");
  await untilStatus(page, /^Played spiral/);
  // The worker's module comes from the cache too.
  await page.click("#tab-export");
  await page.click("#preview");
  await untilStatus(page, /^Saved spiral-preview\.gif$/);
  assert.deepEqual(failures, []);
  await context.close();
});

test("a page that cannot load its module says so, from disk and from a server alike", kTest, async () => {
  const context = await newContext();
  const page = await context.newPage();
  await page.goto(pathToFileURL(join(process.env.VELCA_SITE, "index.html")).href, kWait);
  assert.match(await page.textContent("#status"), /cannot start from a file on disk.*make web-serve/);

  await page.route("**/velca.wasm", (route) => route.abort());
  await page.goto(site.url, kWait);
  assert.match(await untilStatus(page, /could not be loaded|stopped working/), /^The machine (could not be loaded|stopped working)/);
  await page.unroute("**/velca.wasm");

  // The page's own script missing, or broken.
  for (const [answer, said] of [
    [(route) => route.abort(), /^The page could not start: .*main\.mjs did not load$/],
    [(route) => route.fulfill({ contentType: "text/javascript", body: "}" }), /^The page could not start: .*Unexpected token/],
  ]) {
    await page.route("**/js/main.mjs", answer);
    await page.goto(site.url, kWait);
    assert.match(await untilStatus(page, /could not start/), said);
    await page.unroute("**/js/main.mjs");
  }
  await context.close();
});
