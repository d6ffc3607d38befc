"""Mission 6, the magnets: the space background, the magnet disk, four pirates with their shadows and hit template,
and five levels, each in a movie of its own: the picture (walls and the spinning black hole) and the template that
carries the logic (walls, the wall pieces under the HUD, the hole's capture shape and the pirates' spots)."""

import math

from art import FULL_H, FULL_W, P, k, star_path
from movie import Movie, Shape

# The pirates' hit outline: points on a circle about the centre, in order of increasing angle (clockwise on
# screen), and the round hit zone whose width sets how near two pirates come.
HIT_POINTS = 12
HIT_RADIUS = 36
ZONE_RADIUS = 34
DISK_FRAMES = 16
SPIRAL_FRAMES = 36
HOLE_RADIUS = 38

PIRATES = {
    "1": ("red", "redDark", "redLight"),
    "2": ("blue", "blueDark", "blueLight"),
    "3": ("green", "greenDark", "greenLight"),
    "4": ("orange", "orangeDark", "orangeLight"),
}

# The five levels, in design units of the game container: the data range of rates, the black hole's centre, the
# walls (x, y, w, h of rounded blocks) and the pirates' spots (x, y, mirrored).
LEVELS = {
    1: dict(rate=("0", "0.2"), hole=(720, 400),
            walls=[(450, 250, 60, 180)],
            spots=[(220, 250, False), (230, 470, False), (380, 560, False), (600, 160, True)]),
    2: dict(rate=("0", "0.4"), hole=(800, 470),
            walls=[(280, 300, 400, 44), (640, 120, 44, 224)],
            spots=[(180, 200, False), (200, 480, False), (420, 520, False), (480, 200, True)]),
    3: dict(rate=("0.2", "0.6"), hole=(480, 380),
            walls=[(340, 250, 40, 240), (580, 250, 40, 240), (340, 490, 280, 40)],
            spots=[(160, 220, False), (160, 480, False), (800, 220, True), (800, 480, True), (480, 170, False)]),
    4: dict(rate=("0.4", "1"), hole=(830, 190),
            walls=[(300, 110, 44, 330), (600, 250, 44, 330), (680, 300, 220, 40)],
            spots=[(150, 220, False), (150, 500, False), (450, 560, False), (450, 200, True), (800, 520, True)]),
    5: dict(rate=("0.6", "1"), hole=(480, 540),
            walls=[(150, 320, 230, 40), (580, 320, 230, 40), (400, 180, 160, 40)],
            spots=[(150, 200, False), (280, 470, False), (700, 470, True), (820, 200, True), (690, 150, True)]),
}

# The wall pieces under the HUD, from their origins: the band under the counters (its origin on the visible top),
# the corner under the menu button (origin on the left edge) and the one under the help button (the right edge).
HUD_BAND = (295, 0, 370, 84)
HUD_CORNER = 100


