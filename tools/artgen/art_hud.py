"""The in-game HUD of each type, in main.movie."""

from art import P, button, digits_clip, digits_symbol, icon_help, icon_menu, star_shape
from movie import Shape

# The middle of the time digits (mc2 to mc0), from their origin.
PULSE_CX = -49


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

    def time_warn(name, x, y):
        """The time warning for digits whose origin is at (x, y) in the counters clip.

        The replayer copies its model's transform onto the digits as it is, so the component sits at the
        counters' origin and its model at the digits' place: frame 1 is the digits' rest position. The pulse
        grows the digits about their middle (PULSE_CX from their origin) and turns them red."""
        grown = 1.2
        warn = m.symbol(name, cls="InterpoPiloter", frames=10)
        warn.add("model", Shape().rect(-5, -5, 10, 10, fill="#000000", alpha=0), name="mcModel", x=x, y=y,
                 keys=[(("frame", 5), ("x", round(x + PULSE_CX * (1 - grown), 2)), ("y", y), ("scaleX", grown),
                        ("scaleY", grown), ("tint", "%s 0.7" % P["red"]), ("tween", True)),
                       (("frame", 10), ("x", x), ("y", y), ("scaleX", 1), ("scaleY", 1),
                        ("tint", "%s 0" % P["red"]), ("tween", True))])
        return name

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
            warn = time_warn("main_timeWarn_" + kind, x + 150, 35)
            counters.add("warn", warn, name="mcTimeWarnPilot",
                         params=[("targetName", "mcTime"), ("isLoop", True)])
        top = m.symbol("main_HUD_" + kind)
        top.add("counters", counters_name, name="mcCounters", x=480, y=8)
        top.add("menu", "main_HUD_btMenu", name="btMenu", x=0, y=50)
        top.add("help", "main_HUD_btHelp", name="btHelp", x=960, y=50)
