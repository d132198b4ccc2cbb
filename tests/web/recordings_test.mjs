// The native build's recordings as a browser takes them: velca pattern
// preview's WebM, MP4 and animated WebP, each played in Debian's Chromium,
// which must decode them at their size and length and show the dissolve.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";
import { velca } from "./native.mjs";

const { chromium } = createRequire(import.meta.url)("playwright-core");
const kTypes = { webm: "video/webm", mp4: "video/mp4", webp: "image/webp" };
let browser, folder;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "velca-recordings-"));
  browser = await chromium.launch({
    executablePath: process.env.VELCA_CHROMIUM, timeout: 30000,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update"],
  });
});
after(async () => {
  await browser?.close();
  rmSync(folder, { recursive: true, force: true });
});

// A page whose every request is answered from the folder, without a server.
async function pageOverFolder() {
  const page = await browser.newPage();
  await page.route("http://localhost:8099/**", (route) => {
    const name = new URL(route.request().url()).pathname.slice(1);
    if (name === "") return route.fulfill({ body: "<!doctype html><body></body>", contentType: "text/html" });
    const body = readFileSync(join(folder, name)), contentType = kTypes[name.split(".").pop()];
    // Byte ranges, which a video needs to be seekable.
    const range = /^bytes=(\d+)-(\d*)$/.exec(route.request().headers().range ?? "");
    if (!range) return route.fulfill({ body, contentType, headers: { "Accept-Ranges": "bytes" } });
    const from = Number(range[1]), to = range[2] ? Math.min(Number(range[2]), body.length - 1) : body.length - 1;
    return route.fulfill({ status: 206, body: body.subarray(from, to + 1), contentType,
      headers: { "Accept-Ranges": "bytes", "Content-Range": `bytes ${from}-${to}/${body.length}` } });
  });
  await page.goto("http://localhost:8099/");
  return page;
}

test("a preview's WebM and MP4 play in Chromium and show the dissolve going on", { timeout: 120000 }, async () => {
  // The last picture stands a second, so a seek well into that second shows it whatever the
  // container says of the last frame's length.
  for (const name of ["spiral.webm", "spiral.mp4"]) velca(["pattern", "preview", "spiral", name, "--hold", "1"], folder);
  const page = await pageOverFolder();
  for (const name of ["spiral.webm", "spiral.mp4"]) {
    const seen = await page.evaluate(async (src) => {
      const video = Object.assign(document.createElement("video"), { src, muted: true });
      document.body.append(video);
      const loaded = await new Promise((resolve) => {
        video.onloadeddata = () => resolve("loaded");
        video.onerror = () => resolve(`error ${video.error?.code}: ${video.error?.message}`);
        setTimeout(() => resolve("no data within 20 s"), 20000);
      });
      if (loaded !== "loaded") return { loaded };
      // The share of dark pixels at a time into the video: the dissolve blacks the picture out.
      // The share of dark pixels in the frame shown at `time`. A seek's end (seeked) can come before its
      // frame is the one drawn, so the drawing waits until the frame presented is one that stands at
      // `time` (from at most a held second before it); each wait is watched from before the seek is
      // asked for, and one that never ends is said, not waited on.
      const dark = async (time) => {
        const shown = new Promise((resolve) => {
          const watch = (now, frame) => {
            if (frame.mediaTime <= time + 0.001 && frame.mediaTime > time - 1.2) resolve(true);
            else video.requestVideoFrameCallback(watch);
          };
          video.requestVideoFrameCallback(watch);
          setTimeout(() => resolve(false), 20000);
        });
        const seeked = new Promise((resolve) => {
          video.addEventListener("seeked", () => resolve(true), { once: true });
          setTimeout(() => resolve(false), 20000);
        });
        video.currentTime = time;
        if (!(await seeked)) return `no seeked event for ${time} s within 20 s`;
        if (!(await shown)) return `no frame of ${time} s shown within 20 s`;
        const canvas = Object.assign(document.createElement("canvas"), { width: 640, height: 400 });
        const context = canvas.getContext("2d");
        context.drawImage(video, 0, 0);
        const { data } = context.getImageData(0, 0, 640, 400);
        let count = 0;
        for (let i = 0; i < data.length; i += 4) count += data[i] + data[i + 1] + data[i + 2] < 48;
        return count / (640 * 400);
      };
      return { loaded, width: video.videoWidth, height: video.videoHeight, duration: video.duration,
        start: await dark(0.5), middle: await dark(video.duration / 2), end: await dark(video.duration - 0.5) };
    }, name);
    assert.equal(seen.loaded, "loaded", name);
    assert.equal(seen.width, 640, name);
    assert.equal(seen.height, 400, name);
    assert.ok(seen.duration > 6.5 && seen.duration < 7.5, `${name}: ${seen.duration} s`);  // 256 retraces and a little, and the holds
    assert.ok(seen.start < 0.3 && seen.middle > seen.start + 0.2 && seen.end > 0.99, `${name}: ${JSON.stringify(seen)}`);
  }
});

test("a preview's animated WebP decodes in Chromium with every step a frame", { timeout: 60000 }, async () => {
  velca(["pattern", "preview", "circle", "circle.webp", "--hold", "0"], folder);
  const page = await pageOverFolder();
  const seen = await page.evaluate(async () => {
    const bytes = await (await fetch("circle.webp")).arrayBuffer();
    const decoder = new ImageDecoder({ data: bytes, type: "image/webp" });
    await decoder.tracks.ready;
    const track = decoder.tracks.selectedTrack;
    const { image } = await decoder.decode({ frameIndex: track.frameCount - 1 });
    return { animated: track.animated, frames: track.frameCount, width: image.displayWidth, height: image.displayHeight,
      loops: track.repetitionCount };
  });
  assert.equal(seen.animated, true);
  assert.equal(seen.width, 640);
  assert.equal(seen.height, 400);
  assert.ok(seen.frames >= 257, `${seen.frames} frames`);  // the picture before, and one for each step
  assert.equal(seen.loops, Infinity);
});
