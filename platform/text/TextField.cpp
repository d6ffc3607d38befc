/*
 * Keeps text as formatted spans and shows them in a box that scrolls by whole lines. Changes to
 * text, format or box end in changed(), which drops the cached layout, marks the object and refits
 * the box when auto size is on. Measuring, scrolling and drawing go through layout(), which lays
 * the spans out again only when the cache is stale. Character indices count code points, while the
 * spans hold UTF-8 bytes.
 */
#include "platform/text/TextField.hpp"

#include "platform/render/RenderContext.hpp"
#include "platform/text/detail/HtmlText.hpp"
#include "platform/text/detail/TextLayout.hpp"
#include "platform/text/detail/Utf8.hpp"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// Lines that fit a height are compared with this slack, so that rounding never drops a whole line.
constexpr double Slack = 1e-6;

double boxSize(double value)
{
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

TextFormat sanitized(const TextFormat& format)
{
    TextFormat out = format;
    if (out.font) {
        out.font = detail::sanitizeText(*out.font);
    }
    return out;
}

} // namespace

TextField::TextField()
    : m_defaultFormat(TextFormat::defaults())
    , m_layout(std::make_unique<detail::TextLayout>())
{
}

// Defined here because the header only declares TextLayout, and unique_ptr needs the complete type
// to delete it.
TextField::~TextField() = default;

std::string TextField::text() const
{
    return detail::joinedText(m_spans);
}

void TextField::setText(std::string_view text)
{
    m_spans.clear();
    detail::appendSpan(m_spans, detail::sanitizeText(text), m_defaultFormat);
    changed();
}

void TextField::appendText(std::string_view text)
{
    detail::appendSpan(m_spans, detail::sanitizeText(text), m_defaultFormat);
    changed();
}

std::string TextField::htmlText() const
{
    return detail::toHtmlText(m_spans, m_multiline);
}

void TextField::setHtmlText(std::string_view html)
{
    m_spans = detail::parseHtmlText(html, m_defaultFormat, m_multiline);
    changed();
}

std::size_t TextField::length() const
{
    std::size_t count = 0;
    for (const auto& span : m_spans) {
        count += detail::countCodePoints(span.text);
    }
    return count;
}

void TextField::setDefaultTextFormat(const TextFormat& format)
{
    // Spans already present keep their format. The layout is still dropped, as it takes the
    // default format as an input too.
    m_defaultFormat = m_defaultFormat.merged(sanitized(format));
    changed();
}

void TextField::setTextFormat(const TextFormat& format, int beginIndex, int endIndex)
{
    const std::size_t total = length();
    const std::size_t begin = beginIndex < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(beginIndex), total);
    std::size_t end = total;
    if (endIndex >= 0) {
        end = std::min<std::size_t>(static_cast<std::size_t>(endIndex), total);
    } else if (beginIndex >= 0) {
        // A start without an end means one character: beginIndex 3 with endIndex -1 gives [3, 4).
        end = std::min(begin + 1, total);
    }
    if (begin >= end) {
        return;
    }
    TextFormat characters = sanitized(format);
    // Alignment is held back from the character range and applied below to whole paragraphs, so
    // that one paragraph never gets two alignments from this call.
    characters.align.reset();
    detail::applyFormat(m_spans, characters, begin, end);
    if (format.align) {
        // Widen to the paragraphs that hold the range: a paragraph ends with its line break.
        std::size_t index = 0;
        std::size_t paragraphStart = 0;
        std::size_t paragraphEnd = total;
        const std::string all = text();
        for (std::size_t pos = 0; pos < all.size(); ++pos) {
            // UTF-8 continuation bytes are skipped, so that index counts code points as begin and
            // end do.
            if ((static_cast<unsigned char>(all[pos]) & 0xC0u) == 0x80u) {
                continue;
            }
            if (all[pos] == '\n') {
                // In "ab\ncd\nef" with the range [4, 5), the break at 2 moves the start to 3 and
                // the break at 5 sets the end to 6, giving [3, 6). Comparing with end - 1 keeps a
                // range that ends on a break from taking in the next paragraph.
                if (index < begin) {
                    paragraphStart = index + 1;
                } else if (index >= end - 1) {
                    paragraphEnd = index + 1;
                    break;
                }
            }
            ++index;
        }
        detail::applyFormat(m_spans, TextFormat{.align = format.align}, paragraphStart, paragraphEnd);
    }
    changed();
}

void TextField::setMultiline(bool on)
{
    m_multiline = on;
    changed();
}

void TextField::setWordWrap(bool on)
{
    m_wordWrap = on;
    changed();
}

void TextField::setAutoSize(TextFieldAutoSize mode)
{
    m_autoSize = mode;
    changed();
}

double TextField::boxWidth() const
{
    return m_boxWidth;
}

double TextField::boxHeight() const
{
    return m_boxHeight;
}

