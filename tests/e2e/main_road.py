#!/usr/bin/env python3
"""The app's main road, headless on the real data: splash, main menu, player choice; profiles made, changed and
deleted stay across restarts; Back goes from the player choice to the main menu and quits from there.

Usage: main_road.py PELMO DATA_DIR WORK_DIR"""

import os
import sys

from road import Road, expect

road = Road(sys.argv)

FIRST_SESSION = """
wait 2500
shot menu
tap 480 400
wait 30 frames
shot players
# slot 2 is free: a new player with the fourth picture
tap 480 370
wait 30 frames
tap 620 220
wait 30 frames
# slot 1: its picture changes to the second one
tap 135 475
wait 30 frames
tap 340 220
wait 30 frames
shot changed
key back
wait 30 frames
shot menu_again
key back
wait 2000 ms
shot after_quit
"""

SECOND_SESSION = """
wait 2500
tap 480 400
wait 30 frames
shot players_again
tap 535 475
wait 30 frames
tap 370 458
wait 30 frames
shot deleted
quit
wait 1000 ms
shot after_second_quit
"""


road.run(FIRST_SESSION, "first")
for shot in ("menu", "players", "changed", "menu_again"):
    expect(os.path.exists(road.shot(shot)), "no shot " + shot)
expect(not os.path.exists(road.shot("after_quit")), "Back on the main menu did not quit")
first = road.store()
expect(first.get("0") == "char:1", "slot 0 holds %r" % first.get("0"))
expect(first.get("1") == "char:3", "slot 1 holds %r" % first.get("1"))
expect(first.get("global", "").startswith("idClient:") and len(first["global"]) == len("idClient:") + 12,
       "global record %r" % first.get("global"))

road.run(SECOND_SESSION, "second")
expect(not os.path.exists(road.shot("after_second_quit")), "quit did not end the run")
second = road.store()
expect("1" not in second, "the deleted player is still stored: %r" % second)
expect(second.get("0") == "char:1", "slot 0 lost across the restart: %r" % second.get("0"))
expect(second.get("global") == first["global"], "the client id changed across the restart")
print("main road: 1 passed, 0 failed")
