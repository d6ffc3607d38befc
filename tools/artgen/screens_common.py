"""Helpers shared by the shell's picture modules."""

import texts
from art import FULL_H, FULL_W, FULL_X, FULL_Y
from movie import Shape


def en(key):
    return texts.text("en", key)


def dim(alpha=0.55):
    return Shape().rect(FULL_X, FULL_Y, FULL_W, FULL_H, fill="#101830", alpha=alpha)
