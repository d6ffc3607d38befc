"""What the headless road checks share: the app's folders, a script run, the store, a failed check."""

import os
import shutil
import sqlite3
import subprocess
import sys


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