void TextField::setBoxWidth(double w)
{
    m_boxWidth = boxSize(w);
    changed();
}

void TextField::setBoxHeight(double h)
{
    m_boxHeight = boxSize(h);
    changed();
}

double TextField::textWidth() const
{
    return layout().textWidth();
}

double TextField::textHeight() const
{
    return layout().textHeight();
}

int TextField::numLines() const
{
    return static_cast<int>(layout().lines().size());
}

int TextField::scrollV() const
{
    // The stored line is not adjusted when text or box change, so it is clamped again on each
    // read.
    return clampScroll(m_scrollV);
}

void TextField::setScrollV(int line)
{
    const int scroll = clampScroll(line);
    if (scroll != m_scrollV) {
        m_scrollV = scroll;
        markChanged();
    }
}

// Finds the first line from which the rest of the text fits. Five lines of 14 px in a box 46 px
// high leave 42 px visible; 70 - 28 fits at index 2, so the result is 3. The layout must hold at
// least one line, and when not even the last line fits, its number is returned.
int TextField::maxScrollV() const
{
    const auto& lines = layout().lines();
    const double visible = m_boxHeight - 2.0 * Gutter;
    const double bottom = lines.back().bottom();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (bottom - lines[i].top <= visible + Slack) {
            return static_cast<int>(i) + 1;
        }
    }
    return static_cast<int>(lines.size());
}

int TextField::bottomScrollV() const
{
    const auto& lines = layout().lines();
    const auto first = static_cast<std::size_t>(scrollV() - 1);
    const double visible = m_boxHeight - 2.0 * Gutter;
    // Starts at the first shown line, so that line is reported even when it is taller than the
    // box.
    std::size_t last = first;
    while (last + 1 < lines.size() && lines[last + 1].bottom() - lines[first].top <= visible + Slack) {
        ++last;
    }
    return static_cast<int>(last) + 1;
}

std::optional<Rectangle> TextField::contentBounds() const
{
    return Rectangle{0.0, 0.0, m_boxWidth, m_boxHeight};
}

bool TextField::hitTestContent(Point local) const
{
    return Rectangle{0.0, 0.0, m_boxWidth, m_boxHeight}.contains(local);
}

void TextField::drawContent(RenderContext& context) const
{
    const auto& laidOut = layout();
    laidOut.draw(context, m_boxWidth, m_boxHeight, Gutter, static_cast<std::size_t>(scrollV() - 1));
}

void TextField::changed()
{
    // Must come before applyAutoSize(), which measures through layout() and would otherwise see
    // the old text.
    m_layoutValid = false;
    markChanged();
    if (m_autoSize != TextFieldAutoSize::None) {
        applyAutoSize();
    }
}

const detail::TextLayout& TextField::layout() const
{
    if (!m_layoutValid) {
        // 0 is passed for no wrapping, so a wrapped box narrower than its gutters is held at 1 px
        // instead of reaching that value.
        const double wrapWidth = m_wordWrap ? std::max(1.0, m_boxWidth - 2.0 * Gutter) : 0.0;
        m_layout->update(m_spans, m_defaultFormat, wrapWidth);
        m_layoutValid = true;
    }
    return *m_layout;
}

void TextField::applyAutoSize()
{
    const auto& laidOut = layout();
    // The box fields are written directly, as the setters would call changed() and come back here.
    // The layout stays valid: with wrapping the width is untouched, and without it the layout does
    // not depend on the box.
    m_boxHeight = laidOut.textHeight() + 2.0 * Gutter;
    if (m_wordWrap) {
        return;
    }
    const double width = laidOut.textWidth() + 2.0 * Gutter;
    double shift = 0.0;
    if (m_autoSize == TextFieldAutoSize::Center) {
        // Shrinking from 100 to 60 px shifts the box by 20 for Center and by 40 for Right.
        shift = (m_boxWidth - width) / 2.0;
    } else if (m_autoSize == TextFieldAutoSize::Right) {
        shift = m_boxWidth - width;
    }
    m_boxWidth = width;
    if (shift != 0.0) {
        // The shift is in local pixels; the matrix turns it into the parent's space, so the kept
        // edge also holds under scale or rotation.
        const Point moved = matrix().deltaTransformPoint({shift, 0.0});
        setX(x() + moved.x);
        setY(y() + moved.y);
    }
}

int TextField::clampScroll(int line) const
{
    return std::clamp(line, 1, maxScrollV());
}

void TextField::setWidth(double w)
{
    // A zero scale has no box width that would give w, so the call is ignored. With scaleX -2, a
    // width of 100 gives a box of 50.
    if (scaleX() != 0.0) {
        setBoxWidth(w / std::abs(scaleX()));
    }
}

void TextField::setHeight(double h)
{
    if (scaleY() != 0.0) {
        setBoxHeight(h / std::abs(scaleY()));
    }
}

} // namespace pf
