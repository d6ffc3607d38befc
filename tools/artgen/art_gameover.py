"""The game-over screen and its effects, in main.movie."""

from art import (P, button, digits_clip, digits_symbol, icon_again, icon_menu, panel_shape, pictos_symbol,
                 star_shape, text_field)
from movie import Text
from screens_common import dim, en


def gameover(m):
    digit, width = digits_symbol(m, "main_screen_Gameover_digit", size=56, color=P["orange"])
    digits_clip(m, "main_screen_Gameover_score", 6, digit, width)
    pictos_symbol(m, "main_screen_Gameover_pictos", r=34, gap=90)
    star = m.symbol("main_screen_Gameover_star", kind="sprite")
    star.add("art", star_shape(40))
    button(m, "main_screen_Gameover_btMenu", 200, 90, color="orange", icon=icon_menu)
    button(m, "main_screen_Gameover_btPlayAgain", 200, 90, color="green", icon=icon_again)

    screen = m.symbol("main_screen_Gameover")
    screen.add("dim", dim(0.6))
    screen.add("panel", panel_shape(640, 500), x=160, y=70)
    screen.add("pelmo", "main_screen_MainMenu_pelmo", name="mcPelmo", x=170, y=470, scale=0.45)
    text_field(screen, "txtMessage", 200, 95, 560, 100,
               "<html><font size='62'>%s</font></html>" % "Super!", html=True, size=62, color=P["orange"])
    screen.add("pictos", "main_screen_Gameover_pictos", name="mcPictos", x=480, y=250)
    for i in range(3):
        screen.add("star%d" % i, "main_screen_Gameover_star", name="mcStar%d" % i, x=480 + (i - 1) * 90, y=250,
                   visible=i < 2)
    text_field(screen, "txtScore", 220, 320, 240, 60, en("screen_Gameover_score"), size=40, align="right")
    screen.add("score", "main_screen_Gameover_score", name="mcScore", x=720, y=350)
    screen.add("menu", "main_screen_Gameover_btMenu", name="btMenu", x=360, y=480)
    screen.add("again", "main_screen_Gameover_btPlayAgain", name="btPlayAgain", x=600, y=480)


def effects(m):
    fx = m.symbol("main_FX_100", cls="BitmapMovieClip")
    fx.add("outline", Text(160, 60, "+100", size=44, color=P["orangeDark"]), x=-78, y=-27)
    text_field(fx, "txt", -80, -30, 160, 60, "+100", "main_FX_100", size=44, color=P["star"])
    star = m.symbol("main_FX_star", kind="sprite")
    star.add("art", star_shape(14))
