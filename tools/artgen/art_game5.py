"""Mission 5, spot the difference: the background, seven card pictures (pictures A and B, difference areas, tap
shapes, circles, tap zone), the circles, the error mark and the gauges of 3 to 7 tokens."""

import math

from art import FULL_H, FULL_W, P, k, pelmo_shape, star_path
from movie import Movie, Shape

NB_CARDS = 7
GOALS = range(3, 8)
# The card picture, centred on its origin, and its drawing area.
CARD_W, CARD_H = 376, 470
PIC_W, PIC_H = 346, 440
PX, PY = -PIC_W / 2, -PIC_H / 2
TOKEN_GAP = 58
ERROR_FRAMES = 14
# The circles by name suffix and the radius they are drawn at (scaled to each area). Every card movie holds its
# own, so that each movie stands alone; game5.movie holds the catalogue's.
CIRCLES = (("Small", 28), ("", 40), ("Big", 56))


# Objects of the pictures: each draws itself centred on (x, y) at size r with its main colour c.

def sun(s, x, y, r, c):
    for i in range(10):
        a = i * math.pi / 5
        s.path("M %.1f %.1f L %.1f %.1f" % (x + r * 1.05 * math.cos(a), y + r * 1.05 * math.sin(a),
                                            x + r * 1.45 * math.cos(a), y + r * 1.45 * math.sin(a)),
               stroke=c, width=r * 0.18)
    s.ellipse(x, y, r * 0.9, fill=c, stroke=P["orangeDark"], width=3)
    s.ellipse(x - r * 0.3, y - r * 0.1, r * 0.1, fill=P["ink"])
    s.ellipse(x + r * 0.3, y - r * 0.1, r * 0.1, fill=P["ink"])
    s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x - r * 0.35, y + r * 0.25, x, y + r * 0.55, x + r * 0.35,
                                                  y + r * 0.25), stroke=P["ink"], width=3)


def cloud(s, x, y, r, c):
    for dx, dy, rr in ((-0.6, 0.15, 0.5), (0, -0.15, 0.65), (0.6, 0.15, 0.5), (0, 0.3, 0.5)):
        s.ellipse(x + dx * r, y + dy * r, rr * r * 1.1, rr * r, fill=c)


def flower(s, x, y, r, c):
    s.path("M %.1f %.1f L %.1f %.1f" % (x, y, x, y + r * 1.6), stroke=P["greenDark"], width=5)
    s.ellipse(x + r * 0.35, y + r * 1.1, r * 0.35, r * 0.15, fill=P["green"])
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        s.ellipse(x + r * 0.5 * math.cos(a), y + r * 0.5 * math.sin(a), r * 0.38, fill=c, stroke=P["white"], width=2)
    s.ellipse(x, y, r * 0.3, fill=P["star"], stroke=P["starDark"], width=2)


def apple(s, x, y, r, c):
    s.ellipse(x, y, r * 0.8, r * 0.75, fill=c, stroke=P["ink"], width=2)
    s.path("M %.1f %.1f L %.1f %.1f" % (x, y - r * 0.6, x + r * 0.1, y - r * 0.95), stroke=P["ink"], width=3)
    s.ellipse(x + r * 0.35, y - r * 0.85, r * 0.25, r * 0.12, fill=P["green"])
    s.ellipse(x - r * 0.3, y - r * 0.25, r * 0.15, fill=P["white"], alpha=0.6)


def bird(s, x, y, r, c):
    s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f" % (
        x - r, y, x - r * 0.5, y - r * 0.6, x, y, x + r * 0.5, y - r * 0.6, x + r, y), stroke=c, width=r * 0.2)


def star(s, x, y, r, c):
    s.path(star_path(x, y, r, r * 0.48), fill=c, stroke=P["white"], width=3)


def fish(s, x, y, r, c):
    s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (x + r * 0.6, y, x + r * 1.1, y - r * 0.5, x + r * 1.1,
                                                      y + r * 0.5), fill=c, stroke=P["ink"], width=2)
    s.ellipse(x - r * 0.1, y, r * 0.8, r * 0.55, fill=c, stroke=P["ink"], width=2)
    s.ellipse(x - r * 0.5, y - r * 0.12, r * 0.12, fill=P["ink"])


