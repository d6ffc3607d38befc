#pragma once

#include "platform/display/DisplayObject.hpp"
#include "platform/text/TextFormat.hpp"
#include "platform/text/detail/TextSpan.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

namespace detail {
class TextLayout;
}

enum class TextFieldAutoSize { None, Left, Center, Right };
enum class AntiAliasType { Normal, Advanced };

// A box of laid-out text: plain text or a simple HTML subset (html, p align, br, b, i, u, font size/color/face),
// drawn through pango. The box is at (0, 0) in local space with a 2 px gutter inside each edge; lines are numbered
// from 1. Layout is computed when first needed after a change of text, format or box, never per frame. Not
// editable, no selection: `selectable`, `embedFonts` and `antiAliasType` are stored only.
class TextField : public DisplayObject {
public:
    // The gutter between the box and the text, on each side, in pixels.
    static constexpr double Gutter = 2.0;

    TextField();
    ~TextField() override;

    DisplayKind kind() const override { return DisplayKind::TextField; }
    bool isInteractive() const override { return true; }

    // Plain text, in the default format: markup shows as it stands. Line breaks ("\r\n", "\r", "\n") read back
    // as "\n"; invalid UTF-8 becomes U+FFFD.
    std::string text() const;
    void setText(std::string_view text);
    // Adds plain text at the end, in the default format.
    void appendText(std::string_view text);
    // The simple HTML subset: entities decoded, unknown tags dropped with their text kept, malformed markup shown
    // as text. `br` and `p` break lines only when the field is multiline as the text is set. Reading gives the
    // text back in the same subset.
    std::string htmlText() const;
    void setHtmlText(std::string_view html);
    // Characters (Unicode code points).
    std::size_t length() const;

    // The format of text set from now on (fully resolved); setting merges the given fields into it.
    const TextFormat& defaultTextFormat() const { return m_defaultFormat; }
    void setDefaultTextFormat(const TextFormat& format);
    // Applies the set fields to the characters [beginIndex, endIndex): both -1 for the whole text, endIndex -1
    // for the one character at beginIndex. Alignment applies to whole paragraphs.
    void setTextFormat(const TextFormat& format, int beginIndex = -1, int endIndex = -1);

    bool multiline() const { return m_multiline; }
    void setMultiline(bool on);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    // Fits the box to the text after each change: Left keeps the left edge, Center the middle, Right the right
    // edge (moving x); with wordWrap only the height follows. Default None.
    TextFieldAutoSize autoSize() const { return m_autoSize; }
    void setAutoSize(TextFieldAutoSize mode);

    // The box in local pixels (default 100 × 100), unscaled; negative or non-finite sizes count as 0.
    double boxWidth() const;
    double boxHeight() const;
    void setBoxWidth(double w);
    void setBoxHeight(double h);
    // Width and height resize the box, so that the bounds in the parent's space take that size.
    void setWidth(double w) override;
    void setHeight(double h) override;

    // Measured size of the laid-out text, gutter excluded.
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    // The first line shown (1..maxScrollV, clamped), the largest useful first line, and the last line that is
    // shown whole.
    int scrollV() const;
    void setScrollV(int line);
    int maxScrollV() const;
    int bottomScrollV() const;

    bool selectable() const { return m_selectable; }
    void setSelectable(bool on) { m_selectable = on; }
    bool embedFonts() const { return m_embedFonts; }
    void setEmbedFonts(bool on) { m_embedFonts = on; }
    AntiAliasType antiAliasType() const { return m_antiAliasType; }
    void setAntiAliasType(AntiAliasType type) { m_antiAliasType = type; }

    std::optional<Rectangle> contentBounds() const override;
    // The whole box hits, whatever the alpha or the text.
    bool hitTestContent(Point local) const override;
    void drawContent(RenderContext& context) const override;

private:
    void changed();
    const detail::TextLayout& layout() const;
    void applyAutoSize();
    int clampScroll(int line) const;

    std::vector<detail::TextSpan> m_spans;
    TextFormat m_defaultFormat;
    bool m_multiline = false;
    bool m_wordWrap = false;
    TextFieldAutoSize m_autoSize = TextFieldAutoSize::None;
    double m_boxWidth = 100.0;
    double m_boxHeight = 100.0;
    int m_scrollV = 1;
    bool m_selectable = true;
    bool m_embedFonts = false;
    AntiAliasType m_antiAliasType = AntiAliasType::Normal;
    std::unique_ptr<detail::TextLayout> m_layout;
    mutable bool m_layoutValid = false;
};

using TextFieldPtr = std::shared_ptr<TextField>;

} // namespace pf
