"""Mission 7, the catch game: background, level template, Pelmo on his rail, good and bad items, bursts."""

import math

from art import FULL_H, FULL_W, P, k, pelmo_shape, star_path, star_shape
from movie import Movie, Shape

# The level template, in design units of the game container.
RAIL_X, RAIL_Y, RAIL_W = 480, 548, 800
ZONE_X, ZONE_Y, ZONE_W, ZONE_H = 480, 300, 840, 760
# The player's catching zone, around his head, in his own units.
HIT_X, HIT_Y, HIT_W, HIT_H = -62, -74, 124, 56
EFFECT_FRAMES = 14
WOBBLE_FRAMES = 24


def background(m):
    """The whole visible scene with its top-left corner on (0, 0): sky, hills, the rail and its posts."""
    s = Shape()
    s.rect(0, 0, FULL_W, FULL_H, fill=P["sky"])
    s.rect(0, 0, FULL_W, FULL_H * 0.45, fill=P["night"], alpha=0.55)
    for i, (x, y, r) in enumerate([(120, 90, 4), (300, 60, 3), (520, 110, 5), (700, 50, 3), (880, 130, 4),
                                   (1040, 70, 3), (210, 200, 3), (960, 230, 4), (420, 240, 3)]):
        s.ellipse(x, y, r, fill=P["white"], alpha=0.7 if i % 2 else 0.9)
    s.ellipse(980, 120, 46, fill=P["cream"], alpha=0.9)
    s.ellipse(966, 108, 9, fill=P["sand"]).ellipse(992, 134, 6, fill=P["sand"])
    s.path("M 0 520 Q 220 420 460 500 Q 700 420 %d 500 L %d %d L 0 %d Z" % (FULL_W, FULL_W, FULL_H, FULL_H),
           fill=P["dusk"])
    s.path("M 0 600 Q 300 540 600 590 Q 880 540 %d 580 L %d %d L 0 %d Z" % (FULL_W, FULL_W, FULL_H, FULL_H),
           fill=P["greenDark"])
    s.rect(0, 640, FULL_W, FULL_H - 640, fill=P["green"])
    # The rail Pelmo rolls on, at the template's rail (drawn in scene units: x + 88, y + 40).
    left, right, y = RAIL_X - RAIL_W / 2 + 88, RAIL_X + RAIL_W / 2 + 88, RAIL_Y + 40 + 58
    for x in (left, (left + right) / 2, right):
        s.rect(x - 8, y, 16, 40, fill=P["orangeDark"], radius=4)
    s.rect(left - 20, y - 8, right - left + 40, 16, fill=P["gold"], radius=8, stroke=P["orangeDark"], width=3)
    sym = m.symbol("game7_bg", kind="sprite")
    sym.add("art", s)


def level_template(m):
    """Never shown: the rail and the fall zone as two marker shapes centred on their origins."""
    sym = m.symbol("game7_levelTemplate", kind="sprite")
    sym.add("rail", Shape().rect(-RAIL_W / 2, -4, RAIL_W, 8, fill=P["red"]), name="mcRail", x=RAIL_X, y=RAIL_Y)
    sym.add("zone", Shape().rect(-ZONE_W / 2, -ZONE_H / 2, ZONE_W, ZONE_H, fill=P["blue"], alpha=0.3),
            name="mcGameZone", x=ZONE_X, y=ZONE_Y)


def player(m):
    """Pelmo holding up a basket, his origin on the rail; the template bounds the catching zone."""
    s = Shape()
    s.ellipse(0, 58, 60, 10, fill="#000000", alpha=0.25)
    for side in (-1, 1):
        s.path("M %d 10 Q %d -14 %d -30" % (side * 34, side * 52, side * 46), stroke=P["pelmoDark"], width=16)
        s.path("M %d 10 Q %d -14 %d -30" % (side * 34, side * 52, side * 46), stroke=P["pelmo"], width=10)
    pelmo_shape(s, 0, 16, 42)
    s.path("M -62 -62 L 62 -62 L 48 -28 L -48 -28 Z", fill=P["orange"], stroke=P["orangeDark"], width=4)
    for x in (-30, 0, 30):
        s.path("M %d -60 L %.1f -30" % (x, x * 0.8), stroke=P["orangeDark"], width=3)
    s.rect(-66, -68, 132, 10, fill=P["orangeLight"], radius=5, stroke=P["orangeDark"], width=3)
    sym = m.symbol("game7_player", kind="sprite")
    sym.add("art", s)
    template = m.symbol("game7_player_template", kind="sprite")
    template.add("hit", Shape().rect(HIT_X, HIT_Y, HIT_W, HIT_H, fill=P["red"], alpha=0.4), name="mcHit")


def good_shape(n):
    """Five treats: a star, an apple, cherries, a candy and a heart."""
    s = Shape()
    if n == 0:
        return star_shape(30)
    if n == 1:
        s.ellipse(0, 4, 30, 28, fill=P["red"], stroke=P["white"], width=3)
        s.ellipse(-10, -6, 8, 6, fill=P["white"], alpha=0.5)
        s.path("M 0 -22 Q 2 -34 8 -38", stroke=P["greenDark"], width=5)
        s.path("M 4 -30 Q 20 -40 26 -26 Q 12 -22 4 -30 Z", fill=P["green"])
    elif n == 2:
        s.path("M -14 6 Q -6 -26 8 -36 M 14 8 Q 10 -20 8 -36", stroke=P["greenDark"], width=4)
        for x in (-14, 14):
            s.ellipse(x, 14, 16, fill=P["redDark"], stroke=P["white"], width=3)
            s.ellipse(x - 5, 9, 4, fill=P["white"], alpha=0.6)
    elif n == 3:
        s.path("M -28 0 L -44 -14 L -44 14 Z M 28 0 L 44 -14 L 44 14 Z", fill=P["blueDark"])
        s.ellipse(0, 0, 26, 22, fill=P["blue"], stroke=P["white"], width=3)
        s.path("M -12 -16 Q 0 0 -12 16 M 4 -20 Q 16 0 4 20", stroke=P["blueLight"], width=5)
    else:
        s.path("M 0 26 C -40 0 -30 -32 0 -14 C 30 -32 40 0 0 26 Z", fill=P["cheek"], stroke=P["white"], width=3)
        s.ellipse(-12, -10, 6, 4, fill=P["white"], alpha=0.6)
    return s


