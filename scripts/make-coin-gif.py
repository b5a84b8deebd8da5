#!/usr/bin/env python3
# The spinning coin of the red-packet popup: a gold coin with a square hole turning about its
# upright axis, drawn here (no image library needed) and written as a looping GIF89a, plus a still
# PNG of the coin face for the falling coins.
#   python3 scripts/make-coin-gif.py [out-dir]   (default resources/images/redpackets)
import math, os, struct, sys, zlib

SIZE = 120          # pixels a side (the popup shows it at 100 points)
FRAMES = 16
DELAY = 6           # hundredths of a second a frame
CARD = (214, 84, 69)  # the packet's red, for the soft edge
SS = 3              # samples a pixel side

RIM = (196, 134, 28)
FACE = (246, 196, 64)
LIGHT = (255, 236, 160)
EDGE = (160, 100, 18)
HOLE_RING = (214, 158, 40)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def coin_sample(x, y, squeeze):
    """Colour of the coin at (x, y) in [-1, 1]^2 turned so its width is `squeeze` (0..1); None when off it."""
    thickness = 0.10
    w = max(squeeze, 0.0)
    if w > 0.02 and (x / w) ** 2 + y * y <= 1.0:
        u, r = x / w, math.hypot(x / w, y)
        if r > 0.86:
            c = RIM
        elif r > 0.80:
            c = mix(RIM, EDGE, 0.4)
        else:
            c = FACE
            # The square hole and the raised ring around it.
            if max(abs(u), abs(y)) < 0.20:
                return CARD
            if max(abs(u), abs(y)) < 0.28:
                c = HOLE_RING
            # Four raised marks between the ring and the hole.
            for ang in (0.0, 0.5 * math.pi, math.pi, 1.5 * math.pi):
                mx, my = 0.53 * math.cos(ang), 0.53 * math.sin(ang)
                if (u - mx) ** 2 + (y - my) ** 2 < 0.11 ** 2:
                    c = mix(HOLE_RING, EDGE, 0.25)
        # Light from the upper left, stronger as the face turns to it.
        shine = max(0.0, 0.55 - math.hypot(u + 0.35, y + 0.4)) * 1.6 * (0.4 + 0.6 * w)
        return mix(c, LIGHT, min(1.0, shine))
    # Seen edge-on: the milled side as a band.
    band = thickness * (1.0 - w)
    if abs(x) <= w + band and abs(x) >= w - 0.001 and abs(y) <= math.sqrt(max(0.0, 1.0 - min(1.0, (x / max(w + band, 1e-3)) ** 2))):
        stripe = 0.15 if int((y + 1) * 14) % 2 else 0.0
        return mix(EDGE, RIM, stripe)
    return None


def render(frame):
    angle = 2 * math.pi * frame / FRAMES
    squeeze = abs(math.cos(angle))
    pixels = []
    for py in range(SIZE):
        for px in range(SIZE):
            acc, hits = [0.0, 0.0, 0.0], 0
            for sy in range(SS):
                for sx in range(SS):
                    x = ((px + (sx + 0.5) / SS) / SIZE) * 2 - 1
                    y = ((py + (sy + 0.5) / SS) / SIZE) * 2 - 1
                    c = coin_sample(x * 1.06, y * 1.06, squeeze)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits * 2 < SS * SS:
                pixels.append(None)
            else:
                # Edge pixels soften toward the card.
                cover = hits / (SS * SS)
                col = tuple(acc[i] / hits for i in range(3))
                pixels.append(tuple(int(round(v)) for v in mix(CARD, col, cover)))
    return pixels


def quantise(frames):
    for bits in (5, 4, 3):
        shift = 8 - bits
        colours = {}
        for f in frames:
            for p in f:
                if p is not None:
                    colours.setdefault(tuple(v >> shift for v in p), None)
        if len(colours) <= 255:
            palette = [CARD] + [tuple((v << shift) | ((1 << shift) >> 1) for v in key) for key in colours]
            index = {key: i + 1 for i, key in enumerate(colours)}
            out = [[0 if p is None else index[tuple(v >> shift for v in p)] for p in f] for f in frames]
            return palette, out
    raise SystemExit('too many colours')


def lzw(indices, min_size):
    clear, eoi = 1 << min_size, (1 << min_size) + 1
    out, bitbuf, nbits = bytearray(), 0, 0
    size = min_size + 1
    next_code = eoi + 1
    table = {}

    def emit(code):
        nonlocal bitbuf, nbits, size
        bitbuf |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bitbuf & 0xFF)
            bitbuf >>= 8
            nbits -= 8
        # The reader widens its codes once the table reaches the next power of two.
        if next_code >= (1 << size) and size < 12:
            size += 1

    emit(clear)
    prefix = None
    for k in indices:
        if prefix is None:
            prefix = k
            continue
        key = (prefix, k)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix)
        if next_code >= 4095:
            emit(clear)
            table.clear()
            next_code = eoi + 1
            size = min_size + 1
        else:
            table[key] = next_code
            next_code += 1
        prefix = k
    if prefix is not None:
        emit(prefix)
    emit(eoi)
    if nbits:
        out.append(bitbuf & 0xFF)
    return bytes(out)


def blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def write_gif(path, palette, frames):
    depth = max(1, math.ceil(math.log2(len(palette))))
    table = palette + [(0, 0, 0)] * ((1 << depth) - len(palette))
    gif = bytearray(b'GIF89a')
    gif += struct.pack('<HHBBB', SIZE, SIZE, 0x80 | ((depth - 1) << 4) | (depth - 1), 0, 0)
    for c in table:
        gif += bytes(c)
    gif += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'  # loop for ever
    min_size = max(2, depth)
    for f in frames:
        gif += struct.pack('<BBBBHBB', 0x21, 0xF9, 4, (2 << 2) | 1, DELAY, 0, 0)  # restore to background, index 0 clear
        gif += struct.pack('<BHHHHB', 0x2C, 0, 0, SIZE, SIZE, 0)
        gif.append(min_size)
        gif += blocks(lzw(f, min_size))
    gif.append(0x3B)
    with open(path, 'wb') as out:
        out.write(gif)


def write_png(path, pixels, side):
    raw = bytearray()
    for y in range(side):
        raw.append(0)
        for x in range(side):
            p = pixels[y * side + x]
            raw += bytes((0, 0, 0, 0)) if p is None else bytes(p) + b'\xFF'

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as out:
        out.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'resources', 'images', 'redpackets')
    os.makedirs(folder, exist_ok=True)
    frames = [render(i) for i in range(FRAMES)]
    palette, indexed = quantise(frames)
    write_gif(os.path.join(folder, 'openRedPacketBtnCoin.gif'), palette, indexed)
    # The falling coins: the face seen straight on, with a clear background.
    write_png(os.path.join(folder, 'redPacket_coin@2x.png'), [None if p == CARD else p for p in frames[0]], SIZE)


if __name__ == '__main__':
    main()
