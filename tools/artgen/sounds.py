"""Placeholder sounds: music loops, jingles and effects, synthesised and encoded to MP3 with lame."""

import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 22050


def note(n):
    """Frequency of a MIDI note number."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


class Track:
    def __init__(self, seconds):
        self.samples = [0.0] * int(seconds * RATE)

    def tone(self, start, length, freq, gain, shape="sine", attack=0.01, release=0.08, slide=0.0):
        """Adds a tone with a short attack and an exponential fall; `slide` bends the pitch (octaves per second)."""
        first = int(start * RATE)
        count = int(length * RATE)
        phase = 0.0
        for i in range(count):
            j = first + i
            if j >= len(self.samples):
                break
            t = i / RATE
            f = freq * 2 ** (slide * t)
            phase += f / RATE
            p = phase - math.floor(phase)
            if shape == "sine":
                v = math.sin(2 * math.pi * p)
            elif shape == "triangle":
                v = 4 * abs(p - 0.5) - 1
            else:  # soft square: a few odd harmonics
                x = 2 * math.pi * p
                v = (math.sin(x) + math.sin(3 * x) / 3 + math.sin(5 * x) / 5) * 0.8
            env = min(1.0, t / attack) if attack > 0 else 1.0
            tail = length - t
            if tail < release:
                env *= tail / release
            env *= math.exp(-2.5 * t / max(length, 0.05))
            self.samples[j] += v * env * gain

    def noise(self, start, length, gain, rng, smooth=0.5):
        """Adds soft (low-passed) noise with a falling envelope."""
        first = int(start * RATE)
        count = int(length * RATE)
        last = 0.0
        for i in range(count):
            j = first + i
            if j >= len(self.samples):
                break
            last = last * smooth + (rng.random() * 2 - 1) * (1 - smooth)
            env = (1 - i / count) ** 2
            self.samples[j] += last * env * gain

    def hum(self, freq, gain):
        """Adds a steady sine over the whole track; a whole number of periods keeps a loop seamless."""
        for j in range(len(self.samples)):
            self.samples[j] += math.sin(2 * math.pi * freq * j / RATE) * gain

    def hiss(self, gain, rng, smooth=0.9):
        """Adds steady low-passed noise over the whole track."""
        last = 0.0
        for j in range(len(self.samples)):
            last = last * smooth + (rng.random() * 2 - 1) * (1 - smooth)
            self.samples[j] += last * gain

    def pcm(self):
        peak = max(1e-9, max(abs(s) for s in self.samples))
        scale = min(1.0, 0.9 / peak)
        return b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in self.samples)


def music(seed, tempo, root, progression, melody_shape, bass_shape="triangle", bars=4):
    """A looping tune: chords arpeggiated over a bass, with a melody drawn from the chord notes."""
    rng = random.Random(seed)
    beat = 60.0 / tempo
    bar = beat * 4
    track = Track(bar * bars)
    for b in range(bars):
        chord = progression[b % len(progression)]
        notes = [root + chord[0], root + chord[1], root + chord[2]]
        t0 = b * bar
        track.tone(t0, bar * 0.95, note(notes[0] - 12), 0.28, bass_shape, release=0.2)
        track.tone(t0 + 2 * beat, bar * 0.45, note(notes[0] - 12), 0.2, bass_shape, release=0.2)
        for k in range(8):
            n = notes[k % 3] + (12 if k >= 4 else 0)
            track.tone(t0 + k * beat / 2, beat / 2, note(n), 0.08, "sine", release=0.05)
        for k in range(4):
            if rng.random() < 0.8:
                n = rng.choice(notes) + 12 + rng.choice((0, 0, 2, -1))
                length = beat * rng.choice((1, 1, 2))
                track.tone(t0 + k * beat, length, note(n), 0.16, melody_shape, release=0.1)
        track.noise(t0, 0.06, 0.05, rng, 0.3)
        track.noise(t0 + 2 * beat, 0.06, 0.05, rng, 0.3)
    return track


def jingle(notes, step, shape, seconds, gain=0.35):
    track = Track(seconds)
    for i, n in enumerate(notes):
        last = i == len(notes) - 1
        length = seconds - i * step if last else step * 1.6
        track.tone(i * step, length, note(n), gain, shape, release=0.2 if last else 0.06)
        if last:
            track.tone(i * step, length, note(n + 7), gain * 0.5, "sine", release=0.2)
    return track


def effects():
    rng = random.Random(8)
    out = {}

    click = Track(0.08)
    click.tone(0, 0.06, 1400, 0.5, "sine", attack=0.001, release=0.03)
    click.noise(0, 0.02, 0.2, rng, 0.2)
    out["PL04_B3_Clic.mp3"] = click

    hurt = Track(0.45)
    hurt.tone(0, 0.4, note(64), 0.5, "square", attack=0.005, release=0.1, slide=-1.5)
    out["PelApp05_B03_Vie.mp3"] = hurt

    point = Track(0.3)
    point.tone(0, 0.12, note(84), 0.4, "sine", attack=0.002)
    point.tone(0.08, 0.2, note(91), 0.4, "sine", attack=0.002)
    out["PelApp05_B02_Point.mp3"] = point

    badge = Track(1.0)
    for i, n in enumerate((72, 76, 79, 84)):
        badge.tone(i * 0.1, 0.9 - i * 0.1, note(n), 0.3, "triangle", attack=0.003, release=0.3)
    out["PelApp05_B01_Badge.mp3"] = badge

    star = Track(0.5)
    star.tone(0, 0.45, note(88), 0.35, "sine", attack=0.002, release=0.2, slide=0.3)
    star.tone(0.05, 0.4, note(95), 0.2, "sine", attack=0.002, release=0.2)
    out["PelApp05_B00_Jeu.mp3"] = star

    tick = Track(0.5)
    tick.tone(0, 0.04, 2200, 0.5, "sine", attack=0.001, release=0.02)
    tick.tone(0.25, 0.04, 1700, 0.5, "sine", attack=0.001, release=0.02)
    out["TicTacShort.mp3"] = tick
    return out


def game_loops():
    """The looping sounds the games carry: mission 2's jet pack and mission 4's rails."""
    rng = random.Random(24)
    out = {}
    fly = Track(1.0)
    fly.hiss(0.6, rng, 0.85)
    fly.hum(110, 0.12)
    fly.hum(220, 0.05)
    out["game2_sound_fly.mp3"] = fly

    rail = Track(2.0)
    rail.hiss(0.5, rng, 0.97)
    rail.hum(55, 0.15)
    for beat in range(4):
        rail.tone(beat * 0.5, 0.06, 900, 0.3, "triangle", attack=0.001, release=0.03)
        rail.tone(beat * 0.5 + 0.12, 0.06, 700, 0.25, "triangle", attack=0.001, release=0.03)
        rail.noise(beat * 0.5, 0.04, 0.3, rng, 0.3)
    out["game4_sound_rail.mp3"] = rail
    return out


def all_sounds():
    major = [(0, 4, 7), (5, 9, 12), (7, 11, 14), (0, 4, 7)]
    pop = [(0, 4, 7), (9, 12, 16), (5, 9, 12), (7, 11, 14)]
    minorish = [(0, 3, 7), (5, 8, 12), (3, 7, 10), (7, 10, 14)]
    out = {
        "Musique1.mp3": music(1, 132, 62, pop, "square", bars=8),
        "Musique2.mp3": music(2, 100, 60, major, "triangle", bars=8),
        "Musique3.mp3": music(3, 120, 57, minorish, "triangle", bars=8),
        "Musique4.mp3": music(4, 112, 65, major, "sine", bars=8),
        "JingleGagne.mp3": jingle([72, 76, 79, 84], 0.14, "triangle", 1.6),
        "JinglePerdu.mp3": jingle([67, 66, 65, 60], 0.22, "triangle", 1.6),
    }
    out.update(effects())
    out.update(game_loops())
    return out


def encode(track, path):
    """Writes the track as a mono 16-bit WAV and encodes it with lame (same input and flags, same bytes)."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(track.pcm())
        subprocess.run(["lame", "--quiet", "-b", "64", wav, path], check=True)
