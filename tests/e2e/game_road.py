#!/usr/bin/env python3
"""A mission from the game menu to its game over and back, headless on the real data: the game menu scrolls, the
help page plays its tutorial, mission 7 is played twice (the second time through play again) and left by the
game-over menu; its record is stored, the game menu shows its star, and the credits open from the main menu.
Without the simulated accelerometer the pointer steers Pelmo, and a script's tilt is refused.

Usage: game_road.py PELMO DATA_DIR WORK_DIR"""

import os
import sys

from road import Road, colour_centre_x, distinct_rows, expect

road = Road(sys.argv)

# From the splash screen to the game menu scrolled to its end, for the first player.
TO_GAME_MENU = """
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
"""

# Mission 7 from the game menu: its help page, then play.
TO_MISSION_7 = """
tap 215 480
wait 4000 ms
shot help
tap 820 555
wait 2000 ms
"""

SCRIPT = TO_GAME_MENU + "shot game_menu_scrolled\n" + TO_MISSION_7 + """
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


# Pelmo follows the held pointer when the device has no accelerometer.
STEERED = TO_GAME_MENU + TO_MISSION_7 + """
press 120 400
wait 1500 ms
shot pointer_left
move 840 400
wait 1500 ms
shot pointer_right
release 840 400
quit
"""
PELMO_BLUE = (0x6C, 0xC4, 0xEE)

road.run(SCRIPT, "game", max_seconds=200, flags=("--accelerometer", "sim"))
for shot in ("game_menu", "game_menu_scrolled", "help", "playing", "game_over", "replay", "game_over_again",
             "game_menu_back", "credits", "main_menu"):
    path = road.shot(shot)
    expect(os.path.exists(path), "no shot " + shot)
    expect(distinct_rows(path) > 20, "the shot %s is blank" % shot)
profile = dict(item.split(":", 1) for item in road.store().get("0", "").split(";") if ":" in item)
record = dict(item.split("=", 1) for item in profile.get("game7", "").split("#") if "=" in item)
expect(record.get("stars") == "1", "mission 7's record holds %r" % profile.get("game7"))
expect(int(record.get("bestScore", "0")) > 0, "mission 7's best score is %r" % record.get("bestScore"))

road.forget_store()
road.run(STEERED, "steered")
left = colour_centre_x(road.shot("pointer_left"), PELMO_BLUE, 440, 620)
right = colour_centre_x(road.shot("pointer_right"), PELMO_BLUE, 440, 620)
expect(left is not None and right is not None, "Pelmo is not on the shots of the pointer")
expect(left < 300 and right > 660, "Pelmo stands at x %.0f after the pointer on the left, %.0f on the right" % (left, right))

refused = road.attempt("wait 10 ms\ntilt 0.4 0 1\nquit\n", "refused")
expect(refused.returncode == 2, "a tilt without the simulation exits with %d" % refused.returncode)
expect("refused.txt:2: tilt needs the simulated accelerometer" in refused.stderr,
       "a tilt without the simulation says: " + refused.stderr[-500:])
print("game road: 3 passed, 0 failed")
