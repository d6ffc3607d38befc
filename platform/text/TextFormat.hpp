#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pf {

enum class TextAlign { Left, Center, Right, Justify };

// Character formatting. Unset fields leave the target's value as it is when the format is applied; a field's
// resolved format has every field set. Sizes, leading and letter spacing are in pixels; colour is 0xRRGGBB.
struct TextFormat {
    std::optional<std::string> font = std::nullopt;
    std::optional<double> size = std::nullopt;
    std::optional<std::uint32_t> color = std::nullopt;
    std::optional<bool> bold = std::nullopt;
    std::optional<bool> italic = std::nullopt;
    std::optional<bool> underline = std::nullopt;
    std::optional<TextAlign> align = std::nullopt;
    std::optional<double> leading = std::nullopt;
    std::optional<double> letterSpacing = std::nullopt;

    // "DejaVu Sans" 12 px, black, regular, left, no leading, no letter spacing.
    static TextFormat defaults();
    // This format with every field that `over` sets taken from `over`.
    TextFormat merged(const TextFormat& over) const;

    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

} // namespace pf
