/*
 * Supplies the complete default format and lays one partial format over another, field by field.
 */
#include "platform/text/TextFormat.hpp"

namespace pf {

TextFormat TextFormat::defaults()
{
    // Each field is set, because code that works on resolved formats dereferences the optionals
    // without testing them.
    return TextFormat{.font = "DejaVu Sans",
                      .size = 12.0,
                      .color = 0x000000u,
                      .bold = false,
                      .italic = false,
                      .underline = false,
                      .align = TextAlign::Left,
                      .leading = 0.0,
                      .letterSpacing = 0.0};
}

TextFormat TextFormat::merged(const TextFormat& over) const
{
    TextFormat out = *this;
    auto take = [](auto& field, const auto& value) {
        // Tests whether the optional holds a value, not the value itself, so bold set to false or
        // a size of 0 still overrides.
        if (value) {
            field = value;
        }
    };
    take(out.font, over.font);
    take(out.size, over.size);
    take(out.color, over.color);
    take(out.bold, over.bold);
    take(out.italic, over.italic);
    take(out.underline, over.underline);
    take(out.align, over.align);
    take(out.leading, over.leading);
    take(out.letterSpacing, over.letterSpacing);
    return out;
}

} // namespace pf
