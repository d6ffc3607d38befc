"""The contact sheet: every screen of the shell and every tutorial on one picture, rendered by the movie viewer."""

import os
import subprocess
import tempfile

from art import FULL_H, FULL_W, FULL_X, FULL_Y, P, full_background
from movie import Movie, Shape, Text

SCALE = 0.25
COLUMNS = 5
CELL_W, CELL_H = FULL_W * SCALE, FULL_H * SCALE
GAP, LABEL = 16, 26

SCREENS = [
    "main_screen_MainMenu", "main_screen_ChoixJoueur", "main_screen_SelectChar", "main_screen_ConfirmDelChar",
    "main_screen_GameMenu", "main_screen_AllBadges", "main_screen_Aide", "main_HUD_score_time_life",
    "main_HUD_score_life", "main_HUD_score_time", "main_screen_Gameover", "main_screen_Credits",
    "main_screen_Credits_ScrollContent", "main_screen_MoreApps", "main_screen_parentalGate", "main_screen_Alert",
]


def build(movies):
    sheet = Movie("sheet.movie", "Contact sheet of the shell's screens and the tutorials.")
    cells = list(SCREENS)
    for movie in movies:
        for symbol in movie.symbols:
            if symbol.name == "TIMELINE":
                symbol.name = movie.file_name.replace(".movie", "")
                # Tutorials are shown in the middle of their gesture.
                symbol.script(1, '<gotoAndStop frame="40"/>')
                cells.append(symbol.name)
            sheet.symbols.append(symbol)
    sheet.symbol("sheet_background", kind="sprite").add("art", full_background())
    root = sheet.symbol("TIMELINE")
    rows = (len(cells) + COLUMNS - 1) // COLUMNS
    root.add("paper", Shape().rect(0, 0, COLUMNS * (CELL_W + GAP) + GAP, rows * (CELL_H + GAP + LABEL) + GAP,
                                   fill=P["white"]))
    for i, name in enumerate(cells):
        x = GAP + (i % COLUMNS) * (CELL_W + GAP)
        y = GAP + (i // COLUMNS) * (CELL_H + GAP + LABEL)
        tuto = name.startswith("tuto")
        mask = "mask%d" % i
        root.add(mask, Shape().rect(x, y, CELL_W, CELL_H, fill="#000000"))
        if tuto:
            root.add("bg%d" % i, Shape().rect(x, y, CELL_W, CELL_H, fill=P["cream"]), mask=mask)
            root.add("cell%d" % i, name, x=x + (CELL_W - 500 * 0.34) / 2, y=y + (CELL_H - 360 * 0.34) / 2,
                     scale=0.34, mask=mask)
        else:
            root.add("bg%d" % i, "sheet_background", x=x - FULL_X * SCALE, y=y - FULL_Y * SCALE, scale=SCALE,
                     mask=mask)
            root.add("cell%d" % i, name, x=x - FULL_X * SCALE, y=y - FULL_Y * SCALE, scale=SCALE, mask=mask)
        root.add("label%d" % i, Text(CELL_W, 22, name, size=12, color=P["ink"]), x=x, y=y + CELL_H + 2)
    return sheet


def render(viewer, movies, out):
    sheet = build(movies)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "sheet.movie")
        with open(path, "w", encoding="utf-8") as f:
            f.write(sheet.xml())
        result = subprocess.run([viewer, path, "--out", out], capture_output=True, text=True)
    problems = [line for line in result.stderr.splitlines() if "LocalTextField" not in line
                and "unknown class" not in line]
    for line in problems:
        print(line)
    if result.returncode != 0:
        raise SystemExit("the movie viewer failed")
    print("wrote %s" % out)
