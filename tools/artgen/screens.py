"""The movies of the shell: the group "main" (menus, overlays, HUD, game over) and the group "GameMenu"."""

import math

import texts
from art import (CHARACTER_COLORS, FULL_H, FULL_W, FULL_X, FULL_Y, P, button, digits_clip, digits_symbol,
                 empty_star_shape, full_background, hit_zone, icon_again, icon_arrow_left, icon_bin, icon_close,
                 icon_help, icon_menu, icon_pencil, icon_play, panel_shape, pelmo_shape, pictos_symbol, sprite,
                 star_shape, star_path, text_field)
from movie import Movie, Shape, Text


def en(key):
    return texts.text("en", key)


def dim(alpha=0.55):
    return Shape().rect(FULL_X, FULL_Y, FULL_W, FULL_H, fill="#101830", alpha=alpha)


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

    button(m, "main_screen_MainMenu_btPlay", 170, 170, color="green", icon=icon_play, round_=True,
           extra=ring_extra)

    button(m, "main_screen_MainMenu_btCredits", 200, 70, color="blue", text_id="screen_btCredits",
           label=en("screen_btCredits"), size=28)
    button(m, "main_screen_MainMenu_btContact", 200, 70, color="blue", text_id="screen_btContact",
           label=en("screen_btContact"), size=28, up_name="BtnContact_214")
    # The code puts the row's origin on the top-left corner of the screen: the buttons sit right of and below it.
    row = m.symbol("main_screen_MainMenu_buttons")
    row.add("credits", "main_screen_MainMenu_btCredits", name="btCredits", x=125, y=55)
    row.add("contact", "main_screen_MainMenu_btContact", name="btContact", x=345, y=55)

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


