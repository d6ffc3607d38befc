#!/usr/bin/env python3
"""A mission from the game menu to its game over and back, headless on the real data: the game menu scrolls, the
help page plays its tutorial, mission 7 is played twice (the second time through play again) and left by the
game-over menu; its record is stored, the game menu shows its star, and the credits open from the main menu.

Usage: game_road.py PELMO DATA_DIR WORK_DIR"""

import os
import sys

from road import Road, distinct_rows, expect

road = Road(sys.argv)

SCRIPT = """
wait 2500
tap 480 400
wait 30 frames
# the first player
tap 190 320
wait 60 frames
shot game_menu
press 480 500
wait 2 frames
move 480 450
wait 2 frames
move 480 400
wait 2 frames
move 480 350
wait 2 frames
move 480 300
wait 2 frames
release 480 300
wait 120 frames
shot game_menu_scrolled
# mission 7: its help page, then play
tap 215 480
wait 4000 ms
shot help
tap 820 555
wait 2000 ms
tilt 0.4 0 1
wait 3000 ms
shot playing
tilt -0.4 0 1
wait 35000 ms
shot game_over
# play again: one star gives a play of 60 s
tap 600 480
wait 3000 ms
shot replay
wait 65000 ms
shot game_over_again
tap 360 480
wait 4000 ms
shot game_menu_back
key back
wait 1000 ms
key back
wait 1000 ms
tap 125 55
wait 1000 ms
shot credits
key back
wait 1000 ms
shot main_menu
quit
"""


road.run(SCRIPT, "game", max_seconds=200)
for shot in ("game_menu", "game_menu_scrolled", "help", "playing", "game_over", "replay", "game_over_again",
             "game_menu_back", "credits", "main_menu"):
    path = road.shot(shot)
    expect(os.path.exists(path), "no shot " + shot)
    expect(distinct_rows(path) > 20, "the shot %s is blank" % shot)
profile = dict(item.split(":", 1) for item in road.store().get("0", "").split(";") if ":" in item)
record = dict(item.split("=", 1) for item in profile.get("game7", "").split("#") if "=" in item)
expect(record.get("stars") == "1", "mission 7's record holds %r" % profile.get("game7"))
expect(int(record.get("bestScore", "0")) > 0, "mission 7's best score is %r" % record.get("bestScore"))
print("game road: 1 passed, 0 failed")
