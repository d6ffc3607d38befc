"""Mission 1, whack-the-monster: the rocky scene, the columns and rocks in front, four kinds of spot (two ground
holes, a rock to either side) with the eight monsters, and the eight tapped monsters that the game converts."""

from art import FULL_H, FULL_W, P
from movie import Movie, Shape

NB_KINDS = 8
# Kinds 1 to 5 are good, 6 to 8 bad: (body, dark, light) colours.
KIND_COLORS = {
    1: ("green", "greenDark", "greenLight"),
    2: ("orange", "orangeDark", "orangeLight"),
    3: ("blue", "blueDark", "blueLight"),
    4: ("pelmo", "pelmoDark", "pelmoBelly"),
    5: ("star", "starDark", "cream"),
    6: ("red", "redDark", "redLight"),
    7: ("greyDark", "ink", "grey"),
    8: ("redDark", "ink", "red"),
}
R = 46
# A rock beside a side spot, in the spot's units: the monster hides behind it.
ROCK_W = 110
# Spot kinds: symbol -> (layout, scale of the monster, where the drawing stands from the spot's origin). "up": a
# ground hole the monster rises from; "right": the monster comes out to the right of a rock (hidden 100 units to
# the left); "left": the mirror. The drawings are moved so that every shown monster lies on the stage, below the
# HUD's bar and clear of the other spots' monsters: the spot3 holes stand near the top edge, a spot4 hole near the
# right edge, and the spot1 monster just above a spot4 one.
SPOTS = {
    "game1_spot1": ("left", 1.0, (0, -14)),
    "game1_spot2": ("right", 1.0, (0, 0)),
    "game1_spot3": ("up", 0.95, (0, 96)),
    "game1_spot4": ("up", 1.15, (-40, 0)),
}


def eye(s, x, y, r, iris=P["ink"], angry=False, side=1):
    s.ellipse(x, y, r, r * 1.1, fill=P["white"], stroke=P["ink"], width=2)
    s.ellipse(x + r * 0.2, y + r * 0.15, r * 0.5, fill=iris)
    s.ellipse(x + r * 0.35, y - r * 0.1, r * 0.18, fill=P["white"])
    if angry:
        s.path("M %.1f %.1f L %.1f %.1f" % (x + side * r * 1.1, y - r * 1.5, x - side * r * 0.9, y - r * 0.7),
               stroke=P["ink"], width=5)


def dizzy_eye(s, x, y, r):
    s.path("M %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f" % (x - r, y - r, x + r, y + r, x + r, y - r, x - r,
                                                                y + r), stroke=P["ink"], width=5)