def ball(s, x, y, r, c):
    s.ellipse(x, y, r * 0.85, fill=c, stroke=P["ink"], width=2)
    s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x - r * 0.85, y, x, y + r * 0.5, x + r * 0.85, y),
           stroke=P["white"], width=r * 0.2)
    s.ellipse(x - r * 0.3, y - r * 0.4, r * 0.15, fill=P["white"], alpha=0.7)


def balloon(s, x, y, r, c):
    s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x, y + r * 0.9, x - r * 0.3, y + r * 1.3, x, y + r * 1.7),
           stroke=P["ink"], width=2)
    s.ellipse(x, y, r * 0.7, r * 0.9, fill=c, stroke=P["ink"], width=2)
    s.ellipse(x - r * 0.25, y - r * 0.35, r * 0.14, r * 0.22, fill=P["white"], alpha=0.6)


def heart(s, x, y, r, c):
    s.path("M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f Z" % (
        x, y + r * 0.8, x - r * 1.2, y, x - r * 0.6, y - r * 0.9, x, y - r * 0.35,
        x + r * 0.6, y - r * 0.9, x + r * 1.2, y, x, y + r * 0.8), fill=c, stroke=P["white"], width=3)


def mushroom(s, x, y, r, c):
    s.rect(x - r * 0.25, y - r * 0.1, r * 0.5, r * 0.8, fill=P["cream"], radius=r * 0.15, stroke=P["ink"], width=2)
    s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (x - r * 0.85, y, x, y - r * 1.2, x + r * 0.85, y), fill=c,
           stroke=P["ink"], width=2)
    for dx, dy in ((-0.4, -0.25), (0.1, -0.5), (0.45, -0.2)):
        s.ellipse(x + dx * r, y + dy * r, r * 0.12, fill=P["white"])


def boat(s, x, y, r, c):
    s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (x - r, y + r * 0.4, x + r, y + r * 0.4,
                                                                  x + r * 0.7, y + r * 0.85, x - r * 0.7,
                                                                  y + r * 0.85), fill=P["orangeDark"])
    s.path("M %.1f %.1f L %.1f %.1f" % (x, y + r * 0.4, x, y - r), stroke=P["ink"], width=3)
    s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (x + 3, y - r * 0.9, x + r * 0.8, y + r * 0.25, x + 3,
                                                      y + r * 0.25), fill=c, stroke=P["white"], width=2)


def window(s, x, y, r, c):
    s.rect(x - r * 0.7, y - r * 0.7, r * 1.4, r * 1.4, fill=c, stroke=P["white"], width=4)
    s.path("M %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f" % (x, y - r * 0.7, x, y + r * 0.7, x - r * 0.7, y,
                                                                x + r * 0.7, y), stroke=P["white"], width=4)


def door(s, x, y, r, c):
    s.rect(x - r * 0.55, y - r * 0.9, r * 1.1, r * 1.8, fill=c, radius=r * 0.4, stroke=P["ink"], width=2)
    s.ellipse(x + r * 0.3, y + r * 0.1, r * 0.1, fill=P["star"])


def butterfly(s, x, y, r, c):
    for side in (-1, 1):
        s.ellipse(x + side * r * 0.45, y - r * 0.3, r * 0.45, r * 0.4, fill=c, stroke=P["ink"], width=2)
        s.ellipse(x + side * r * 0.35, y + r * 0.3, r * 0.3, r * 0.28, fill=c, stroke=P["ink"], width=2)
    s.ellipse(x, y, r * 0.1, r * 0.5, fill=P["ink"])


def moon(s, x, y, r, c):
    s.path("M %.1f %.1f A %.1f %.1f 0 1 0 %.1f %.1f A %.1f %.1f 0 1 1 %.1f %.1f Z" % (
        x + r * 0.2, y - r * 0.8, r * 0.82, r * 0.82, x + r * 0.2, y + r * 0.8, r * 0.6, r * 0.6, x + r * 0.2,
        y - r * 0.8), fill=c, stroke=P["starDark"], width=2)


