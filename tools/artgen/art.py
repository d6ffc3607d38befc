"""Drawing helpers on one palette: panels, buttons, digit rows, text fields with placeholders, icons, stars, Pelmo."""

import math

from movie import Shape, Text

# The visible area: the 960 x 640 design stage with up to 88 / 40 units of extra scene on each side.
STAGE_W, STAGE_H = 960, 640
FULL_X, FULL_Y, FULL_W, FULL_H = -88, -40, 1136, 720
# The gutter the app's text fields keep inside each edge of their box.
TextGutter = 2

PALETTE = {
    "night": "#2b3a67", "sky": "#3e5496", "dusk": "#5a6fb8",
    "cream": "#fff6e0", "sand": "#f2dfb0", "gold": "#e0b65a",
    "orange": "#ff8a3d", "orangeDark": "#c85a12", "orangeLight": "#ffb07a",
    "green": "#4cc38a", "greenDark": "#2b8a5c", "greenLight": "#8ee0b5",
    "red": "#e8505b", "redDark": "#a8323b", "redLight": "#f59aa0",
    "blue": "#4aa8e0", "blueDark": "#2b6f9e", "blueLight": "#9fd4f2",
    "star": "#ffd23f", "starDark": "#d9a400",
    "ink": "#3a2e4f", "white": "#ffffff", "grey": "#b8b4c4", "greyDark": "#7a7590",
    "pelmo": "#6cc4ee", "pelmoDark": "#3c8dbf", "pelmoBelly": "#d8f3ff", "cheek": "#ff9fb2",
}
P = PALETTE

# Colours of the ten characters a player can choose.
CHARACTER_COLORS = [
    ("#6cc4ee", "#3c8dbf"), ("#ff8a3d", "#c85a12"), ("#4cc38a", "#2b8a5c"), ("#e8505b", "#a8323b"),
    ("#b48be8", "#7a52b3"), ("#ffd23f", "#d9a400"), ("#f59ad0", "#c0588f"), ("#8fd14f", "#5a9a24"),
    ("#5ad1c8", "#2b938b"), ("#c8a27a", "#8c6642"),
]


