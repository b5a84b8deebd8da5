'use strict';

const zlib = require('node:zlib');

// Small generated PNG avatars for the demo data: a coloured square with a light head-and-shoulders
// figure (users) or four coloured tiles (groups).

const SIZE = 96;
const PALETTE = [
  [0x2f, 0x80, 0xed], [0xeb, 0x57, 0x57], [0x27, 0xae, 0x60], [0xf2, 0x99, 0x4a],
  [0x9b, 0x51, 0xe0], [0x56, 0xcc, 0xf2], [0xbb, 0x6b, 0xd9], [0x21, 0x96, 0x53],
];

const crcTable = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

function encodePng(width, height, pixel) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  let o = 0;
  for (let y = 0; y < height; y++) {
    raw[o++] = 0;
    for (let x = 0; x < width; x++) {
      const [r, g, b] = pixel(x, y);
      raw[o++] = r; raw[o++] = g; raw[o++] = b;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; header[9] = 2; header[10] = 0; header[11] = 0; header[12] = 0;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]);
}

function userAvatar(index) {
  const bg = PALETTE[index % PALETTE.length];
  const fg = bg.map((c) => Math.round(c + (255 - c) * 0.75));
  return encodePng(SIZE, SIZE, (x, y) => {
    const head = (x - 48) ** 2 + (y - 38) ** 2 <= 17 ** 2;
    const body = (x - 48) ** 2 / 30 ** 2 + (y - 96) ** 2 / 34 ** 2 <= 1;
    return head || body ? fg : bg;
  });
}

function groupAvatar(index) {
  return encodePng(SIZE, SIZE, (x, y) => {
    const tile = (y < SIZE / 2 ? 0 : 2) + (x < SIZE / 2 ? 0 : 1);
    const inGap = Math.abs(x - SIZE / 2) < 2 || Math.abs(y - SIZE / 2) < 2;
    return inGap ? [255, 255, 255] : PALETTE[(index + tile) % PALETTE.length];
  });
}

const cache = new Map();

// Bytes of "user-<n>.png" or "group-<n>.png"; null for any other name.
function avatarPng(name) {
  const m = /^(user|group)-(\d{1,3})\.png$/.exec(name);
  if (!m) return null;
  if (!cache.has(name)) cache.set(name, m[1] === 'user' ? userAvatar(Number(m[2])) : groupAvatar(Number(m[2])));
  return cache.get(name);
}

module.exports = { avatarPng, encodePng };