def saucer(s, x, y, r, c):
    s.ellipse(x, y - r * 0.2, r * 0.45, r * 0.4, fill=P["blueLight"], stroke=P["ink"], width=2)
    s.ellipse(x, y + r * 0.1, r, r * 0.3, fill=c, stroke=P["ink"], width=2)
    for dx in (-0.55, 0, 0.55):
        s.ellipse(x + dx * r, y + r * 0.12, r * 0.09, fill=P["star"])


def candle(s, x, y, r, c):
    s.rect(x - r * 0.18, y - r * 0.3, r * 0.36, r * 1.1, fill=c, stroke=P["white"], width=2)
    s.ellipse(x, y - r * 0.6, r * 0.16, r * 0.28, fill=P["orange"])
    s.ellipse(x, y - r * 0.55, r * 0.07, r * 0.14, fill=P["star"])


def cup(s, x, y, r, c):
    s.ellipse(x + r * 0.6, y, r * 0.32, r * 0.36, stroke=P["ink"], width=r * 0.2)
    s.ellipse(x + r * 0.6, y, r * 0.32, r * 0.36, stroke=c, width=r * 0.1)
    s.rect(x - r * 0.6, y - r * 0.6, r * 1.2, r * 1.2, fill=c, radius=r * 0.3, stroke=P["ink"], width=2)
    s.ellipse(x, y - r * 0.6, r * 0.6, r * 0.12, fill=P["orangeDark"], stroke=P["ink"], width=2)


def gift(s, x, y, r, c):
    s.rect(x - r * 0.7, y - r * 0.5, r * 1.4, r * 1.2, fill=c, stroke=P["ink"], width=2, radius=4)
    s.rect(x - r * 0.12, y - r * 0.5, r * 0.24, r * 1.2, fill=P["star"])
    s.ellipse(x - r * 0.25, y - r * 0.65, r * 0.25, r * 0.15, fill=P["star"])
    s.ellipse(x + r * 0.25, y - r * 0.65, r * 0.25, r * 0.15, fill=P["star"])


def bubble(s, x, y, r, c):
    s.ellipse(x, y, r * 0.6, stroke=c, width=3, fill=P["white"], alpha=0.25)
    s.ellipse(x - r * 0.2, y - r * 0.2, r * 0.12, fill=P["white"])


DRAW = {f.__name__: f for f in (sun, cloud, flower, apple, bird, star, fish, ball, balloon, heart, mushroom, boat,
                                window, door, butterfly, moon, saucer, candle, cup, gift, bubble)}


# Scenery drawn alike on both pictures, inside the drawing area.

def meadow(s):
    s.rect(PX, PY, PIC_W, PIC_H, fill=P["blueLight"])
    s.path("M %d 60 Q -40 10 %d 50 L %d %d L %d %d Z" % (PX, -PX, -PX, -PY, PX, -PY), fill=P["greenLight"])
    s.path("M %d 120 Q 40 80 %d 110 L %d %d L %d %d Z" % (PX, -PX, -PX, -PY, PX, -PY), fill=P["green"])
    s.rect(-150, -40, 130, 110, fill=P["cream"], stroke=P["ink"], width=3)
    s.path("M -165 -40 L -85 -110 L -5 -40 Z", fill=P["red"], stroke=P["ink"], width=3)
    s.rect(85, -60, 26, 140, fill=P["orangeDark"])
    s.ellipse(98, -95, 72, 62, fill=P["green"], stroke=P["greenDark"], width=3)


def seaside(s):
    s.rect(PX, PY, PIC_W, PIC_H, fill=P["blueLight"])
    s.rect(PX, -40, PIC_W, 150, fill=P["blue"])
    s.path("M %d 0 Q -80 -15 0 0 Q 80 15 %d 0" % (PX, -PX), stroke=P["white"], width=3, alpha=0.6)
    s.path("M %d 110 Q 0 80 %d 110 L %d %d L %d %d Z" % (PX, -PX, -PX, -PY, PX, -PY), fill=P["sand"])


def space(s):
    s.rect(PX, PY, PIC_W, PIC_H, fill=P["night"])
    for i, (x, y) in enumerate(((-150, -190), (-40, -160), (70, -200), (150, -120), (-160, 40), (160, 70),
                                (-90, 150), (40, 200), (150, 190), (-20, 80))):
        s.ellipse(x, y, 2 + i % 2, fill=P["white"], alpha=0.8)
    pelmo_shape(s, 0, 30, 60)