def monster_shape(kind, hit=False):
    """A monster centred on (0, 0), about 2 R wide; `hit` gives its look once tapped."""
    body, dark, light = (P[c] for c in KIND_COLORS[kind])
    bad = kind >= 6
    s = Shape()
    if hit and not bad:
        for i, (x, y) in enumerate(((-56, -40), (52, -46), (-44, 38), (58, 30), (0, -66))):
            s.path("M %d %d L %d %d L %d %d L %d %d Z" % (x, y - 12, x + 5, y, x, y + 12, x - 5, y),
                   fill=P["star"], stroke=P["white"], width=2)
    if hit and bad:
        for x, y, r in ((-40, -30, 22), (36, -36, 20), (0, -52, 24), (-30, 30, 18), (38, 26, 20)):
            s.ellipse(x, y, r, fill=P["grey"], alpha=0.8, stroke=P["white"], width=2)
    sx = 1.12 if hit else 1.0
    sy = 0.88 if hit else 1.0
    if bad:
        for side in (-1, 1):
            s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (side * 20 * sx, -R * 0.8 * sy, side * 40 * sx,
                                                             -R * 1.45 * sy, side * 38 * sx, -R * 0.55 * sy),
                   fill=P["cream"], stroke=P["ink"], width=2)
    else:
        if kind in (1, 3):
            for side in (-1, 1):
                s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (side * 14, -R * 0.85 * sy, side * 24,
                                                              -R * 1.3 * sy, side * 30, -R * 1.35 * sy),
                       stroke=dark, width=4)
                s.ellipse(side * 30, -R * 1.38 * sy, 7, fill=light, stroke=dark, width=2)
        if kind in (2, 5):
            for side in (-1, 1):
                s.ellipse(side * 34 * sx, -R * 0.7 * sy, 14, 16, fill=body, stroke=dark, width=3)
                s.ellipse(side * 34 * sx, -R * 0.7 * sy, 7, 8, fill=light)
    s.ellipse(0, 0, R * sx, R * sy, fill=body, stroke=dark, width=4)
    s.ellipse(0, R * 0.35 * sy, R * 0.62 * sx, R * 0.45 * sy, fill=light, alpha=0.7)
    if kind == 4:
        for x in (-30, -15, 0, 15, 30):
            s.path("M %d %.1f L %d %.1f L %d %.1f" % (x - 6, -R * 0.88 * sy, x, -R * 1.12 * sy, x + 6, -R * 0.88 * sy),
                   fill=body, stroke=dark, width=2)
    ey = -R * 0.25 * sy
    if hit:
        if kind == 1:
            dizzy_eye(s, 0, ey, 10)
        else:
            dizzy_eye(s, -16, ey, 8)
            dizzy_eye(s, 16, ey, 8)
        s.ellipse(0, R * 0.35 * sy, 12, 9, fill=P["ink"])
        return s
    if bad:
        eye(s, -16, ey, 10, iris=P["red"], angry=True, side=-1)
        eye(s, 16, ey, 10, iris=P["red"], angry=True, side=1)
        s.path("M -24 14 L 24 14 L 18 28 L -18 28 Z", fill=P["ink"])
        for x in (-16, -4, 8):
            s.path("M %d 14 L %d 22 L %d 14 Z" % (x, x + 4, x + 8), fill=P["white"])
        return s
    if kind == 1:
        eye(s, 0, ey, 14)
    else:
        eye(s, -16, ey, 10)
        eye(s, 16, ey, 10)
    for side in (-1, 1):
        s.ellipse(side * 30, 4, 8, 5, fill=P["cheek"], alpha=0.8)
    s.path("M -14 12 Q 0 26 14 12", stroke=P["ink"], width=4)
    if kind == 2:
        s.rect(-4, 14, 8, 8, fill=P["white"], stroke=P["ink"], width=1)
    return s


def zone_shape():
    """The tap area of a monster: its body and a little more, never drawn."""
    return Shape().ellipse(0, -6, R + 8, R + 14, fill="#000000", alpha=0)


def rock_shape(x, w, h, fill=P["greyDark"], dark=P["ink"], light=P["grey"]):
    """A boulder standing on y = 0, from x to x + w."""
    s = Shape()
    s.ellipse(x + w / 2, 4, w * 0.55, 10, fill="#000000", alpha=0.25)
    s.path("M %.1f 0 L %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f 0 Z" % (
        x, x + w * 0.06, -h * 0.6, x + w * 0.2, -h * 1.02, x + w * 0.55, -h, x + w * 0.98, -h * 0.95, x + w * 0.96,
        -h * 0.35, x + w), fill=fill, stroke=dark, width=3)
    s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x + w * 0.2, -h * 0.7, x + w * 0.35, -h * 0.9, x + w * 0.6,
                                                 -h * 0.88), stroke=light, width=5)
    return s


