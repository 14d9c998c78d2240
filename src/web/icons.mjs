// icons.mjs — the game's home-screen icon, drawn from shapes at build time.
//
//   drawIcon(size)   RGBA pixels: sky, sun, sea, the island and its palm
//   encodePng(...)   a PNG file from RGBA pixels (zlib from node, no image library)
//
// Everything sits inside the middle 80% so that Android's mask (circle,
// squircle, teardrop) never cuts the island: one image serves as both the
// plain and the maskable icon.
import { deflateSync } from 'node:zlib';

const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const clamp01 = (t) => Math.max(0, Math.min(1, t));

const SKY_TOP = [255, 196, 120], SKY_LOW = [255, 232, 190];
const SUN = [255, 244, 214];
const SEA_NEAR = [18, 92, 140], SEA_FAR = [40, 140, 178];
const SAND = [242, 204, 143], SAND_SHADE = [214, 170, 108];
const TRUNK = [120, 78, 46], LEAF = [46, 120, 66], LEAF_DARK = [30, 92, 50];

// Distance from p to the segment a-b.
function segment(px, py, ax, ay, bx, by) {
  const dx = bx - ax, dy = by - ay;
  const t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
  return Math.hypot(px - ax - dx * t, py - ay - dy * t);
}

// The colour at (x, y) in the unit square, y down.
function shade(x, y) {
  const horizon = 0.58;
  let c = y < horizon ? mix(SKY_TOP, SKY_LOW, y / horizon) : mix(SEA_FAR, SEA_NEAR, (y - horizon) / (1 - horizon));
  if (Math.hypot(x - 0.68, y - 0.36) < 0.1) c = SUN;
  // Island: a flat dome of sand on the sea.
  const ix = (x - 0.5) / 0.3, iy = (y - 0.66) / 0.09;
  if (ix * ix + iy * iy < 1 && y < 0.7) c = y > 0.64 ? SAND_SHADE : SAND;
  // Palm: a leaning trunk, then five leaves from its top.
  const topX = 0.42, topY = 0.3;
  for (let i = 0; i < 6; i++) {
    const t0 = i / 6, t1 = (i + 1) / 6;
    const bend = (t) => [0.5 - 0.08 * t - 0.02 * Math.sin(t * 3), 0.64 - (0.64 - topY) * t];
    const [ax, ay] = bend(t0), [bx, by] = bend(t1);
    if (segment(x, y, ax, ay, bx, by) < 0.026 - 0.008 * t0) c = TRUNK;
  }
  const leaves = [[-0.2, 0.06], [-0.12, -0.07], [0.02, -0.1], [0.14, -0.04], [0.19, 0.08]];
  leaves.forEach(([dx, dy], i) => {
    const ex = topX + dx, ey = topY + dy;
    const d = segment(x, y, topX, topY, ex, ey);
    const along = clamp01(((x - topX) * dx + (y - topY) * dy) / (dx * dx + dy * dy));
    if (d < 0.035 * Math.sin(Math.PI * Math.max(0.15, along))) c = i % 2 ? LEAF_DARK : LEAF;
  });
  return c;
}

/** RGBA pixels of the icon, four samples a pixel. */
export function drawIcon(size) {
  const px = new Uint8Array(size * size * 4);
  const inner = 0.8, off = (1 - inner) / 2; // the mask's safe zone
  for (let j = 0; j < size; j++) {
    for (let i = 0; i < size; i++) {
      let sum = [0, 0, 0];
      for (const [sx, sy] of [[0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75]]) {
        const u = ((i + sx) / size - off) / inner, v = ((j + sy) / size - off) / inner;
        // Outside the safe zone the sky and sea just carry on.
        const c = shade(Math.max(-0.2, Math.min(1.2, u)), Math.max(-0.2, Math.min(1.2, v)));
        sum = sum.map((s, k) => s + c[k] / 4);
      }
      const o = (j * size + i) * 4;
      px[o] = Math.round(sum[0]); px[o + 1] = Math.round(sum[1]); px[o + 2] = Math.round(sum[2]); px[o + 3] = 255;
    }
  }
  return px;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

/** A PNG file (8-bit RGBA) of `rgba`, `width` x `height`. */
export function encodePng(rgba, width, height) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; ihdr[9] = 6; // 8 bits, RGBA
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (width * 4 + 1)] = 0; // no filter
    Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0)),
  ]);
}
