// The native build's side of the page tests: its velca command, and PNG files
// read and written with node's own zlib, so that pixels can be compared.
import { execFileSync, spawnSync } from "node:child_process";
import { inflateSync, deflateSync } from "node:zlib";

const runIn = (folder) => ({
  cwd: folder, timeout: 120000, stdio: ["pipe", "pipe", "pipe"],
  env: { ...process.env, DISPLAY: "", WAYLAND_DISPLAY: "", XDG_STATE_HOME: folder },
});

// Runs the native velca in `folder`, with no display and its own state home.
export function velca(args, folder, input) {
  return execFileSync(process.env.VELCA_NATIVE_BIN, args, { ...runIn(folder), input });
}

// The same run, whatever its status: what it said on standard error.
export const velcaSays = (args, folder) => spawnSync(process.env.VELCA_NATIVE_BIN, args, runIn(folder)).stderr.toString();

// The RGB bytes of a PNG without interlacing as velca writes them: 8-bit RGB,
// or paletted with 1, 2, 4 or 8 bits a pixel.
export function pngRgb(file) {
  let at = 8, width = 0, height = 0, depth = 8, paletted = false, palette = null;
  const data = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at), type = file.toString("latin1", at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      paletted = body[9] === 3;
      if (body[12] !== 0 || !((body[9] === 2 && depth === 8) || (paletted && [1, 2, 4, 8].includes(depth))))
        throw new Error("not an 8-bit RGB or paletted PNG without interlacing");
    } else if (type === "PLTE") {
      palette = body;
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  // Each line unfiltered byte by byte, `step` bytes to the pixel on the left.
  const step = paletted ? 1 : 3, stride = paletted ? Math.ceil(width * depth / 8) : width * 3;
  const raw = inflateSync(Buffer.concat(data)), bytes = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= step ? bytes[y * stride + x - step] : 0, up = y > 0 ? bytes[(y - 1) * stride + x] : 0;
      const corner = x >= step && y > 0 ? bytes[(y - 1) * stride + x - step] : 0;
      const guess = left + up - corner;
      const paeth = [left, up, corner].map((v) => Math.abs(guess - v));
      const predictor = [0, left, up, (left + up) >> 1,
        paeth[0] <= paeth[1] && paeth[0] <= paeth[2] ? left : paeth[1] <= paeth[2] ? up : corner][filter];
      bytes[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  if (!paletted) return { width, height, rgb: bytes };
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const bit = x * depth, index = (bytes[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
      palette.copy(rgb, (y * width + x) * 3, index * 3, index * 3 + 3);
    }
  return { width, height, rgb };
}

// An 8-bit RGB PNG of `rgb(x, y)`.
export function writePng(width, height, rgb) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const [r, g, b] = rgb(x, y);
      raw.set([r, g, b], y * (width * 3 + 1) + 1 + x * 3);
    }
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, "latin1");
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header),
    chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}
