"""The movies of the shell: the group "main" (menus, overlays, HUD, game over) and the group "GameMenu"."""

import art_aide
import art_credits
import art_gameover
import art_gamemenu
import art_hud
from art import (CHARACTER_COLORS, P, button, full_background, hit_zone, icon_arrow_left, icon_bin, icon_close,
                 icon_letter, icon_pencil, icon_play, icon_star, label_button, panel_shape, pelmo_shape, sprite,
                 star_path, text_field)
from movie import Movie, Shape, Text
from screens_common import dim, en


def character(movie, name, index, r=60):
    """A profile picture: a round friend of Pelmo in the character's colours, on a disc, centred on (0, 0)."""
    body, dark = CHARACTER_COLORS[index]
    s = Shape()
    s.ellipse(0, 0, r, fill=P["cream"], stroke=P["gold"], width=4)
    pelmo_shape(s, 0, r * 0.12, r * 0.55, body=body, dark=dark, mood="happy" if index % 3 else "oh")
    if index % 4 == 1:
        s.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (-r * 0.3, -r * 0.38, 0, -r * 0.85, r * 0.3, -r * 0.38),
               fill=P["red"], stroke=P["white"], width=3)
    elif index % 4 == 2:
        s.rect(-r * 0.45, -r * 0.52, r * 0.9, r * 0.14, fill=P["ink"], radius=r * 0.07)
    elif index % 4 == 3:
        s.path(star_path(r * 0.42, -r * 0.45, r * 0.2, r * 0.09), fill=P["star"], stroke=P["white"], width=2)
    return sprite(movie, name, s)


def vignette(movie, sym, name, x, y, r):
    """A picture holder `name` with a round mask `mcMask` (the code adds the picture and masks it)."""
    holder = movie.symbol(name)
    holder.add("frame", Shape().ellipse(0, 0, r + 6, fill=P["white"], stroke=P["gold"], width=4))
    holder.add("mask", Shape().ellipse(0, 0, r, fill=P["blueLight"]), name="mcMask")
    sym.add(name.rsplit("_", 1)[-1], name, name="mcVignette", x=x, y=y)


def main_menu(m):
    # Subtitle lines under the logo: a bitmap clip holding the two text lines.
    lines = m.symbol("main_screen_MainMenu_logo_sub_mask_219")
    text_field(lines, "txtLine1", -230, -36, 460, 38, en("subLogoLine1"), "subLogoLine1", size=28,
               color=P["white"])
    text_field(lines, "txtLine2", -230, 4, 460, 38, en("subLogoLine2"), "subLogoLine2", size=28,
               color=P["star"])
    sub = m.symbol("main_screen_MainMenu_logo_sub", cls="BitmapMovieClip")
    sub.add("ribbon", Shape().rect(-250, -44, 500, 92, fill=P["pelmoDark"], radius=30, stroke=P["white"], width=4))
    sub.add("lines", "main_screen_MainMenu_logo_sub_mask_219", name="mcLines")

    # The code puts the logo's origin on the top edge of the screen: the drawing hangs below it.
    logo = m.symbol("main_screen_MainMenu_logo")
    s = Shape()
    s.ellipse(0, 110, 250, 90, fill=P["night"], alpha=0.5)
    logo.add("glow", s)
    logo.add("shadow", Text(520, 130, "Pelmo", size=110, color=P["pelmoDark"]), x=-256, y=24)
    logo.add("title", Text(520, 130, "Pelmo", size=110, color=P["white"]), x=-260, y=18)
    logo.add("sub", "main_screen_MainMenu_logo_sub", name="mcSub", y=200)

    # The big play button: its up state holds a pulsing ring (a nested clip, stopped on pause).
    ring = m.symbol("main_screen_MainMenu_btPlay_ring", frames=30)
    ring.add("ring", Shape().ellipse(0, 0, 92, stroke=P["white"], width=6), name="mcRing", alpha=0.8,
             keys=[(("frame", 15), ("scaleX", 1.15), ("scaleY", 1.15), ("alpha", 0.2), ("tween", True)),
                   (("frame", 30), ("scaleX", 1), ("scaleY", 1), ("alpha", 0.8), ("tween", True))])

    def ring_extra(movie, sym, state):
        if state == "up":
            sym.add("ring", "main_screen_MainMenu_btPlay_ring", name="mcPulse")

    # The play button takes taps on its ring too, as wide as it pulses.
    button(m, "main_screen_MainMenu_btPlay", 170, 170, color="green", icon=icon_play, round_=True,
           extra=ring_extra, reach=round(92 * 1.15 + 3 + 2))

    label_button(m, "main_screen_MainMenu_btCredits", en("screen_btCredits"), "screen_btCredits", icon_star)
    label_button(m, "main_screen_MainMenu_btContact", en("screen_btContact"), "screen_btContact", icon_letter,
                 up_name="BtnContact_214")
    # The code puts the row's origin on the top-left corner of the screen: the buttons sit right of and below it,
    # the contact button's icon clear of the longest credits label.
    row = m.symbol("main_screen_MainMenu_buttons")
    row.add("credits", "main_screen_MainMenu_btCredits", name="btCredits", x=84, y=55)
    row.add("contact", "main_screen_MainMenu_btContact", name="btContact", x=268, y=55)

    pelmo = Shape()
    pelmo.ellipse(0, 160, 150, 30, fill="#000000", alpha=0.25)
    pelmo_shape(pelmo, 0, 0, 130, wave=True)
    sprite(m, "main_screen_MainMenu_pelmo", pelmo)

    screen = m.symbol("main_screen_MainMenu")
    screen.add("bg", full_background())
    screen.add("hit", hit_zone(), name="mcHit")
    screen.add("pelmo", "main_screen_MainMenu_pelmo", name="mcPelmo", x=250, y=380)
    screen.add("logo", "main_screen_MainMenu_logo", name="mcLogo", x=680, y=0)
    screen.add("play", "main_screen_MainMenu_btPlay", name="btPlay", x=640, y=400)
    screen.add("buttons", "main_screen_MainMenu_buttons", name="mcButtons")


