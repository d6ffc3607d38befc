/*
 * Reads frame numbers, labels and range texts into frame indexes that count from 0. readNumber()
 * decides whether a part is a number; numbers go through toIndex() and other parts through
 * findLabel(). parsePlay() and parseStop() build on these and do not clamp to the clip's length,
 * which is left to the caller.
 */
#include "toolkit/RangeString.hpp"

#include "platform/core/Log.hpp"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

// The parts are views into text and last no longer than it does. At least one part comes back, so
// parts[0] exists even for an empty text.
std::vector<std::string_view> splitAll(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// A part that reads as a number is a frame number, any other part a label.
std::optional<int> readPart(std::string_view part, const LabelMap* labels)
{
    if (auto number = RangeString::readNumber(part)) {
        return RangeString::toIndex(*number);
    }
    return RangeString::findLabel(part, labels);
}

} // namespace

std::optional<double> RangeString::numberOf(const FrameArgument& argument)
{
    if (const int* i = std::get_if<int>(&argument)) {
        return static_cast<double>(*i);
    }
    if (const double* d = std::get_if<double>(&argument)) {
        return *d;
    }
    return std::nullopt;
}

std::optional<double> RangeString::readNumber(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    // std::from_chars would also take "inf" and "nan", so a digit or a dot must come first, after
    // an optional minus. A lone "-" is compared as itself and refused.
    char first = text[0] == '-' && text.size() > 1 ? text[1] : text[0];
    if (!((first >= '0' && first <= '9') || first == '.')) {
        return std::nullopt;
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" stops at the "a" and gives none, so readPart() goes on
    // to treat it as a label.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

int RangeString::toIndex(double frameNumber)
{
    double index = std::trunc(frameNumber - 1.0);
    // Written as a negation so that NaN lands here too. Both limits come before the cast, because
    // converting an out-of-range double to int is undefined. In range, 12 gives 11 and 2.5 gives
    // 1.
    if (!(index > -1e9)) {
        return -1000000000;
    }
    if (index > 1e9) {
        return 1000000000;
    }
    return static_cast<int>(index);
}

std::optional<int> RangeString::findLabel(std::string_view label, const LabelMap* labels)
{
    if (labels != nullptr) {
        if (auto it = labels->find(label); it != labels->end()) {
            return it->second;
        }
    }
    pf::log(pf::Level::Debug, "toolkit", "label '" + std::string(label) + "' does not exist");
    return std::nullopt;
}

std::optional<FrameRange> RangeString::parsePlay(std::string_view text, const LabelMap* labels, int lastIndex)
{
    auto parts = splitAll(text, ',');
    FrameRange range;
    if (parts.size() >= 2) {
        auto start = readPart(parts[0], labels);
        if (!start) {
            return std::nullopt;
        }
        auto end = readPart(parts[1], labels);
        if (!end) {
            return std::nullopt;
        }
        range.playhead = *start;
        range.start = *start;
        range.end = *end;
        range.mode = parts.size() == 3 ? std::string(parts[2]) : std::string("stop");
        // A loop leaves out its end frame: "1,10,loop" runs over indexes 0 to 8, "1,10" over 0 to
        // 9.
        if (range.mode == "loop") {
            range.end -= 1;
        }
        return range;
    }
    auto label = findLabel(parts[0], labels);
    if (!label) {
        return std::nullopt;
    }
    range.playhead = *label;
    // A lone label only places the playhead; the range that loops is the whole clip.
    range.start = 0;
    range.end = lastIndex;
    range.mode = "loop";
    return range;
}

std::optional<int> RangeString::parseStop(std::string_view text, const LabelMap* labels)
{
    if (auto number = readNumber(text)) {
        return toIndex(*number);
    }
    return findLabel(text.substr(0, text.find(',')), labels);
}
