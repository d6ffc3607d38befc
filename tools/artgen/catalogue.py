"""The asset catalogue data/assets.xml: variables, groups and assets of the shell."""

from xml.sax.saxutils import escape

VARIABLES = [
    ("#LANG#", "FR"),
    ("#BT_STATE_FULL#", "up,over,down,select,selectOver,selectDown"),
    ("#BT_STATE_MENU#", "up"),
    ("#PROFILE_VIGNETTE#", "0..9"),
    ("#GAME_ID#", "1..9"),
    ("#TYPE_HUD#", "score_time_life,score_life,score_time"),
    ("#GAME3_LEVEL#", "1..8"),
    ("#GAME3_ITEM#", "1..11"),
    ("#GAME5_CARD#", "1..7"),
    ("#GAME5_CIRCLE#", ",Big,Small"),
    ("#GAME5_JAUGE#", "3..7"),
    ("#GAME6_LEVEL#", "1..5"),
    ("#GAME6_PIRATE#", "1..4"),
    ("#GAME6_BLACK_HOLE#", "spirale"),
    ("#GAME7_ITEM_TYPE#", "good,bad"),
    ("#GAME7_ITEM_NUM#", "0..4"),
    ("#GAME8_SHIP#", "1..12"),
    ("#GAME8_MODEL#", "1..6"),
    ("#GAME8_PICTO_MODEL#", "1..7"),
    ("#GAME9_DECOR#", "0..3"),
    ("#GAME9_CHARACTER#", "1..6"),
    ("#GAME9_PATTERN_EASY#", "0..2,24..29"),
    ("#GAME9_PATTERN_MEDIUM#", "3..16,30..33"),
    ("#GAME9_PATTERN_HARD#", "17..23,34..39"),
]

VECTO = "<vecto/>"


def asset(aid, export=None, instance=None, render=None, file=None, add_groups=(), comment=None):
    """One <asset>; `export` defaults to the id (each export is named like its id)."""
    parts = ["<id>%s</id>" % escape(aid), "<export>%s</export>" % escape(export or aid)]
    if add_groups:
        parts.append("<add_groups>%s</add_groups>" % "".join("<add_group>%s</add_group>" % g for g in add_groups))
    if file:
        parts.append(file)
    if instance is not None:
        parts.append("<instance>%d</instance>" % instance)
    if render:
        parts.append(render)
    line = "<asset>%s</asset>" % "".join(parts)
    return ("<!-- %s -->\n" % comment if comment else "") + line


def movie_file(name, domain=None):
    return "<file><name>%s</name>%s</file>" % (name, "<domain>%s</domain>" % domain if domain else "")


def group(gid, assets, shared=(), groups=(), comment=None):
    lines = ["<group>", "  <id>%s</id>" % gid]
    if comment:
        lines.insert(0, "<!-- %s -->" % comment)
    lines += ["  " + s for s in shared]
    if assets:
        lines.append("  <assets>")
        for a in assets:
            lines += ["    " + line for line in a.split("\n")]
        lines.append("  </assets>")
    if groups:
        lines.append("  <groups>")
        for g in groups:
            lines += ["    " + line for line in g]
        lines.append("  </groups>")
    lines.append("</group>")
    return lines


def game9_pattern(family, low, high, coef):
    """The waves of one family: vector clips read by the game, with the stages they belong to and their speed."""
    datas = [("min", low), ("max", high)] + ([("coef", coef)] if coef else [])
    return ("<asset><id>game9_pattern%s</id><export>game9_pattern%s</export><vecto/><datas>%s</datas></asset>"
            % (family, family, "".join("<data><id>%s</id><value>%s</value></data>" % (key, value)
                                       for key, value in datas)))


