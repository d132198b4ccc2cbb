// The page's figures against their aims: the site's size gzipped, the time
// from navigation to the first frame on the canvas (loopback), real-time
// pacing (wall time against emulated time from the first picture of a wait-2
// dissolve to its last), the longest main-thread task while a preview is
// recorded, and the same preview (random, wait 1, the demo picture) in the
// page's worker against the native velca (VELCA_NATIVE_BIN). Run by
// make bench-web after make web; each figure is a reading, not a test.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { createRequire } from "node:module";
import { serveSite } from "../frontend/web/serve.mjs";

const site = process.env.VELCA_SITE;
const { chromium } = createRequire(import.meta.url)("playwright-core");
const line = (figure, value, aim, good) =>
  console.log(`${figure.padEnd(58)} ${value.padStart(14)}   aim ${aim.padEnd(14)} ${good ? "meets" : "misses"}`);

// The site's files are those its service worker keeps, and the worker itself.
const worker = readFileSync(join(site, "sw.js"), "utf8");
const files = ["sw.js", ...JSON.parse(/const kFiles = (\[.*\]);/.exec(worker)[1]).filter((file) => file !== "./")];
let gzipped = 0;
for (const file of files) gzipped += gzipSync(readFileSync(join(site, file)), { level: 9 }).length;
line("site, gzipped", `${(gzipped / 1024).toFixed(0)} KiB`, "<= 1024 KiB", gzipped <= 1024 * 1024);

const server = await serveSite(site, 0);
const browser = await chromium.launch({
  executablePath: process.env.VELCA_CHROMIUM, timeout: 30000,
  args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    const page = await (await browser.newContext()).newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { timeout: 30000 });
    await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
    firsts.push(await page.evaluate(() => velca.screen.firstFrameMs));
    if (i < 4) await page.context().close();
    else {
      await page.selectOption("#pattern", "random");
      await page.fill("#wait", "2");
      const [emulated, wall] = await page.evaluate(async () => {
        velca.screen.draws = undefined;
        await velca.page.play();
        const [[firstWall, firstEmulated], [lastWall, lastEmulated]] = velca.screen.draws;
        return [lastEmulated - firstEmulated, lastWall - firstWall];
      });
      const error = (wall / emulated - 1) * 100;
      line(`pacing of a wait-2 dissolve (${emulated.toFixed(2)} s emulated)`, `${error.toFixed(2)} %`, "within 0.5 %",
           Math.abs(error) <= 0.5);
      // The longest main-thread task while the worker records a wait-2 preview: the
      // longest long task (over 50 ms) if there is one, else the longest gap between
      // the ticks of a 5 ms timer, which bounds it (median of 5 previews).
      const longest = [];
      for (let run = 0; run < 5; ++run) {
        longest.push(await page.evaluate(async () => {
          const tasks = [];
          const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries().map((e) => e.duration)));
          observer.observe({ type: "longtask" });
          let last = performance.now(), gap = 0;
          const ticks = setInterval(() => {
            const now = performance.now();
            gap = Math.max(gap, now - last);
            last = now;
          }, 5);
          await velca.page.preview();
          clearInterval(ticks);
          observer.disconnect();
          return Math.max(gap, ...tasks);
        }));
      }
      longest.sort((a, b) => a - b);
      line("longest main-thread task during a GIF preview (median of 5)", `${longest[2].toFixed(1)} ms`, "<= 50 ms",
           longest[2] <= 50);
      await previewInPageAndNatively(page);
    }
  }
  firsts.sort((a, b) => a - b);
  line("first frame after navigation (median of 5)", `${firsts[2].toFixed(0)} ms`, "<= 1000 ms", firsts[2] <= 1000);
} finally {
  await browser.close();
  server.close();
}

// The default wait-1 preview of the bundled random pattern, five times in the
// page's worker (after one that starts the worker) and five times as a native
// process, in turn; the medians' ratio, and whether the two GIFs are the same.
async function previewInPageAndNatively(page) {
  await page.fill("#wait", "1");
  await page.evaluate(() => velca.page.preview());
  const folder = mkdtempSync(join(tmpdir(), "velca-bench-web-"));
  try {
    const inPage = [], native = [];
    let pageGif = null;
    for (let run = 0; run < 5; ++run) {
      const downloaded = page.waitForEvent("download");
      inPage.push(await page.evaluate(async () => {
        const start = performance.now();
        await velca.page.preview();
        return performance.now() - start;
      }));
      pageGif = readFileSync(await (await downloaded).path());
      const start = performance.now();
      execFileSync(process.env.VELCA_NATIVE_BIN, ["pattern", "preview", "random", join(folder, "native.gif"), "--wait", "1"],
                   { env: { ...process.env, DISPLAY: "", WAYLAND_DISPLAY: "", XDG_STATE_HOME: folder } });
      native.push(performance.now() - start);
    }
    const median = (values) => [...values].sort((a, b) => a - b)[2];
    const ratio = median(inPage) / median(native);
    const same = pageGif.equals(readFileSync(join(folder, "native.gif")));
    line("a wait-1 preview in the page / natively (median of 5)", `${ratio.toFixed(2)} x`, "reported", true);
    console.log(`  (in the page ${median(inPage).toFixed(0)} ms, natively ${median(native).toFixed(0)} ms; ` +
                `the GIFs ${same ? "are" : "are NOT"} the same)`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
