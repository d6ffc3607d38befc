"""Mission 9, the space battle: deep space, four decor layers named by a level template, the gun, the lasers and
their bursts, six characters and the forty wave clips whose tracks the game samples."""

import math
import random

from art import FULL_H, FULL_W, FULL_X, FULL_Y, P, k, star_path
from movie import Movie, Shape

# The gun's pivot in design units of the game container, and its muzzle above the pivot.
GUN_X, GUN_Y = 480, 604
MUZZLE_Y = -104
NORMAL_FRAMES = 16
SHOOT_FRAMES = 6
EXPLODE_FRAMES = 16
MISS_FRAMES = 10
# The level template: child name and decor asset, from back to front (two layers share depth 70).
DECORS = [("mcDecor5", "game9_decor0"), ("mcDecor30", "game9_decor1"), ("mcDecor70", "game9_decor2"),
          ("mcDecor70_b", "game9_decor3")]
# The wave families of the catalogue, by number.
EASY = list(range(0, 3)) + list(range(24, 30))
MEDIUM = list(range(3, 17)) + list(range(30, 34))
HARD = list(range(17, 24)) + list(range(34, 40))
HORIZON_Y = 250


def background(m):
    """Deep space over the whole visible scene, its top-left corner on (0, 0)."""
    s = Shape()
    s.rect(0, 0, FULL_W, FULL_H, fill="#161c3a")
    s.rect(0, FULL_H * 0.35, FULL_W, FULL_H * 0.65, fill=P["night"], alpha=0.6)
    s.ellipse(FULL_W * 0.5, FULL_H * 0.42, FULL_W * 0.45, FULL_H * 0.18, fill=P["dusk"], alpha=0.25)
    sym = m.symbol("game9_bg", kind="sprite")
    sym.add("art", s)


def decor_starfield():
    """Far stars and a nebula glow, in stage coordinates over the visible scene."""
    s = Shape()
    rnd = random.Random(9)
    s.ellipse(760, 200, 260, 120, fill=P["blue"], alpha=0.12)
    s.ellipse(220, 380, 220, 90, fill=P["cheek"], alpha=0.1)
    for i in range(70):
        x = FULL_X + rnd.random() * FULL_W
        y = FULL_Y + rnd.random() * FULL_H
        s.ellipse(x, y, 1.5 + 2 * rnd.random(), fill=P["white"], alpha=0.4 + 0.5 * rnd.random())
    for x, y in ((130, 80), (880, 420), (640, 60)):
        s.path(star_path(x, y, 7, 2, 4), fill=P["cream"], alpha=0.9)
    return s


def decor_planet():
    s = Shape()
    cx, cy = 190, 200
    # The ring's far half behind the planet, its near half in front.
    s.path("M %d %d A 170 26 0 0 1 %d %d" % (cx - 170, cy + 8, cx + 170, cy + 8), stroke=P["sand"], width=8,
           alpha=0.6)
    s.ellipse(cx, cy, 96, fill=P["orange"], stroke=P["orangeDark"], width=4)
    s.path("M %d %d Q %d %d %d %d Q %d %d %d %d Z" % (cx - 86, cy - 30, cx, cy - 60, cx + 90, cy - 20, cx,
                                                      cy - 38, cx - 86, cy - 30), fill=P["orangeLight"], alpha=0.7)
    s.path("M %d %d Q %d %d %d %d Q %d %d %d %d Z" % (cx - 94, cy + 26, cx, cy, cx + 96, cy + 34, cx, cy + 46,
                                                      cx - 94, cy + 26), fill=P["orangeDark"], alpha=0.5)
    s.ellipse(cx - 30, cy - 32, 22, 12, fill=P["white"], alpha=0.25)
    s.path("M %d %d A 170 26 0 0 0 %d %d" % (cx - 170, cy + 8, cx + 170, cy + 8), stroke=P["sand"], width=8,
           alpha=0.85)
    s.ellipse(850, 110, 30, fill=P["blueLight"], stroke=P["blueDark"], width=3)
    s.ellipse(842, 102, 8, fill=P["white"], alpha=0.4)
    return s


