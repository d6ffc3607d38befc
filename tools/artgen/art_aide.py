"""The help page's pictures, in main.movie."""

import math

from art import (FULL_H, FULL_W, FULL_X, FULL_Y, P, button, full_background, icon_menu, icon_play, panel_shape,
                 sprite, text_field)
from movie import Shape
from screens_common import en


def wait_clip(m, name):
    """A loading spinner: eight dots, one lit after the other."""
    sym = m.symbol(name, frames=16)
    for i in range(8):
        a = i * math.pi / 4
        x, y = 40 * math.cos(a), 40 * math.sin(a)
        sym.add("dot%d" % i, Shape().ellipse(x, y, 9, fill=P["grey"]))
        sym.add("lit%d" % i, Shape().ellipse(x, y, 12, fill=P["star"]), frames="%d-%d" % (2 * i + 1, 2 * i + 2))
    return name


def aide(m):
    button(m, "main_screen_Aide_btMenu", 90, 90, color="orange", icon=icon_menu, round_=True, dx=60, dy=60)
    button(m, "main_screen_Aide_btPlay", 180, 110, color="green", icon=icon_play, up_name="main_btPlayStatic_up")
    wait_clip(m, "main_screen_Aide_wait")
    board = m.symbol("main_screen_Aide_board", kind="sprite")
    board.add("art", panel_shape(540, 400, fill=P["white"], border=P["gold"]))
    content = m.symbol("main_screen_Aide_content", kind="sprite")
    content.add("origin", Shape().rect(0, 0, 1, 1, fill="#000000", alpha=0))
    left = Shape()
    left.rect(0, 140, 40, 440, fill=P["orange"], radius=20)
    left.ellipse(0, 520, 60, fill=P["pelmo"], stroke=P["pelmoDark"], width=4)
    left.ellipse(18, 505, 10, 12, fill=P["white"])
    left.ellipse(21, 507, 5, 6, fill=P["ink"])
    sprite(m, "main_screen_Aide_left", left)

    screen = m.symbol("main_screen_Aide")
    screen.add("bg", full_background())
    # The page zone leaves the menu button out.
    hit = Shape()
    hit.rect(140, FULL_Y, FULL_W + FULL_X - 140, FULL_H, fill="#000000", alpha=0)
    hit.rect(FULL_X, 140, 228, FULL_H - 180, fill="#000000", alpha=0)
    screen.add("hit", hit, name="mcHit")
    screen.add("left", "main_screen_Aide_left", name="mcLeft")
    screen.add("panel", panel_shape(330, 440), x=40, y=130)
    text_field(screen, "txtNumMission", 60, 150, 290, 40, en("mission_1"), size=30, color=P["orange"])
    text_field(screen, "txtTitle", 60, 195, 290, 80, en("mission_1_titleLine"), size=26, multiline=True,
               wrap=True)
    text_field(screen, "txtContent", 60, 285, 290, 270, en("mission_1_content"), size=21, bold=False,
               multiline=True, wrap=True, align="left")
    screen.add("board", "main_screen_Aide_board", name="mcBoard", x=390, y=80)
    screen.add("wait", "main_screen_Aide_wait", name="mcWait", x=660, y=280)
    screen.add("content", "main_screen_Aide_content", name="mcContent", x=410, y=100)
    screen.add("menu", "main_screen_Aide_btMenu", name="btMenu")
    screen.add("play", "main_screen_Aide_btPlay", name="btPlay", x=820, y=555)
