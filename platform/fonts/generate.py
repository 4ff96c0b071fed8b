#!/usr/bin/env python3
"""Builds the code page 437 bitmap fonts of the window and graphics screens.

Reads PCF bitmap fonts from Debian's packages (see PROVENANCE.md) and writes
one C++ table per cell size: 256 glyphs, one byte a pixel row, the leftmost
pixel in the high bit. Bytes reach glyphs through Unicode: the code point of
each CP437 byte comes from platform/cp437_table.inc, the glyph is the font's
glyph for that code point, never the glyph at the byte's position.

    python3 platform/fonts/generate.py            # rewrite the tables
    python3 platform/fonts/generate.py --check    # fail if they are stale
    python3 platform/fonts/generate.py --show 8x16 0xC9   # print one glyph

Only the standard library is used.
"""

import argparse
import gzip
import hashlib
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FONT_DIR = "/usr/share/fonts/X11/misc"

# (cell width, cell height, source file, name of the table, what it is). The
# tables converted from Terminus Font may not carry its Reserved Font Name.
FONTS = [
    (8, 16, "ter-u16n_unicode.pcf.gz", "kFont8x16",
     "NAVO PC Sans 8 x 16, converted from Terminus Font (SIL OFL 1.1, see OFL-1.1.txt)"),
    (8, 14, "ter-u14n_unicode.pcf.gz", "kFont8x14",
     "NAVO PC Sans 8 x 14, converted from Terminus Font (SIL OFL 1.1, see OFL-1.1.txt)"),
    (8, 8, "5x8.pcf.gz", "kFont8x8",
     "NAVO PC Small 8 x 8, converted from misc-fixed 5x8 (public domain)"),
]

# ---------------------------------------------------------------- PCF reader

PCF_PROPERTIES = 1 << 0
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8
PCF_ACCELERATORS = 1 << 1
PCF_COMPRESSED_METRICS = 0x100


