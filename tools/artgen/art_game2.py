"""Mission 2, the flight game: the sky, Pelmo with his jetpack, his smoke puff, the gift, the meteorites and hills
with their hit shapes, the pattern clip whose frames place them, and the link of the flight sound."""

import math
import random

from art import P, k, pelmo_shape, star_path
from movie import Movie, Shape

BG_W, BG_H = 1600, 720
METEORITES = 8
HILLS = 10
PATTERNS = 35
# The pattern frames of each stage of a play: 1 to 7, 8 to 17, 18 to 35.
STAGES = ((1, 7), (8, 17), (18, 35))
# Pelmo's collision points, in his own units.
REPS = ((-30, -30), (34, -26), (30, 34), (-34, 30))
SOUND_FLY = "game2_sound_fly"


class AppMovie(Movie):
    """A movie that links sounds into the app when it loads."""

    def __init__(self, file_name, comment, sounds):
        super().__init__(file_name, comment)
        self.sounds = sounds

    def xml(self):
        lines = super().xml().split("\n")
        links = ['  <sound name="%s" src="%s"/>' % (name, src) for name, src in self.sounds]
        return "\n".join(lines[:3] + links + lines[3:])


def background(m):
    """A sky of bands, clouds and far hills, centred on its origin; its two edges match a mirrored copy."""
    left, top = -BG_W / 2, -BG_H / 2
    s = Shape()
    # Opaque bands from the night above to the pale sky near the ground: the 5-unit overlap of two copies
    # does not show.
    top_rgb, bottom_rgb = (0x2b, 0x3a, 0x67), (0x9f, 0xd4, 0xf2)
    bands = 9
    for i in range(bands):
        t = i / (bands - 1)
        colour = "#%02x%02x%02x" % tuple(round(a + (b - a) * t) for a, b in zip(top_rgb, bottom_rgb))
        s.rect(left, top + i * BG_H / bands, BG_W, BG_H / bands + 1, fill=colour)
    for x, y, r in ((-520, -300, 3), (-380, -250, 4), (-200, -310, 3), (-40, -270, 5), (150, -320, 3),
                    (330, -260, 4), (470, -300, 3), (-300, -190, 3), (260, -200, 3)):
        s.ellipse(x, y, r, fill=P["white"], alpha=0.8)
    for cx, cy, w in ((-690, -190, 100), (-420, -80, 150), (-60, -150, 110), (260, -40, 170), (520, -130, 90),
                      (690, -250, 110)):
        for dx, dy, r in ((-0.45, 0.1, 0.3), (-0.1, -0.15, 0.38), (0.3, 0, 0.32), (0.05, 0.15, 0.35)):
            s.ellipse(cx + dx * w, cy + dy * w, r * w, r * w * 0.7, fill=P["white"], alpha=0.55)
    s.path("M %d 230 Q %d 140 %d 200 Q %d 130 %d 210 Q %d 150 %d 230 L %d %d L %d %d Z"
           % (left, -380, -160, 120, 330, 480, -left, -left, -top, left, -top), fill="#a7dcc4")
    s.path("M %d 290 Q %d 230 %d 280 Q %d 220 %d 290 L %d %d L %d %d Z"
           % (left, -250, 50, 320, -left, -left, -top, left, -top), fill=P["green"])
    sym = m.symbol("game2_bg", kind="sprite")
    sym.add("art", s)


def pelmo_flying():
    """Pelmo seen from the side, looking right, with a jetpack on his back."""
    s = Shape()
    s.rect(-66, -22, 30, 50, fill=P["orange"], radius=10, stroke=P["orangeDark"], width=3)
    s.rect(-70, -30, 38, 12, fill=P["orangeLight"], radius=6, stroke=P["orangeDark"], width=3)
    pelmo_shape(s, 0, 0, 40)
    return s


def flame(length):
    s = Shape()
    s.path("M -58 28 Q %d 40 -58 56 Q -50 42 -58 28 Z" % (-58 - length), fill=P["orange"])
    s.path("M -56 32 Q %d 42 -56 50 Q -52 42 -56 32 Z" % (-56 - length * 0.6), fill=P["star"])
    return s