def rock(s, x, y, r, fill=P["greyDark"], edge=P["ink"]):
    points = []
    for i in range(8):
        a = i * math.pi / 4
        rr = r * (0.8 + 0.2 * ((i * 37) % 5) / 4)
        points.append("%s %.1f %.1f" % ("M" if i == 0 else "L", x + rr * math.cos(a), y + rr * math.sin(a)))
    s.path(" ".join(points) + " Z", fill=fill, stroke=edge, width=max(2, r / 10))
    s.ellipse(x - r * 0.3, y - r * 0.2, r * 0.22, fill=P["grey"], alpha=0.6)


def decor_belt():
    """A band of asteroids across the scene at mid depth."""
    s = Shape()
    s.path("M %d 330 Q 480 270 %d 330 L %d 350 Q 480 292 %d 350 Z" % (FULL_X, FULL_X + FULL_W, FULL_X + FULL_W,
                                                                      FULL_X), fill=P["sand"], alpha=0.12)
    for x, y, r in ((-40, 352, 16), (60, 326, 10), (170, 318, 20), (330, 300, 9), (610, 296, 12),
                    (760, 312, 18), (900, 330, 11), (1010, 346, 15)):
        rock(s, x, y, r)
    return s


def decor_near():
    """Near rocks at the bottom corners, in front of most characters."""
    s = Shape()
    rock(s, -30, 600, 70, fill=P["ink"], edge="#1c1630")
    rock(s, 70, 660, 46, fill=P["ink"], edge="#1c1630")
    rock(s, 1000, 620, 80, fill=P["ink"], edge="#1c1630")
    rock(s, 890, 680, 40, fill=P["ink"], edge="#1c1630")
    return s


def decors(m):
    for (_, name), shape in zip(DECORS, (decor_starfield(), decor_planet(), decor_belt(), decor_near())):
        sym = m.symbol(name)
        sym.add("art", shape)
    template = m.symbol("game9_level_template")
    for child, name in DECORS:
        template.add(child, name, name=child)
    template.add("guide", Shape().rect(0, HORIZON_Y - 1, 960, 2, fill=P["red"]), name="mcGuide")
    template.add("placeholder", placeholder(m), name="mcPlaceholder", x=480, y=HORIZON_Y)