def party(s):
    s.rect(PX, PY, PIC_W, PIC_H, fill=P["cheek"])
    for i in range(6):
        s.rect(PX + i * 58 + 10, PY, 28, PIC_H * 0.55, fill=P["white"], alpha=0.2)
    s.rect(PX, 90, PIC_W, 130, fill=P["orangeDark"])
    s.rect(PX, 80, PIC_W, 22, fill=P["orange"])
    s.rect(-90, 10, 180, 75, fill=P["cream"], radius=10, stroke=P["ink"], width=3)
    s.rect(-90, 10, 180, 22, fill=P["redLight"], radius=10)


def forest(s):
    s.rect(PX, PY, PIC_W, PIC_H, fill=P["dusk"])
    s.rect(PX, 90, PIC_W, 130, fill=P["greenDark"])
    for x, h in ((-140, 150), (-50, 190), (130, 170)):
        s.rect(x - 10, 90 - h * 0.4, 20, h * 0.4, fill=P["orangeDark"])
        s.path("M %d %d L %d %d L %d %d Z" % (x - 55, 90 - h * 0.35, x, 90 - h * 1.15, x + 55, 90 - h * 0.35),
               fill=P["green"], stroke=P["greenDark"], width=3)


def garden(s):
    s.rect(PX, PY, PIC_W, PIC_H, fill=P["blueLight"])
    s.path("M %d 100 Q 0 60 %d 100 L %d %d L %d %d Z" % (PX, -PX, -PX, -PY, PX, -PY), fill=P["green"])
    s.rect(PX, 150, PIC_W, 10, fill=P["greenDark"], alpha=0.4)
    pelmo_shape(s, -10, 60, 62, wave=True)


def aquarium(s):
    s.rect(PX, PY, PIC_W, PIC_H, fill=P["blue"])
    s.rect(PX, PY, PIC_W, 40, fill=P["blueLight"])
    s.path("M %d 170 Q 0 140 %d 170 L %d %d L %d %d Z" % (PX, -PX, -PX, -PY, PX, -PY), fill=P["sand"])
    for x in (-120, 60, 140):
        s.path("M %d 170 Q %d 110 %d 60 Q %d 20 %d -10" % (x, x - 20, x, x + 20, x), stroke=P["greenDark"], width=8)