def star_path(cx, cy, outer, inner, points=5):
    parts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        parts.append("%s %.2f %.2f" % ("M" if i == 0 else "L", cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(parts) + " Z"


def sprite(movie, name, shape):
    s = movie.symbol(name, kind="sprite")
    s.add("art", shape)
    return name


def panel_shape(w, h, fill=P["cream"], border=P["gold"], radius=24, shadow=True):
    """A rounded panel with its top-left corner at (0, 0)."""
    s = Shape()
    if shadow:
        s.rect(4, 6, w, h, fill="#000000", radius=radius, alpha=0.25)
    s.rect(0, 0, w, h, fill=fill, radius=radius, stroke=border, width=4)
    return s


def full_background(top=P["night"], bottom=P["sky"], stars=True):
    s = Shape()
    s.rect(FULL_X, FULL_Y, FULL_W, FULL_H, fill=top)
    s.rect(FULL_X, FULL_Y + FULL_H * 0.55, FULL_W, FULL_H * 0.45, fill=bottom)
    s.path("M %d %d L %d 560 Q 480 440 %d 560 L %d %d Z" % (FULL_X, FULL_Y + FULL_H, FULL_X, FULL_X + FULL_W,
                                                              FULL_X + FULL_W, FULL_Y + FULL_H), fill=P["dusk"])
    if stars:
        dots = [(40, 60), (160, 30), (300, 90), (620, 40), (780, 110), (900, 50), (1010, 150), (-50, 200),
                (220, 210), (700, 230), (860, 280), (120, 330), (980, 380), (-40, 420), (560, 160)]
        for i, (x, y) in enumerate(dots):
            s.ellipse(x, y, 3 if i % 3 else 5, fill=P["white"], alpha=0.7)
    return s


def hit_zone(w=FULL_W, h=FULL_H, x=FULL_X, y=FULL_Y, radius=0):
    """An invisible shape that still catches the pointer."""
    return Shape().rect(x, y, w, h, fill="#000000", alpha=0, radius=radius)


def text_field(symbol, name, x, y, w, h, value="", local_id=None, html=False, **kw):
    """A text field, and beside it a placeholder that fills it with the text of `local_id`."""
    multiline = kw.pop("multiline", html)
    symbol.add(name, Text(w, h, value, html=html, multiline=multiline, **kw), name=name, x=x, y=y)
    if local_id:
        symbol.add(name + "_local", "LocalTextField", x=x, y=y,
                   params=[("targetName", name), ("localId", local_id), ("isHtml", html)])


def button(movie, name, w, h, label="", color="orange", icon=None, up_name=None, size=None, text_id=None,
           round_=False, states=("over", "down"), extra=None, dx=0, dy=0, reach=None):
    """A button clip centred on (0, 0): state clips mcUp, mcOver, mcDown and a hit zone mcHit.

    `icon` draws on each state (a function taking a Shape, the fill and the size). The up state is the symbol
    `up_name` (default name + "_up") so that the catalogue can pool it. `dx`, `dy` move the drawing inside the
    clip, for buttons the code aligns by their origin. The hit zone covers the outline and the shadow; `reach`
    makes it a disc of that radius instead, for what `extra` draws around the button."""
    base, dark, light = P[color], P[color + "Dark"], P[color + "Light"]
    looks = {"up": (base, 0), "over": (light, 0), "down": (dark, 3)}
    radius = min(w, h) / 2 if round_ else min(22, h / 3)
    made = {}
    for state in ("up",) + tuple(states):
        fill, push = looks[state]
        sym_name = up_name if state == "up" and up_name else "%s_%s" % (name, state)
        sym = movie.symbol(sym_name)
        s = Shape()
        s.rect(-w / 2, -h / 2 + 6, w, h, fill=dark, radius=radius)
        s.rect(-w / 2, -h / 2 + push, w, h, fill=fill, radius=radius, stroke=P["white"], width=4)
        s.rect(-w / 2 + 10, -h / 2 + push + 6, w - 20, h * 0.3, fill=P["white"], radius=min(radius, h * 0.15),
               alpha=0.25)
        if icon:
            icon(s, push, min(w, h))
        sym.add("bg", s)
        if label or text_id:
            text_field(sym, "txt", -w / 2, -h / 2 + push + (h - (size or h * 0.42) * 1.45) / 2, w,
                       (size or h * 0.42) * 1.5, label, text_id, size=size or round(h * 0.42), color=P["white"])
        if extra:
            extra(movie, sym, state)
        made[state] = sym_name
    clip = movie.symbol(name)
    for state in ("up",) + tuple(states):
        child = "mc" + state[0].upper() + state[1:]
        clip.add(child, made[state], name=child, x=dx, y=dy, visible=None if state == "up" else False)
    # The outline reaches 2 px out and the shadow 6 px down; one more pixel holds the curves' flattening.
    out = 3
    if reach:
        clip.add("hit", hit_zone(2 * reach, 2 * reach, dx - reach, dy - reach, reach), name="mcHit")
    else:
        clip.add("hit", hit_zone(w + 2 * out, h + 6 + 2 * out, dx - w / 2 - out, dy - h / 2 - out, radius + out),
                 name="mcHit")
    return name


def label_button(movie, name, label, text_id, icon, up_name=None, size=24, r=26, gap=6, color="blue"):
    """A round icon with its label on its right, for buttons whose code sizes the hit zone to the label.

    The clip's origin is where the label starts: the icon lies left of it and the text runs right of it. The hit
    zone mcHit starts at the icon's left edge, so that the code, which sets its width to |x| + the label's width,
    makes it cover the icon and the label in every language."""
    base, dark, light = P[color], P[color + "Dark"], P[color + "Light"]
    left = -(gap + 2 * r + 4)
    made = {}
    for state, fill, push in (("up", base, 0), ("over", light, 0), ("down", dark, 3)):
        sym_name = up_name if state == "up" and up_name else "%s_%s" % (name, state)
        sym = movie.symbol(sym_name)
        s = Shape()
        s.ellipse(-gap - r, push, r, fill=fill, stroke=P["white"], width=4)
        icon(s, -gap - r, push, r)
        sym.add("bg", s)
        text_field(sym, "txt", -TextGutter, push - size * 0.75, 150, size * 1.5, label, text_id, size=size,
                   color=P["white"], align="left")
        made[state] = sym_name
    clip = movie.symbol(name)
    for state in ("up", "over", "down"):
        child = "mc" + state[0].upper() + state[1:]
        clip.add(child, made[state], name=child, visible=None if state == "up" else False)
    clip.add("hit", hit_zone(100, 2 * r + 12, 0, -r - 4), name="mcHit", x=left)
    return name


def icon_star(s, cx, cy, r):
    s.path(star_path(cx, cy - r * 0.04, r * 0.6, r * 0.26), fill=P["white"])


def icon_letter(s, cx, cy, r):
    w, h = r * 1.1, r * 0.76
    s.rect(cx - w / 2, cy - h / 2, w, h, fill=P["white"], radius=r * 0.08)
    s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f" % (cx - w / 2 + 3, cy - h / 2 + 3, cx, cy + h * 0.08,
                                                    cx + w / 2 - 3, cy - h / 2 + 3), stroke=P["blueDark"], width=3)


