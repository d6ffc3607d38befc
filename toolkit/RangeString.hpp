#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// Frame labels of a converted clip: label -> frame index (frame number - 1).
using LabelMap = std::map<std::string, int, std::less<>>;

// A frame argument as callers write it: a number (whole or not) or a text.
using FrameArgument = std::variant<int, double, std::string>;

// What a gotoAndPlay text asks for: the playhead, the range and its end mode, before clamping.
struct FrameRange {
    int playhead = 0;
    int start = 0;
    int end = 0;
    std::string mode;
};

// Readers of the range strings and frame numbers that the artists' clips carry. Malformed or missing parts give
// none, with a debug trace; no input makes them fail.
class RangeString {
public:
    // The number an argument holds, or none for a text.
    static std::optional<double> numberOf(const FrameArgument& argument);
    // The text an argument holds, or null for a number.
    static const std::string* textOf(const FrameArgument& argument) { return std::get_if<std::string>(&argument); }

    // A whole decimal number ("12", "-3", "2.5", "1e2"), nothing else: no blanks, no hex, no inf or nan.
    static std::optional<double> readNumber(std::string_view text);
    // A frame number read from text as a frame index (number - 1, truncated, kept within int range).
    static int toIndex(double frameNumber);

    // "start,end[,mode]" or a single label. lastIndex is the clip's last frame index.
    static std::optional<FrameRange> parsePlay(std::string_view text, const LabelMap* labels, int lastIndex);
    // A numeric text, or the label before the first comma: the frame index, unclamped.
    static std::optional<int> parseStop(std::string_view text, const LabelMap* labels);
    // The index of a label, with a trace when it is missing.
    static std::optional<int> findLabel(std::string_view label, const LabelMap* labels);
};