def render():
    mini = group("mini", [
        "<asset><id>screenKiwop</id><file><name>EcranKiwop.jpg</name></file><instance>0</instance></asset>"],
        comment="The splash picture, loaded first.")
    # Each tutorial movie loads into a class space of its own: every one has a root timeline.
    tuto = group("tuto", [
        "<asset><id>tuto#GAME_ID#</id><export>TIMELINE</export>%s<vecto/></asset>"
        % movie_file("tuto#GAME_ID#.movie", "tuto#GAME_ID#")],
        comment="One tutorial per mission, the whole timeline of its own movie, as vectors.")
    hud = group("HUD", [
        asset("main_HUD_#TYPE_HUD#", render='<vecto parse_mode="in-depth" ignoreParseBmp="true"/>'),
        asset("main_HUD_#TYPE_HUD#_counters_bg"),
        asset("main_HUD_time_bg"),
        asset("main_counter_digits", instance=8),
        asset("main_counter_life", instance=5),
        asset("main_btHelp_up"),
    ])
    game_menu = group("GameMenu", [
        asset("main_screen_GameMenu", render=VECTO),
        asset("main_screen_AllBadges", render=VECTO),
    ], shared=[movie_file("gamemenu.movie")], comment="Allocated with the shell; freed during each game and reloaded after it.")
    gameover = group("Gameover", [asset("main_screen_Gameover", render='<vecto parse_mode="in-depth"/>')])
    main = group("main", [
        asset("main_btMenu_#BT_STATE_MENU#", instance=0, add_groups=["HUD"]),
        asset("main_btPlayStatic_up", instance=0),
        asset("screenMainMenu", "main_screen_MainMenu", render=VECTO, comment="Screens and overlays."),
        asset("screenChoixJoueur", "main_screen_ChoixJoueur", render=VECTO),
        asset("screenCredits", "main_screen_Credits", render=VECTO),
        asset("main_screen_Credits_ScrollContent", render=VECTO),
        asset("main_screen_Alert", render=VECTO),
        asset("main_screen_Aide", render=VECTO),
        asset("main_screen_MoreApps", render=VECTO),
        asset("main_screen_parentalGate", render=VECTO),
        asset("main_screen_SelectChar", render=VECTO),
        asset("main_screen_ConfirmDelChar", render=VECTO),
        asset("main_screen_ChoixJoueur_profiles_profileFree", instance=3, render=VECTO,
              comment="The player choice's slot items and the profile pictures."),
        asset("main_screen_ChoixJoueur_profiles_profileDefined", instance=3, render=VECTO),
        asset("main_profile_picto_#PROFILE_VIGNETTE#", instance=2),
        asset("main_FX_100", instance=5, comment="Effects of the game-over screen."),
        asset("main_FX_star", instance=60),
    ], shared=[movie_file("main.movie")], groups=[hud, gameover, game_menu],
        comment="The shell: menus, overlays, HUD and game over in main.movie; the game menu in its own movie.")
    game3 = group("game3", [
        asset("game3_bg"),
        "<asset><id>game3_item#GAME3_ITEM#</id><export>game3_item#GAME3_ITEM#</export>"
        "<export_template>game3_item#GAME3_ITEM#_hit</export_template></asset>",
        asset("game3_item#GAME3_ITEM#_shade"),
        asset("game3_item#GAME3_ITEM#_glow"),
    ], shared=[movie_file("game3.movie")], comment="Mission 3, the saucer puzzle: the kit of parts; a part's template is its hit shape.")
    game3_levels = group("game3_levels", [
        asset("game3_level#GAME3_LEVEL#", render=VECTO, add_groups=["game3_level#GAME3_LEVEL#"]),
    ], shared=[movie_file("game3.movie")],
        comment="Mission 3: each level picture in a group of its own, game3_level1 to game3_level8, loaded one at a time.")
    game7 = group("game7", [
        asset("game7_bg"),
        "<asset><id>game7_levelTemplate</id><export_template>game7_levelTemplate</export_template></asset>",
        "<asset><id>game7_player</id><export>game7_player</export>"
        "<export_template>game7_player_template</export_template></asset>",
        asset("game7_item_#GAME7_ITEM_TYPE#_#GAME7_ITEM_NUM#", instance=3),
        asset("game7_item_effect_star", instance=4),
        asset("game7_item_effect_explode", instance=4),
    ], shared=[movie_file("game7.movie")], comment="Mission 7, the catch game: the level template is never shown.")
    game5 = group("game5", [
        asset("game5_bg"),
        asset("game5_jauge#GAME5_JAUGE#", render=VECTO),
        asset("game5_error", instance=2, render=VECTO),
        asset("game5_circle#GAME5_CIRCLE#", instance=0, render=VECTO),
    ], shared=[movie_file("game5.movie")],
        comment="Mission 5, spot the difference: the circles; each card movie holds its own copies for its pictures.")
    game5_cards = group("game5_cards", [
        "<asset><id>game5_card#GAME5_CARD#</id><export>game5_card#GAME5_CARD#</export>"
        "<add_groups><add_group>game5_level_#GAME5_CARD#</add_group></add_groups>"
        "%s<instance>2</instance><vecto/></asset>" % movie_file("game5_card#GAME5_CARD#.movie"),
    ], comment="Mission 5's cards, one movie and one group game5_level_<id> each, loaded one pair at a time.")
    game8 = group("game8", [
        asset("game8_bg"),
        asset("game8_ship#GAME8_SHIP#"),
        asset("game8_mystery", render=VECTO),
        asset("game8_planet"),
        "<asset><id>game8_picto#GAME8_SHIP#</id><export>game8_picto#GAME8_SHIP#</export>"
        "<export_template>game8_picto_template</export_template></asset>",
        asset("game8_picto#GAME8_SHIP#_glow"),
        asset("game8_error", instance=7),
        asset("game8_model#GAME8_MODEL#", render=VECTO),
        asset("game8_model_picto#GAME8_PICTO_MODEL#", render=VECTO),
    ], shared=[movie_file("game8.movie")],
        comment="Mission 8, the memory game: the formations are never shown; a card's template is its hit zone.")
    game9 = group("game9", [
        asset("game9_bg"),
        asset("game9_level_template", render=VECTO),
        asset("game9_decor#GAME9_DECOR#"),
        asset("game9_gun_container", render=VECTO),
        asset("game9_laser", instance=8),
        asset("game9_laser_explode_empty", instance=4),
        asset("game9_laser_explode", instance=6),
        asset("game9_character#GAME9_CHARACTER#", instance=6),
    ] + [game9_pattern(family, low, high, coef) for family, low, high, coef in (
        ("#GAME9_PATTERN_EASY#", 0, 0.5, None), ("#GAME9_PATTERN_MEDIUM#", 0.5, 1, 1.25),
        ("#GAME9_PATTERN_HARD#", 1, 1, 1.5))], shared=[movie_file("game9.movie")],
        comment="Mission 9, the space battle: the level template and the waves are never shown, only read.")

    game6 = group("game6", [
        asset("game6_bg"),
        asset("game6_disk"),
        "<asset><id>game6_template_pirate</id><export_template>game6_template_pirate</export_template>"
        "<instance>5</instance></asset>",
        asset("game6_pirate_#GAME6_PIRATE#"),
        asset("game6_pirate_#GAME6_PIRATE#_shade"),
    ], shared=[movie_file("game6.movie")], comment="Mission 6, the magnets: the pirates' hit template is never shown.")
    game6_levels = [group("game6_level_%d" % n, [
        "<asset><id>game6_level%d</id><export>game6_level%d</export><export_template>game6_level%d_template"
        "</export_template><vecto/><datas><data><id>min</id><value>%s</value></data><data><id>max</id><value>%s"
        "</value></data></datas></asset>" % (n, n, n, low, high),
        asset("game6_level%d_#GAME6_BLACK_HOLE#" % n, instance=0),
    ], shared=[movie_file("game6_level%d.movie" % n)],
        comment="Mission 6, level %d, drawn for rates %s to %s: picture, template and black hole." % (n, low, high))
        for n, (low, high) in ((1, ("0", "0.2")), (2, ("0", "0.4")), (3, ("0.2", "0.6")), (4, ("0.4", "1")),
                               (5, ("0.6", "1")))]

    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- The asset catalogue. Written by tools/artgen: edit tools/artgen/catalogue.py, not this file. -->",
             "<xml>",
             '  <bitmap smooth="true" snap="always"/>',
             "  <lock_instance/>",
             "  <vars>"]
    for vid, value in VARIABLES:
        lines.append("    <var><id>%s</id><value>%s</value></var>" % (vid, value))
    lines += ["  </vars>", "  <groups>"]
    for g in (mini, tuto, main, game3, game3_levels, game5, game5_cards, game6, *game6_levels, game7, game8, game9):
        lines += ["    " + line for line in g]
    lines += ["  </groups>", "</xml>"]
    return "\n".join(lines) + "\n"