def spot(m, name, layout, scale, at):
    """A spot: frame k shows monster kind k as "mcMonster" (with its tap area "mcZone"), authored where it shows;
    "mcMask" is the opening it shows through. The whole drawing stands at `at` from the spot's origin."""
    for kind in range(1, NB_KINDS + 1):
        if not m.has("game1_monster%d" % kind):
            body = m.symbol("game1_monster%d" % kind, kind="sprite")
            body.add("art", monster_shape(kind))
            zone = m.symbol("game1_monster%d_zone" % kind, kind="sprite")
            zone.add("zone", zone_shape())
            body.add("zone", zone.name, name="mcZone")
    sym = m.symbol(name, frames=NB_KINDS)
    sym.script(1, "<stop/>")
    r = R * scale
    ax, ay = at
    if layout == "up":
        hole_w = r * 1.45
        hole = Shape().ellipse(0, 0, hole_w, hole_w * 0.3, fill=P["ink"])
        hole.ellipse(0, 3, hole_w * 0.8, hole_w * 0.18, fill="#000000", alpha=0.5)
        sym.add("hole", hole, x=ax, y=ay)
        mx, my = 0, -r * 0.95
        mask = Shape().path("M %.1f 0 L %.1f -260 L %.1f -260 L %.1f 0 Q 0 %.1f %.1f 0 Z" % (
            -hole_w, -hole_w, hole_w, hole_w, hole_w * 0.6, -hole_w), fill=P["red"])
        lip = Shape().path("M %.1f 0 Q 0 %.1f %.1f 0" % (-hole_w, hole_w * 0.62, hole_w), stroke=P["sand"], width=8)
        for x in (-hole_w - 4, hole_w - 10):
            lip.path("M %.1f 4 L %.1f -12 L %.1f 2 L %.1f -16 L %.1f 4 Z" % (x, x + 4, x + 8, x + 12, x + 14),
                     fill=P["greenDark"])
    else:
        side = 1 if layout == "right" else -1
        # The rock's edge, where the monster shows, is 50 units from the spot's origin on the rock's side.
        edge = -side * 50
        mx, my = 0, -r * 1.05
        mask = Shape().rect(edge if side > 0 else edge - 300, -300, 300, 320, fill=P["red"])
        rock_x = edge - ROCK_W + 14 if side > 0 else edge - 14
        lip = rock_shape(rock_x, ROCK_W, r * 2.6)
        lip.path("M %.1f 2 L %.1f -14 L %.1f 0 L %.1f -18 L %.1f 2 Z" % (
            rock_x + ROCK_W * 0.3, rock_x + ROCK_W * 0.34, rock_x + ROCK_W * 0.4, rock_x + ROCK_W * 0.46,
            rock_x + ROCK_W * 0.52), fill=P["greenDark"])
    for kind in range(1, NB_KINDS + 1):
        sym.add("monster%d" % kind, "game1_monster%d" % kind, name="mcMonster", frames=str(kind), x=mx + ax,
                y=my + ay, scale=scale if scale != 1 else None)
    sym.add("front", lip, x=ax, y=ay)
    sym.add("mask", mask_symbol(m, name, mask), name="mcMask", visible=False, x=ax, y=ay)


def mask_symbol(m, name, shape):
    sym = m.symbol(name + "_mask", kind="sprite")
    sym.add("shape", shape)
    return sym.name


def background(m):
    """The rocky valley, centred on its origin, covering the whole visible area."""
    left, top = -FULL_W / 2, -FULL_H / 2
    s = Shape()
    s.rect(left, top, FULL_W, FULL_H, fill=P["blueLight"])
    s.rect(left, top, FULL_W, FULL_H * 0.22, fill=P["blue"], alpha=0.35)
    s.ellipse(380, -250, 44, fill=P["cream"], alpha=0.9)
    for x, y, w in ((-420, -270, 90), (-120, -300, 70), (200, -240, 110)):
        s.ellipse(x, y, w, w * 0.32, fill=P["white"], alpha=0.85)
        s.ellipse(x + w * 0.4, y - w * 0.12, w * 0.45, w * 0.3, fill=P["white"], alpha=0.85)
    s.path("M %d -40 L -420 -230 L -300 -120 L -160 -260 L 0 -110 L 140 -240 L 300 -90 L 420 -220 L %d -60 L %d %d "
           "L %d %d Z" % (left, -left, -left, -top, left, -top), fill=P["greyDark"])
    s.path("M -160 -260 L -120 -200 L -170 -210 L -200 -220 Z M 140 -240 L 180 -180 L 130 -190 L 110 -205 Z",
           fill=P["white"], alpha=0.8)
    s.path("M %d -120 Q -300 -220 -60 -150 Q 200 -230 %d -130 L %d %d L %d %d Z" % (left, -left, -left, -top, left,
                                                                                     -top), fill=P["grey"])
    s.path("M %d 20 Q -200 -40 60 0 Q 300 -60 %d 10 L %d %d L %d %d Z" % (left, -left, -left, -top, left, -top),
           fill=P["sand"])
    s.path("M %d 160 Q -150 110 120 150 Q 360 110 %d 140 L %d %d L %d %d Z" % (left, -left, -left, -top, left,
                                                                                -top), fill=P["gold"], alpha=0.6)
    for x, y in ((-380, 60), (-40, 90), (250, 40), (420, 120), (-250, 230), (100, 250)):
        s.ellipse(x, y, 16, 6, fill=P["orangeDark"], alpha=0.35)
    # Boulders far off on the sand.
    for x, y, w in ((-540, 30, 70), (-20, 0, 50), (360, 40, 60), (470, 20, 44), (-330, 130, 40)):
        h = w * 0.6
        s.ellipse(x + w / 2, y + 2, w * 0.55, 6, fill="#000000", alpha=0.2)
        s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
            x, y, x + w * 0.1, y - h * 1.2, x + w * 0.55, y - h, x + w * 1.05, y - h * 0.8, x + w, y),
            fill=P["grey"], stroke=P["greyDark"], width=2)
    sym = m.symbol("game1_bg", kind="sprite")
    sym.add("art", s)


