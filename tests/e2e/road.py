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

    def run(self, script_text, name, max_seconds=60):
        script = os.path.join(self.work, name + ".txt")
        with open(script, "w") as f:
            f.write(script_text)
        result = subprocess.run(
            [self.pelmo, "--data", self.data, "--headless", "--script", script, "--shots", self.shots,
             "--store-dir", self.store_dir, "--lang", "en", "--max-seconds", str(max_seconds)],
            capture_output=True, text=True, timeout=600)
        if result.returncode != 0:
            sys.exit("%s: pelmo exited with %d\n%s" % (name, result.returncode, result.stderr[-3000:]))

    def shot(self, name):
        return os.path.join(self.shots, name + ".png")

    def store(self):
        with sqlite3.connect(os.path.join(self.store_dir, "2013PelmoQuorvinGuide.sqlite")) as db:
            return dict(db.execute("SELECT key, value FROM entries"))


def expect(cond, message):
    if not cond:
        sys.exit("FAILED: " + message)


def distinct_rows(path):
    """How many different pixel rows a PNG shot holds: a blank or missing screen has one."""
    if not os.path.exists(path):
        return 0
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
    raw = zlib.decompress(idat)
    stride = width * channels + 1
    return len({raw[y * stride + 1:(y + 1) * stride] for y in range(height)})
