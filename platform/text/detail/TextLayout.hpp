#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/text/TextFormat.hpp"
#include "platform/text/detail/TextSpan.hpp"

#include <cstddef>
#include <vector>

using PangoContext = struct _PangoContext;
using PangoLayout = struct _PangoLayout;

namespace pf::detail {

// One laid-out line, in pixels; `top` counts from the first line's top, leading included.
struct TextLine {
    std::size_t startByte = 0;
    double width = 0.0;
    double top = 0.0;
    double ascent = 0.0;
    double height = 0.0;
    TextAlign align = TextAlign::Left;

    double bottom() const { return top + height; }
};

// The pango layout of a field's spans. Owns its pango context (fonts come from the thread's fontconfig font map);
// laid out once per update, drawn any number of times into any cairo target.
class TextLayout {
public:
    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Lays the spans out; `emptyFormat` gives the height of an empty text; wrapWidth > 0 wraps at that width.
    void update(const std::vector<TextSpan>& spans, const TextFormat& emptyFormat, double wrapWidth);

    // Never empty: an empty text has one empty line.
    const std::vector<TextLine>& lines() const { return m_lines; }
    double textWidth() const { return m_textWidth; }
    double textHeight() const { return m_textHeight; }

    // Draws from line `firstLine` (0-based) at the top of a box at (0, 0), inside its gutter, clipped to the box,
    // each line aligned in the box; colours pass through the context's colour transform.
    void draw(const RenderContext& context, double boxWidth, double boxHeight, double gutter,
              std::size_t firstLine) const;

private:
    const TextFormat& formatAt(std::size_t byte) const;

    PangoContext* m_context = nullptr;
    PangoLayout* m_layout = nullptr;
    std::vector<std::size_t> m_spanStarts;
    std::vector<TextFormat> m_spanFormats;
    TextFormat m_emptyFormat;
    std::vector<TextLine> m_lines;
    double m_textWidth = 0.0;
    double m_textHeight = 0.0;
};

} // namespace pf::detail
