#pragma once

#include "platform/text/TextFormat.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pf::detail {

// A run of valid UTF-8 text in one resolved format. Runs of a field are kept coalesced: neighbours differ in format
// and none is empty.
struct TextSpan {
    std::string text;
    TextFormat format;

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// Appends text (already valid UTF-8) in a format, merging with the last span when the formats are equal.
void appendSpan(std::vector<TextSpan>& spans, std::string_view text, const TextFormat& format);
// Merges `format` into the characters [begin, end) (code points; clamped).
void applyFormat(std::vector<TextSpan>& spans, const TextFormat& format, std::size_t begin, std::size_t end);
// The concatenated text.
std::string joinedText(const std::vector<TextSpan>& spans);

} // namespace pf::detail