def column_shape(x, top, w, bottom):
    """A worn stone column standing from bottom up to top, from x to x + w (a broken top)."""
    s = Shape()
    s.rect(x - 10, bottom - 26, w + 20, 26, fill=P["grey"], stroke=P["greyDark"], width=3, radius=4)
    s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (
        x, bottom - 26, x, top + 14, x + w * 0.3, top, x + w * 0.55, top + 16, x + w, top + 6, x + w, bottom - 26),
        fill=P["cream"], stroke=P["greyDark"], width=3)
    for f in (0.3, 0.62):
        s.path("M %.1f %.1f L %.1f %.1f" % (x + w * f, top + 24, x + w * f, bottom - 34), stroke=P["grey"], width=4)
    s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f" % (x + w * 0.1, top + 80, x + w * 0.35, top + 110, x + w * 0.2,
                                                    top + 140), stroke=P["greyDark"], width=2)
    return s


def columns(m):
    """Two columns in front of the monsters of the back holes, at (465, 391)."""
    sym = m.symbol("game1_colonnes", kind="sprite")
    sym.add("left", column_shape(-177, -218, 52, 250))
    sym.add("right", column_shape(282, -158, 50, 250))


def rocks(m):
    """The boulders along the bottom edge, in front of everything, at (480, 556); they stand on y = 100."""
    sym = m.symbol("game1_rocks", kind="sprite")
    s = Shape()
    s.rect(-FULL_W / 2, -8, FULL_W, 80, fill=P["orangeDark"], alpha=0.6)
    for x, w, h in ((-568, 150, 70), (-430, 110, 46), (-250, 130, 40), (-90, 170, 54), (100, 120, 38),
                    (250, 150, 50), (480, 110, 60)):
        s.items += rock_shape(x, w, h, fill=P["grey"], dark=P["greyDark"], light=P["white"]).items
    for x in (-470, -160, 200, 390):
        s.path("M %d 2 L %d -18 L %d -4 L %d -22 L %d 2 Z" % (x, x + 5, x + 10, x + 15, x + 20), fill=P["green"])
    sym.add("front", s, y=100)


def tapped(m):
    """Eight frames: frame k is monster kind k once tapped, centred on its origin like the monster."""
    sym = m.symbol("game1_monsters", frames=NB_KINDS)
    sym.script(1, "<stop/>")
    for kind in range(1, NB_KINDS + 1):
        sym.add("hit%d" % kind, monster_shape(kind, hit=True), frames=str(kind))


def game1_movie():
    m = Movie("game1_app.movie", "Mission 1, whack-the-monster: the app's own clips. Written by tools/artgen.")
    background(m)
    columns(m)
    rocks(m)
    for name, (layout, scale, at) in SPOTS.items():
        spot(m, name, layout, scale, at)
    tapped(m)
    return m
