"""Mission 8, the memory game: the night sky, twelve ships, the mystery mark, the planet, the answer cards with their
glowing forms, the error sign, the formations (never shown) and the answer rows with their opening."""

import math

from art import FULL_H, FULL_W, P, STAGE_W, k, star_path
from movie import Movie, Shape, Text

NB_SHIPS = 12
NB_MODELS = 6
NB_PICTO_MODELS = 7
# The formations' planet path and the answer row's line, in design units of the game container.
PLANET_Y = 250
ROW_Y = 548
CARD = 112
MYSTERY_FRAMES = 24
ROW_OPEN_FRAMES = 12

# The twelve kinds: four hulls in three liveries each, every pair told apart by colour and by shape.
LIVERIES = [
    ("orange", "orangeDark", "orangeLight"),
    ("green", "greenDark", "greenLight"),
    ("red", "redDark", "redLight"),
    ("blue", "blueDark", "blueLight"),
    ("star", "starDark", "cream"),
    ("grey", "greyDark", "white"),
]
HULLS = ("rocket", "saucer", "fighter", "pod")


def kind_style(kind):
    """Kind 1 to 12: its hull and its livery (fill, dark, light)."""
    hull = HULLS[(kind - 1) % len(HULLS)]
    fill, dark, light = LIVERIES[(kind - 1 + (kind - 1) // len(HULLS)) % len(LIVERIES)]
    return hull, P[fill], P[dark], P[light]


def ship_shape(kind, s=None, scale=1.0):
    """A ship facing right, centred on (0, 0), about 110 by 70 units at scale 1."""
    s = s or Shape()
    hull, fill, dark, light = kind_style(kind)
    z = scale

    def pt(x, y):
        return "%.1f %.1f" % (x * z, y * z)

    if hull == "rocket":
        s.path("M %s L %s L %s Z" % (pt(-44, -14), pt(-62, -30), pt(-30, -14)), fill=dark)
        s.path("M %s L %s L %s Z" % (pt(-44, 14), pt(-62, 30), pt(-30, 14)), fill=dark)
        s.path("M %s Q %s %s Q %s %s Z" % (pt(-50, -18), pt(30, -26), pt(54, 0), pt(30, 26), pt(-50, 18)),
               fill=fill, stroke=dark, width=3 * z)
        s.ellipse(14 * z, 0, 11 * z, fill=light, stroke=dark, width=3 * z)
        s.path("M %s L %s L %s Z" % (pt(-50, -10), pt(-64, 0), pt(-50, 10)), fill=P["orange"])
    elif hull == "saucer":
        s.ellipse(0, -10 * z, 24 * z, 20 * z, fill=light, stroke=dark, width=3 * z)
        s.ellipse(0, 6 * z, 54 * z, 16 * z, fill=fill, stroke=dark, width=3 * z)
        for x in (-30, 0, 30):
            s.ellipse(x * z, 8 * z, 5 * z, fill=P["star"])
    elif hull == "fighter":
        s.path("M %s L %s L %s L %s Z" % (pt(-40, -34), pt(10, -6), pt(10, 6), pt(-40, 34)), fill=dark,
               stroke=dark, width=2 * z)
        s.path("M %s L %s L %s L %s Z" % (pt(-48, -12), pt(54, 0), pt(-48, 12), pt(-38, 0)), fill=fill,
               stroke=dark, width=3 * z)
        s.ellipse(6 * z, 0, 12 * z, 6 * z, fill=light, stroke=dark, width=2 * z)
    else:
        s.rect(-46 * z, -8 * z, 20 * z, 16 * z, fill=dark, radius=4 * z)
        s.ellipse(0, 0, 40 * z, 30 * z, fill=fill, stroke=dark, width=3 * z)
        s.ellipse(8 * z, -4 * z, 16 * z, 14 * z, fill=light, stroke=dark, width=3 * z)
        s.rect(-22 * z, 24 * z, 10 * z, 12 * z, fill=dark, radius=3 * z)
        s.rect(12 * z, 24 * z, 10 * z, 12 * z, fill=dark, radius=3 * z)
    return s


def background(m):
    """The whole visible scene with its top-left corner on (0, 0): deep space, stars, a nebula and the answer shelf."""
    s = Shape()
    s.rect(0, 0, FULL_W, FULL_H, fill=P["night"])
    for i, y in enumerate((300, 380, 460)):
        s.path("M 0 %d Q %d %d %d %d L %d %d L 0 %d Z" % (y + 30, FULL_W / 2, y - 50, FULL_W, y + 30, FULL_W, FULL_H,
                                                       FULL_H), fill=P["sky"], alpha=0.2 + 0.1 * i)
    s.ellipse(260, 180, 260, 120, fill=P["dusk"], alpha=0.35)
    s.ellipse(860, 320, 220, 100, fill=P["dusk"], alpha=0.25)
    dots = [(60, 40), (180, 110), (330, 60), (470, 140), (610, 50), (760, 120), (910, 70), (1060, 150),
            (120, 260), (400, 300), (700, 240), (980, 280), (40, 380), (560, 360), (840, 420), (1100, 60)]
    for i, (x, y) in enumerate(dots):
        s.ellipse(x, y, 2 + i % 3, fill=P["white"], alpha=0.5 + 0.15 * (i % 3))
    for x, y, r in ((230, 200, 9), (1000, 380, 7), (640, 90, 8)):
        s.path(star_path(x, y, r, r * 0.4, 4), fill=P["cream"], alpha=0.8)
    # The shelf the answer row opens on (drawn in scene units: x + 88, y + 40).
    top = ROW_Y + 40 - CARD / 2 - 24
    s.rect(40, top, FULL_W - 80, CARD + 48, fill=P["ink"], radius=30, alpha=0.55)
    s.rect(40, top, FULL_W - 80, CARD + 48, radius=30, stroke=P["dusk"], width=3)
    sym = m.symbol("game8_bg", kind="sprite")
    sym.add("art", s)


def ships(m):
    for kind in range(1, NB_SHIPS + 1):
        s = Shape()
        s.ellipse(-6, 40, 40, 6, fill="#000000", alpha=0.2)
        ship_shape(kind, s)
        m.symbol("game8_ship%d" % kind, kind="sprite").add("art", s)


def mystery(m):
    """The mark left where a ship vanished: a question mark in a bubble, pulsing and turning a little."""
    bubble = Shape()
    bubble.ellipse(0, 0, 46, fill=P["cream"], alpha=0.25)
    bubble.ellipse(0, 0, 38, fill=P["ink"], stroke=P["star"], width=4)
    for i in range(8):
        a = i * math.pi / 4
        bubble.ellipse(48 * math.cos(a), 48 * math.sin(a), 3, fill=P["star"], alpha=0.8)
    body = m.symbol("game8_mystery_body", kind="sprite")
    body.add("art", bubble)
    body.add("mark", Text(60, 64, "?", size=52, color=P["star"]), x=-30, y=-34)
    sym = m.symbol("game8_mystery", frames=MYSTERY_FRAMES)
    half = MYSTERY_FRAMES // 2
    sym.add("body", body.name, keys=[k(half, scale=1.12, rotation=10), k(MYSTERY_FRAMES, scale=1, rotation=0)])


def planet(m):
    """A ringed planet, big enough to hide a ship as it passes."""
    s = Shape()
    s.ellipse(0, 0, 170, 34, stroke=P["orangeLight"], width=10, alpha=0.6)
    s.ellipse(0, 0, 120, fill=P["orange"], stroke=P["orangeDark"], width=5)
    s.path("M -112 -40 Q 0 -10 112 -40 L 118 -18 Q 0 12 -118 -18 Z", fill=P["orangeLight"], alpha=0.7)
    s.path("M -118 24 Q 0 54 118 24 L 110 48 Q 0 76 -110 48 Z", fill=P["orangeDark"], alpha=0.45)
    s.ellipse(-42, -62, 20, 14, fill=P["white"], alpha=0.35)
    s.ellipse(40, 20, 14, 10, fill=P["orangeDark"], alpha=0.6)
    s.path("M -170 0 Q 0 44 170 0", stroke=P["orangeLight"], width=10)
    m.symbol("game8_planet", kind="sprite").add("art", s)


def card_shape(kind, glow):
    """A card of the row centred on (0, 0): the ship of the kind on a cream tile; the glowing form has a halo."""
    h = CARD / 2
    s = Shape()
    if glow:
        for i, alpha in enumerate((0.18, 0.3, 0.5)):
            grow = 22 - i * 8
            s.rect(-h - grow, -h - grow, CARD + 2 * grow, CARD + 2 * grow, fill=P["star"], radius=26 + grow,
                   alpha=alpha)
    s.rect(-h + 3, -h + 5, CARD, CARD, fill="#000000", radius=20, alpha=0.25)
    s.rect(-h, -h, CARD, CARD, fill=P["cream"] if not glow else P["white"], radius=20,
           stroke=P["starDark"] if glow else P["gold"], width=6 if glow else 4)
    ship_shape(kind, s, 0.8)
    return s


def cards(m):
    template = m.symbol("game8_picto_template", kind="sprite")
    template.add("hit", Shape().rect(-CARD / 2, -CARD / 2, CARD, CARD, fill=P["red"], radius=20, alpha=0.4),
                 name="mcHit")
    for kind in range(1, NB_SHIPS + 1):
        m.symbol("game8_picto%d" % kind, kind="sprite").add("art", card_shape(kind, False))
        m.symbol("game8_picto%d_glow" % kind, kind="sprite").add("art", card_shape(kind, True))
    s = Shape()
    s.ellipse(2, 4, 30, fill="#000000", alpha=0.25)
    s.ellipse(0, 0, 30, fill=P["red"], stroke=P["white"], width=5)
    s.path("M -12 -12 L 12 12 M 12 -12 L -12 12", stroke=P["white"], width=8)
    error = m.symbol("game8_error", kind="sprite")
    error.add("art", s, x=CARD / 2 - 14, y=-CARD / 2 + 14)


def formation_slots(n):
    """Slot positions of a formation of n ships, slot 0 on the right (it flies in first and farthest)."""
    span = min(140 * (n - 1), 700)
    out = []
    for i in range(n):
        x = STAGE_W / 2 + span / 2 - (span * i / (n - 1) if n > 1 else 0)
        y = PLANET_Y + (-70 if i % 2 == 0 else 60) + (10 if i % 4 == 1 else 0)
        out.append((x, y))
    return out


def formations(m):
    """Never shown: the slots "mcShip<i>" of each formation and its planet path "mcPlanet"."""
    for model in range(1, NB_MODELS + 1):
        sym = m.symbol("game8_model%d" % model, kind="sprite")
        for i, (x, y) in enumerate(formation_slots(model + 1)):
            sym.add("ship%d" % i, Shape().ellipse(0, 0, 40, 26, fill=P["blue"], alpha=0.4), name="mcShip%d" % i,
                    x=x, y=y)
        sym.add("planet", Shape().rect(-STAGE_W / 2, -4, STAGE_W, 8, fill=P["orange"], alpha=0.4), name="mcPlanet",
                x=STAGE_W / 2, y=PLANET_Y)


def rows(m):
    """The answer rows "mcPicto<i>": n + 1 card slots on the shelf; each slot pops up in turn, then the row stops."""
    slot = m.symbol("game8_model_picto_slot", kind="sprite")
    slot.add("art", Shape().rect(-CARD / 2 - 6, -CARD / 2 - 6, CARD + 12, CARD + 12, fill=P["white"], radius=24,
                                 alpha=0.12))
    for model in range(1, NB_PICTO_MODELS + 1):
        n = model + 1
        gap = min(150, 1000 / n)
        scale = min(1, (gap - 12) / CARD)
        sym = m.symbol("game8_model_picto%d" % model, frames=ROW_OPEN_FRAMES)
        sym.script(ROW_OPEN_FRAMES, "<stop/>")
        for i in range(n):
            x = STAGE_W / 2 + (i - (n - 1) / 2) * gap
            start = 1 + min(i * 2, ROW_OPEN_FRAMES - 7)
            keys = [k(start, tween=False, scale=0.01)] if start > 1 else []
            sym.add("slot%d" % i, slot.name, name="mcPicto%d" % i, x=x, y=ROW_Y, scale=0.01,
                    keys=keys + [k(start + 4, scale=scale * 1.1), k(start + 6, scale=scale)])


def game8_movie():
    m = Movie("game8.movie", "Mission 8, the memory game. Written by tools/artgen.")
    background(m)
    ships(m)
    mystery(m)
    planet(m)
    cards(m)
    formations(m)
    rows(m)
    return m
