#!/usr/bin/env python3
"""Draws the plug-in module's images and icons into this folder.

Standard library only. The generated files are committed: the build does not
run this script. Run it again after changing a motif:

    python3 plugin/resources/draw_images.py [--preview sheet.png]

--preview also writes one enlarged sheet of every picture, to look at.

Images (PNG, RGBA):
    png_4.png     48x48  large red sphere (large icon of the plug-in)
    png_111.png   32x32  red sphere (medium icon, status Available)
    png_112.png   32x32  dark red sphere (status Offline)
    png_113.png   32x32  small sign reading "N/A" (status Busy)
    png_114.png   32x32  small sign reading "brb" (statuses Away and Custom)
    png_115.png   32x32  eye (status Invisible)
    png_116.png   16x16  small red sphere (second medium icon)

Icon groups (.ico, 16x16 and 32x32 32-bit BMP entries each):
    icon_106.ico  red sphere: the account icon
    icon_107.ico  person: the General page of the preferences
    icon_138.ico  cog wheel: the Miscellaneous page
    icon_139.ico  padlock: the Privacy page
    icon_140.ico  circling arrows: the reconnection part of the Connection page
    icon_153.ico  globe: the server part of the Connection page

Every pixel is sampled SS x SS times and the samples averaged, which gives
the antialiased edges.
"""

import math
import os
import struct
import sys
import zlib

SS = 4  # samples per pixel along each axis

HERE = os.path.dirname(os.path.abspath(__file__))


# ---- colours and compositing ----------------------------------------------

