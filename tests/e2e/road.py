"""What the headless road checks share: the app's folders, a script run, the store, the shots, a failed check."""

import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import zlib


class Road:
    def __init__(self, argv):
        self.pelmo, self.data, self.work = argv[1:4]
        self.store_dir = os.path.join(self.work, "store")
        self.shots = os.path.join(self.work, "shots")
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.shots)

    def run(self, script_text, name, max_seconds=60, flags=()):
        result = self.attempt(script_text, name, max_seconds, flags)
        if result.returncode != 0:
            sys.exit("%s: pelmo exited with %d\n%s" % (name, result.returncode, result.stderr[-3000:]))

    def attempt(self, script_text, name, max_seconds=60, flags=()):
        """Runs the script as `run` does and answers the finished process, whatever its exit code."""
        script = os.path.join(self.work, name + ".txt")
        with open(script, "w") as f:
            f.write(script_text)
        return subprocess.run(
            [self.pelmo, "--data", self.data, "--headless", "--script", script, "--shots", self.shots,
             "--store-dir", self.store_dir, "--lang", "en", "--max-seconds", str(max_seconds), *flags],
            capture_output=True, text=True, timeout=600)

    def forget_store(self):
        """The next run starts on a device that never ran the app."""
        shutil.rmtree(self.store_dir, ignore_errors=True)

    def shot(self, name):
        return os.path.join(self.shots, name + ".png")

    def store(self):
        with sqlite3.connect(os.path.join(self.store_dir, "2013PelmoQuorvinGuide.sqlite")) as db:
            return dict(db.execute("SELECT key, value FROM entries"))


def expect(cond, message):
    if not cond:
        sys.exit("FAILED: " + message)


def png_data(path):
    """The width, height, channels a pixel and filtered pixel data of a PNG shot (8 bits a channel); None when
    missing."""
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}.get(colour, 4)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    return width, height, channels, zlib.decompress(idat)


def distinct_rows(path):
    """How many different pixel rows a PNG shot holds: a blank or missing screen has one."""
    png = png_data(path)
    if png is None:
        return 0
    width, height, channels, raw = png
    stride = width * channels + 1
    return len({raw[y * stride + 1:(y + 1) * stride] for y in range(height)})


def colour_centre_x(path, rgb, top, bottom):
    """The mean x of the pixels of exactly that colour between rows top and bottom, or None without any."""
    png = png_data(path)
    if png is None:
        return None
    width, height, channels, raw = png
    stride = width * channels
    xs, prior = [], bytearray(stride)
    for y in range(min(bottom, height)):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        unfilter(line, prior, kind, channels)
        prior = line
        if y >= top:
            xs += [x for x in range(width) if tuple(line[x * channels:x * channels + 3]) == rgb]
    return sum(xs) / len(xs) if xs else None


def unfilter(line, prior, kind, channels):
    """Undoes a PNG row filter in place, from the row above it."""
    for i in range(len(line)):
        left = line[i - channels] if i >= channels else 0
        up, corner = prior[i], prior[i - channels] if i >= channels else 0
        if kind == 1:
            line[i] = (line[i] + left) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + up) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
