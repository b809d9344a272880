// The app's icons, drawn here in the game's own colours: a golden lasso loop whose rope crosses out of
// it like the tail of a Q, over the game's sky and ground. Pictures are drawn as distance fields, four
// samples a pixel, and written as PNG; the favicon is an ICO holding PNGs.
import { deflateSync } from 'node:zlib';

const SKY = [0.82, 0.89, 0.97], GROUND = [0.56, 0.82, 0.49], NAVY = [0.11, 0.14, 0.25], GOLD = [0.97, 0.75, 0.17];

const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const clamp01 = (v) => Math.min(1, Math.max(0, v));

// Distance from p to the segment a-b.
function segment(px, py, ax, ay, bx, by) {
  const dx = bx - ax, dy = by - ay;
  const t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
  return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}

// The loop (a tilted ellipse ring) and its rope (a quadratic curve), in units of the icon's side.
function loopDistance(x, y) {
  const cx = 0.47, cy = 0.45, rx = 0.25, ry = 0.21, tilt = -0.35;
  const c = Math.cos(tilt), s = Math.sin(tilt);
  const u = ((x - cx) * c - (y - cy) * s) / rx, v = ((x - cx) * s + (y - cy) * c) / ry;
  return Math.abs(Math.hypot(u, v) - 1) * Math.min(rx, ry);
}
const ROPE = [[0.58, 0.56], [0.70, 0.70], [0.80, 0.86]];
function ropeDistance(x, y) {
  let best = Infinity, [px, py] = ROPE[0];
  for (let i = 1; i <= 16; ++i) {
    const t = i / 16, a = (1 - t) * (1 - t), b = 2 * t * (1 - t), d = t * t;
    const qx = a * ROPE[0][0] + b * ROPE[1][0] + d * ROPE[2][0], qy = a * ROPE[0][1] + b * ROPE[1][1] + d * ROPE[2][1];
    best = Math.min(best, segment(x, y, px, py, qx, qy));
    px = qx; py = qy;
  }
  return best;
}

// The colour at (x, y) of an icon of side 1; `inset` shrinks the drawing toward the middle (a maskable
// icon keeps it inside the circle any launcher may cut).
function shade(x, y, inset, pixel) {
  x = 0.5 + (x - 0.5) / (1 - 2 * inset);
  y = 0.5 + (y - 0.5) / (1 - 2 * inset);
  const horizon = 0.62;
  let colour = y < horizon ? mix(SKY, [0.93, 0.96, 1.0], clamp01((horizon - y) * 1.4)) : mix(GROUND, [0.45, 0.72, 0.40], clamp01((y - horizon) * 2));
  const width = 0.05;
  const shape = Math.min(loopDistance(x, y), ropeDistance(x, y));
  const edge = 0.018;
  const soft = Math.max(pixel, 0.003);
  colour = mix(colour, NAVY, clamp01((width + edge - shape) / soft));  // a dark outline
  colour = mix(colour, GOLD, clamp01((width - shape) / soft));
  return colour;
}

// RGBA pixels of one icon; `round` > 0 cuts the corners to that radius (of the side), transparent.
export function drawIcon(size, { inset = 0, round = 0 } = {}) {
  const pixels = new Uint8Array(size * size * 4);
  const samples = [[0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75]];
  for (let j = 0; j < size; ++j) {
    for (let i = 0; i < size; ++i) {
      let r = 0, g = 0, b = 0, a = 0;
      for (const [sx, sy] of samples) {
        const x = (i + sx) / size, y = (j + sy) / size;
        if (round > 0) {
          const qx = Math.max(round - x, x - (1 - round), 0), qy = Math.max(round - y, y - (1 - round), 0);
          if (Math.hypot(qx, qy) > round) continue;
        }
        const c = shade(x, y, inset, 1.5 / size);
        r += c[0]; g += c[1]; b += c[2]; a += 1;
      }
      const at = (j * size + i) * 4;
      pixels[at] = Math.round((a ? r / a : 0) * 255);
      pixels[at + 1] = Math.round((a ? g / a : 0) * 255);
      pixels[at + 2] = Math.round((a ? b / a : 0) * 255);
      pixels[at + 3] = Math.round((a / samples.length) * 255);
    }
  }
  return pixels;
}

const CRC = new Int32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(bytes) {
  let c = -1;
  for (const b of bytes) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

export function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) rows.set(rgba.subarray(y * size * 4, (y + 1) * size * 4), y * (size * 4 + 1) + 1);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// An ICO file of PNG images, one entry each.
export function ico(images) {
  const head = Buffer.alloc(6 + 16 * images.length);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(images.length, 4);
  let offset = head.length;
  images.forEach(({ size, bytes }, i) => {
    const e = 6 + 16 * i;
    head[e] = size >= 256 ? 0 : size;
    head[e + 1] = size >= 256 ? 0 : size;
    head.writeUInt16LE(1, e + 4);
    head.writeUInt16LE(32, e + 6);
    head.writeUInt32LE(bytes.length, e + 8);
    head.writeUInt32LE(offset, e + 12);
    offset += bytes.length;
  });
  return Buffer.concat([head, ...images.map((i) => i.bytes)]);
}

// Every icon the page and its manifest name: file name -> PNG or ICO bytes.
export function icons() {
  const out = {};
  for (const size of [192, 512]) out[`icon-${size}.png`] = png(size, drawIcon(size, { round: 0.18 }));
  out['icon-maskable-512.png'] = png(512, drawIcon(512, { inset: 0.1 }));
  out['apple-touch-icon.png'] = png(180, drawIcon(180));
  out['favicon.ico'] = ico([16, 32, 48].map((size) => ({ size, bytes: png(size, drawIcon(size, { round: 0.18 })) })));
  return out;
}
