"""The nine tutorial movies: a short looping animation of each mission's gesture, on a 500 x 360 board."""

import math

from art import P, k, pelmo_shape, star_path, star_shape
from movie import Movie, Shape, Text

W, H = 500, 360
FRAMES = 90


def finger_shape():
    """A pointing hand with the finger's tip on (0, 0)."""
    s = Shape()
    s.rect(-11, -2, 22, 66, fill=P["white"], radius=11, stroke=P["ink"], width=3)
    s.path("M -14 52 Q -16 100 12 104 Q 40 104 40 62 L 40 52 Z", fill=P["white"], stroke=P["ink"], width=3)
    s.rect(-6, 2, 12, 10, fill=P["sand"], radius=5)
    return s


def ripple_shape():
    return Shape().ellipse(0, 0, 30, stroke=P["orange"], width=6)


class Tuto:
    def __init__(self, n, comment):
        self.n = n
        self.movie = Movie("tuto%d.movie" % n, "Tutorial of mission %d: %s. Written by tools/artgen." % (n, comment))
        self.prefix = "tuto%d_" % n
        finger = self.movie.symbol(self.prefix + "finger", kind="sprite")
        finger.add("art", finger_shape())
        ripple = self.movie.symbol(self.prefix + "ripple", kind="sprite")
        ripple.add("art", ripple_shape())
        self.root = self.movie.symbol("TIMELINE", frames=FRAMES)
        self.root.add("board", Shape().rect(0, 0, W, H, fill=P["blueLight"], radius=20))
        # Everything else is seen through the board's shape only.
        self.root.add("window", Shape().rect(0, 0, W, H, fill="#000000", radius=20))

    def sprite(self, name, shape):
        sym = self.movie.symbol(self.prefix + name, kind="sprite")
        sym.add("art", shape)
        return self.prefix + name

    def add(self, pid, content, **kw):
        return self.root.add(pid, content, mask="window", **kw)

    def finger(self, keys, frames=None):
        first = dict(keys[0][1:]) if keys else {}
        return self.add("finger", self.prefix + "finger", frames=frames, x=first.get("x", 0), y=first.get("y", 0),
                        keys=keys[1:])

    def ripple(self, x, y, start):
        return self.add("ripple%d" % start, self.prefix + "ripple", frames="%d-%d" % (start, start + 14), x=x, y=y,
                        scale=0.4, keys=[k(start + 14, scale=1.6, alpha=0)])


def monster_shape(fill, dark, happy=True):
    s = Shape()
    s.ellipse(0, 0, 48, 44, fill=fill, stroke=dark, width=4)
    for side in (-1, 1):
        s.ellipse(side * 17, -10, 11, 13, fill=P["white"])
        s.ellipse(side * 17 + 2, -7, 5, 6, fill=P["ink"])
    if happy:
        s.path("M -14 12 Q 0 26 14 12", stroke=P["ink"], width=4)
    else:
        s.path("M -14 20 Q 0 8 14 20", stroke=P["ink"], width=4)
        s.path("M -30 -28 L -8 -20 M 30 -28 L 8 -20", stroke=P["ink"], width=4)
    return s


def tuto1():
    t = Tuto(1, "tap the nice monsters")
    t.add("ground", Shape().rect(0, 200, W, H - 200, fill="#a88a6a", radius=20).rect(0, 200, W, 20, fill="#8c6f52"))
    for i, x in enumerate((110, 250, 390)):
        t.add("hole%d" % i, Shape().ellipse(x, 270, 62, 22, fill="#3a2a20"))
    good = t.sprite("good", monster_shape(P["green"], P["greenDark"]))
    bad = t.sprite("bad", monster_shape(P["red"], P["redDark"], happy=False))
    t.add("bad", bad, x=110, y=320, keys=[k(20, y=236), k(70, tween=False, y=236), k(85, y=320)])
    t.add("good", good, x=250, y=320, keys=[k(15, y=232), k(42, tween=False, y=232),
                                           k(46, y=246, sy=0.7, sx=1.2), k(60, y=320, sx=1, sy=1)])
    t.add("front", Shape().rect(0, 270, W, H - 270, fill="#a88a6a"))
    t.add("plus", Text(120, 50, "+", size=40, color=P["orange"]), frames="46-70", x=220, y=170,
          keys=[k(70, y=120, alpha=0)])
    t.ripple(250, 222, 42)
    t.finger([k(1, x=420, y=330), k(38, x=252, y=226), k(42, scale=0.9), k(46, scale=1),
              k(70, x=420, y=330)])
    return t.movie