def player(m):
    """game2_Pelmo: frame 1 at rest, "fly", the hit blink and the gift bounce; mcRep1 to mcRep4 hidden."""
    body = m.symbol("game2_Pelmo_body", kind="sprite")
    body.add("art", pelmo_flying())
    fire = m.symbol("game2_Pelmo_flame", frames=4)
    fire.add("f1", flame(34), frames="1-2")
    fire.add("f2", flame(46), frames="3-4")
    sym = m.symbol("game2_Pelmo", frames=21)
    sym.script(1, "<stop/>")
    sym.label("fly", 2).label("hit", 4).label("hit_end", 13).label("gift", 14).label("gift_end", 21)
    sym.add("flame", fire.name, frames="2-21")
    keys = [k(4, tween=False, rotation=-12, alpha=0.4)]
    for i, f in enumerate(range(5, 14)):
        keys.append(k(f, tween=False, rotation=(12 if i % 2 == 0 else -12) * (1 - f / 14.0),
                      alpha=1 if i % 2 == 0 else 0.4))
    keys += [k(14, tween=False, rotation=0, alpha=1, scaleX=1, scaleY=1), k(17, scale=1.25, rotation=-8),
             k(21, scale=1, rotation=0)]
    sym.add("body", body.name, keys=keys)
    star = m.symbol("game2_Pelmo_star", kind="sprite")
    star.add("art", Shape().path(star_path(0, 0, 12, 5), fill=P["star"], stroke=P["white"], width=2))
    for i in range(4):
        a = -math.pi / 2 + (i - 1.5) * 0.6
        sym.add("spark%d" % i, star.name, frames="14-21", x=20 * math.cos(a), y=20 * math.sin(a) - 20, scale=0.3,
                keys=[k(21, x=70 * math.cos(a), y=70 * math.sin(a) - 20, scale=1, alpha=0)])
    for i, (x, y) in enumerate(REPS):
        sym.add("rep%d" % (i + 1), Shape().ellipse(0, 0, 3, fill=P["red"]), name="mcRep%d" % (i + 1), x=x, y=y,
                visible=False)


def smoke(m):
    puff = m.symbol("game2_PelmoSmoke", frames=10)
    puff.label("anim", 1).label("anim_end", 10)
    puff.add("cloud", Shape().ellipse(0, 0, 16, fill=P["white"], stroke=P["grey"], width=2), alpha=0.85,
             scale=0.5, keys=[k(10, scale=1.6, alpha=0)])


def gift_shape():
    s = Shape()
    s.rect(-24, -18, 48, 42, fill=P["red"], radius=6, stroke=P["white"], width=3)
    s.rect(-28, -28, 56, 14, fill=P["redLight"], radius=5, stroke=P["white"], width=3)
    s.rect(-5, -28, 10, 52, fill=P["star"])
    s.path("M 0 -28 Q -20 -48 -18 -30 Z M 0 -28 Q 20 -48 18 -30 Z", fill=P["star"], stroke=P["starDark"], width=2)
    return s


def gift(m):
    """game2_gift: carries id 0 as a pattern marker; "anim" to "anim_end" is its wobble, frame 16 as frame 1."""
    box = m.symbol("game2_gift_box", kind="sprite")
    box.add("art", gift_shape())
    sym = m.symbol("game2_gift", frames=16)
    sym.script(1, '<set name="id" number="0"/>')
    sym.label("anim", 1).label("anim_end", 16)
    sym.add("glow", Shape().ellipse(0, 0, 38, fill=P["star"], alpha=0.3), keys=[k(8, scale=1.15), k(16, scale=1)])
    sym.add("box", box.name, keys=[k(4, rotation=10), k(8, rotation=0), k(12, rotation=-10), k(16, rotation=0)])


def meteorite_radius(n):
    return 26 + (n - 1) * 6


def meteorite_shape(n):
    """A rock falling from the right, its fiery tail behind it."""
    r = meteorite_radius(n)
    s = Shape()
    s.path("M 0 %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f 0 %.1f Z"
           % (-r * 0.8, r * 1.6, -r * 1.2, r * 2.6, -r * 1.6, r * 1.4, -r * 0.1, r * 0.8), fill=P["orange"],
           alpha=0.85)
    s.path("M 0 %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f 0 %.1f Z"
           % (-r * 0.5, r * 1.1, -r * 0.9, r * 1.9, -r * 1.2, r * 0.9, -r * 0.2, r * 0.5), fill=P["star"])
    points = []
    for i in range(9):
        a = i * 2 * math.pi / 9
        rr = r * (0.86 + 0.14 * ((i * 7 + n) % 3) / 2)
        points.append("%s %.1f %.1f" % ("M" if i == 0 else "L", rr * math.cos(a), rr * math.sin(a)))
    s.path(" ".join(points) + " Z", fill=P["greyDark"], stroke=P["ink"], width=3)
    for dx, dy, cr in ((-0.35, -0.2, 0.22), (0.25, 0.3, 0.16), (0.2, -0.35, 0.12)):
        s.ellipse(dx * r, dy * r, cr * r, fill=P["ink"], alpha=0.35)
    return s


def meteorite_hit(n):
    return Shape().ellipse(0, 0, meteorite_radius(n) * 0.85, fill=P["red"])


def hill_size(h):
    """Width and height of hill h (1 to 10); hills go by pairs of one size."""
    level = (h - 1) // 2
    return 240 + level * 30, 130 + level * 42


def hill_outline(h, inset=0):
    w, top = hill_size(h)
    w, top = w - 2 * inset, top - inset
    return "M %.1f 80 L %.1f 0 Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f 0 L %.1f 80 Z" % (
        -w / 2, -w / 2, -w * 0.42, -top, 0, -top, w * 0.42, -top, w / 2, w / 2)


