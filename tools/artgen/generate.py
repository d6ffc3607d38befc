#!/usr/bin/env python3
"""Writes the app's data: texts, catalogue, movies, splash picture and sounds.

    tools/artgen/generate.py                  write everything into data/
    tools/artgen/generate.py --only movies    one part: texts, catalogue, movies, splash or sounds
    tools/artgen/generate.py --check          write into a scratch folder and compare with data/ byte for byte
    tools/artgen/generate.py --sheet VIEWER   render the contact sheet of every screen with the movie viewer
"""

import argparse
import filecmp
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import art_game1  # noqa: E402
import art_game2  # noqa: E402
import art_game3  # noqa: E402
import art_game4  # noqa: E402
import art_game5  # noqa: E402
import art_game6  # noqa: E402
import art_game7  # noqa: E402
import art_game8  # noqa: E402
import art_game9  # noqa: E402
import catalogue  # noqa: E402
import jpeg  # noqa: E402
import screens  # noqa: E402
import sheet  # noqa: E402
import sounds  # noqa: E402
import splash  # noqa: E402
import texts  # noqa: E402
import tutorials  # noqa: E402
from movie import Movie  # noqa: E402

DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
PARTS = ("texts", "catalogue", "movies", "splash", "sounds")


def write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def movies():
    Movie.registry.clear()
    return [screens.main_movie(), screens.game_menu_movie()] + tutorials.all_tutorials() + [
        art_game1.game1_movie(),
        art_game2.game2_movie(), art_game3.game3_movie(), art_game4.game4_movie(),
        ] + art_game5.all_movies() + art_game6.game6_movies() + [
        art_game7.game7_movie(), art_game8.game8_movie(),
        art_game9.game9_movie()]


def generate(folder, parts):
    os.makedirs(folder, exist_ok=True)
    written = []
    if "texts" in parts:
        for lang in texts.LANGS:
            written.append("local_%s.xml" % lang)
            write(os.path.join(folder, written[-1]), texts.render(lang))
    if "catalogue" in parts:
        written.append("assets.xml")
        write(os.path.join(folder, written[-1]), catalogue.render())
    if "movies" in parts:
        for movie in movies():
            written.append(movie.file_name)
            write(os.path.join(folder, movie.file_name), movie.xml())
    if "splash" in parts:
        picture = splash.render()
        written.append("EcranKiwop.jpg")
        write(os.path.join(folder, written[-1]), jpeg.encode(picture.w, picture.h, picture.px, 90))
    if "sounds" in parts:
        for name, track in sounds.all_sounds().items():
            written.append(name)
            sounds.encode(track, os.path.join(folder, name))
    return written


def main():
    parser = argparse.ArgumentParser(description="Writes the app's data into data/.")
    parser.add_argument("--only", choices=PARTS, action="append")
    parser.add_argument("--check", action="store_true", help="compare a fresh copy with data/")
    parser.add_argument("--sheet", metavar="VIEWER", help="render the contact sheet with this movie-view")
    parser.add_argument("--out", default=DATA, help="the data folder (default: data/)")
    args = parser.parse_args()
    parts = args.only or PARTS
    if args.sheet:
        sheet.render(args.sheet, movies(), os.path.join(HERE, "contact-sheet.png"))
        return 0
    if args.check:
        with tempfile.TemporaryDirectory() as tmp:
            names = generate(tmp, parts)
            bad = [n for n in names if not os.path.exists(os.path.join(args.out, n))
                   or not filecmp.cmp(os.path.join(tmp, n), os.path.join(args.out, n), shallow=False)]
        for name in bad:
            print("differs: data/%s" % name)
        print("%d files checked, %d differ" % (len(names), len(bad)))
        return 1 if bad else 0
    for name in generate(args.out, parts):
        print("wrote %s" % os.path.join(args.out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