def tuto2():
    t = Tuto(2, "hold a finger to fly")
    t.add("hill", Shape().path("M 0 360 L 0 300 Q 120 250 240 300 Q 360 350 500 290 L 500 360 Z", fill=P["green"]))
    pel = Shape()
    pelmo_shape(pel, 0, 0, 36)
    pel.path("M -40 10 Q -70 14 -90 0", stroke=P["white"], width=8, stroke_alpha=0.6)
    t.add("pelmo", t.sprite("pelmo", pel), x=150, y=240,
          keys=[k(20, tween=False, y=240), k(55, y=110), k(70, tween=False, y=110), k(90, y=240)])
    gift = Shape().rect(-20, -20, 40, 40, fill=P["red"], radius=6).rect(-4, -20, 8, 40, fill=P["star"])
    t.add("gift", t.sprite("gift", gift), x=560, y=110, keys=[k(90, x=-60)])
    t.add("hold", t.prefix + "ripple", frames="24-70", x=400, y=110,
          keys=[k(40, scale=1.3), k(55, scale=1), k(70, scale=1.3)])
    t.finger([k(1, x=420, y=320), k(20, x=400, y=112), k(70, tween=False, x=400, y=112), k(85, x=420, y=320)])
    return t.movie


def tuto3():
    t = Tuto(3, "drag the parts onto the saucer")
    saucer = Shape().ellipse(0, 0, 130, 34, fill=P["grey"], stroke=P["greyDark"], width=4)
    saucer.ellipse(0, -34, 56, 40, fill=P["greyDark"], alpha=0.5, stroke=P["greyDark"], width=3)
    t.add("saucer", t.sprite("saucer", saucer), x=300, y=160)
    body = Shape().ellipse(0, 0, 130, 34, fill=P["blue"], stroke=P["blueDark"], width=4)
    for i in range(5):
        body.ellipse(-80 + i * 40, 4, 8, fill=P["star"])
    t.add("body", t.sprite("body", body), x=300, y=160)
    dome = Shape().path("M -56 0 Q -56 -76 0 -76 Q 56 -76 56 0 Z", fill=P["blueLight"], stroke=P["blueDark"],
                        width=4)
    t.add("dome", t.sprite("dome", dome), x=110, y=320,
          keys=[k(20, tween=False, x=110, y=320), k(55, x=300, y=150), k(80, tween=False, x=300, y=150),
                k(81, tween=False, x=110, y=320)])
    t.add("sparkle", star_shape(22), frames="56-75", x=380, y=90, keys=[k(75, scale=1.6, alpha=0, rotation=90)])
    t.finger([k(1, x=420, y=330), k(18, x=112, y=290), k(20, scale=0.9), k(55, x=302, y=120),
              k(58, scale=1), k(80, x=420, y=330)])
    return t.movie


def tuto4():
    t = Tuto(4, "fill the hole in the track")
    track = Shape()
    for i in range(12):
        track.rect(10 + i * 40, 130, 14, 60, fill="#8c6f52")
    track.rect(0, 140, 260, 10, fill=P["greyDark"]).rect(0, 170, 260, 10, fill=P["greyDark"])
    track.rect(340, 140, 160, 10, fill=P["greyDark"]).rect(340, 170, 160, 10, fill=P["greyDark"])
    t.add("track", track)
    t.add("hole", Shape().rect(262, 128, 76, 64, fill="#2b2b40", radius=8), frames="1-47")
    piece = Shape().rect(-38, -30, 76, 60, fill=P["sand"], radius=8, stroke=P["gold"], width=3)
    piece.rect(-38, -20, 76, 10, fill=P["greyDark"]).rect(-38, 10, 76, 10, fill=P["greyDark"])
    bend = Shape().rect(-38, -30, 76, 60, fill=P["sand"], radius=8, stroke=P["gold"], width=3)
    bend.path("M -38 -15 Q 0 -15 0 30", stroke=P["greyDark"], width=10)
    t.add("chute", Shape().rect(120, 250, 260, 90, fill=P["orange"], radius=20))
    t.add("left", t.sprite("bend", bend), x=170, y=295)
    t.add("right", t.prefix + "bend", x=330, y=295, rotation=180)
    t.add("piece", t.sprite("piece", piece), x=250, y=295,
          keys=[k(32, tween=False, x=250, y=295), k(47, x=300, y=160), k(88, tween=False, x=300, y=160)])
    train = Shape().rect(-60, -36, 100, 56, fill=P["red"], radius=12, stroke=P["redDark"], width=4)
    train.rect(20, -60, 30, 30, fill=P["redDark"], radius=6).ellipse(-36, 22, 14, fill=P["ink"])
    train.ellipse(16, 22, 14, fill=P["ink"]).rect(-44, -26, 40, 24, fill=P["blueLight"], radius=6)
    t.add("train", t.sprite("train", train), x=-80, y=140, keys=[k(45, x=160), k(90, x=580)])
    t.ripple(250, 280, 30)
    t.finger([k(1, x=430, y=330), k(26, x=252, y=285), k(30, scale=0.9), k(34, scale=1),
              k(60, x=430, y=330)])
    return t.movie


