/*
 * Turns formatted text spans into a Pango layout and paints it with cairo. An update joins the
 * spans into one string, records where each begins, hands Pango the fonts and letter spacing, then
 * measures the resulting lines in pixels. Drawing walks Pango's line list in step with those
 * measurements and applies alignment, colour and underline itself, since Pango is told none of
 * them. An update must come first: a draw without lines returns at once.
 */
#include "platform/text/detail/TextLayout.hpp"

#include "platform/render/RenderContext.hpp"
#include "platform/text/detail/FontNames.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pf::detail {

namespace {

constexpr double MinSize = 1.0;
constexpr double MaxSize = 1000.0;
constexpr double MaxSpacing = 1000.0;

// Limits a finite value to the range, while NaN and infinities take the fallback: a size of 5000
// becomes 1000, but an infinite one becomes 12.
double clamped(double value, double low, double high, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

int pangoUnits(double pixels)
{
    return static_cast<int>(std::lround(pixels * PANGO_SCALE));
}
double pixels(int units)
{
    return static_cast<double>(units) / PANGO_SCALE;
}

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

FontDescription describe(const TextFormat& format)
{
    FontDescription description(pango_font_description_new());
    const std::string family = fontFamilyFor(format.font.value_or(""));
    pango_font_description_set_family(description.get(), family.c_str());
    // An absolute size is in device units rather than points, so the font map's resolution does
    // not scale it.
    pango_font_description_set_absolute_size(description.get(),
                                             clamped(format.size.value_or(12.0), MinSize, MaxSize, 12.0) * PANGO_SCALE);
    pango_font_description_set_weight(description.get(),
                                      format.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description.get(),
                                     format.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

double leadingOf(const TextFormat& format)
{
    return clamped(format.leading.value_or(0.0), -MaxSpacing, MaxSpacing, 0.0);
}

} // namespace

TextLayout::TextLayout()
    : m_context(pango_font_map_create_context(pango_cairo_font_map_get_default()))
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(m_context, FALSE);
    m_layout = pango_layout_new(m_context);
    pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
}

TextLayout::~TextLayout()
{
    g_object_unref(m_layout);
    g_object_unref(m_context);
}

void TextLayout::update(const std::vector<TextSpan>& spans, const TextFormat& emptyFormat, double wrapWidth)
{
    m_emptyFormat = emptyFormat;
    m_spanStarts.clear();
    m_spanFormats.clear();
    std::string text;
    PangoAttrList* attributes = pango_attr_list_new();
    for (const auto& span : spans) {
        const auto start = static_cast<guint>(text.size());
        // These are byte offsets, as Pango's indices are. formatAt searches them, so they must
        // stay ascending and parallel to m_spanFormats.
        m_spanStarts.push_back(text.size());
        m_spanFormats.push_back(span.format);
        text += span.text;
        const auto end = static_cast<guint>(text.size());
        // Pango copies the description, so the temporary may die here; the list then takes
        // ownership of the attribute.
        PangoAttribute* font = pango_attr_font_desc_new(describe(span.format).get());
        font->start_index = start;
        font->end_index = end;
        pango_attr_list_insert(attributes, font);
        const double spacing = clamped(span.format.letterSpacing.value_or(0.0), -MaxSpacing, MaxSpacing, 0.0);
        if (spacing != 0.0) {
            PangoAttribute* letters = pango_attr_letter_spacing_new(pangoUnits(spacing));
            letters->start_index = start;
            letters->end_index = end;
            pango_attr_list_insert(attributes, letters);
        }
    }
    // Covers text without a font attribute, which is how an empty text's single line gets its
    // height.
    pango_layout_set_font_description(m_layout, describe(emptyFormat).get());
    pango_layout_set_text(m_layout, text.data(), static_cast<int>(text.size()));
    pango_layout_set_attributes(m_layout, attributes);
    pango_attr_list_unref(attributes);
    // A width of -1 turns wrapping off, also when wrapWidth is NaN. The minimum of 1 keeps a tiny
    // positive width, such as 0.0001, from rounding to 0.
    pango_layout_set_width(m_layout, wrapWidth > 0.0 ? std::max(1, pangoUnits(wrapWidth)) : -1);

    m_lines.clear();
    m_textWidth = 0.0;
    double top = 0.0;
    for (GSList* item = pango_layout_get_lines_readonly(m_layout); item; item = item->next) {
        auto* line = static_cast<PangoLayoutLine*>(item->data);
        PangoRectangle logical{};
        pango_layout_line_get_extents(line, nullptr, &logical);
        const auto startByte = static_cast<std::size_t>(std::max(0, line->start_index));
        const TextFormat& format = formatAt(startByte);
        if (!m_lines.empty()) {
            top += leadingOf(formatAt(m_lines.back().startByte));
        }
        // The logical rectangle is relative to the baseline with y growing downwards, so its
        // negated top is the ascent.
        m_lines.push_back(TextLine{.startByte = startByte,
                                   .width = pixels(logical.width),
                                   .top = top,
                                   .ascent = pixels(-logical.y),
                                   .height = pixels(logical.height),
                                   .align = format.align.value_or(TextAlign::Left)});
        top += pixels(logical.height);
        m_textWidth = std::max(m_textWidth, pixels(logical.width));
    }
    m_textHeight = m_lines.empty() ? 0.0 : m_lines.back().bottom();
}

// Finds the last span starting at or before the byte. With starts 0 and 5, byte 4 gives the first
// format and byte 5 the second; an offset at the end of the text, as for a line after a trailing
// break, gives the last.
const TextFormat& TextLayout::formatAt(std::size_t byte) const
{
    const auto after = std::upper_bound(m_spanStarts.begin(), m_spanStarts.end(), byte);
    if (after == m_spanStarts.begin()) {
        return m_emptyFormat;
    }
    return m_spanFormats[static_cast<std::size_t>(after - m_spanStarts.begin()) - 1];
}

void TextLayout::draw(const RenderContext& context, double boxWidth, double boxHeight, double gutter,
                      std::size_t firstLine) const
{
    cairo_t* cr = context.cairo();
    // The negated comparisons also reject NaN sizes. Returning before cairo_save keeps the state
    // stack balanced.
    if (firstLine >= m_lines.size() || !(boxWidth > 0.0) || !(boxHeight > 0.0)) {
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, 0.0, 0.0, boxWidth, boxHeight);
    cairo_clip(cr);
    const double scrollTop = m_lines[firstLine].top;
    const double available = boxWidth - 2.0 * gutter;
    GSList* item = pango_layout_get_lines_readonly(m_layout);
    for (std::size_t i = 0; item && i < firstLine; ++i) {
        item = item->next;
    }
    for (std::size_t i = firstLine; item && i < m_lines.size(); ++i, item = item->next) {
        const TextLine& info = m_lines[i];
        const double lineTop = gutter + info.top - scrollTop;
        if (lineTop >= boxHeight) {
            break;
        }
        double x = gutter;
        if (info.align == TextAlign::Center) {
            x += (available - info.width) / 2.0;
        } else if (info.align == TextAlign::Right) {
            x += available - info.width;
        }
        const double baseline = lineTop + info.ascent;
        auto* line = static_cast<PangoLayoutLine*>(item->data);
        // Runs come in visual order from left to right, so x just advances by their widths; a run
        // without a font draws nothing but still takes its space.
        for (GSList* runItem = line->runs; runItem; runItem = runItem->next) {
            auto* run = static_cast<PangoLayoutRun*>(runItem->data);
            const double width = pixels(pango_glyph_string_get_width(run->glyphs));
            if (!run->item->analysis.font) {
                x += width;
                continue;
            }
            // The item offset is a byte index into the joined text, so colour and underline come
            // from the span in which the run starts.
            const TextFormat& format = formatAt(static_cast<std::size_t>(std::max(0, run->item->offset)));
            context.setSourceColor(format.color.value_or(0u), 1.0);
            cairo_move_to(cr, x, baseline);
            pango_cairo_show_glyph_string(cr, run->item->analysis.font, run->glyphs);
            if (format.underline.value_or(false)) {
                PangoFontMetrics* metrics = pango_font_get_metrics(run->item->analysis.font, nullptr);
                const double thickness = std::max(1.0, pixels(pango_font_metrics_get_underline_thickness(metrics)));
                const double position = pixels(pango_font_metrics_get_underline_position(metrics));
                pango_font_metrics_unref(metrics);
                // Pango gives the position as a height above the baseline, while cairo's y grows
                // downwards: -1.5 puts the bar's top 1.5 pixels below the baseline.
                cairo_rectangle(cr, x, baseline - position, width, thickness);
                cairo_fill(cr);
            }
            x += width;
        }
    }
    cairo_restore(cr);
}

} // namespace pf::detail
