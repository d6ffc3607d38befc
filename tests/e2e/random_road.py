#!/usr/bin/env python3
"""Seeded random sessions, headless on the real data, every frame drawn partly and whole (--check-redraw): taps,
drags, keys, tilts and waits in the missions and wherever they lead, the drags of missions 3 and 4 more often than
the others. A session that draws a pixel otherwise than a full redraw fails with its seed, screen and frame.

Usage: random_road.py PELMO DATA_DIR WORK_DIR [--seed N --screen WxH [--seconds S]]
Without --seed, the sessions of the road in CI run (a few seeds, several screen sizes)."""

import argparse
import os
import random
import re
import sys

from road import Road

# Seed, screen, seconds of random input: what CI runs (missions 3 and 4 at 960x640, 4 at 1366x768, 3 at
# 2048x1536, 9 and 3 at 1024x768, 4 at 800x480).
CI_SESSIONS = (
    (1, "960x640", 30),
    (10, "1366x768", 15),
    (3, "2048x1536", 15),
    (2, "1024x768", 30),
    (5, "800x480", 15),
)

DESIGN_WIDTH, DESIGN_HEIGHT = 960, 640

# From the main menu to the game menu scrolled to its end, whose rows of three missions lie here.
TO_GAME_MENU = ["wait 2500", "tap 480 400", "wait 30 frames", "tap 190 320", "wait 60 frames", "press 480 500",
                "wait 2 frames", "move 480 450", "wait 2 frames", "move 480 400", "wait 2 frames", "move 480 350",
                "wait 2 frames", "move 480 300", "wait 2 frames", "release 480 300", "wait 120 frames"]
MISSION_ROWS = (90, 290, 490)
MISSION_COLUMNS = (215, 500, 785)
PLAY_BUTTON = (820, 555)
# Missions drawn by chance: 3 (rotated pictures) and 4 (scaled rails) as often as all the others together.
MISSION_WEIGHTS = {1: 1, 2: 1, 3: 4, 4: 4, 5: 1, 6: 1, 7: 1, 8: 1, 9: 1}


def point(rng):
    return rng.randrange(DESIGN_WIDTH), rng.randrange(DESIGN_HEIGHT)


def drag(rng):
    x, y = point(rng)
    lines = ["press %d %d" % (x, y)]
    for _ in range(rng.randint(2, 12)):
        x = min(max(x + rng.randint(-120, 120), 0), DESIGN_WIDTH - 1)
        y = min(max(y + rng.randint(-120, 120), 0), DESIGN_HEIGHT - 1)
        lines += ["wait %d frames" % rng.randint(1, 4), "move %d %d" % (x, y)]
    return lines + ["wait %d frames" % rng.randint(1, 4), "release %d %d" % (x, y)]


def random_input(rng, keys):
    """One random input and a wait after it: drags most, then taps, tilts and (where asked) keys."""
    roll = rng.random()
    if roll < 0.4:
        lines = drag(rng)
    elif roll < 0.75:
        lines = ["tap %d %d" % point(rng)]
    elif roll < 0.9 or not keys:
        lines = ["tilt %.2f %.2f 1" % (rng.uniform(-1, 1), rng.uniform(-1, 1))]
    else:
        lines = ["key back", "wait 500 ms", "key back"]
    return lines + ["wait %d ms" % rng.choice((16, 100, 300, 800, 2000))]


def session(seed, seconds):
    """The script of a session: from the main menu to the game menu, then missions drawn by chance, each played with
    random input (which may lead anywhere) and left by the menu key; about `seconds` virtual seconds in all."""
    rng = random.Random(seed)
    lines = list(TO_GAME_MENU)
    inputs_left = seconds
    missions = list(MISSION_WEIGHTS)
    while inputs_left > 0:
        mission = rng.choices(missions, weights=[MISSION_WEIGHTS[m] for m in missions])[0]
        x, y = MISSION_COLUMNS[(mission - 1) % 3], MISSION_ROWS[(mission - 1) // 3]
        lines += ["tap %d %d" % (x, y), "wait 4000 ms", "tap %d %d" % PLAY_BUTTON, "wait 1000 ms"]
        for _ in range(rng.randint(10, 30)):
            lines += random_input(rng, keys=True)
        lines += ["key menu", "wait 4000 ms"]
        inputs_left -= 15
    return "\n".join(lines + ["quit"]) + "\n"


def run(road, seed, screen, seconds):
    """True when the session drew every frame as a full redraw does."""
    name = "random-%d-%s" % (seed, screen)
    result = road.attempt(session(seed, seconds), name, max_seconds=seconds * 20,
                          flags=("--screen", screen, "--accelerometer", "sim", "--check-redraw"))
    if result.returncode == 0:
        return True
    frame = re.search(r"frame (\d+): the partial redraw differs", result.stderr)
    print("FAILED: seed %d, screen %s, frame %s (exit %d); replay: %s PELMO DATA WORK --seed %d --screen %s "
          "--seconds %d\n%s" % (seed, screen, frame.group(1) if frame else "?", result.returncode, sys.argv[0], seed,
                                screen, seconds, result.stderr[-2000:]))
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=int)
    parser.add_argument("--screen", default="960x640")
    parser.add_argument("--seconds", type=int, default=60)
    options = parser.parse_args(sys.argv[4:])
    road = Road(sys.argv)
    sessions = CI_SESSIONS if options.seed is None else ((options.seed, options.screen, options.seconds),)
    passed = sum(run(road, seed, screen, seconds) for seed, screen, seconds in sessions)
    print("random road: %d passed, %d failed" % (passed, len(sessions) - passed))
    return 0 if passed == len(sessions) else 1


if __name__ == "__main__":
    sys.exit(main())