def tuto5():
    t = Tuto(5, "tap the differences")
    for side, x0 in (("a", 20), ("b", 260)):
        card = Shape().rect(0, 0, 220, 280, fill=P["white"], radius=16, stroke=P["gold"], width=4)
        card.ellipse(160, 60, 30, fill=P["star"])
        card.rect(40, 150, 140, 90, fill=P["orange"], radius=8).path("M 30 150 L 110 90 L 190 150 Z",
                                                                      fill=P["red"])
        if side == "a":
            card.ellipse(60, 60, 22, fill=P["blue"])
        t.add("card" + side, card, x=x0, y=40)
    for side, x0 in (("a", 20), ("b", 260)):
        t.add("circle" + side, Shape().ellipse(0, 0, 34, stroke=P["green"], width=6), frames="36-90",
              x=x0 + 60, y=100, scale=0.3, keys=[k(44, scale=1.1), k(50, scale=1)])
    t.ripple(320, 100, 32)
    t.finger([k(1, x=430, y=340), k(28, x=322, y=102), k(32, scale=0.9), k(36, scale=1), k(70, x=430, y=340)])
    return t.movie


def tuto6():
    t = Tuto(6, "hold to push the pirates with a magnet")
    hole = Shape().ellipse(0, 0, 54, fill=P["ink"])
    for r in (40, 26, 12):
        hole.ellipse(0, 0, r, stroke=P["dusk"], width=4)
    t.add("hole", t.sprite("hole", hole), x=400, y=180, keys=[k(90, rotation=359)])
    pirate = monster_shape(P["orange"], P["orangeDark"], happy=False)
    pirate.path("M -30 -34 L 30 -34 L 0 -64 Z", fill=P["ink"])
    t.add("pirate", t.sprite("pirate", pirate), x=220, y=180, scale=0.8,
          keys=[k(25, tween=False, x=220), k(58, x=400, rotation=180), k(72, scale=0.01, rotation=540),
                k(89, tween=False, scale=0.01), k(90, tween=False, x=220, scale=0.8, rotation=0)])
    disk = Shape().ellipse(0, 0, 60, fill=P["blue"], alpha=0.35, stroke=P["blue"], width=5)
    t.add("disk", t.sprite("disk", disk), frames="18-60", x=120, y=180, scale=0.2,
          keys=[k(26, scale=1), k(50, x=170), k(60, scale=0.2, alpha=0)])
    t.finger([k(1, x=120, y=340), k(16, x=120, y=182), k(50, x=170, y=182), k(75, x=120, y=340)])
    return t.movie


def tuto7():
    t = Tuto(7, "tilt to move Pelmo and catch")
    screen = Shape().rect(-180, -120, 360, 240, fill=P["ink"], radius=26)
    screen.rect(-160, -104, 320, 208, fill=P["blueLight"], radius=12)
    screen.rect(-150, 76, 300, 8, fill=P["greyDark"], radius=4)
    device = t.movie.symbol(t.prefix + "device", frames=FRAMES)
    device.add("screen", screen)
    pel = Shape()
    pelmo_shape(pel, 0, 0, 26)
    device.add("pelmo", t.sprite("pelmo", pel), x=-100, y=52, keys=[k(45, x=100), k(90, x=-100)])
    device.add("star", star_shape(14), x=100, y=-110, keys=[k(40, y=40), k(41, tween=False, y=-200)])
    device.add("star2", star_shape(14), x=-100, y=-200, keys=[k(50, tween=False, y=-200), k(85, y=40)])
    t.add("device", t.prefix + "device", x=250, y=180, rotation=-12,
          keys=[k(45, rotation=12), k(90, rotation=-12)])
    t.add("arrows", Text(500, 50, "‹   ›", size=40, color=P["orange"]), x=0, y=300)
    return t.movie


