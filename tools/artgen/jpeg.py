"""A small baseline JPEG encoder (YCbCr 4:2:0, the standard tables), so that the splash needs no library."""

import math
import struct

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,
          7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
          39, 46, 53, 60, 61, 54, 47, 55, 62, 63]

LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17,
          22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78,
          87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47,
            66, 99, 99, 99, 99, 99, 99] + [99] * 32

DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435"
    "363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798"
    "999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4"
    "f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728292a"
    "35363738393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a9293949596"
    "9798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4"
    "f5f6f7f8f9fa"))


def scaled(table, quality):
    s = 5000 / quality if quality < 50 else 200 - 2 * quality
    return [max(1, min(255, (q * s + 50) // 100)) for q in table]


def codes(table):
    counts, symbols = table
    table = {}
    code = 0
    k = 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            table[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return table


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) * (math.sqrt(0.5) if u == 0 else 1) / 2 for x in range(8)]
       for u in range(8)]


def fdct(block):
    """The 8 x 8 forward DCT, row pass then column pass."""
    rows = [[sum(COS[u][x] * block[y * 8 + x] for x in range(8)) for u in range(8)] for y in range(8)]
    return [sum(COS[v][y] * rows[y][u] for y in range(8)) for v in range(8) for u in range(8)]


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, code, length):
        self.acc = (self.acc << length) | code
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)


def magnitude(v):
    bits = abs(v).bit_length()
    return bits, (v if v >= 0 else v + (1 << bits) - 1)


def encode_block(w, block, q, dc_prev, dc_codes, ac_codes):
    if min(block) == max(block):
        coeffs = [0] * 64
        coeffs[0] = int(round(block[0] * 8 / q[0]))
    else:
        d = fdct(block)
        coeffs = [int(round(d[ZIGZAG[i]] / q[i])) for i in range(64)]
    diff = coeffs[0] - dc_prev
    bits, value = magnitude(diff)
    w.put(*dc_codes[bits])
    if bits:
        w.put(value, bits)
    run = 0
    for i in range(1, 64):
        c = coeffs[i]
        if c == 0:
            run += 1
            continue
        while run > 15:
            w.put(*ac_codes[0xF0])
            run -= 16
        bits, value = magnitude(c)
        w.put(*ac_codes[(run << 4) | bits])
        w.put(value, bits)
        run = 0
    if run:
        w.put(*ac_codes[0x00])
    return coeffs[0]


def encode(width, height, rgb, quality=90):
    """JPEG bytes of an RGB picture given as a bytes-like of width * height * 3 values."""
    ql = [scaled(LUMA_Q, quality)[z] for z in ZIGZAG]
    qc = [scaled(CHROMA_Q, quality)[z] for z in ZIGZAG]
    ys = [0.0] * (width * height)
    cbs = [0.0] * (width * height)
    crs = [0.0] * (width * height)
    for i in range(width * height):
        r, g, b = rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]
        ys[i] = 0.299 * r + 0.587 * g + 0.114 * b - 128
        cbs[i] = -0.168736 * r - 0.331264 * g + 0.5 * b
        crs[i] = 0.5 * r - 0.418688 * g - 0.081312 * b

    def block(plane, bx, by, step):
        out = []
        for y in range(8):
            for x in range(8):
                if step == 1:
                    px = min(bx + x, width - 1)
                    py = min(by + y, height - 1)
                    out.append(plane[py * width + px])
                else:
                    total = 0.0
                    for dy in (0, 1):
                        for dx in (0, 1):
                            px = min(bx + 2 * x + dx, width - 1)
                            py = min(by + 2 * y + dy, height - 1)
                            total += plane[py * width + px]
                    out.append(total / 4)
        return [round(v, 3) for v in out]

    dcl, acl, dcc, acc = codes(DC_LUMA), codes(AC_LUMA), codes(DC_CHROMA), codes(AC_CHROMA)
    w = BitWriter()
    prev = [0, 0, 0]
    for my in range(0, height, 16):
        for mx in range(0, width, 16):
            for by, bx in ((0, 0), (0, 8), (8, 0), (8, 8)):
                prev[0] = encode_block(w, block(ys, mx + bx, my + by, 1), ql, prev[0], dcl, acl)
            prev[1] = encode_block(w, block(cbs, mx, my, 2), qc, prev[1], dcc, acc)
            prev[2] = encode_block(w, block(crs, mx, my, 2), qc, prev[2], dcc, acc)
    w.flush()

    def segment(marker, payload):
        return struct.pack(">HH", marker, len(payload) + 2) + payload

    def huffman(cls, ident, table):
        return bytes([cls << 4 | ident]) + bytes(table[0]) + bytes(table[1])

    head = b"\xff\xd8"
    head += segment(0xFFE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    head += segment(0xFFDB, b"\x00" + bytes(ql[i] for i in range(64)) + b"\x01" + bytes(qc[i] for i in range(64)))
    head += segment(0xFFC0, struct.pack(">BHHB", 8, height, width, 3) + b"\x01\x22\x00\x02\x11\x01\x03\x11\x01")
    head += segment(0xFFC4, huffman(0, 0, DC_LUMA) + huffman(1, 0, AC_LUMA) + huffman(0, 1, DC_CHROMA)
                    + huffman(1, 1, AC_CHROMA))
    head += segment(0xFFDA, b"\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00")
    return head + bytes(w.out) + b"\xff\xd9"