def rgb(hexcode):
    return tuple(int(hexcode[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def render(size, layers):
    """Renders layers (bottom first) into size x size RGBA bytes.

    A layer is a function of a point in a unit square (0..1 on both axes,
    y downwards) that returns (r, g, b, a) with straight alpha, or None
    where it does not paint.
    """
    out = bytearray()
    n = SS * SS
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied sum over the samples
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / size
                    y = (py + (sy + 0.5) / SS) / size
                    r = g = b = a = 0.0
                    for layer in layers:
                        c = layer(x, y)
                        if c is None or c[3] <= 0.0:
                            continue
                        ca = c[3]
                        r = c[0] * ca + r * (1 - ca)
                        g = c[1] * ca + g * (1 - ca)
                        b = c[2] * ca + b * (1 - ca)
                        a = ca + a * (1 - ca)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            a = acc[3] / n
            if a <= 0.0:
                out += b"\0\0\0\0"
                continue
            out += bytes((round(clamp(acc[0] / n / a) * 255),
                          round(clamp(acc[1] / n / a) * 255),
                          round(clamp(acc[2] / n / a) * 255),
                          round(clamp(a) * 255)))
    return bytes(out)


# ---- shapes ---------------------------------------------------------------

LIGHT = (lambda v: tuple(c / math.sqrt(sum(x * x for x in v)) for c in v))((-0.5, -0.6, 0.75))
HALF = (lambda v: tuple(c / math.sqrt(sum(x * x for x in v)) for c in v))(
    (LIGHT[0], LIGHT[1], LIGHT[2] + 1.0))


def sphere(cx, cy, r, base, shine=1.0, ambient=0.28):
    """A lit sphere: diffuse shading, a dark rim and a specular highlight."""
    def paint(x, y):
        dx, dy = (x - cx) / r, (y - cy) / r
        d2 = dx * dx + dy * dy
        if d2 > 1.0:
            return None
        nz = math.sqrt(1.0 - d2)
        diffuse = max(0.0, dx * LIGHT[0] + dy * LIGHT[1] + nz * LIGHT[2])
        col = tuple(c * (ambient + (1 - ambient) * diffuse) for c in base)
        # a little light bounced back onto the lower right edge
        bounce = smoothstep(0.55, 1.0, (dx + dy) / 1.414) * 0.18
        col = mix(col, base, bounce)
        specular = max(0.0, dx * HALF[0] + dy * HALF[1] + nz * HALF[2]) ** 36 * shine
        col = mix(col, (1.0, 1.0, 1.0), specular)
        # soft glossy spot above the specular point
        gx, gy = dx + 0.38, dy + 0.45
        gloss = (1.0 - smoothstep(0.0, 0.32, math.sqrt(gx * gx * 0.8 + gy * gy * 1.6))) * 0.55 * shine
        col = mix(col, (1.0, 1.0, 1.0), gloss)
        rim = smoothstep(0.82, 1.0, math.sqrt(d2)) * 0.35
        col = mix(col, (0.0, 0.0, 0.0), rim)
        return col + (1.0,)
    return paint


def shadow(cx, cy, rx, ry, strength=0.35):
    """A soft elliptic shadow on the ground."""
    def paint(x, y):
        d = math.sqrt(((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2)
        if d >= 1.0:
            return None
        return (0.0, 0.0, 0.0, strength * (1.0 - smoothstep(0.2, 1.0, d)))
    return paint


def rounded_rect(x0, y0, x1, y1, radius, colour, alpha=1.0):
    def paint(x, y):
        qx = max(x0 + radius - x, 0.0, x - (x1 - radius))
        qy = max(y0 + radius - y, 0.0, y - (y1 - radius))
        if qx * qx + qy * qy > radius * radius:
            return None
        return colour + (alpha,)
    return paint


def vertical_gradient(shape_bounds, top, bottom, radius):
    """A rounded rectangle filled with a top-to-bottom gradient."""
    x0, y0, x1, y1 = shape_bounds

    def paint(x, y):
        qx = max(x0 + radius - x, 0.0, x - (x1 - radius))
        qy = max(y0 + radius - y, 0.0, y - (y1 - radius))
        if qx * qx + qy * qy > radius * radius:
            return None
        return mix(top, bottom, clamp((y - y0) / (y1 - y0))) + (1.0,)
    return paint


def circle(cx, cy, r, colour, alpha=1.0):
    def paint(x, y):
        if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
            return None
        return colour + (alpha,)
    return paint


def clipped(layer, inside):
    def paint(x, y):
        return layer(x, y) if inside(x, y) else None
    return paint


# ---- the tiny bitmap font --------------------------------------------------

# Five rows per glyph; "#" is ink. Lower-case letters sit on the same baseline
# as capitals and leave their top rows empty unless they have an ascender.
GLYPHS = {
    "N": ["#..#",
          "##.#",
          "#.##",
          "#..#",
          "#..#"],
    "A": [".##.",
          "#..#",
          "####",
          "#..#",
          "#..#"],
    "/": ["...#",
          "..#.",
          ".##.",
          ".#..",
          "#..."],
    "b": ["#...",
          "#...",
          "###.",
          "#..#",
          "###."],
    "r": ["....",
          "....",
          "#.##",
          "##..",
          "#..."],
}


def glyph_width(ch):
    return len(GLYPHS[ch][0])


def text_layer(text, left, top, cell, colour, gap=1):
    """Letters of GLYPHS drawn as squares of `cell` (unit-square units).

    `gap` is the space between letters in font pixels."""
    boxes = []
    x = left
    for ch in text:
        rows = GLYPHS[ch]
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == "#":
                    boxes.append((x + rx * cell, top + ry * cell,
                                  x + (rx + 1) * cell, top + (ry + 1) * cell))
        x += (glyph_width(ch) + gap) * cell

    def paint(px, py):
        for bx0, by0, bx1, by1 in boxes:
            if bx0 <= px < bx1 and by0 <= py < by1:
                return colour + (1.0,)
        return None
    return paint


def text_width(text, gap=1):
    return sum(glyph_width(c) for c in text) + gap * (len(text) - 1)


# ---- motifs ---------------------------------------------------------------

RED = rgb("e0201c")
DARK_RED = rgb("6e1010")


def red_sphere(size):
    m = 1.0 / size  # one pixel
    return [shadow(0.5, 1.0 - 2.2 * m, 0.36, 0.07, 0.30),
            sphere(0.5, 0.5 - 0.3 * m, 0.5 - 1.6 * m, RED)]


def dark_sphere(size):
    m = 1.0 / size
    return [shadow(0.5, 1.0 - 2.2 * m, 0.36, 0.07, 0.25),
            sphere(0.5, 0.5 - 0.3 * m, 0.5 - 1.6 * m, DARK_RED, shine=0.45, ambient=0.35)]


def sign(size, text, board_top, board_bottom, ink, frame):
    """A small sign on a post; the letters sit on the pixel grid."""
    m = 1.0 / size
    cell = 2 * m if size >= 32 else m
    width = text_width(text) * cell
    left = round((1.0 - width) / 2 * size) / size
    board_mid = (board_top + board_bottom) / 2
    top = round((board_mid - 2.5 * cell) * size) / size
    post = vertical_gradient((0.5 - 2 * m, board_bottom - 2 * m, 0.5 + 2 * m, 1.0 - m),
                             rgb("9a6b3c"), rgb("5c3b1c"), 0.6 * m)
    outer = rounded_rect(0.5 * m, board_top, 1.0 - 0.5 * m, board_bottom, 3 * m, rgb("3a3a3a"))
    inner = vertical_gradient((1.6 * m, board_top + 1.1 * m, 1.0 - 1.6 * m, board_bottom - 1.1 * m),
                              frame[0], frame[1], 2.2 * m)
    return [shadow(0.5, 1.0 - 1.5 * m, 0.22, 0.05, 0.3), post, outer, inner,
            text_layer(text, left, top, cell, ink)]


def busy_sign(size):
    return sign(size, "N/A", 5.0 / 32, 23.0 / 32, rgb("ffffff"), (rgb("ee4a3a"), rgb("b0150f")))


def brb_sign(size):
    return sign(size, "brb", 5.0 / 32, 23.0 / 32, rgb("2a2200"), (rgb("fff27a"), rgb("f0b818")))


def eye(size):
    """An almond eye with a blue iris, a pupil and a glint."""
    m = 1.0 / size
    half_w, half_h = 0.5 - 1.2 * m, 0.30
    # the almond is the intersection of two circles
    dist = (half_w * half_w - half_h * half_h) / (2 * half_h)
    radius = dist + half_h
    cy = 0.5

    def almond(grow):
        r = radius + grow
        def inside(x, y):
            return ((x - 0.5) ** 2 + (y - (cy + dist)) ** 2 <= r * r and
                    (x - 0.5) ** 2 + (y - (cy - dist)) ** 2 <= r * r)
        return inside

    outline = almond(0.0)
    white = almond(-1.4 * m)

    def lid(x, y):
        return rgb("2b2b40") + (1.0,) if outline(x, y) else None

    def ball(x, y):
        if not white(x, y):
            return None
        shade = smoothstep(0.05, 0.32, abs(y - cy) + 0.3 * abs(x - 0.5))
        return mix(rgb("ffffff"), rgb("b9c3d6"), shade) + (1.0,)

    iris_r = 0.21

    def iris(x, y):
        d = math.sqrt((x - 0.5) ** 2 + (y - cy) ** 2) / iris_r
        if d > 1.0:
            return None
        col = mix(rgb("4aa0f0"), rgb("144a9a"), smoothstep(0.3, 1.0, d))
        col = mix(col, rgb("0c2244"), smoothstep(0.88, 1.0, d))
        return col + (1.0,)

    return [lid, ball,
            clipped(iris, white),
            clipped(circle(0.5, cy, 0.095, rgb("050505")), white),
            clipped(circle(0.5 - 0.075, cy - 0.075, 0.045, rgb("ffffff"), 0.95), white)]


def person(size):
    """Head and shoulders, shaded like the spheres."""
    m = 1.0 / size
    head_cy, head_r = 0.29, 0.22
    head = sphere(0.5, head_cy, head_r, RED)
    body_cy, body_r = 1.03, 0.47

    def body(x, y):
        if y > 1.0 - m or (x - 0.5) ** 2 + (y - body_cy) ** 2 > body_r ** 2:
            return None
        # a thin gap keeps the head apart from the shoulders
        if (x - 0.5) ** 2 + (y - head_cy) ** 2 < (head_r + 1.3 * m) ** 2:
            return None
        dx = (x - 0.5) / body_r
        light = 0.45 + 0.55 * clamp(1.0 - (dx + 0.35) ** 2)
        col = tuple(c * light for c in rgb("2f5fa8"))
        edge = smoothstep(body_r - 2 * m, body_r, math.sqrt((x - 0.5) ** 2 + (y - body_cy) ** 2))
        return mix(col, (0.0, 0.0, 0.0), edge * 0.4) + (1.0,)

    return [body, head]


def cog(size):
    """A grey cog wheel with eight teeth and a hole."""
    m = 1.0 / size
    teeth, r_out, r_in, r_hole = 8, 0.47, 0.36, 0.13
    steel_hi, steel_lo = rgb("d8dde4"), rgb("5d6670")

    def wheel(x, y):
        dx, dy = x - 0.5, y - 0.5
        d = math.hypot(dx, dy)
        if d < r_hole or d > r_out:
            return None
        a = (math.atan2(dy, dx) / (2 * math.pi) * teeth) % 1.0
        tooth = 0.18 < a < 0.62
        if d > r_in and not tooth:
            return None
        col = mix(steel_hi, steel_lo, clamp(0.5 + (dx + dy) * 1.1))
        edge = (d > r_out - 1.2 * m) or (d < r_hole + 1.2 * m) or \
               (not tooth and d > r_in - 1.2 * m) or \
               (d > r_in - 1.2 * m and (abs(a - 0.18) < 0.05 or abs(a - 0.62) < 0.05))
        if edge:
            col = mix(col, rgb("2c3138"), 0.75)
        return col + (1.0,)

    return [wheel]


def padlock(size):
    """A golden padlock with a steel shackle and a keyhole."""
    m = 1.0 / size
    sx, sy, s_out, s_in = 0.5, 0.40, 0.25, 0.15

    def shackle(x, y):
        d = math.hypot(x - sx, y - sy)
        if y > 0.56:
            return None
        if y <= sy:
            if not (s_in <= d <= s_out):
                return None
        else:
            if not (s_in <= abs(x - sx) <= s_out):
                return None
        t = clamp((s_out - max(d if y <= sy else abs(x - sx), s_in)) / (s_out - s_in))
        return mix(rgb("5a626c"), rgb("e4e8ee"), math.sin(t * math.pi)) + (1.0,)

    body = vertical_gradient((0.12, 0.44, 0.88, 1.0 - m), rgb("ffd75a"), rgb("b47a0c"), 3 * m)
    rim = rounded_rect(0.12 - m, 0.44 - m, 0.88 + m, 1.0, 3.5 * m, rgb("5a3a05"))
    hole = circle(0.5, 0.66, 0.075, rgb("2a1a00"))
    slot = rounded_rect(0.5 - 0.035, 0.66, 0.5 + 0.035, 0.86, 0.02, rgb("2a1a00"))
    return [shackle, rim, body, hole, slot]


def arrows(size):
    """Two green arrows chasing each other round a circle."""
    m = 1.0 / size
    r_mid, thick = 0.30, max(0.12, 2.2 * m)
    head_len = 0.55  # radians covered by an arrow head

    def arc_arrow(start):
        # a band from `start` over 2.0 radians, then a head of head_len radians
        body_end = start + 2.0

        def paint(x, y):
            dx, dy = x - 0.5, y - 0.5
            d = math.hypot(dx, dy)
            a = math.atan2(dy, dx) % (2 * math.pi)
            rel = (a - start) % (2 * math.pi)
            if rel <= body_end - start:
                if abs(d - r_mid) > thick / 2:
                    return None
                w = (d - r_mid) / thick
            elif rel <= body_end - start + head_len:
                t = (rel - (body_end - start)) / head_len  # 0 at the base, 1 at the tip
                half = (thick * 1.05) * (1.0 - t)
                if abs(d - r_mid) > half:
                    return None
                w = (d - r_mid) / max(half * 2, 1e-6)
            else:
                return None
            col = mix(rgb("7fdc5a"), rgb("1f7a1a"), clamp(0.5 + w * 1.4))
            outer_edge = abs(d - r_mid) > (thick / 2 - 1.1 * m) and rel <= body_end - start
            if outer_edge:
                col = mix(col, rgb("10400c"), 0.6)
            return col + (1.0,)
        return paint

    return [arc_arrow(math.radians(200)), arc_arrow(math.radians(20))]


def globe(size):
    """A blue globe with meridians and parallels."""
    m = 1.0 / size
    r = 0.5 - 1.2 * m
    base = sphere(0.5, 0.5, r, rgb("2f7fd8"), shine=0.8)
    line_w = 0.9 * m

    def grid(x, y):
        dx, dy = (x - 0.5) / r, (y - 0.5) / r
        d2 = dx * dx + dy * dy
        if d2 > 1.0:
            return None
        nz = math.sqrt(1.0 - d2)
        lat = math.asin(clamp(-dy, -1.0, 1.0))
        lon = math.atan2(dx, nz)
        hit = False
        for p in (-math.pi / 3, -math.pi / 6, 0.0, math.pi / 6, math.pi / 3):
            if abs(lat - p) * r < line_w:
                hit = True
        for q in (-math.pi / 3, -math.pi / 6, 0.0, math.pi / 6, math.pi / 3):
            if abs(lon - q) * r * max(math.cos(lat), 0.05) < line_w:
                hit = True
        if not hit:
            return None
        return (0.85, 0.95, 1.0, 0.55 * nz + 0.2)

    return [base, grid]


# ---- file formats ----------------------------------------------------------

def png_bytes(size, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = size * 4
    raw = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(size))
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_bytes(images):
    """An .ico file of 32-bit BMP entries; images: list of (size, rgba)."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for size, rgba in images:
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        pixels = bytearray()
        mask = bytearray()
        mask_stride = ((size + 31) // 32) * 4
        for y in reversed(range(size)):  # bottom-up rows
            row_mask = bytearray(mask_stride)
            for x in range(size):
                r, g, b, a = rgba[(y * size + x) * 4:(y * size + x) * 4 + 4]
                pixels += bytes((b, g, r, a))
                if a < 128:
                    row_mask[x // 8] |= 0x80 >> (x % 8)
            mask += row_mask
        blob = header + bytes(pixels) + bytes(mask)
        entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                   len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs)


# ---- what gets written -----------------------------------------------------

PNGS = [
    (4, 48, red_sphere),
    (111, 32, red_sphere),
    (112, 32, dark_sphere),
    (113, 32, busy_sign),
    (114, 32, brb_sign),
    (115, 32, eye),
    (116, 16, red_sphere),
]

ICONS = [
    (106, red_sphere),
    (107, person),
    (138, cog),
    (139, padlock),
    (140, arrows),
    (153, globe),
]


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def preview(path, pictures, zoom=4):
    """One PNG showing every picture enlarged on light and dark ground."""
    cell = 48 * zoom + 8
    width, height = cell * len(pictures), cell * 2
    canvas = bytearray(width * height * 4)
    for row, ground in enumerate(((0.94, 0.94, 0.94), (0.18, 0.2, 0.24))):
        for col, (size, rgba) in enumerate(pictures):
            for y in range(cell):
                for x in range(cell):
                    sx, sy = (x - 4) // zoom, (y - 4) // zoom
                    out = list(ground)
                    if 0 <= sx < size and 0 <= sy < size and x >= 4 and y >= 4:
                        r, g, b, a = rgba[(sy * size + sx) * 4:(sy * size + sx) * 4 + 4]
                        out = [c / 255.0 * (a / 255.0) + o * (1 - a / 255.0)
                               for c, o in zip((r, g, b), ground)]
                    i = ((row * cell + y) * width + col * cell + x) * 4
                    canvas[i:i + 4] = bytes([round(c * 255) for c in out] + [255])
    # png_bytes wants a square; write the sheet with its own header instead
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(canvas[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(argv):
    pictures = []
    for rid, size, motif in PNGS:
        rgba = render(size, motif(size))
        pictures.append((size, rgba))
        write("png_%d.png" % rid, png_bytes(size, rgba))
    for rid, motif in ICONS:
        images = [(s, render(s, motif(s))) for s in (16, 32)]
        pictures.extend(images)
        write("icon_%d.ico" % rid, ico_bytes(images))
    if len(argv) == 3 and argv[1] == "--preview":
        preview(argv[2], pictures)


if __name__ == "__main__":
    main(sys.argv)