class PcfFont:
    """The glyphs of a PCF font as {code point: (rows, left, ascent)}.

    rows is a list of strings of '#' and '.', one per pixel row of the
    glyph's ink box; left is its left bearing, ascent its rows above the
    baseline. font_ascent and font_descent give the cell.
    """

    def __init__(self, data):
        if data[:4] != b"\x01fcp":
            raise ValueError("not a PCF font")
        (count,) = struct.unpack_from("<i", data, 4)
        self.tables = {}
        for i in range(count):
            t, fmt, size, off = struct.unpack_from("<iiii", data, 8 + 16 * i)
            self.tables[t] = (fmt, size, off)
        self.data = data
        self._read_accelerators()
        metrics = self._read_metrics()
        bitmaps = self._read_bitmaps(metrics)
        self.glyphs = {}
        for code, index in self._read_encodings():
            lsb, rsb, advance, asc, desc = metrics[index]
            self.glyphs[code] = (bitmaps[index], lsb, asc, advance)

    def _table(self, kind):
        fmt, _, off = self.tables[kind]
        (fmt2,) = struct.unpack_from("<i", self.data, off)
        order = ">" if fmt2 & 4 else "<"
        return fmt2, order, off + 4

    def _read_accelerators(self):
        kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        fmt, order, p = self._table(kind)
        self.font_ascent, self.font_descent = struct.unpack_from(order + "ii", self.data, p + 8)

    def _read_metrics(self):
        fmt, order, p = self._table(PCF_METRICS)
        out = []
        if fmt & PCF_COMPRESSED_METRICS:
            (n,) = struct.unpack_from(order + "h", self.data, p)
            p += 2
            for i in range(n):
                v = [b - 0x80 for b in self.data[p + 5 * i : p + 5 * i + 5]]
                out.append(tuple(v))
        else:
            (n,) = struct.unpack_from(order + "i", self.data, p)
            p += 4
            for i in range(n):
                v = struct.unpack_from(order + "hhhhhH", self.data, p + 12 * i)
                out.append(tuple(v[:5]))
        return out

    def _read_bitmaps(self, metrics):
        fmt, order, p = self._table(PCF_BITMAPS)
        (n,) = struct.unpack_from(order + "i", self.data, p)
        offsets = struct.unpack_from(order + "%di" % n, self.data, p + 4)
        base = p + 4 + 4 * n + 16
        pad = 1 << (fmt & 3)
        msb_bits = bool(fmt & 8)
        unit = 1 << ((fmt >> 4) & 3)
        out = []
        for i in range(n):
            lsb, rsb, _, asc, desc = metrics[i]
            width, height = rsb - lsb, asc + desc
            stride = ((width + 7) // 8 + pad - 1) // pad * pad
            rows = []
            for r in range(height):
                raw = bytearray(self.data[base + offsets[i] + r * stride :][:stride])
                if (order == "<") != (unit == 1) and unit > 1:
                    # Byte order inside scan units differs from bit order: undo it.
                    for u in range(0, stride, unit):
                        raw[u : u + unit] = raw[u : u + unit][::-1]
                bits = ""
                for x in range(width):
                    byte = raw[x // 8]
                    bit = (byte >> (7 - x % 8)) & 1 if msb_bits else (byte >> (x % 8)) & 1
                    bits += "#" if bit else "."
                rows.append(bits)
            out.append(rows)
        return out

    def _read_encodings(self):
        fmt, order, p = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, _ = struct.unpack_from(order + "hhhhh", self.data, p)
        p += 10
        span = max2 - min2 + 1
        n = span * (max1 - min1 + 1)
        idx = struct.unpack_from(order + "%dH" % n, self.data, p)
        for i, g in enumerate(idx):
            if g != 0xFFFF:
                yield (min1 + i // span) * 256 + min2 + i % span, g


# ---------------------------------------------------------- cell conversion


def cp437_code_points():
    """The 256 code points of platform/cp437_table.inc, the toolkit's own map."""
    text = open(os.path.join(ROOT, "platform", "cp437_table.inc")).read()
    text = re.sub(r"//[^\n]*", "", text)
    points = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", text)]
    if len(points) != 256:
        raise ValueError("cp437_table.inc: %d entries, 256 expected" % len(points))
    return points


def is_box(cp):
    """Box drawing and block elements: their strokes reach the cell's edges."""
    return 0x2500 <= cp <= 0x259F


def place(font, cp, width, height, x_offset):
    """The glyph of cp in a width x height cell, as a list of row strings."""
    cell = [["."] * width for _ in range(height)]
    if cp in (0, 0x20, 0xA0):
        return ["".join(r) for r in cell]
    if cp not in font.glyphs:
        raise KeyError("U+%04X missing" % cp)
    rows, left, asc, _ = font.glyphs[cp]
    top = font.font_ascent - asc
    for r, bits in enumerate(rows):
        for c, b in enumerate(bits):
            y, x = top + r, x_offset + left + c
            if b == "#" and 0 <= y < height and 0 <= x < width:
                cell[y][x] = "#"
    return ["".join(r) for r in cell]


def widen_box(rows, src_width, x_offset, width):
    """Carries a narrow box glyph's edge strokes out to the edges of a wider cell."""
    out = []
    for row in rows:
        row = list(row)
        if row[x_offset] == "#":
            for x in range(0, x_offset):
                row[x] = "#"
        last = x_offset + src_width - 1
        if row[last] == "#":
            for x in range(last + 1, width):
                row[x] = "#"
        out.append("".join(row))
    return out


def shade(cp, width, height):
    """The three shades as even dot patterns over the whole cell: 1/4, 1/2, 3/4."""
    out = []
    for y in range(height):
        row = ""
        for x in range(width):
            light = x % 4 == (0 if y % 2 == 0 else 2)
            on = {0x2591: light, 0x2592: (x + y) % 2 == 0, 0x2593: not light}[cp]
            row += "#" if on else "."
        out.append(row)
    return out


def convert(width, height, source):
    path = os.path.join(FONT_DIR, source)
    font = PcfFont(gzip.open(path).read())
    points = cp437_code_points()
    src_width = font.glyphs[ord("M")][3]  # the advance: a fixed-width font
    narrow = src_width < width
    x_offset = 1 if narrow else 0
    glyphs = []
    for b, cp in enumerate(points):
        rows = place(font, cp, width, height, x_offset)
        if narrow and is_box(cp):
            if cp in (0x2591, 0x2592, 0x2593):
                rows = shade(cp, width, height)
            else:
                rows = widen_box(rows, src_width, x_offset, width)
        glyphs.append(rows)
    return glyphs, path


def sha256(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()


def render_table(name, width, height, source, path, glyphs, what):
    points = cp437_code_points()
    lines = [
        "// %s." % what,
        "// Generated by platform/fonts/generate.py from %s; do not edit." % source,
        "// Code page 437 order, one byte a row, leftmost pixel in the high bit; see PROVENANCE.md.",
        "// sha256 of the source: %s" % sha256(path),
        "// clang-format off",
        "constexpr uint8_t %s[256][%d] = {" % (name, height),
    ]
    for b, rows in enumerate(glyphs):
        vals = ", ".join("0x%02X" % int(r.replace("#", "1").replace(".", "0"), 2) for r in rows)
        lines.append("    {%s},  // %02X U+%04X" % (vals, b, points[b]))
    lines.append("};")
    lines.append("// clang-format on")
    return "\n".join(lines) + "\n"


def output_path(width, height):
    return os.path.join(HERE, "font%dx%d.inc" % (width, height))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--show", nargs=2, metavar=("SIZE", "BYTE"))
    args = ap.parse_args()
    missing = [f[2] for f in FONTS if not os.path.exists(os.path.join(FONT_DIR, f[2]))]
    if missing:
        print("source fonts not installed (xfonts-terminus, xfonts-base): %s" % ", ".join(missing))
        return 77  # a test runner's "skipped"
    stale = False
    for width, height, source, name, what in FONTS:
        size = "%dx%d" % (width, height)
        if args.show and args.show[0] != size:
            continue
        glyphs, path = convert(width, height, source)
        if args.show:
            for row in glyphs[int(args.show[1], 0)]:
                print(row)
            return 0
        text = render_table(name, width, height, source, path, glyphs, what)
        out = output_path(width, height)
        if args.check:
            if not os.path.exists(out) or open(out).read() != text:
                print("stale: %s" % out)
                stale = True
        else:
            open(out, "w").write(text)
            print("wrote %s" % out)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
