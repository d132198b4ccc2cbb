// The page's figures against their aims: the site's size gzipped, the time
// from navigation to the first frame on the canvas (loopback), real-time
// pacing (wall time against emulated time from the first picture of a wait-2
// dissolve to its last), and the longest main-thread task while a preview is
// recorded. Run by
// make bench-web after make web; each figure is a reading, not a test.
import { readFileSync } from "node:fs";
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
    }
  }
  firsts.sort((a, b) => a - b);
  line("first frame after navigation (median of 5)", `${firsts[2].toFixed(0)} ms`, "<= 1000 ms", firsts[2] <= 1000);
} finally {
  await browser.close();
  server.close();
}
