"""Mission 3, the flying-saucer puzzle: the landing field at night, a kit of eleven saucer parts (each with its drop
shadow, its highlighted form and its hit shape) and eight level pictures, each a saucer built from some of the parts
with its finished model "mcModel", its silhouette "mcShade", the parts' start markers "mcItems" and their places on
the saucer "mcFinal" (the markers are never shown; each is an instance of the part's own symbol, so that its class
name is the part's id)."""

from art import FULL_H, FULL_W, P, star_path
from movie import Movie, Shape

NB_ITEMS = 11
NB_LEVELS = 8
ITEM_RADIX = "game3_item"
LEVEL_RADIX = "game3_level"

# Each part in saucer coordinates (the saucer's centre at 0, 0, y pointing down): its pivot and its drawing.
# The parts tile the saucer without overlapping, so a part put in place never hides another.
PIVOTS = {
    1: (-75, 10),    # left half of the hull
    2: (75, 10),     # right half of the hull
    3: (0, -58),     # glass dome
    4: (0, 65),      # belly ring
    5: (0, -122),    # antenna
    6: (-92, 96),    # left leg
    7: (92, 96),     # right leg
    8: (0, 100),     # engine flame
    9: (-170, 8),    # left fin
    10: (170, 8),    # right fin
    11: (112, -44),  # radar dish
}


def item_paths(kind, dx, dy):
    """The filled paths of a part, as (d, colour key, stroke key), drawn with the saucer's centre at (dx, dy)."""

    def pt(x, y):
        return "%.1f %.1f" % (x + dx, y + dy)

    if kind == 1:
        return [("M %s C %s %s %s C %s %s %s Z" % (pt(0, -28), pt(-80, -28), pt(-150, -14), pt(-150, 10),
                                                  pt(-150, 34), pt(-80, 48), pt(0, 48)), "grey", "greyDark"),
                ("M %s L %s L %s L %s Z" % (pt(-136, 6), pt(-6, 6), pt(-6, 18), pt(-138, 18)), "blue", None)]
    if kind == 2:
        return [("M %s C %s %s %s C %s %s %s Z" % (pt(0, -28), pt(80, -28), pt(150, -14), pt(150, 10),
                                                  pt(150, 34), pt(80, 48), pt(0, 48)), "grey", "greyDark"),
                ("M %s L %s L %s L %s Z" % (pt(6, 6), pt(136, 6), pt(138, 18), pt(6, 18)), "blue", None)]
    if kind == 3:
        return [("M %s C %s %s %s Z" % (pt(-70, -28), pt(-70, -112), pt(70, -112), pt(70, -28)), "blueLight",
                 "blueDark"),
                ("M %s C %s %s %s C %s %s %s Z" % (pt(-44, -44), pt(-46, -78), pt(-20, -92), pt(-6, -90),
                                                  pt(-30, -80), pt(-36, -62), pt(-34, -44)), "white", None)]
    if kind == 4:
        return [("M %s C %s %s %s L %s C %s %s %s Z" % (pt(-92, 48), pt(-80, 76), pt(80, 76), pt(92, 48),
                                                        pt(60, 48), pt(50, 64), pt(-50, 64), pt(-60, 48)),
                 "greyDark", "ink")]
    if kind == 5:
        return [("M %s L %s L %s L %s Z" % (pt(-4, -96), pt(-4, -136), pt(4, -136), pt(4, -96)), "greyDark", None),
                ("M %s C %s %s %s C %s %s %s Z" % (pt(0, -154), pt(12, -154), pt(12, -134), pt(0, -134),
                                                  pt(-12, -134), pt(-12, -154), pt(0, -154)), "red", "redDark")]
    if kind in (6, 7):
        m = -1 if kind == 6 else 1
        return [("M %s L %s L %s L %s Z" % (pt(m * 66, 74), pt(m * 80, 74), pt(m * 112, 116), pt(m * 98, 116)),
                 "greyDark", "ink"),
                ("M %s L %s L %s L %s Z" % (pt(m * 86, 114), pt(m * 124, 114), pt(m * 124, 124), pt(m * 86, 124)),
                 "ink", None)]
    if kind == 8:
        return [("M %s C %s %s %s C %s %s %s Z" % (pt(-36, 78), pt(-30, 110), pt(-10, 128), pt(0, 132),
                                                  pt(10, 128), pt(30, 110), pt(36, 78)), "orange", "orangeDark"),
                ("M %s C %s %s %s C %s %s %s Z" % (pt(-16, 80), pt(-12, 100), pt(-4, 112), pt(0, 114),
                                                  pt(4, 112), pt(12, 100), pt(16, 80)), "star", None)]
    if kind in (9, 10):
        m = -1 if kind == 9 else 1
        return [("M %s L %s L %s L %s Z" % (pt(m * 152, -8), pt(m * 196, -26), pt(m * 188, 34), pt(m * 152, 26)),
                 "red", "redDark")]
    return [("M %s L %s L %s L %s Z" % (pt(108, -30), pt(116, -30), pt(116, -50), pt(108, -50)), "greyDark", None),
            ("M %s C %s %s %s Z" % (pt(88, -44), pt(96, -74), pt(132, -66), pt(138, -46)), "green", "greenDark")]


