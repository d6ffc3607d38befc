"""The movie of the group "GameMenu": the game menu and the all-badges reward."""

import math

from art import (P, button, digits_clip, digits_symbol, empty_star_shape, full_background, hit_zone, icon_arrow_left,
                 icon_close, pelmo_shape, star_shape, star_path, text_field)
from movie import Movie, Shape, Text
from screens_common import dim, en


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
    reward.add("anim", "main_screen_AllBadges_anim", name="mcAnim")
    text_field(reward, "txtTitle_sub", 83, 43, 800, 70, en("mission_10_titleLine"), "mission_10_titleLine",
               size=50, color=P["orangeDark"])
    text_field(reward, "txtTitle", 80, 40, 800, 70, en("mission_10_titleLine"), "mission_10_titleLine", size=50,
               color=P["star"])
    text_field(reward, "txtSub_sub", 82, 572, 800, 50, en("allBadges_sub"), "allBadges_sub", size=32,
               color=P["ink"])
    text_field(reward, "txtSub", 80, 570, 800, 50, en("allBadges_sub"), "allBadges_sub", size=32,
               color=P["white"])
    # Above the animation and the texts, so that a tap anywhere but on the close button falls on it.
    reward.add("hit", hit_zone(), name="mcHit")
    reward.add("close", "main_screen_AllBadges_btClose", name="btClose", x=900, y=60)
    return m