def credits(m):
    button(m, "main_screen_Credits_btBack", 90, 90, color="orange", icon=icon_arrow_left, round_=True, dx=60, dy=60)
    for key, up in (("btConfidentialite", "main_screen_Credits_btConfidentialite_up_140"),
                    ("btControl", "main_screen_Credits_btControl_up_144")):
        local = "credits_" + key
        up_sym = m.symbol(up)
        s = Shape()
        s.rect(-130, -29, 260, 64, fill=P["blueDark"], radius=22)
        s.rect(-130, -35, 260, 64, fill=P["blue"], radius=22, stroke=P["white"], width=4)
        up_sym.add("bg", s)
        text_field(up_sym, "txt", -125, -22, 250, 36, en(local), local, size=24, color=P["white"])
        text_field(up_sym, "txtSingle", -125, -22, 250, 36, en(local), local, size=24, color=P["white"])
        up_sym.places[-2].visible = False
        clip = m.symbol("main_screen_Credits_" + key)
        clip.add("up", up, name="mcUp")
        down = m.symbol("main_screen_Credits_%s_down" % key)
        d = Shape().rect(-130, -29, 260, 64, fill=P["blueDark"], radius=22, stroke=P["white"], width=4)
        down.add("bg", d)
        clip.add("down", "main_screen_Credits_%s_down" % key, name="mcDown", visible=False)
        clip.add("hit", hit_zone(260, 70, -130, -35, 22), name="mcHit")

    screen = m.symbol("main_screen_Credits")
    screen.add("bg", full_background())
    screen.add("hit", hit_zone(), name="mcHit")
    screen.add("panel", panel_shape(760, 560), x=100, y=40)
    text_field(screen, "txtTitle", 150, 55, 660, 60, en("credits_title"), "credits_title", size=44,
               color=P["orange"])
    text_field(screen, "txtSubTitle", 150, 112, 660, 36, en("credits_subTitle"), "credits_subTitle", size=26)
    text_field(screen, "txtBloc", 150, 150, 660, 56, en("credits_bloc"), "credits_bloc", size=18, bold=False,
               multiline=True, wrap=True)
    jobs = ["CDP", "DirArt", "DirEdit", "Dev", "Sound", "Com", "Admin"]
    for i, job in enumerate(jobs):
        col, line = (i % 2, i // 2) if i < 6 else (0.5, 3)
        x = 150 + col * 340
        y = 215 + line * 64
        text_field(screen, "txtJob" + job, x, y, 320, 28, en("credits_job_" + job), "credits_job_" + job, size=20,
                   color=P["blueDark"])
        text_field(screen, "txtName" + job, x, y + 26, 320, 28, en("credits_name_" + job), "credits_name_" + job,
                   size=20, bold=False)
    text_field(screen, "txtRights", 150, 482, 660, 28, en("credits_rights"), "credits_rights", size=16,
               bold=False, color=P["greyDark"])
    screen.add("conf", "main_screen_Credits_btConfidentialite", name="btConfidentialite", x=330, y=550)
    screen.add("control", "main_screen_Credits_btControl", name="btControl", x=630, y=550)
    screen.add("back", "main_screen_Credits_btBack", name="btBack")

    # The text overlay with its scroll bar.
    button(m, "main_screen_Credits_ScrollContent_btClose", 76, 76, color="red", icon=icon_close, round_=True)
    button(m, "main_screen_Credits_ScrollContent_btBack", 76, 76, color="orange", icon=icon_arrow_left,
           round_=True, dx=50, dy=50)
    slider = m.symbol("main_screen_Credits_ScrollContent_slider")
    slider.add("track", Shape().rect(-8, 0, 16, 400, fill=P["sand"], radius=8), name="mcTrack")
    slider.add("thumb", Shape().rect(-12, 0, 24, 90, fill=P["orange"], radius=12, stroke=P["white"], width=3),
               name="mcThumb")
    overlay = m.symbol("main_screen_Credits_ScrollContent")
    overlay.add("dim", dim())
    overlay.add("hit", hit_zone(), name="mcHit")
    overlay.add("panel", panel_shape(760, 520), x=100, y=60)
    text_field(overlay, "txt", 140, 100, 640, 440, en("confidentialite_content"), html=True, wrap=True,
               size=22, bold=False, align="left")
    overlay.add("slider", "main_screen_Credits_ScrollContent_slider", name="mcSlider", x=820, y=110,
                params=[("targetName", "txt")])
    overlay.add("back", "main_screen_Credits_ScrollContent_btBack", name="btBack")
    overlay.add("close", "main_screen_Credits_ScrollContent_btClose", name="btClose", x=850, y=70)


def more_apps(m):
    button(m, "main_screen_MoreApps_btClose", 76, 76, color="red", icon=icon_close, round_=True)
    top = m.symbol("main_screen_MoreApps_top_223")
    top.add("bar", Shape().rect(FULL_X, FULL_Y, FULL_W, 140, fill=P["orange"]).rect(
        FULL_X, 96, FULL_W, 8, fill=P["orangeDark"]))
    text_field(top, "txtUp", 180, 30, 600, 50, en("moreApps_title"), "moreApps_title", size=38, color=P["white"])
    top.add("close", "main_screen_MoreApps_btClose", name="btClose", x=900, y=50)
    top.add("view", Shape().rect(0, 0, 4, 4, fill="#000000", alpha=0), name="mcTopWebView", y=104)
    screen = m.symbol("main_screen_MoreApps")
    screen.add("bg", Shape().rect(FULL_X, FULL_Y, FULL_W, FULL_H, fill=P["cream"]))
    screen.add("top", "main_screen_MoreApps_top_223", name="mcTop")


def parental_gate(m):
    button(m, "main_screen_parentalGate_btClose", 76, 76, color="red", icon=icon_close, round_=True)
    zone = m.symbol("main_screen_parentalGate_zone", kind="sprite")
    zone.add("art", Shape().ellipse(0, 0, 90, fill=P["sand"], stroke=P["gold"], width=6))
    token = m.symbol("main_screen_parentalGate_token", kind="sprite")
    token.add("art", Shape().ellipse(0, 0, 84, fill=P["green"]).ellipse(0, 0, 40, fill=P["greenLight"]))
    screen = m.symbol("main_screen_parentalGate")
    screen.add("dim", dim(0.7))
    screen.add("hit", hit_zone(), name="mcHit")
    screen.add("panel", panel_shape(600, 480), x=180, y=80)
    text_field(screen, "txtTitle", 210, 100, 540, 60, en("parentalGate_title"), "parentalGate_title", size=40,
               color=P["orange"])
    text_field(screen, "txtSub", 230, 160, 500, 70, en("parentalGate_sub"), "parentalGate_sub", size=24,
               bold=False, multiline=True, wrap=True)
    screen.add("zone", "main_screen_parentalGate_zone", name="mcHitZone", x=480, y=390)
    screen.add("token", "main_screen_parentalGate_token", name="mcToken", x=480, y=390, scale=0.4)
    screen.add("close", "main_screen_parentalGate_btClose", name="btClose", x=770, y=90)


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
    free.add("hit", hit_zone(240, 306, -120, -156, 30), name="mcHit")

    defined = m.symbol("main_screen_ChoixJoueur_profiles_profileDefined")
    card2 = Shape()
    card2.rect(-120, -150, 240, 300, fill=P["greenDark"], radius=30)
    card2.rect(-120, -156, 240, 300, fill=P["green"], radius=30, stroke=P["white"], width=5)
    defined.add("card", card2)
    vignette(m, defined, "main_screen_ChoixJoueur_profiles_vignette", 0, -45, 62)
    # The play zone lies over the picture (which takes no taps of its own) and leaves the two small buttons out.
    defined.add("hit", hit_zone(240, 226, -120, -156, 30), name="mcHit")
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


def hud(m):
    digit, width = digits_symbol(m, "main_counter_digits", size=34)
    life = m.symbol("main_counter_life", frames=2)
    life.script(1, "<stop/>")
    heart = "M 0 10 C -22 -6 -14 -22 0 -12 C 14 -22 22 -6 0 10 Z"
    life.add("kept", Shape().path(heart, fill=P["red"], stroke=P["white"], width=3), frames="1", scale=1.3)
    life.add("lost", Shape().path(heart, fill=P["ink"], alpha=0.35, stroke=P["white"], width=2,
                                  stroke_alpha=0.5), frames="2", scale=1.3)
    # The code puts the menu button's origin on the visible left edge and the help button's on the right edge.
    button(m, "main_HUD_btMenu", 80, 80, color="orange", icon=icon_menu, round_=True, up_name="main_btMenu_up",
           dx=50)
    button(m, "main_HUD_btHelp", 80, 80, color="blue", icon=icon_help, round_=True, up_name="main_btHelp_up",
           dx=-50)

    time_bg = m.symbol("main_HUD_time_bg", kind="sprite")
    t = Shape().rect(-150, -32, 150, 64, fill=P["night"], radius=22, alpha=0.75, stroke=P["white"], width=3)
    t.ellipse(-126, 0, 16, fill=P["white"]).path("M -126 -10 L -126 0 L -118 6", stroke=P["ink"], width=3)
    t.ellipse(-62, -8, 3, fill=P["white"]).ellipse(-62, 8, 3, fill=P["white"])
    time_bg.add("art", t)

    warn = m.symbol("main_HUD_timeWarn", cls="InterpoPiloter", frames=10)
    warn.add("model", Shape().rect(-5, -5, 10, 10, fill="#000000", alpha=0), name="mcModel",
             keys=[(("frame", 5), ("scaleX", 1.2), ("scaleY", 1.2), ("tween", True)),
                   (("frame", 10), ("scaleX", 1), ("scaleY", 1), ("tween", True))])

    digits_clip(m, "main_HUD_score", 5, digit, width)
    time_digits = m.symbol("main_HUD_time")
    # Minutes in mc2, seconds in mc1 and mc0, with the clock's colon between them (drawn by the background).
    for i, x in ((0, -18), (1, -43), (2, -80)):
        time_digits.add("mc%d" % i, digit, name="mc%d" % i, x=x)
    lives = m.symbol("main_HUD_life")
    for i in range(5):
        lives.add("mc%d" % i, "main_counter_life", name="mc%d" % i, x=30 + i * 52)

    kinds = {"score_time_life": "main_HUD_score_time_life_counters_62",
             "score_life": "main_HUD_score_life_counters_58",
             "score_time": "main_HUD_score_time_counters_53"}
    for kind, counters_name in kinds.items():
        has_time = "time" in kind
        has_life = "life" in kind
        width_bg = 200 + (170 if has_time else 0) + (290 if has_life else 0)
        bg = m.symbol("main_HUD_%s_counters_bg" % kind, kind="sprite")
        bg.add("art", Shape().rect(-width_bg / 2, 0, width_bg, 70, fill=P["night"], alpha=0.6, radius=24))
        counters = m.symbol(counters_name)
        counters.add("bg", "main_HUD_%s_counters_bg" % kind, name="mcBg")
        x = -width_bg / 2 + 20
        if has_life:
            counters.add("life", "main_HUD_life", name="mcLife", x=x, y=36)
            x += 290
        counters.add("scorePicto", star_shape(18), x=x + 10, y=35)
        counters.add("score", "main_HUD_score", name="mcScore", x=x + 180, y=35)
        x += 200
        if has_time:
            counters.add("timeBg", "main_HUD_time_bg", name="mcTimeBg", x=x + 150, y=35)
            counters.add("time", "main_HUD_time", name="mcTime", x=x + 150, y=35)
            counters.add("warn", "main_HUD_timeWarn", name="mcTimeWarnPilot", x=x + 150, y=35,
                         params=[("targetName", "mcTime"), ("isLoop", True)])
        top = m.symbol("main_HUD_" + kind)
        top.add("counters", counters_name, name="mcCounters", x=480, y=8)
        top.add("menu", "main_HUD_btMenu", name="btMenu", x=0, y=50)
        top.add("help", "main_HUD_btHelp", name="btHelp", x=960, y=50)


def main_movie():
    m = Movie("main.movie", "The shell's pictures: menus, overlays, HUD, game over. Written by tools/artgen.")
    main_menu(m)
    alert(m)
    aide(m)
    gameover(m)
    effects(m)
    credits(m)
    more_apps(m)
    parental_gate(m)
    player_choice(m)
    hud(m)
    return m


def game_menu_movie():
    m = Movie("gamemenu.movie", "The game menu and the all-badges reward. Written by tools/artgen.")
    digit, width = digits_symbol(m, "GameMenu_digit", size=26, color=P["white"])
    digits_clip(m, "GameMenu_score", 5, digit, width)
    digits_clip(m, "GameMenu_scoreBG", 5, "GameMenu_digitBG", width)
    bgdigit = m.symbol("GameMenu_digitBG", frames=11)
    bgdigit.script(1, "<stop/>")
    for d in range(10):
        bgdigit.add("d%d" % d, Text(width + 4, 26 * 1.4, str(d), size=26, color=P["ink"]), frames=str(d + 1),
                    x=-width / 2 + 2, y=-26 * 0.7 + 2)

    vign = m.symbol("GameMenu_vignette", frames=9)
    vign.script(1, "<stop/>")
    hues = ["orange", "blue", "green", "red", "blue", "orange", "green", "red", "blue"]
    for n in range(9):
        s = Shape()
        s.rect(-70, -50, 140, 100, fill=P[hues[n] + "Light"], radius=16, stroke=P["white"], width=4)
        s.ellipse(0, 8, 34, 30, fill=P[hues[n]])
        vign.add("bg%d" % n, s, frames=str(n + 1))
        vign.add("n%d" % n, Text(140, 60, str(n + 1), size=44, color=P["white"]), frames=str(n + 1), x=-70, y=-22)

    badge_pic = m.symbol("GameMenu_badge_picture", frames=9)
    badge_pic.script(1, "<stop/>")
    for n in range(9):
        s = Shape().ellipse(0, 0, 30, fill=P["star"], stroke=P["starDark"], width=4)
        s.path(star_path(0, 0, 18, 8), fill=P["white"])
        badge_pic.add("b%d" % n, s, frames=str(n + 1))
        badge_pic.add("t%d" % n, Text(30, 20, str(n + 1), size=14, color=P["ink"]), frames=str(n + 1), x=-15, y=12)
    badge = m.symbol("GameMenu_badge")
    badge.add("picture", "GameMenu_badge_picture", name="mcPicture")

    star = m.symbol("GameMenu_star", kind="sprite")
    star.add("art", star_shape(16))
    slot = m.symbol("GameMenu_starSlot", kind="sprite")
    slot.add("art", empty_star_shape(16))

    item = m.symbol("main_screen_GameMenu_item")
    card = Shape()
    card.rect(-140, -95, 280, 190, fill=P["gold"], radius=26)
    card.rect(-140, -100, 280, 190, fill=P["cream"], radius=26, stroke=P["white"], width=5)
    item.add("card", card)
    item.add("vignette", "GameMenu_vignette", name="mcVignette", x=-60, y=-25)
    text_field(item, "txtMissionNumBG", 12, -86, 126, 30, "Mission 1", size=20, color=P["white"])
    text_field(item, "txtMissionNum", 10, -88, 126, 30, "Mission 1", size=20, color=P["orange"])
    text_field(item, "txtMissionTitleBG", -128, 40, 260, 40, "Monster Tap", size=22, color=P["white"],
               multiline=True, wrap=True)
    text_field(item, "txtMissionTitle", -130, 38, 260, 40, "Monster Tap", size=22, multiline=True, wrap=True)
    for i in range(3):
        item.add("slot%d" % i, "GameMenu_starSlot", x=40 + i * 34, y=-40)
        item.add("star%d" % i, "GameMenu_star", name="mcStar%d" % i, x=40 + i * 34, y=-40)
    item.add("scoreBG", "GameMenu_scoreBG", name="mcScoreBG", x=132, y=2)
    item.add("score", "GameMenu_score", name="mcScore", x=130, y=0)
    item.add("badge", "GameMenu_badge", name="mcBadge", x=-122, y=-82)
    item.add("hit", hit_zone(280, 195, -140, -100, 26), name="mcHit")

    sizer = m.symbol("main_screen_GameMenu_sizer", kind="sprite")
    sizer.add("art", Shape().rect(0, 0, 10, 800, fill="#000000", alpha=0))
    content = m.symbol("main_screen_GameMenu_content")
    content.add("sizer", "main_screen_GameMenu_sizer", name="mcSizer", x=0, y=0)
    for k in range(9):
        content.add("item%d" % k, "main_screen_GameMenu_item", name="mcItem%d" % k, x=215 + (k % 3) * 285,
                    y=230 + (k // 3) * 215)
    scroll = m.symbol("main_screen_GameMenu_scroll")
    scroll.add("content", "main_screen_GameMenu_content", name="mcContent")

    button(m, "main_screen_GameMenu_btBack", 90, 90, color="orange", icon=icon_arrow_left, round_=True, dx=60, dy=60)
    screen = m.symbol("main_screen_GameMenu")
    screen.add("bg", full_background())
    screen.add("scroll", "main_screen_GameMenu_scroll", name="mcScroll")
    screen.add("back", "main_screen_GameMenu_btBack", name="btBack")

    # The all-badges reward: an animation of 40 frames, Pelmo rising among the nine badges.
    anim = m.symbol("main_screen_AllBadges_anim", frames=40)
    anim.script(1, "<stop/>")
    pelmo = Shape()
    pelmo_shape(pelmo, 0, 0, 90, wave=True)
    anim.add("pelmo", pelmo, x=480, y=760,
             keys=[(("frame", 20), ("x", 480), ("y", 350), ("tween", True))])
    for n in range(9):
        a = -math.pi / 2 + n * 2 * math.pi / 9
        anim.add("badge%d" % n, "GameMenu_badge_picture", frames="%d-40" % (10 + n * 2), x=480, y=350, scale=0.2,
                 keys=[(("frame", 20 + n * 2), ("x", 480 + 230 * math.cos(a)), ("y", 330 + 170 * math.sin(a)),
                        ("scaleX", 1.2), ("scaleY", 1.2), ("tween", True))])
    button(m, "main_screen_AllBadges_btClose", 76, 76, color="red", icon=icon_close, round_=True)
    reward = m.symbol("main_screen_AllBadges")
    reward.add("dim", dim(0.7))
    reward.add("hit", hit_zone(), name="mcHit")
    reward.add("anim", "main_screen_AllBadges_anim", name="mcAnim")
    text_field(reward, "txtTitle_sub", 83, 43, 800, 70, en("mission_10_titleLine"), "mission_10_titleLine",
               size=50, color=P["orangeDark"])
    text_field(reward, "txtTitle", 80, 40, 800, 70, en("mission_10_titleLine"), "mission_10_titleLine", size=50,
               color=P["star"])
    text_field(reward, "txtSub_sub", 82, 572, 800, 50, en("allBadges_sub"), "allBadges_sub", size=32,
               color=P["ink"])
    text_field(reward, "txtSub", 80, 570, 800, 50, en("allBadges_sub"), "allBadges_sub", size=32,
               color=P["white"])
    reward.add("close", "main_screen_AllBadges_btClose", name="btClose", x=900, y=60)
    return m