def hill_shape(h):
    """A grassy hill standing on its origin's line and reaching below the screen; even ones carry a tree."""
    w, top = hill_size(h)
    s = Shape()
    s.path(hill_outline(h), fill=P["greenDark"] if h % 2 else P["green"], stroke=P["ink"], width=3)
    s.path("M %.1f %.1f Q 0 %.1f %.1f %.1f" % (-w * 0.3, -top * 0.55, -top * 0.75, w * 0.3, -top * 0.55),
           stroke=P["greenLight"], width=6, alpha=0.7)
    if h % 2 == 0:
        s.rect(-6, -top - 40, 12, 44, fill=P["orangeDark"], radius=4)
        s.ellipse(0, -top - 52, 30, 26, fill=P["greenLight"], stroke=P["greenDark"], width=3)
    else:
        for dx in (-0.2, 0.05, 0.25):
            s.ellipse(dx * w, -top * 0.35, 7, fill=P["star"], stroke=P["white"], width=2)
    return s


def hill_hit(h):
    w, top = hill_size(h)
    s = Shape().path(hill_outline(h, 6), fill=P["red"])
    if h % 2 == 0:
        s.ellipse(0, -top - 52, 26, 22, fill=P["red"])
    return s


def items(m):
    """game2_items and game2_itemshit: frame k is item k's picture and hit shape; the markers carry the ids."""
    pictures, hits = [], []
    for n in range(1, METEORITES + 1):
        pictures.append(meteorite_shape(n))
        hits.append(meteorite_hit(n))
    for h in range(1, HILLS + 1):
        pictures.append(hill_shape(h))
        hits.append(hill_hit(h))
    count = len(pictures)
    pics = m.symbol("game2_items", frames=count)
    pics.script(1, "<stop/>")
    hit = m.symbol("game2_itemshit", frames=count)
    hit.script(1, "<stop/>")
    for i in range(count):
        art = m.symbol("game2_item_%d" % (i + 1), kind="sprite")
        art.add("art", pictures[i])
        pics.add("item%d" % (i + 1), art.name, frames=str(i + 1))
        hit.add("hit%d" % (i + 1), hits[i], frames=str(i + 1))
        marker = m.symbol("Meteorite%d" % (i + 1) if i < METEORITES else "Colline%d" % (i + 1 - METEORITES))
        marker.script(1, '<set name="id" number="%d"/>' % (i + 1), "<stop/>")
        marker.add("art", art.name)


def pattern_items(rng, stage):
    """One pattern's markers (symbol, x, y), y from the stage's vertical centre: room to fly between them."""
    out = []
    x = 0
    count = 2 + stage + rng.randint(0, 1 + stage)
    gap = (280, 230, 190)[stage]
    top_hill = (2, 6, 10)[stage]
    top_rock = (4, 6, 8)[stage]
    for _ in range(count):
        roll = rng.random()
        if roll < 0.25:
            out.append(("game2_gift", x, rng.randint(-170, 220)))
        elif roll < 0.45 + 0.1 * stage:
            h = rng.randint(1, top_hill)
            out.append(("Colline%d" % h, x + hill_size(h)[0] // 2, 320))
            x += hill_size(h)[0] // 2
            if rng.random() < 0.5:
                out.append(("game2_gift", x, 320 - hill_size(h)[1] - 90))
        elif stage == 2 and roll > 0.85:
            # A wall of rocks with a gift in its gap.
            hole = rng.randint(0, 3)
            for row in range(5):
                y = -180 + row * 105
                if row == hole:
                    out.append(("game2_gift", x, y + 20))
                elif abs(row - hole) > 1 or row == hole + 1:
                    out.append(("Meteorite%d" % rng.randint(1, 3), x, y))
        else:
            out.append(("Meteorite%d" % rng.randint(1, top_rock), x, rng.randint(-180, 240)))
        x += gap + rng.randint(0, 80)
    return out


def patterns(m):
    """game2_patterns: frame f holds pattern f's markers."""
    rng = random.Random(2)
    sym = m.symbol("game2_patterns", frames=PATTERNS)
    sym.script(1, "<stop/>")
    for stage, (first, last) in enumerate(STAGES):
        for f in range(first, last + 1):
            for i, (symbol, x, y) in enumerate(pattern_items(rng, stage)):
                sym.add("p%d_%d" % (f, i), symbol, frames=str(f), x=x, y=y)


def game2_movie():
    m = AppMovie("game2_app.movie", "Mission 2, the flight game: clips of the app itself. Written by tools/artgen.",
                 [(SOUND_FLY, SOUND_FLY + ".mp3")])
    background(m)
    player(m)
    smoke(m)
    gift(m)
    items(m)
    patterns(m)
    return m