def ship_shape(color, dark):
    s = Shape().path("M -30 14 L 0 -26 L 30 14 Z", fill=color, stroke=dark, width=3)
    s.ellipse(0, 0, 10, fill=P["white"])
    return s


def tuto8():
    t = Tuto(8, "find the ship that vanished")
    colors = [("orange", "orangeDark"), ("green", "greenDark"), ("red", "redDark")]
    ships = [t.sprite("ship%d" % i, ship_shape(P[c], P[d])) for i, (c, d) in enumerate(colors)]
    for i, ship in enumerate(ships):
        frames = "1-44" if i == 1 else None
        t.add("ship%d" % i, ship, frames=frames, x=-60, y=90, keys=[k(18, x=130 + i * 120)])
    t.add("mystery", Text(60, 60, "?", size=48, color=P["ink"]), frames="45-90", x=220, y=60)
    planet = Shape().ellipse(0, 0, 60, fill=P["orangeLight"], stroke=P["orange"], width=4)
    planet.ellipse(0, 0, 90, 16, stroke=P["orange"], width=4)
    t.add("planet", t.sprite("planet", planet), frames="25-60", x=580, y=110, keys=[k(60, x=-80)])
    for i, ship in enumerate(reversed(ships)):
        t.add("card%d" % i, Shape().rect(-50, -50, 100, 100, fill=P["white"], radius=14, stroke=P["gold"],
                                         width=4), frames="58-90", x=130 + i * 120, y=270, alpha=0,
              keys=[k(64, alpha=1)])
        t.add("cardShip%d" % i, ship, frames="58-90", x=130 + i * 120, y=272, alpha=0, keys=[k(64, alpha=1)])
    t.ripple(250, 270, 76)
    t.finger([k(1, x=440, y=380), k(64, tween=False, x=440, y=380), k(74, x=252, y=272), k(77, scale=0.9),
              k(80, scale=1)])
    return t.movie


def tuto9():
    t = Tuto(9, "turn the cannon and fire")
    t.root.places[0].content = Shape().rect(0, 0, W, H, fill=P["night"], radius=20)
    for i, (x, y) in enumerate(((60, 40), (200, 90), (430, 60), (320, 30), (90, 160))):
        t.add("dot%d" % i, Shape().ellipse(x, y, 3, fill=P["white"]))
    enemy = monster_shape(P["green"], P["greenDark"])
    t.add("enemy", t.sprite("enemy", enemy), frames="1-46", x=-40, y=110, scale=0.7, keys=[k(46, x=330, y=100)])
    boom = Shape().path(star_path(0, 0, 50, 22, 8), fill=P["star"], stroke=P["orange"], width=4)
    t.add("boom", t.sprite("boom", boom), frames="47-60", x=340, y=100, scale=0.5,
          keys=[k(60, scale=1.4, alpha=0)])
    angle = math.degrees(math.atan2(340 - 250, 330 - 100))
    laser = Shape().rect(-4, -40, 8, 40, fill=P["red"], radius=4)
    t.add("laser", t.sprite("laser", laser), frames="34-46", x=250, y=300, rotation=angle,
          keys=[k(46, x=340, y=104, rotation=angle)])
    gun = Shape().rect(-14, -70, 28, 70, fill=P["greyDark"], radius=8).ellipse(0, 0, 34, fill=P["grey"])
    t.add("gun", t.sprite("gun", gun), x=250, y=330, keys=[k(30, rotation=angle), k(80, tween=False, rotation=angle),
                                                         k(90, rotation=0)])
    t.ripple(420, 260, 32)
    t.finger([k(1, x=430, y=400), k(28, x=420, y=262), k(32, scale=0.9), k(40, scale=1), k(60, x=430, y=400)])
    return t.movie


def all_tutorials():
    return [tuto1(), tuto2(), tuto3(), tuto4(), tuto5(), tuto6(), tuto7(), tuto8(), tuto9()]