def background(m):
    """Deep space with its top-left corner on (0, 0): a nebula, planets and stars, all inside the visible scene."""
    s = Shape()
    s.rect(0, 0, FULL_W, FULL_H, fill=P["night"])
    s.ellipse(300, 260, 280, 220, fill=P["dusk"], alpha=0.35)
    s.ellipse(860, 520, 260, 200, fill=P["sky"], alpha=0.45)
    s.ellipse(620, 120, 260, 110, fill=P["cheek"], alpha=0.12)
    for i in range(70):
        x = (i * 397) % FULL_W
        y = (i * 211 + (i // 7) * 53) % FULL_H
        r = 1.5 + (i % 3)
        s.ellipse(x, y, r, fill=P["white"], alpha=0.45 + 0.15 * (i % 4))
    for i, (x, y) in enumerate([(150, 110), (1000, 300), (520, 650)]):
        s.path(star_path(x, y, 9, 3, points=4), fill=P["white"], alpha=0.8)
    s.ellipse(990, 110, 60, fill=P["gold"], alpha=0.9)
    s.ellipse(990, 110, 96, 20, stroke=P["sand"], width=5, alpha=0.7)
    s.ellipse(972, 92, 16, fill=P["sand"], alpha=0.6)
    s.ellipse(110, 610, 90, fill=P["blueDark"], alpha=0.9)
    s.ellipse(90, 590, 26, fill=P["blue"], alpha=0.5)
    sym = m.symbol("game6_bg", kind="sprite")
    sym.add("art", s)


def disk(m):
    """The magnet: a glowing disk under the finger with rings rippling out toward the edge of its reach."""
    sym = m.symbol("game6_disk", frames=DISK_FRAMES)
    sym.add("reach", Shape().ellipse(0, 0, 200, fill=P["blueLight"], alpha=0.08, stroke=P["blueLight"], width=2,
                                     stroke_alpha=0.35))
    for i in range(2):
        start = 0.35 + 0.5 * i
        sym.add("ring%d" % i, Shape().ellipse(0, 0, 100, stroke=P["blueLight"], width=5), scale=start,
                alpha=1 - start / 2,
                keys=[k(DISK_FRAMES // 2, scale=start + 0.25, alpha=0.5 - 0.25 * i),
                      k(DISK_FRAMES, scale=start + 0.5, alpha=0.25 * (1 - i))])
    core = Shape().ellipse(0, 0, 46, fill=P["blue"], stroke=P["white"], width=4)
    core.ellipse(0, 0, 30, fill=P["blueDark"])
    core.path("M -14 -10 L -14 12 Q -14 22 -4 22 L -4 -10 Z M 14 -10 L 14 12 Q 14 22 4 22 L 4 -10 Z",
              fill=P["red"])
    core.rect(-18, -16, 12, 8, fill=P["white"]).rect(6, -16, 12, 8, fill=P["white"])
    core.ellipse(-14, -30, 10, 5, fill=P["white"], alpha=0.4)
    sym.add("core", core)


def pirate_shape(fill, dark, light):
    """A round space pirate facing right, centred on (0, 0): a tricorn hat with a skull, an eye patch, a grin."""
    s = Shape()
    s.ellipse(0, 4, 32, 30, fill=fill, stroke=dark, width=4)
    s.ellipse(-4, 14, 18, 12, fill=light, alpha=0.6)
    s.path("M -38 -12 Q 0 -30 38 -12 Q 26 -50 0 -46 Q -26 -50 -38 -12 Z", fill=P["ink"], stroke=P["white"], width=2)
    s.ellipse(0, -28, 7, 6, fill=P["white"])
    s.rect(-4, -24, 8, 4, fill=P["white"])
    s.ellipse(12, -2, 9, 10, fill=P["white"], stroke=dark, width=2)
    s.ellipse(15, -1, 4, fill=P["ink"])
    s.ellipse(-12, -2, 9, 8, fill=P["ink"])
    s.path("M -30 -12 L 20 -4", stroke=P["ink"], width=3)
    s.path("M -8 16 Q 8 24 22 12", stroke=P["ink"], width=4)
    s.rect(4, 15, 6, 5, fill=P["white"])
    s.ellipse(26, 8, 7, 5, fill=P["cheek"], alpha=0.7)
    return s


def pirates(m):
    for kind, (fill, dark, light) in PIRATES.items():
        sym = m.symbol("game6_pirate_" + kind, kind="sprite")
        sym.add("art", pirate_shape(P[fill], P[dark], P[light]))
        shade = m.symbol("game6_pirate_%s_shade" % kind, kind="sprite")
        shade.add("art", Shape().ellipse(0, 4, 34, 32, fill="#000000", alpha=0.3))


def pirate_template(m):
    """Never shown: the hit points mcHit0 to mcHit11 around the body and the round hit zone mcZone."""
    sym = m.symbol("game6_template_pirate", kind="sprite")
    sym.add("zone", Shape().ellipse(0, 0, ZONE_RADIUS, fill=P["red"], alpha=0.3), name="mcZone")
    for i in range(HIT_POINTS):
        a = 2 * math.pi * i / HIT_POINTS
        sym.add("hit%d" % i, Shape().ellipse(0, 0, 3, fill=P["star"]), name="mcHit%d" % i,
                x=round(HIT_RADIUS * math.cos(a), 2), y=round(HIT_RADIUS * math.sin(a), 2))


def wall_art(s, x, y, w, h):
    """A metal block of a space station: shadow, plate, rivets and a stripe."""
    s.rect(x + 5, y + 7, w, h, fill="#000000", radius=10, alpha=0.3)
    s.rect(x, y, w, h, fill=P["greyDark"], radius=10, stroke=P["ink"], width=3)
    s.rect(x + 5, y + 5, w - 10, h - 10, fill=P["grey"], radius=7)
    if w >= h:
        s.rect(x + 10, y + h / 2 - 4, w - 20, 8, fill=P["orange"], radius=4)
    else:
        s.rect(x + w / 2 - 4, y + 10, 8, h - 20, fill=P["orange"], radius=4)
    for cx, cy in ((x + 10, y + 10), (x + w - 10, y + 10), (x + 10, y + h - 10), (x + w - 10, y + h - 10)):
        s.ellipse(cx, cy, 3, fill=P["ink"], alpha=0.6)


def spiral(m, name):
    """The black hole's whirl, turning once over its frames; drawn into bitmaps by the catalogue."""
    arms = Shape()
    arms.ellipse(0, 0, 78, fill=P["dusk"], alpha=0.35)
    for i in range(3):
        a = 2 * math.pi * i / 3
        points = []
        for step in range(13):
            t = step / 12.0
            r = 72 * (1 - t) + 8
            b = a + t * 2.6
            points.append("%s %.1f %.1f" % ("M" if step == 0 else "L", r * math.cos(b), r * math.sin(b)))
        arms.path(" ".join(points), stroke=P["blueLight"] if i else P["cheek"], width=7 - 2 * (i % 2), alpha=0.8)
    sym = m.symbol(name, frames=SPIRAL_FRAMES, cls="BitmapMovieClip")
    sym.add("arms", arms, keys=[k(SPIRAL_FRAMES, rotation=350)])
    sym.add("core", Shape().ellipse(0, 0, 30, fill="#120c1f", stroke=P["ink"], width=3))
    return name


def level_movie(n):
    data = LEVELS[n]
    m = Movie("game6_level%d.movie" % n, "Mission 6, level %d. Written by tools/artgen." % n)
    hx, hy = data["hole"]
    whirl = spiral(m, "game6_level%d_spirale" % n)

    picture = m.symbol("game6_level%d" % n)
    walls = Shape()
    for x, y, w, h in data["walls"]:
        wall_art(walls, x, y, w, h)
    picture.add("glow", Shape().ellipse(hx, hy, 96, fill=P["blueLight"], alpha=0.12))
    picture.add("hole", whirl, x=hx, y=hy)
    picture.add("walls", walls)

    wall = m.symbol("game6_level%d_wall" % n, kind="sprite")
    shapes = Shape()
    for x, y, w, h in data["walls"]:
        shapes.rect(x, y, w, h, fill=P["red"], radius=10)
    wall.add("shapes", shapes)
    band = m.symbol("game6_level%d_wallHUD" % n, kind="sprite")
    bx, by, bw, bh = HUD_BAND
    band.add("band", Shape().rect(bx, by, bw, bh, fill=P["red"]))
    corner_left = m.symbol("game6_level%d_wallTL" % n, kind="sprite")
    corner_left.add("art", Shape().rect(0, 0, HUD_CORNER, HUD_CORNER, fill=P["red"]))
    corner_right = m.symbol("game6_level%d_wallTR" % n, kind="sprite")
    corner_right.add("art", Shape().rect(-HUD_CORNER, 0, HUD_CORNER, HUD_CORNER, fill=P["red"]))
    band.add("tl", corner_left.name, name="mcTL")
    band.add("tr", corner_right.name, name="mcTR", x=960)
    wall.add("hud", band.name, name="mcHUD")

    hole = m.symbol("game6_level%d_hole" % n, kind="sprite")
    hole.add("capture", Shape().ellipse(0, 0, HOLE_RADIUS, fill=P["ink"]))
    spot = m.symbol("game6_level%d_spot" % n, kind="sprite")
    spot.add("art", Shape().ellipse(0, 0, 30, stroke=P["star"], width=3).path("M 0 0 L 30 0", stroke=P["star"]))

    template = m.symbol("game6_level%d_template" % n, kind="sprite")
    template.add("wall", wall.name, name="mcWall")
    template.add("hole", hole.name, name="mcBlackHole", x=hx, y=hy)
    for i, (x, y, mirrored) in enumerate(data["spots"]):
        template.add("spot%d" % i, spot.name, name="mcPirate%d" % i, x=x, y=y, sx=-1 if mirrored else None)
    return m


def game6_movies():
    m = Movie("game6.movie", "Mission 6, the magnets. Written by tools/artgen.")
    background(m)
    disk(m)
    pirates(m)
    pirate_template(m)
    return [m] + [level_movie(n) for n in sorted(LEVELS)]