def gun(m):
    """The turret: a base in the container, and the barrel that turns, drawn pointing up from its pivot."""
    normal = m.symbol("game9_gun_normal", frames=NORMAL_FRAMES)
    normal.add("core", Shape().ellipse(0, 0, 20, fill=P["blueLight"], stroke=P["white"], width=3))
    normal.add("glow", Shape().ellipse(0, 0, 26, fill=P["blue"], alpha=0.5),
               keys=[k(NORMAL_FRAMES // 2, scale=1.3, alpha=0.1), k(NORMAL_FRAMES, scale=1, alpha=0.5)])
    shoot = m.symbol("game9_gun_shoot", frames=SHOOT_FRAMES)
    shoot.add("core", Shape().ellipse(0, 0, 22, fill=P["star"], stroke=P["white"], width=3))
    shoot.add("flash", Shape().path(star_path(0, MUZZLE_Y, 30, 10, 6), fill=P["star"], alpha=0.9),
              keys=[k(SHOOT_FRAMES, scale=0.4, alpha=0)])
    muzzle = m.symbol("game9_gun_muzzle", kind="sprite")
    muzzle.add("dot", Shape().ellipse(0, 0, 3, fill=P["white"], alpha=0))
    barrel = m.symbol("game9_gun")
    b = Shape()
    b.rect(-16, MUZZLE_Y, 32, -MUZZLE_Y, fill=P["grey"], radius=8, stroke=P["ink"], width=4)
    b.rect(-22, MUZZLE_Y - 6, 44, 20, fill=P["greyDark"], radius=6, stroke=P["ink"], width=3)
    b.rect(-8, MUZZLE_Y + 20, 6, -MUZZLE_Y - 40, fill=P["white"], alpha=0.35, radius=3)
    b.ellipse(0, 0, 40, fill=P["blueDark"], stroke=P["ink"], width=4)
    barrel.add("barrel", b)
    barrel.add("normal", normal.name, name="mcNormal")
    barrel.add("shoot", shoot.name, name="mcShoot", visible=False)
    barrel.add("from", muzzle.name, name="mcShootFrom", y=MUZZLE_Y)
    container = m.symbol("game9_gun_container")
    base = Shape()
    base.path("M %d 680 L %d 640 Q %d 600 %d 600 Q %d 600 %d 640 L %d 680 Z" % (
        GUN_X - 110, GUN_X - 90, GUN_X - 70, GUN_X, GUN_X + 70, GUN_X + 90, GUN_X + 110), fill=P["greyDark"],
        stroke=P["ink"], width=4)
    base.rect(GUN_X - 60, 628, 120, 10, fill=P["star"], radius=5, alpha=0.8)
    container.add("base", base)
    container.add("gun", barrel.name, name="mcGun", x=GUN_X, y=GUN_Y)


def lasers(m):
    """The beam, drawn along +x about its origin, and the bursts of a hit and of a miss."""
    laser = m.symbol("game9_laser", kind="sprite")
    s = Shape()
    s.rect(-44, -9, 88, 18, fill=P["green"], radius=9, alpha=0.45)
    s.rect(-38, -4, 76, 8, fill=P["greenLight"], radius=4)
    s.rect(-30, -1.5, 60, 3, fill=P["white"], radius=1.5)
    laser.add("beam", s)

    miss = m.symbol("game9_laser_explode_empty", frames=MISS_FRAMES)
    miss.script(MISS_FRAMES, "<stop/>")
    miss.add("ring", Shape().ellipse(0, 0, 20, stroke=P["greenLight"], width=6), scale=0.3,
             keys=[k(MISS_FRAMES, scale=1.6, alpha=0)])
    miss.add("spark", Shape().path(star_path(0, 0, 18, 5, 4), fill=P["white"]),
             keys=[k(MISS_FRAMES, scale=0.2, alpha=0, rotation=90)])

    boom = m.symbol("game9_laser_explode", frames=EXPLODE_FRAMES)
    boom.script(EXPLODE_FRAMES, "<stop/>")
    boom.add("flash", Shape().ellipse(0, 0, 70, fill=P["star"], alpha=0.9), scale=0.7,
             keys=[k(EXPLODE_FRAMES // 2, scale=1.5, alpha=0.6), k(EXPLODE_FRAMES, scale=1.9, alpha=0)])
    boom.add("ring", Shape().ellipse(0, 0, 60, stroke=P["orange"], width=10), scale=0.5,
             keys=[k(EXPLODE_FRAMES, scale=2.2, alpha=0)])
    boom.add("core", Shape().ellipse(0, 0, 44, fill=P["white"]), keys=[k(EXPLODE_FRAMES // 2, scale=0.1, alpha=0)])
    shard = m.symbol("game9_laser_explode_shard", kind="sprite")
    shard.add("art", Shape().path(star_path(0, 0, 20, 8), fill=P["orange"], stroke=P["white"], width=3))
    for i in range(8):
        a = i * math.pi / 4
        boom.add("shard%d" % i, shard.name,
                 keys=[k(EXPLODE_FRAMES, x=140 * math.cos(a), y=140 * math.sin(a), alpha=0, rotation=180)])


def character_shape(kind):
    """Six visitors, about 130 units across at scale 1, centred on (0, 0)."""
    s = Shape()
    if kind == 1:
        s.path("M -50 30 Q -56 -50 0 -52 Q 56 -50 50 30 Q 25 16 0 34 Q -25 16 -50 30 Z", fill=P["green"],
               stroke=P["greenDark"], width=5)
        s.ellipse(0, -16, 22, fill=P["white"], stroke=P["greenDark"], width=3)
        s.ellipse(4, -14, 10, fill=P["ink"])
        s.ellipse(8, -19, 3.5, fill=P["white"])
        s.path("M -16 12 Q 0 22 16 12", stroke=P["greenDark"], width=4)
    elif kind == 2:
        s.ellipse(0, -16, 30, 28, fill=P["blueLight"], stroke=P["white"], width=3, alpha=0.8)
        s.ellipse(0, -14, 14, 13, fill=P["green"])
        s.ellipse(-5, -17, 3, fill=P["ink"]).ellipse(5, -17, 3, fill=P["ink"])
        s.ellipse(0, 8, 66, 20, fill=P["orange"], stroke=P["orangeDark"], width=5)
        for x in (-40, -14, 14, 40):
            s.ellipse(x, 10, 6, fill=P["star"])
    elif kind == 3:
        s.ellipse(0, 0, 46, 42, fill=P["cheek"], stroke=P["redDark"], width=5)
        for side in (-1, 1):
            s.path("M %d -30 Q %d -60 %d -66" % (side * 18, side * 26, side * 40), stroke=P["redDark"], width=5)
            s.ellipse(side * 40, -66, 8, fill=P["star"], stroke=P["starDark"], width=2)
            s.ellipse(side * 16, -8, 11, 13, fill=P["white"], stroke=P["redDark"], width=2)
            s.ellipse(side * 16 + 2, -6, 5, fill=P["ink"])
        s.ellipse(0, 20, 10, 7, fill=P["redDark"])
    elif kind == 4:
        s.path(star_path(0, 0, 62, 40, points=9), fill=P["redDark"], stroke=P["ink"], width=4)
        s.ellipse(0, 0, 40, fill=P["red"])
        for side in (-1, 1):
            s.path("M %d -16 L %d -8" % (side * 24, side * 8), stroke=P["ink"], width=5)
            s.ellipse(side * 14, 0, 6, fill=P["star"])
        s.path("M -14 20 L -6 14 L 0 20 L 6 14 L 14 20", stroke=P["ink"], width=4)
    elif kind == 5:
        for i in range(5):
            x = -32 + 16 * i
            s.path("M %d 20 Q %d 50 %d 64" % (x, x - 10, x + 4), stroke=P["blueDark"], width=9)
        s.path("M -44 24 Q -50 -56 0 -58 Q 50 -56 44 24 Z", fill=P["blue"], stroke=P["blueDark"], width=5)
        for side in (-1, 1):
            s.ellipse(side * 16, -14, 12, 9, fill=P["star"], stroke=P["ink"], width=2)
            s.ellipse(side * 16, -14, 4, 7, fill=P["ink"])
    else:
        s.path("M 0 -56 L 62 24 L 30 16 L 0 40 L -30 16 L -62 24 Z", fill=P["greyDark"], stroke=P["ink"], width=5)
        s.path("M 0 -30 L 20 8 L -20 8 Z", fill=P["red"], stroke=P["redDark"], width=3)
        for side in (-1, 1):
            s.ellipse(side * 46, 20, 7, fill=P["orange"])
        s.path("M -8 -6 L 8 -6", stroke=P["star"], width=4)
    return s


def characters(m):
    for kind in range(1, 7):
        body = m.symbol("game9_character%d_body" % kind, kind="sprite")
        body.add("art", character_shape(kind))
        sym = m.symbol("game9_character%d" % kind, frames=20)
        sym.add("body", body.name, keys=[k(10, y=-6, rotation=4 if kind % 2 else -4), k(20, y=0, rotation=0)])


def placeholder(m):
    """An artist's marker that hides itself whenever its first frame shows; it stands in the level template."""
    sym = m.symbol("game9_placeholder")
    sym.script(1, "<hide/>")
    sym.add("mark", Shape().path("M -12 0 L 12 0 M 0 -12 L 0 12", stroke=P["red"], width=3))
    return sym.name


def track_marker(m):
    """The clip that stands for a character in the wave clips (a clip the timeline moves, never shown)."""
    sym = m.symbol("game9_track")
    sym.add("mark", Shape().ellipse(0, 0, 60, stroke=P["red"], width=4))
    return sym.name


def track_keys(rnd, start, end, kind):
    """Keys from the horizon toward the viewer: a swoop, a weave or a crossing."""
    x0 = 200 + rnd.random() * 560
    y0 = HORIZON_Y + rnd.uniform(-60, 30)
    s0 = rnd.uniform(0.2, 0.3)
    s1 = rnd.uniform(0.75, 1.0)
    mid = (start + end) // 2
    if kind == "cross":
        side = rnd.choice((-1, 1))
        x0 = 480 - side * 560
        x1 = 480 + side * 560
        y1 = rnd.uniform(200, 420)
        s_mid = rnd.uniform(0.4, 0.7)
        return dict(x=x0, y=y1 - 40, scale=s_mid, rotation=0), [
            k(mid, x=480, y=y1 - 70, scale=s_mid, rotation=side * 8),
            k(end, x=x1, y=y1, scale=s_mid, rotation=0)]
    x1 = x0 + rnd.uniform(-260, 260)
    x1 = min(max(x1, 80), 880)
    y1 = rnd.uniform(380, 470)
    wobble = rnd.uniform(60, 160) * rnd.choice((-1, 1))
    if kind == "weave":
        q1, q3 = start + (end - start) // 4, start + 3 * (end - start) // 4
        return dict(x=x0, y=y0, scale=s0, rotation=0), [
            k(q1, x=x0 + wobble, y=y0 + (y1 - y0) * 0.25, scale=s0 + (s1 - s0) * 0.25, rotation=-10),
            k(mid, x=(x0 + x1) / 2, y=(y0 + y1) / 2, scale=(s0 + s1) / 2, rotation=0),
            k(q3, x=x1 - wobble, y=y0 + (y1 - y0) * 0.75, scale=s0 + (s1 - s0) * 0.75, rotation=10),
            k(end, x=x1, y=y1, scale=s1, rotation=0)]
    return dict(x=x0, y=y0, scale=s0, rotation=0), [
        k(mid, x=(x0 + x1) / 2 + wobble, y=(y0 + y1) / 2 - 30, scale=(s0 + s1) / 2, rotation=wobble / 20),
        k(end, x=x1, y=y1, scale=s1, rotation=0)]


def pattern(m, n, marker):
    """Wave n: a few tracks, each a marker named t<i> that flies along its keys; later tracks start later. In the
    harder waves some tracks leave the clip before its end (those characters get away one by one)."""
    rnd = random.Random(900 + n)
    if n in EASY:
        count, frames, kinds, early = rnd.randint(1, 3), rnd.randint(100, 130), ("swoop",), 0
    elif n in MEDIUM:
        count, frames, kinds, early = rnd.randint(2, 4), rnd.randint(90, 120), ("swoop", "weave"), 0
    else:
        count, frames, kinds, early = rnd.randint(3, 5), rnd.randint(80, 110), ("swoop", "weave", "cross"), 1
    sym = m.symbol("game9_pattern%d" % n, frames=frames)
    for i in range(count):
        start = 1 + i * rnd.randint(6, 16)
        end = frames if i >= early else max(start + 40, frames - 20)
        first, keys = track_keys(rnd, start, end, rnd.choice(kinds))
        sym.add("t%d" % i, marker, name="t%d" % i, frames="%d-%d" % (start, end), keys=keys, **first)


def game9_movie():
    m = Movie("game9.movie", "Mission 9, the space battle. Written by tools/artgen.")
    background(m)
    decors(m)
    gun(m)
    lasers(m)
    characters(m)
    marker = track_marker(m)
    for n in range(40):
        pattern(m, n, marker)
    return m
