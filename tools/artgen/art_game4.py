"""Mission 4, the train track game: the rail cells with their path markers, the hole, the train, the background
pieces and the chute of three candidates, in the app's own movie game4_app.movie."""

import math
import random

from art import FULL_W, FULL_X, P
from movie import Movie, Shape, Text

CELL = 120
HALF = CELL / 2
BG_HEIGHT = 2398
TRAIN_FRAMES = 78
RUN_FRAME = 2
RUN_END = 32
FALL_FRAME = 33
CHUTE_GAP = 170
# The slots sit this far below the chute's origin, so that the top one clears the HUD's help button.
CHUTE_DROP = 25
RAIL_SOUND = "game4_sound_rail"


def side_point(p):
    """Point 1..12 of the cell border, clockwise from the top left, around the cell's centre."""
    side, k = (p - 1) // 3, (p - 1) % 3
    offset = (k - 1) * 30
    return [(offset, -HALF), (HALF, offset), (-offset, HALF), (-HALF, -offset)][side]


def inward(p):
    return [(0, 1), (-1, 0), (0, -1), (1, 0)][(p - 1) // 3]


def rail_curve(a, b):
    """The rail from point a to point b as a cubic curve, and its length."""
    p0, p3 = side_point(a), side_point(b)
    n0, n3 = inward(a), inward(b)
    chord = math.hypot(p3[0] - p0[0], p3[1] - p0[1])
    k = max(20, min(50, chord * 0.45))
    p1 = (p0[0] + n0[0] * k, p0[1] + n0[1] * k)
    p2 = (p3[0] + n3[0] * k, p3[1] + n3[1] * k)
    return p0, p1, p2, p3


def bezier(c, t):
    p0, p1, p2, p3 = c
    u = 1 - t
    return tuple(u ** 3 * p0[i] + 3 * u * u * t * p1[i] + 3 * u * t * t * p2[i] + t ** 3 * p3[i] for i in (0, 1))


def samples(c, count=48):
    """Points spaced evenly along the curve, count + 1 of them."""
    fine = [bezier(c, i / 400) for i in range(401)]
    lengths = [0.0]
    for i in range(1, len(fine)):
        lengths.append(lengths[-1] + math.hypot(fine[i][0] - fine[i - 1][0], fine[i][1] - fine[i - 1][1]))
    total = lengths[-1]
    out, j = [], 0
    for i in range(count + 1):
        target = total * i / count
        while j < len(fine) - 2 and lengths[j + 1] < target:
            j += 1
        span = lengths[j + 1] - lengths[j] or 1
        f = (target - lengths[j]) / span
        out.append((fine[j][0] + (fine[j + 1][0] - fine[j][0]) * f, fine[j][1] + (fine[j + 1][1] - fine[j][1]) * f))
    return out, total


def polyline(points):
    return "M " + " L ".join("%.2f %.2f" % p for p in points)


def offset_line(points, d):
    out = []
    for i, (x, y) in enumerate(points):
        ax, ay = points[max(i - 1, 0)]
        bx, by = points[min(i + 1, len(points) - 1)]
        tx, ty = bx - ax, by - ay
        n = math.hypot(tx, ty) or 1
        out.append((x - ty / n * d, y + tx / n * d))
    return out


def rail_shape(a, b):
    c = rail_curve(a, b)
    line, total = samples(c)
    s = Shape()
    s.path(polyline(line), stroke=P["sand"], width=44)
    s.path(polyline(line), stroke=P["gold"], width=36, stroke_alpha=0.35)
    sleepers = max(2, int(round(total / 18)))
    pts, _ = samples(c, sleepers * 2)
    for i in range(1, sleepers * 2, 2):
        x, y = pts[i]
        ax, ay = pts[i - 1]
        bx, by = pts[i + 1]
        tx, ty = bx - ax, by - ay
        n = math.hypot(tx, ty) or 1
        nx, ny = -ty / n * 18, tx / n * 18
        s.path("M %.2f %.2f L %.2f %.2f" % (x - nx, y - ny, x + nx, y + ny), stroke=P["orangeDark"], width=7)
    for side in (-11, 11):
        s.path(polyline(offset_line(line, side)), stroke=P["greyDark"], width=5)
        s.path(polyline(offset_line(line, side)), stroke=P["white"], width=2, stroke_alpha=0.6)
    return s, c, total


def marker_symbol(m):
    sym = m.symbol("TrackMarker")
    sym.script(1, '<hide/><call hook="registerArrow" up="1"/><stop/>')
    sym.add("dot", Shape().ellipse(0, 0, 3, fill=P["green"]))


def cell_symbol(m):
    """Frames 2 to 28: the rail from top point a (1..3) to point b (4..12), frame 1 + 9(a - 1) + (b - 3), with its
    path markers numbered from a to b. Frame 1 is empty and still."""
    sym = m.symbol("game4_Cell", frames=28, cls="game4_Cell")
    sym.script(1, "<stop/>")
    for a in range(1, 4):
        for b in range(4, 13):
            frame = 1 + 9 * (a - 1) + (b - 3)
            shape, curve, total = rail_shape(a, b)
            sym.add("rail%d" % frame, shape, frames=str(frame))
            count = max(3, int(round(total / 30)) + 1)
            points, _ = samples(curve, count - 1)
            for i, (x, y) in enumerate(points):
                sym.add("m%d_%d" % (frame, i + 1), "TrackMarker", frames=str(frame), name="mcMarker%d" % (i + 1),
                        x=round(x, 2), y=round(y, 2), params=[("index", i + 1)])


def hole_symbol(m):
    """Frame 1, the open hole; frame 2, the slot under a candidate piece."""
    sym = m.symbol("game4_CellHole", frames=2)
    sym.script(1, "<stop/>")
    pit = Shape()
    pit.rect(-54, -54, 108, 108, fill=P["ink"], radius=18, stroke=P["orange"], width=5)
    pit.rect(-44, -44, 88, 88, fill="#000000", radius=12, alpha=0.35)
    for i in range(4):
        pit.path("M %d -54 L %d -54" % (-44 + i * 24, -32 + i * 24), stroke=P["star"], width=5)
    sym.add("pit", pit, frames="1")
    sym.add("mark", Text(80, 60, "?", size=46, color=P["star"]), frames="1", x=-40, y=-32)
    slot = Shape()
    slot.rect(-58, -58, 116, 116, fill=P["cream"], radius=18, alpha=0.85, stroke=P["gold"], width=4)
    sym.add("slot", slot, frames="2")


def train_symbols(m):
    """The locomotive seen from above, heading down; its picture runs from "Run" and falls from "Fall"."""
    body = Shape()
    body.ellipse(0, 4, 30, 46, fill="#000000", alpha=0.2)
    body.rect(-28, -44, 56, 88, fill=P["red"], radius=14, stroke=P["redDark"], width=4)
    body.rect(-22, -40, 44, 30, fill=P["blue"], radius=8, stroke=P["blueDark"], width=3)
    body.rect(-16, -34, 32, 16, fill=P["blueLight"], radius=4)
    body.ellipse(0, 14, 12, fill=P["ink"], stroke=P["greyDark"], width=3)
    body.ellipse(0, 14, 5, fill=P["grey"])
    body.rect(-24, 30, 48, 10, fill=P["gold"], radius=4)
    body.ellipse(-14, 42, 6, fill=P["star"], stroke=P["starDark"], width=2)
    body.ellipse(14, 42, 6, fill=P["star"], stroke=P["starDark"], width=2)
    m.symbol("game4_TrainBody", kind="sprite").add("art", body)
    smoke = Shape().ellipse(0, 0, 9, fill=P["white"], alpha=0.7)
    m.symbol("game4_TrainSmoke", kind="sprite").add("art", smoke)

    pic = m.symbol("TrainPicture", frames=TRAIN_FRAMES)
    pic.label("Run", RUN_FRAME)
    pic.label("Fall", FALL_FRAME)
    pic.script(1, "<stop/>")
    pic.script(RUN_END, '<gotoAndPlay frame="Run"/>')
    pic.script(TRAIN_FRAMES, '<call hook="onEndFall" up="3"/><stop/>')
    mid = (RUN_FRAME + RUN_END) // 2
    pic.add("body", "game4_TrainBody", keys=[
        (("frame", RUN_FRAME),), (("frame", mid), ("y", 2), ("tween", True)), (("frame", RUN_END), ("y", 0),
                                                                                ("tween", True)),
        (("frame", FALL_FRAME), ("y", 0)),
        (("frame", TRAIN_FRAMES), ("scaleX", 0.1), ("scaleY", 0.1), ("rotation", 170), ("alpha", 0.2),
         ("y", 20), ("tween", True))])
    pic.add("smoke", "game4_TrainSmoke", frames="%d-%d" % (RUN_FRAME, RUN_END), y=14, keys=[
        (("frame", RUN_END), ("y", -30), ("x", 8), ("scaleX", 2), ("scaleY", 2), ("alpha", 0), ("tween", True))])
    train = m.symbol("game4_Train")
    train.script(1, "<stop/>")
    train.add("graf", "TrainPicture", name="mcGraf")


def background_symbol(m):
    """One piece of the meadow, BG_HEIGHT high, covering the visible width."""
    rng = random.Random(4)
    s = Shape()
    s.rect(FULL_X, 0, FULL_W, BG_HEIGHT, fill=P["greenLight"])
    for _ in range(40):
        x, y = rng.uniform(FULL_X, FULL_X + FULL_W), rng.uniform(30, BG_HEIGHT - 30)
        s.ellipse(x, y, rng.uniform(40, 90), rng.uniform(20, 40), fill=P["green"], alpha=0.35)
    for _ in range(90):
        x, y = rng.uniform(FULL_X, FULL_X + FULL_W), rng.uniform(10, BG_HEIGHT - 10)
        color = rng.choice([P["white"], P["star"], P["redLight"], P["blueLight"]])
        for i in range(5):
            a = i * 2 * math.pi / 5
            s.ellipse(x + 5 * math.cos(a), y + 5 * math.sin(a), 4, fill=color)
        s.ellipse(x, y, 3, fill=P["orange"])
    for _ in range(14):
        x = rng.choice([rng.uniform(FULL_X + 10, 40), rng.uniform(720, 780)])
        y = rng.uniform(60, BG_HEIGHT - 60)
        s.ellipse(x + 6, y + 8, 34, fill="#000000", alpha=0.15)
        s.ellipse(x, y, 34, fill=P["greenDark"])
        s.ellipse(x - 10, y - 10, 16, fill=P["green"])
    m.symbol("game4_BG", kind="sprite").add("art", s)


def interface_symbol(m):
    """The chute: a panel with three slots "mcCell0" to "mcCell2", centred CHUTE_DROP below the origin of
    "mcChutier"."""
    panel = Shape()
    h = CHUTE_GAP * 3 + 10
    top = CHUTE_DROP - h / 2
    panel.rect(-88, top + 8, 176, h, fill="#000000", radius=30, alpha=0.25)
    panel.rect(-92, top, 176, h, fill=P["night"], radius=30, stroke=P["gold"], width=5)
    for i in range(3):
        y = CHUTE_DROP + (i - 1) * CHUTE_GAP
        panel.rect(-72, y - 72, 144, 144, fill=P["sky"], radius=22, alpha=0.8)
    chute = m.symbol("game4_Chutier")
    chute.add("panel", panel)
    for i in range(3):
        chute.add("cell%d" % i, "game4_Cell", name="mcCell%d" % i, y=CHUTE_DROP + (i - 1) * CHUTE_GAP)
    ui = m.symbol("game4_Interface", cls="game4_Interface")
    ui.add("chutier", "game4_Chutier", name="mcChutier", x=1200, y=320)


class AppMovie(Movie):
    """A movie that also links sounds lying beside it."""

    def __init__(self, file_name, comment, sounds):
        super().__init__(file_name, comment)
        self.sounds = sounds

    def xml(self):
        text = super().xml()
        links = "".join('  <sound name="%s" src="%s.mp3"/>\n' % (s, s) for s in self.sounds)
        return text.replace("<movie>\n", "<movie>\n" + links, 1)


def game4_movie():
    m = AppMovie("game4_app.movie", "Mission 4, the train track game. Written by tools/artgen.", [RAIL_SOUND])
    marker_symbol(m)
    cell_symbol(m)
    hole_symbol(m)
    train_symbols(m)
    background_symbol(m)
    interface_symbol(m)
    return m