# Each card: its scenery and its difference areas as (object, x, y, size, colour on A, change on B), the change being
# a colour, None (gone on B) or "+" (only on B, in the colour given).
CARDS = [
    (meadow, [("sun", -110, -170, 30, P["star"], P["red"]),
              ("cloud", 60, -175, 32, P["white"], None),
              ("window", -120, -5, 20, P["blueLight"], P["star"]),
              ("door", -55, 40, 26, P["red"], P["green"]),
              ("apple", 110, -90, 16, P["red"], None),
              ("flower", -140, 120, 22, P["red"], P["blue"]),
              ("flower", 0, 150, 22, P["orange"], None),
              ("bird", -20, -130, 22, P["ink"], "+"),
              ("butterfly", 130, 120, 24, P["orange"], P["blue"])]),
    (seaside, [("sun", 120, -170, 30, P["star"], None),
               ("cloud", -100, -178, 30, P["white"], "+"),
               ("boat", -60, -60, 48, P["red"], P["green"]),
               ("fish", 70, 10, 26, P["orange"], P["green"]),
               ("fish", -100, 60, 24, P["star"], None),
               ("bird", 40, -125, 24, P["ink"], "+"),
               ("star", 90, 160, 26, P["orange"], P["red"]),
               ("ball", -95, 160, 28, P["red"], P["blue"])]),
    (space, [("moon", -120, -160, 34, P["star"], None),
             ("star", 110, -165, 26, P["star"], P["red"]),
             ("saucer", 100, -60, 40, P["green"], P["orange"]),
             ("ball", -115, -40, 32, P["orange"], P["green"]),
             ("star", -110, 150, 24, P["white"], "+"),
             ("heart", 125, 150, 24, P["red"], P["blue"]),
             ("star", 20, -190, 18, P["cream"], None)]),
    (party, [("balloon", -120, -150, 34, P["red"], P["green"]),
             ("balloon", 10, -170, 32, P["blue"], None),
             ("balloon", 125, -130, 32, P["star"], P["red"]),
             ("candle", -50, -10, 26, P["blue"], None),
             ("candle", 50, -10, 26, P["green"], P["red"]),
             ("cup", -130, 50, 30, P["green"], P["blue"]),
             ("gift", 125, 50, 34, P["blue"], P["red"]),
             ("heart", 0, 160, 26, P["white"], "+")]),
    (forest, [("moon", 120, -180, 30, P["star"], None),
              ("mushroom", -120, 130, 30, P["red"], P["blue"]),
              ("mushroom", 40, 150, 26, P["orange"], None),
              ("bird", -100, -170, 24, P["white"], "+"),
              ("flower", 120, 110, 22, P["star"], P["red"]),
              ("butterfly", 40, -110, 24, P["red"], P["star"]),
              ("apple", -50, -30, 16, P["red"], None),
              ("star", -20, -195, 18, P["white"], "+")]),
    (garden, [("sun", 115, -170, 30, P["star"], P["orange"]),
              ("cloud", -100, -175, 34, P["white"], None),
              ("balloon", 110, -60, 32, P["red"], P["blue"]),
              ("flower", -130, 140, 22, P["red"], None),
              ("ball", 120, 155, 28, P["blue"], P["red"]),
              ("butterfly", -120, -60, 24, P["blue"], P["orange"]),
              ("bird", 10, -150, 22, P["ink"], "+")]),
    (aquarium, [("fish", -90, -120, 28, P["orange"], P["green"]),
                ("fish", 90, -90, 26, P["red"], None),
                ("fish", -40, 20, 30, P["star"], P["red"]),
                ("fish", 100, 60, 24, P["green"], P["orange"]),
                ("bubble", 140, -185, 24, P["white"], "+"),
                ("bubble", -140, -30, 22, P["white"], None),
                ("star", -120, 170, 24, P["red"], P["star"]),
                ("heart", 40, 175, 22, P["orange"], P["blue"]),
                ("mushroom", 140, 165, 22, P["red"], None)]),
]


def area_radius(size):
    return size * 1.35 + 6


def picture(m, name, scenery, items, b_side):
    s = Shape()
    scenery(s)
    for kind, x, y, size, color, change in items:
        if not b_side:
            if change != "+":
                DRAW[kind](s, x, y, size, color)
        elif change == "+":
            DRAW[kind](s, x, y, size, color)
        elif change is not None:
            DRAW[kind](s, x, y, size, change)
    s.rect(PX, PY, PIC_W, PIC_H, radius=18, stroke=P["gold"], width=4)
    m.symbol(name, kind="sprite").add("art", s)
    return name


def card_movie(n):
    scenery, items = CARDS[n - 1]
    m = Movie("game5_card%d.movie" % n, "Mission 5, card %d. Written by tools/artgen." % n)
    base = "game5_card%d" % n
    image_a = picture(m, base + "_imageA", scenery, items, False)
    image_b = picture(m, base + "_imageB", scenery, items, True)
    masks = m.symbol(base + "_masks", kind="sprite")
    hits = m.symbol(base + "_hits", kind="sprite")
    circles(m, base + "_")
    sides = {side: m.symbol(base + "_circles" + side, kind="sprite") for side in "AB"}
    for i, (_, x, y, size, _, _) in enumerate(items):
        r = area_radius(size)
        masks.add("mask%d" % i, Shape().ellipse(x, y, r, fill=P["white"]), name="mc%d" % i)
        hits.add("hit%d" % i, Shape().ellipse(x, y, r + 4, fill=P["red"], alpha=0.4), name="mc%d" % i)
        suffix, radius = min(CIRCLES, key=lambda c: abs(c[1] - r))
        for side in "AB":
            sides[side].add("circle%d" % i, base + "_circle" + suffix, name="mc%d" % i, x=x, y=y, scale=r / radius)
    card = m.symbol(base, kind="sprite")
    frame = Shape()
    frame.rect(-CARD_W / 2 + 5, -CARD_H / 2 + 8, CARD_W, CARD_H, fill="#000000", radius=28, alpha=0.25)
    frame.rect(-CARD_W / 2, -CARD_H / 2, CARD_W, CARD_H, fill=P["cream"], radius=28, stroke=P["white"], width=5)
    card.add("frame", frame)
    card.add("imageA", image_a, name="mcImageA")
    card.add("imageB", image_b, name="mcImageB")
    card.add("masks", masks.name, name="mcMasks")
    card.add("hits", hits.name, name="mcHits")
    card.add("circlesA", sides["A"].name, name="mcCirclesA")
    card.add("circlesB", sides["B"].name, name="mcCirclesB")
    card.add("zone", Shape().rect(PX, PY, PIC_W, PIC_H, fill="#000000", alpha=0), name="mcClickZone")
    return m