def item_shape(kind, dx, dy, s=None, flat=None, alpha=1, halo=False):
    """A part drawn with the saucer's centre at (dx, dy): its own colours, or one flat colour for shadows and
    silhouettes; the highlighted form has a golden halo behind it."""
    s = s or Shape()
    paths = item_paths(kind, dx, dy)
    if halo:
        for width, a in ((18, 0.3), (10, 0.6)):
            s.path(paths[0][0], fill=P["star"], stroke=P["star"], width=width, alpha=a, stroke_alpha=a)
    for d, fill, stroke in paths:
        if flat:
            s.path(d, fill=flat, alpha=alpha)
        else:
            colour = P["white"] if halo and fill == "grey" else P[fill]
            s.path(d, fill=colour, stroke=P[stroke] if stroke else None, width=3)
    return s


def item_name(kind):
    return "%s%d" % (ITEM_RADIX, kind)


def items(m):
    for kind in range(1, NB_ITEMS + 1):
        px, py = PIVOTS[kind]
        name = item_name(kind)
        m.symbol(name, kind="sprite").add("art", item_shape(kind, -px, -py))
        m.symbol(name + "_shade", kind="sprite").add("art", item_shape(kind, -px, -py, flat="#000000", alpha=0.3))
        m.symbol(name + "_glow", kind="sprite").add("art", item_shape(kind, -px, -py, halo=True))
        m.symbol(name + "_hit", kind="sprite").add("art", item_shape(kind, -px, -py, flat=P["red"], alpha=0.5))


# Each level: the saucer's centre and its parts; the parts lie in the slots on both sides and below the saucer,
# far enough apart that a press on a part's pivot never hits a neighbour, and the row below high enough that every
# part, turned, lies on the stage.
SLOTS = [(130, 180), (830, 180), (300, 572), (130, 300), (830, 300), (440, 572), (130, 420), (830, 420),
         (580, 572), (130, 540), (830, 540), (720, 572)]
LEVELS = [
    ((480, 330), [1, 2, 3, 4, 5]),
    ((480, 320), [3, 1, 2, 6, 7, 4]),
    ((480, 340), [9, 1, 3, 2, 10, 5, 8]),
    ((480, 320), [1, 6, 3, 2, 7, 4, 5, 8]),
    ((480, 330), [9, 1, 6, 3, 4, 2, 7, 10, 5]),
    ((480, 330), [1, 11, 3, 2, 4, 8]),
    ((480, 330), [9, 1, 6, 3, 5, 11, 2, 7, 10, 4]),
    ((480, 320), [9, 1, 6, 3, 5, 8, 11, 2, 7, 10, 4]),
]