def alert(m):
    button(m, "main_screen_Alert_btClose", 76, 76, color="red", icon=icon_close, round_=True)
    screen = m.symbol("main_screen_Alert")
    screen.add("dim", dim())
    screen.add("hit", hit_zone(), name="mcHit")
    screen.add("panel", panel_shape(560, 300), x=200, y=170)
    text_field(screen, "txt", 240, 210, 480, 220, en("alert_net"), html=True, wrap=True, size=28, pointer=False)
    screen.add("close", "main_screen_Alert_btClose", name="btClose", x=750, y=180)


def player_choice(m, slots=3):
    for i in range(10):
        character(m, "main_profile_picto_%d" % i, i)
    button(m, "main_screen_ChoixJoueur_btBack", 90, 90, color="orange", icon=icon_arrow_left, round_=True, dx=60, dy=60)
    button(m, "main_screen_ChoixJoueur_btMod", 64, 64, color="blue", icon=icon_pencil, round_=True)
    button(m, "main_screen_ChoixJoueur_btDel", 64, 64, color="red", icon=icon_bin, round_=True)

    title = m.symbol("main_screen_ChoixJoueur_title")
    text_field(title, "txtTitleBot", -347, 24, 700, 76, en("screen_ChoixJoueur_title"), "screen_ChoixJoueur_title",
               size=54, color=P["pelmoDark"])
    text_field(title, "txtTitleTop", -350, 20, 700, 76, en("screen_ChoixJoueur_title"), "screen_ChoixJoueur_title",
               size=54, color=P["white"])

    digit = m.symbol("main_screen_ChoixJoueur_profiles_digit", frames=10)
    digit.script(1, "<stop/>")
    for n in range(10):
        digit.add("n%d" % n, Text(160, 110, str(n + 1), size=90, color=P["white"]), frames=str(n + 1), x=-80,
                  y=-62)

    card = Shape()
    card.rect(-120, -150, 240, 300, fill=P["blueDark"], radius=30)
    card.rect(-120, -156, 240, 300, fill=P["blue"], radius=30, stroke=P["white"], width=5)
    free = m.symbol("main_screen_ChoixJoueur_profiles_profileFree")
    free.add("card", card)
    free.add("plus", Shape().ellipse(0, 0, 70, fill=P["blueLight"], alpha=0.6))
    free.add("digit", "main_screen_ChoixJoueur_profiles_digit", name="mcDigit")
    # The card's outline reaches 2.5 px out, its shadow 6 px down.
    free.add("hit", hit_zone(248, 313, -124, -160, 34), name="mcHit")

    defined = m.symbol("main_screen_ChoixJoueur_profiles_profileDefined")
    card2 = Shape()
    card2.rect(-120, -150, 240, 300, fill=P["greenDark"], radius=30)
    card2.rect(-120, -156, 240, 300, fill=P["green"], radius=30, stroke=P["white"], width=5)
    defined.add("card", card2)
    vignette(m, defined, "main_screen_ChoixJoueur_profiles_vignette", 0, -45, 62)
    # The play zone is the whole card, over the picture (which takes no taps of its own) and under the two small
    # buttons.
    defined.add("hit", hit_zone(248, 313, -124, -160, 34), name="mcHit")
    defined.add("mod", "main_screen_ChoixJoueur_btMod", name="btMod", x=-55, y=105)
    defined.add("del", "main_screen_ChoixJoueur_btDel", name="btDel", x=55, y=105)

    slot = m.symbol("main_screen_ChoixJoueur_profiles_slot", kind="sprite")
    slot.add("art", Shape().rect(-120, -156, 240, 306, fill="#ffffff", alpha=0.12, radius=30))
    profiles = m.symbol("main_screen_ChoixJoueur_profiles")
    for i in range(slots):
        profiles.add("slot%d" % i, "main_screen_ChoixJoueur_profiles_slot", name="mc%d" % i, x=(i - 1) * 290)

    screen = m.symbol("main_screen_ChoixJoueur")
    screen.add("bg", full_background())
    screen.add("title", "main_screen_ChoixJoueur_title", name="mcTitle", x=480, y=20)
    screen.add("profiles", "main_screen_ChoixJoueur_profiles", name="mcProfiles", x=480, y=370)
    screen.add("back", "main_screen_ChoixJoueur_btBack", name="btBack")

    # The picture chooser.
    button(m, "main_screen_SelectChar_btClose", 76, 76, color="red", icon=icon_close, round_=True)
    chooser = m.symbol("main_screen_SelectChar")
    chooser.add("dim", dim())
    chooser.add("hit", hit_zone(), name="mcHit")
    chooser.add("panel", panel_shape(800, 440), x=80, y=100)
    for i in range(10):
        chooser.add("picto%d" % i, "main_profile_picto_%d" % i, name="mcPicto%d" % i, x=200 + (i % 5) * 140,
                    y=220 + (i // 5) * 200, scale=0.95)
    chooser.add("close", "main_screen_SelectChar_btClose", name="btClose", x=870, y=110)

    # The delete confirmation.
    button(m, "main_screen_ConfirmDelChar_btClose", 76, 76, color="red", icon=icon_close, round_=True)
    button(m, "main_screen_ConfirmDelChar_btYes", 170, 80, color="green")
    button(m, "main_screen_ConfirmDelChar_btNo", 170, 80, color="red")
    confirm = m.symbol("main_screen_ConfirmDelChar")
    confirm.add("dim", dim())
    confirm.add("hit", hit_zone(), name="mcHit")
    confirm.add("panel", panel_shape(560, 440), x=200, y=100)
    vignette(m, confirm, "main_screen_ConfirmDelChar_vignette", 480, 240, 62)
    text_field(confirm, "txtContent", 230, 330, 500, 60, en("screen_ConfirmDelChar_txt"),
               "screen_ConfirmDelChar_txt", size=34, pointer=False)
    confirm.add("yes", "main_screen_ConfirmDelChar_btYes", name="btYes", x=370, y=460)
    confirm.add("no", "main_screen_ConfirmDelChar_btNo", name="btNo", x=590, y=460)
    text_field(confirm, "txtYes", 290, 438, 160, 44, en("yes"), "yes", size=32, color=P["white"], pointer=False)
    text_field(confirm, "txtNo", 510, 438, 160, 44, en("no"), "no", size=32, color=P["white"], pointer=False)
    confirm.add("close", "main_screen_ConfirmDelChar_btClose", name="btClose", x=750, y=110)


def main_movie():
    m = Movie("main.movie", "The shell's pictures: menus, overlays, HUD, game over. Written by tools/artgen.")
    main_menu(m)
    alert(m)
    art_aide.aide(m)
    art_gameover.gameover(m)
    art_gameover.effects(m)
    art_credits.credits(m)
    art_credits.more_apps(m)
    art_credits.parental_gate(m)
    player_choice(m)
    art_hud.hud(m)
    return m


def game_menu_movie():
    return art_gamemenu.game_menu_movie()
