"""The credits, the more-apps page and the parental gate, in main.movie."""

from art import (FULL_H, FULL_W, FULL_X, FULL_Y, P, button, full_background, hit_zone, icon_arrow_left, icon_close,
                 panel_shape, text_field)
from movie import Shape
from screens_common import dim, en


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
        # Over the outline (2 px out) and the shadow, with a pixel for the curves' flattening.
        clip.add("hit", hit_zone(266, 73, -133, -38, 25), name="mcHit")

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
    # The code puts the close button's origin on the visible right edge: the button is drawn left of it.
    button(m, "main_screen_MoreApps_btClose", 76, 76, color="red", icon=icon_close, round_=True, dx=-50)
    top = m.symbol("main_screen_MoreApps_top_223")
    top.add("bar", Shape().rect(FULL_X, FULL_Y, FULL_W, 140, fill=P["orange"]).rect(
        FULL_X, 96, FULL_W, 8, fill=P["orangeDark"]))
    text_field(top, "txtUp", 180, 30, 600, 50, en("moreApps_title"), "moreApps_title", size=38, color=P["white"])
    top.add("close", "main_screen_MoreApps_btClose", name="btClose", x=960, y=50)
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
