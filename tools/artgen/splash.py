"""The splash picture: Pelmo waving under the app's name, drawn with antialiased shapes into an RGB raster."""

import math


def rgb(color):
    return tuple(int(color[i:i + 2], 16) for i in (1, 3, 5))


class Canvas:
    def __init__(self, width, height, color):
        self.w, self.h = width, height
        r, g, b = rgb(color)
        self.px = bytearray(bytes((r, g, b)) * (width * height))

    def fill(self, box, distance, color, alpha=1.0):
        """Blends `color` where the signed distance (negative inside) is below 0, antialiased over one pixel."""
        r, g, b = rgb(color)
        x0, y0, x1, y1 = (int(math.floor(box[0])) - 1, int(math.floor(box[1])) - 1, int(math.ceil(box[2])) + 1,
                          int(math.ceil(box[3])) + 1)
        px = self.px
        for y in range(max(0, y0), min(self.h, y1)):
            row = y * self.w
            for x in range(max(0, x0), min(self.w, x1)):
                d = distance(x + 0.5, y + 0.5)
                if d >= 0.5:
                    continue
                a = alpha * (1.0 if d <= -0.5 else 0.5 - d)
                i = (row + x) * 3
                px[i] = int(px[i] + (r - px[i]) * a + 0.5)
                px[i + 1] = int(px[i + 1] + (g - px[i + 1]) * a + 0.5)
                px[i + 2] = int(px[i + 2] + (b - px[i + 2]) * a + 0.5)

    def ellipse(self, cx, cy, rx, ry, color, alpha=1.0):
        k = min(rx, ry)
        self.fill((cx - rx, cy - ry, cx + rx, cy + ry),
                  lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * k, color, alpha)

    def ring(self, cx, cy, r, width, color, alpha=1.0):
        self.fill((cx - r - width, cy - r - width, cx + r + width, cy + r + width),
                  lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2, color, alpha)

    def rect(self, x0, y0, w, h, radius, color, alpha=1.0):
        cx, cy, hx, hy = x0 + w / 2, y0 + h / 2, w / 2 - radius, h / 2 - radius

        def d(x, y):
            qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        self.fill((x0, y0, x0 + w, y0 + h), d, color, alpha)

    def line(self, ax, ay, bx, by, width, color, alpha=1.0):
        r = width / 2
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-9

        def d(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
        self.fill((min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r), d, color, alpha)

    def arc(self, cx, cy, r, a0, a1, width, color, steps=24):
        pts = [(cx + r * math.cos(a0 + (a1 - a0) * i / steps), cy + r * math.sin(a0 + (a1 - a0) * i / steps))
               for i in range(steps + 1)]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            self.line(ax, ay, bx, by, width, color)


# Letters as strokes in a 0..1 (width) by 0..1.4 (height) box.
LETTERS = {
    "P": [("l", 0, 0, 0, 1.4), ("l", 0, 0, 0.45, 0), ("a", 0.45, 0.35, 0.35, -math.pi / 2, math.pi / 2),
          ("l", 0, 0.7, 0.45, 0.7)],
    "E": [("l", 0, 0, 0, 1.4), ("l", 0, 0, 0.75, 0), ("l", 0, 0.7, 0.6, 0.7), ("l", 0, 1.4, 0.75, 1.4)],
    "L": [("l", 0, 0, 0, 1.4), ("l", 0, 1.4, 0.75, 1.4)],
    "M": [("l", 0, 1.4, 0, 0), ("l", 0, 0, 0.45, 0.8), ("l", 0.45, 0.8, 0.9, 0), ("l", 0.9, 0, 0.9, 1.4)],
    "O": [("o", 0.45, 0.7, 0.45, 0.7)],
}


def word(c, text, x, y, size, width, color):
    for ch in text:
        strokes = LETTERS[ch]
        for s in strokes:
            if s[0] == "l":
                c.line(x + s[1] * size, y + s[2] * size, x + s[3] * size, y + s[4] * size, width, color)
            elif s[0] == "a":
                c.arc(x + s[1] * size, y + s[2] * size, s[3] * size, s[4], s[5], width, color)
            else:
                cx, cy, rx, ry = x + s[1] * size, y + s[2] * size, s[3] * size, s[4] * size
                c.fill((cx - rx - width, cy - ry - width, cx + rx + width, cy + ry + width),
                       lambda px, py, cx=cx, cy=cy, rx=rx, ry=ry: abs(math.hypot((px - cx) / rx, (py - cy) / ry) - 1)
                       * min(rx, ry) - width / 2, color)
        x += (max(max(s[1], s[3] if s[0] == "l" else s[1] + s[3]) for s in strokes) + 0.35) * size


def pelmo(c, cx, cy, r):
    k = r / 100.0
    dark, body, belly = "#3c8dbf", "#6cc4ee", "#d8f3ff"
    c.ellipse(cx, cy + 110 * k, 120 * k, 22 * k, "#000000", 0.25)
    c.ellipse(cx - 45 * k, cy + 92 * k, 30 * k, 16 * k, dark)
    c.ellipse(cx + 45 * k, cy + 92 * k, 30 * k, 16 * k, dark)
    c.arc(cx + 60 * k, cy - 92 * k, 60 * k, math.pi, math.pi * 1.35, 6 * k, dark)
    c.ellipse(cx + 22 * k, cy - 148 * k, 15 * k, 15 * k, "#d9a400")
    c.ellipse(cx + 22 * k, cy - 148 * k, 12 * k, 12 * k, "#ffd23f")
    for ax, ay, rx, ry in ((-100, 20, 22, 30), (100, -40, 22, 34)):
        c.ellipse(cx + ax * k, cy + ay * k, (rx + 4) * k, (ry + 4) * k, dark)
        c.ellipse(cx + ax * k, cy + ay * k, rx * k, ry * k, body)
    c.ellipse(cx, cy, r + 5 * k, r * 0.95 + 5 * k, dark)
    c.ellipse(cx, cy, r, r * 0.95, body)
    c.ellipse(cx, cy + 35 * k, 60 * k, 48 * k, belly, 0.8)
    for side in (-1, 1):
        ex = cx + side * 35 * k
        c.ellipse(ex, cy - 25 * k, 27 * k, 31 * k, dark)
        c.ellipse(ex, cy - 25 * k, 24 * k, 28 * k, "#ffffff")
        c.ellipse(ex + 5 * k, cy - 20 * k, 11 * k, 13 * k, "#3a2e4f")
        c.ellipse(ex + 9 * k, cy - 26 * k, 4 * k, 4 * k, "#ffffff")
        c.ellipse(cx + side * 62 * k, cy + 12 * k, 14 * k, 9 * k, "#ff9fb2", 0.8)
    c.arc(cx, cy + 6 * k, 28 * k, math.pi * 0.2, math.pi * 0.8, 5 * k, "#3a2e4f")


def render(width=1136, height=720):
    c = Canvas(width, height, "#2b3a67")
    c.rect(0, int(height * 0.55), width, height - int(height * 0.55), 0, "#3e5496")
    c.ellipse(width / 2, height + 80, width * 0.62, 200, "#5a6fb8")
    for i in range(40):
        x = (i * 283 + 71) % width
        y = (i * 157 + 23) % int(height * 0.6)
        c.ellipse(x, y, 2.5 + (i % 3), 2.5 + (i % 3), "#ffffff", 0.6)
    pelmo(c, width * 0.5, height * 0.6, 150)
    size, stroke = 70, 22
    total = 0.0
    for ch in "PELMO":
        strokes = LETTERS[ch]
        total += (max(max(s[1], s[3] if s[0] == "l" else s[1] + s[3]) for s in strokes) + 0.35) * size
    x = (width - total + 0.35 * size) / 2
    word(c, "PELMO", x + 5, 70 + 6, size, stroke, "#c85a12")
    word(c, "PELMO", x, 70, size, stroke, "#ffb07a")
    return c