def background(m):
    """The whole visible scene with its top-left corner on (0, 0): a warm playroom wall with a soft pattern."""
    s = Shape()
    s.rect(0, 0, FULL_W, FULL_H, fill=P["sky"])
    for row in range(8):
        for col in range(12):
            x, y = 50 + col * 96 + (48 if row % 2 else 0), 40 + row * 90
            s.path(star_path(x, y, 10, 4, 4), fill=P["dusk"], alpha=0.6)
    s.rect(0, FULL_H - 70, FULL_W, 70, fill=P["night"], alpha=0.5)
    m.symbol("game5_bg", kind="sprite").add("art", s)


def circles(m, prefix):
    for suffix, r in CIRCLES:
        s = Shape()
        s.ellipse(0, 0, r, stroke=P["white"], width=11)
        s.ellipse(0, 0, r, stroke=P["green"], width=7)
        m.symbol(prefix + "circle" + suffix, kind="sprite").add("art", s)


def error(m):
    """A red cross that pops where the tap landed, shakes, then fades; the clip stops on its last frame."""
    s = Shape()
    s.ellipse(2, 4, 30, fill="#000000", alpha=0.25)
    s.ellipse(0, 0, 30, fill=P["red"], stroke=P["white"], width=5)
    s.path("M -12 -12 L 12 12 M 12 -12 L -12 12", stroke=P["white"], width=8)
    body = m.symbol("game5_error_body", kind="sprite")
    body.add("art", s)
    sym = m.symbol("game5_error", frames=ERROR_FRAMES)
    sym.script(ERROR_FRAMES, "<stop/>")
    sym.add("body", body.name, scale=0.3, keys=[k(4, scale=1.25), k(6, scale=1, rotation=-12), k(8, rotation=12),
                                                k(10, rotation=0, alpha=1), k(ERROR_FRAMES, alpha=0)])


def gauges(m):
    token = m.symbol("game5_jauge_token", frames=2)
    token.script(1, "<stop/>")
    token.add("empty", Shape().ellipse(0, 0, 22, fill=P["ink"], alpha=0.5, stroke=P["white"], width=3,
                                       stroke_alpha=0.6), frames="1")
    lit = Shape()
    lit.ellipse(0, 0, 24, fill=P["green"], stroke=P["white"], width=4)
    lit.path("M -11 0 L -3 9 L 12 -9", stroke=P["white"], width=6)
    token.add("found", lit, frames="2")
    for goal in GOALS:
        sym = m.symbol("game5_jauge%d" % goal, kind="sprite")
        h = goal * TOKEN_GAP + 24
        sym.add("panel", Shape().rect(-36, -h / 2, 72, h, fill=P["cream"], radius=36, stroke=P["gold"], width=4))
        for i in range(goal):
            sym.add("token%d" % i, token.name, name="mc%d" % i, y=h / 2 - 12 - TOKEN_GAP * (i + 0.5))


def game5_movie():
    m = Movie("game5.movie", "Mission 5, spot the difference. Written by tools/artgen.")
    background(m)
    circles(m, "game5_")
    error(m)
    gauges(m)
    return m


def all_movies():
    return [game5_movie()] + [card_movie(n) for n in range(1, NB_CARDS + 1)]