def bad_shape(n):
    """Five things Pelmo avoids: a bomb, a rock, a spiky ball, a storm cloud and a thorny cactus."""
    s = Shape()
    if n == 0:
        s.path("M 10 -24 Q 18 -40 30 -36", stroke=P["sand"], width=4)
        s.path(star_path(31, -37, 9, 4), fill=P["star"])
        s.rect(0, -30, 18, 12, fill=P["greyDark"], radius=3)
        s.ellipse(0, 4, 28, fill=P["ink"], stroke=P["greyDark"], width=3)
        s.ellipse(-10, -6, 7, 5, fill=P["white"], alpha=0.4)
    elif n == 1:
        s.path("M -30 14 L -24 -14 L -4 -28 L 22 -20 L 32 6 L 18 26 L -16 28 Z", fill=P["greyDark"],
               stroke=P["ink"], width=3)
        s.path("M -12 -10 L 4 -2 L 14 -14", stroke=P["grey"], width=3)
    elif n == 2:
        s.path(star_path(0, 0, 32, 18, points=10), fill=P["redDark"], stroke=P["ink"], width=3)
        s.ellipse(0, 0, 18, fill=P["red"])
        for side in (-1, 1):
            s.path("M %d -8 L %d -2" % (side * 12, side * 4), stroke=P["ink"], width=4)
    elif n == 3:
        s.path("M -6 14 L -14 36 L 0 28 L -4 46", stroke=P["star"], width=5)
        for x, y, r in ((-18, 0, 16), (2, -10, 20), (20, 2, 15), (0, 8, 18)):
            s.ellipse(x, y, r, fill=P["greyDark"], stroke=P["ink"], width=2)
    else:
        s.rect(-12, -30, 24, 60, fill=P["greenDark"], radius=12, stroke=P["ink"], width=3)
        s.rect(-30, -12, 12, 26, fill=P["greenDark"], radius=6, stroke=P["ink"], width=3)
        s.rect(18, -20, 12, 24, fill=P["greenDark"], radius=6, stroke=P["ink"], width=3)
        for x, y in ((-6, -18), (6, -6), (-6, 6), (6, 18), (-24, -4), (24, -12)):
            s.path("M %d %d L %d %d" % (x, y, x + (4 if x > 0 else -4), y - 4), stroke=P["white"], width=2)
    return s


def item(m, name, shape, ring):
    """A falling item: a halo that tells good from bad, and the picture wobbling gently while it plays."""
    body = m.symbol(name + "_body", kind="sprite")
    body.add("art", shape)
    sym = m.symbol(name, frames=WOBBLE_FRAMES)
    sym.add("halo", Shape().ellipse(0, 0, 40, fill=ring, alpha=0.35))
    sym.add("body", body.name, keys=[k(WOBBLE_FRAMES // 2, rotation=12), k(WOBBLE_FRAMES, rotation=0)])


def effects(m):
    """The bursts: stars flying out of a caught treat, a puff for a caught bad item or a missed treat."""
    star = m.symbol("game7_item_effect_star", frames=EFFECT_FRAMES)
    star.script(EFFECT_FRAMES, "<stop/>")
    star.add("flash", Shape().ellipse(0, 0, 34, fill=P["star"], alpha=0.8),
             keys=[k(EFFECT_FRAMES, scale=2.2, alpha=0)])
    spark = m.symbol("game7_item_effect_spark", kind="sprite")
    spark.add("art", star_shape(14))
    for i in range(6):
        a = -math.pi / 2 + i * math.pi / 3
        star.add("spark%d" % i, spark.name,
                 keys=[k(EFFECT_FRAMES, x=70 * math.cos(a), y=70 * math.sin(a), alpha=0, rotation=120)])

    puff = m.symbol("game7_item_effect_explode", frames=EFFECT_FRAMES)
    puff.script(EFFECT_FRAMES, "<stop/>")
    puff.add("ring", Shape().ellipse(0, 0, 30, stroke=P["orange"], width=8), scale=0.4,
             keys=[k(EFFECT_FRAMES, scale=2, alpha=0)])
    cloud = m.symbol("game7_item_effect_cloud", kind="sprite")
    cloud.add("art", Shape().ellipse(0, 0, 16, fill=P["grey"], stroke=P["white"], width=2))
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        puff.add("cloud%d" % i, cloud.name, x=10 * math.cos(a), y=10 * math.sin(a), scale=0.6,
                 keys=[k(EFFECT_FRAMES, x=50 * math.cos(a), y=50 * math.sin(a), scale=1.3, alpha=0)])


def game7_movie():
    m = Movie("game7.movie", "Mission 7, the catch game. Written by tools/artgen.")
    background(m)
    level_template(m)
    player(m)
    for n in range(5):
        item(m, "game7_item_good_%d" % n, good_shape(n), P["star"])
        item(m, "game7_item_bad_%d" % n, bad_shape(n), P["red"])
    effects(m)
    return m
