#!/usr/bin/env python3
"""Every mission from the game menu, headless on the real data: its help page, a few seconds of play with taps and
tilts, the in-game help from the back key, and its menu key back to the game menu.

Usage: missions_road.py PELMO DATA_DIR WORK_DIR"""

import sys

from road import Road, distinct_rows, expect

road = Road(sys.argv)

# The game menu scrolled to its end: rows of three missions.
ROWS = (90, 290, 490)
COLUMNS = (215, 500, 785)

script = ["wait 2500", "tap 480 400", "wait 30 frames", "tap 190 320", "wait 60 frames", "press 480 500"]
for y in (450, 400, 350, 300):
    script += ["wait 2 frames", "move 480 %d" % y]
script += ["wait 2 frames", "release 480 300", "wait 120 frames"]
for mission in range(1, 10):
    x, y = COLUMNS[(mission - 1) % 3], ROWS[(mission - 1) // 3]
    script += ["tap %d %d" % (x, y), "wait 4000 ms", "shot help%d" % mission, "tap 820 555", "wait 1000 ms"]
    for step in range(6):
        script += ["tilt %.1f 0 1" % (0.4 if step % 2 else -0.4), "tap %d %d" % (240 + step * 100, 200 + step * 50),
                   "press 480 %d" % (300 + step * 30), "wait 10 frames", "move 520 %d" % (260 + step * 30),
                   "wait 10 frames", "release 520 %d" % (260 + step * 30), "wait 500 ms"]
    script += ["shot play%d" % mission, "key back", "wait 1000 ms", "shot pause%d" % mission, "key menu",
               "wait 4000 ms", "shot menu%d" % mission]
script.append("quit")

road.run("\n".join(script) + "\n", "missions", max_seconds=400, flags=("--accelerometer", "sim"))
for mission in range(1, 10):
    for shot in ("help", "play", "pause", "menu"):
        path = road.shot("%s%d" % (shot, mission))
        expect(distinct_rows(path) > 20, "the shot %s%d is blank or missing" % (shot, mission))
print("missions road: 1 passed, 0 failed")