def digits_symbol(movie, name, size=40, color=P["white"], outline=P["ink"]):
    """A digit clip: frames 1 to 10 show 0 to 9, frame 11 is blank."""
    sym = movie.symbol(name, frames=11)
    sym.script(1, "<stop/>")
    w = size * 0.72
    for d in range(10):
        sym.add("shadow%d" % d, Text(w + 4, size * 1.4, str(d), size=size, color=outline),
                frames=str(d + 1), x=-w / 2 + 2, y=-size * 0.7 + 3)
        sym.add("d%d" % d, Text(w + 4, size * 1.4, str(d), size=size, color=color), frames=str(d + 1),
                x=-w / 2, y=-size * 0.7)
    return name, w


def digits_clip(movie, name, count, digit_symbol, width):
    """A container symbol of `count` digit clips, mc0 on the right, ending at x = 0."""
    sym = movie.symbol(name)
    for i in range(count):
        sym.add("mc%d" % i, digit_symbol, name="mc%d" % i, x=-width * (i + 0.5))
    return name


def star_shape(r=30, fill=P["star"], dark=P["starDark"], alpha=1):
    s = Shape()
    s.path(star_path(0, 3, r, r * 0.48), fill=dark, alpha=alpha)
    s.path(star_path(0, 0, r, r * 0.48), fill=fill, stroke=P["white"], width=max(2, r / 10), alpha=alpha)
    return s


def empty_star_shape(r=30):
    return Shape().path(star_path(0, 0, r, r * 0.48), fill=P["ink"], alpha=0.35, stroke=P["white"], width=2,
                        stroke_alpha=0.5)


def pictos_symbol(movie, name, r=30, gap=70):
    """Four frames: 0, 1, 2 and 3 stars lit out of three."""
    sym = movie.symbol(name, frames=4)
    sym.script(1, "<stop/>")
    for i in range(3):
        x = (i - 1) * gap
        sym.add("empty%d" % i, empty_star_shape(r), x=x)
        sym.add("lit%d" % i, star_shape(r), frames="%d-4" % (i + 2), x=x)
    return name