def start_places(kinds, level):
    """Each level fills the slots from its own first one on, every part turned a little."""
    out = []
    for i, _ in enumerate(kinds):
        x, y = SLOTS[(i + 3 * level) % len(SLOTS)]
        rotation = ((i * 37 + level * 23) % 70) - 35
        out.append((x, y, rotation))
    return out


def background(m):
    """The whole visible scene with its top-left corner on (0, 0): the night sky, the moon and the landing field."""
    s = Shape()
    s.rect(0, 0, FULL_W, FULL_H, fill=P["night"])
    s.rect(0, FULL_H * 0.62, FULL_W, FULL_H * 0.38, fill=P["sky"])
    s.path("M 0 %d Q %d %d %d %d L %d %d L 0 %d Z" % (FULL_H * 0.7, FULL_W / 2, FULL_H * 0.56, FULL_W, FULL_H * 0.7,
                                                       FULL_W, FULL_H, FULL_H), fill=P["greenDark"])
    s.path("M 0 %d Q %d %d %d %d L %d %d L 0 %d Z" % (FULL_H * 0.86, FULL_W / 2, FULL_H * 0.74, FULL_W, FULL_H * 0.86,
                                                       FULL_W, FULL_H, FULL_H), fill=P["green"], alpha=0.6)
    s.ellipse(418, 180, 48, fill=P["cream"])
    s.ellipse(402, 168, 10, fill=P["sand"])
    s.ellipse(436, 198, 7, fill=P["sand"])
    dots = [(70, 60), (190, 140), (320, 50), (450, 120), (600, 60), (720, 150), (860, 70), (1090, 230),
            (40, 260), (300, 220), (820, 250), (1060, 330), (560, 200), (160, 380)]
    for i, (x, y) in enumerate(dots):
        s.ellipse(x, y, 2 + i % 3, fill=P["white"], alpha=0.5 + 0.15 * (i % 3))
    for x, y, r in ((250, 90, 9), (700, 40, 7), (940, 300, 8)):
        s.path(star_path(x, y, r, r * 0.4, 4), fill=P["star"], alpha=0.8)
    # The landing pad under the saucer (scene units: x + 88, y + 40).
    s.ellipse(480 + 88, 470 + 40, 230, 34, fill=P["ink"], alpha=0.45)
    for i in range(9):
        x = 480 + 88 - 200 + i * 50
        s.ellipse(x, 470 + 40 + (6 if i % 2 else -6), 5, fill=P["star"], alpha=0.8)
    m.symbol("game3_bg", kind="sprite").add("art", s)


def level(m, number):
    (cx, cy), kinds = LEVELS[number - 1]
    name = "%s%d" % (LEVEL_RADIX, number)
    model = m.symbol(name + "_model", kind="sprite")
    shade = Shape()
    art = Shape()
    for kind in kinds:
        item_shape(kind, 0, 0, shade, flat=P["blueLight"], alpha=0.3)
        item_shape(kind, 0, 0, art)
    model.add("art", art)
    m.symbol(name + "_shade", kind="sprite").add("art", shade)
    markers = m.symbol(name + "_items", kind="sprite")
    for i, (kind, (x, y, rotation)) in enumerate(zip(kinds, start_places(kinds, number))):
        markers.add("item%d" % i, item_name(kind), x=x, y=y, rotation=rotation)
    finals = m.symbol(name + "_final", kind="sprite")
    for i, kind in enumerate(kinds):
        px, py = PIVOTS[kind]
        finals.add("final%d" % i, item_name(kind), x=cx + px, y=cy + py)
    sym = m.symbol(name, kind="sprite")
    sym.add("shade", name + "_shade", name="mcShade", x=cx, y=cy)
    sym.add("model", name + "_model", name="mcModel", x=cx, y=cy, visible=False)
    sym.add("items", name + "_items", name="mcItems", visible=False)
    sym.add("final", name + "_final", name="mcFinal", visible=False)


def game3_movie():
    m = Movie("game3.movie", "Mission 3, the flying-saucer puzzle. Written by tools/artgen.")
    background(m)
    items(m)
    for number in range(1, NB_LEVELS + 1):
        level(m, number)
    return m