def pelmo_shape(s, cx=0, cy=0, r=100, body=P["pelmo"], dark=P["pelmoDark"], mood="happy", wave=False):
    """Pelmo: a round friendly body with big eyes, cheeks, small feet and antenna."""
    k = r / 100.0
    s.ellipse(cx - 45 * k, cy + 92 * k, 30 * k, 16 * k, fill=dark)
    s.ellipse(cx + 45 * k, cy + 92 * k, 30 * k, 16 * k, fill=dark)
    s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (cx, cy - 92 * k, cx + 10 * k, cy - 140 * k, cx + 30 * k,
                                                  cy - 150 * k), stroke=dark, width=6 * k)
    s.ellipse(cx + 32 * k, cy - 152 * k, 13 * k, fill=P["star"], stroke=P["starDark"], width=3 * k)
    if wave:
        s.ellipse(cx + 100 * k, cy - 40 * k, 22 * k, 34 * k, fill=body, stroke=dark, width=4 * k)
    s.ellipse(cx - 100 * k, cy + 20 * k, 22 * k, 30 * k, fill=body, stroke=dark, width=4 * k)
    if not wave:
        s.ellipse(cx + 100 * k, cy + 20 * k, 22 * k, 30 * k, fill=body, stroke=dark, width=4 * k)
    s.ellipse(cx, cy, r, r * 0.95, fill=body, stroke=dark, width=5 * k)
    s.ellipse(cx, cy + 35 * k, 60 * k, 48 * k, fill=P["pelmoBelly"] if body == P["pelmo"] else P["white"],
              alpha=0.8)
    for side in (-1, 1):
        ex = cx + side * 35 * k
        s.ellipse(ex, cy - 25 * k, 24 * k, 28 * k, fill=P["white"], stroke=dark, width=3 * k)
        s.ellipse(ex + 5 * k, cy - 20 * k, 11 * k, 13 * k, fill=P["ink"])
        s.ellipse(ex + 9 * k, cy - 26 * k, 4 * k, fill=P["white"])
        s.ellipse(cx + side * 62 * k, cy + 12 * k, 14 * k, 9 * k, fill=P["cheek"], alpha=0.8)
    if mood == "happy":
        s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (cx - 22 * k, cy + 18 * k, cx, cy + 42 * k, cx + 22 * k,
                                                      cy + 18 * k), stroke=P["ink"], width=5 * k)
    else:
        s.ellipse(cx, cy + 28 * k, 10 * k, 12 * k, fill=P["ink"])
    return s


def icon_arrow_left(s, push, size):
    k = size / 80.0
    s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (-18 * k, push, 12 * k, push - 20 * k, 12 * k, push + 20 * k),
           fill=P["white"])


def icon_close(s, push, size):
    k = size / 80.0
    s.path("M %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f" % (-16 * k, push - 16 * k, 16 * k, push + 16 * k,
                                                                16 * k, push - 16 * k, -16 * k, push + 16 * k),
           stroke=P["white"], width=9 * k)


def icon_play(s, push, size):
    k = size / 80.0
    s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (-12 * k, push - 22 * k, 22 * k, push, -12 * k, push + 22 * k),
           fill=P["white"])


def icon_menu(s, push, size):
    k = size / 80.0
    for dy in (-14, 0, 14):
        s.rect(-20 * k, push + (dy - 4) * k, 40 * k, 8 * k, fill=P["white"], radius=4 * k)


def icon_help(s, push, size):
    k = size / 80.0
    s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f" % (
        -12 * k, push - 10 * k, -12 * k, push - 24 * k, 0, push - 24 * k, 14 * k, push - 24 * k, 12 * k,
        push - 8 * k, 0, push + 6 * k), stroke=P["white"], width=8 * k)
    s.ellipse(0, push + 18 * k, 5 * k, fill=P["white"])


def icon_pencil(s, push, size):
    k = size / 80.0
    s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (-16 * k, push + 16 * k, -10 * k, push + 2 * k,
                                                                  12 * k, push - 20 * k, 18 * k, push - 14 * k),
           fill=P["white"])


def icon_bin(s, push, size):
    k = size / 80.0
    s.rect(-14 * k, push - 10 * k, 28 * k, 28 * k, fill=P["white"], radius=4 * k)
    s.rect(-18 * k, push - 18 * k, 36 * k, 6 * k, fill=P["white"], radius=3 * k)


def icon_again(s, push, size):
    k = size / 80.0
    s.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f" % (
        -17 * k, push + 2 * k, -17 * k, push - 17 * k, 2 * k, push - 17 * k, 19 * k, push - 17 * k, 17 * k,
        push + 4 * k), stroke=P["white"], width=7 * k)
    s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (8 * k, push + 2 * k, 26 * k, push + 2 * k, 17 * k,
                                                      push + 16 * k), fill=P["white"])


def k(frame, tween=True, **values):
    """A key of a placement: its values at `frame`, reached by a tween from the key before."""
    names = {"sx": "scaleX", "sy": "scaleY"}
    out = [("frame", frame)]
    for key, value in values.items():
        if key == "scale":
            out += [("scaleX", value), ("scaleY", value)]
        else:
            out.append((names.get(key, key), value))
    if tween:
        out.append(("tween", True))
    return tuple(out)
