/*
 * Edits a list of formatted text runs while keeping it compact. Formatting a range cuts spans at
 * both ends, merges the format into those between, then rebuilds the list through the same append
 * step callers use, which drops empty text and joins equal neighbours.
 */
#include "platform/text/detail/TextSpan.hpp"

#include "platform/text/detail/Utf8.hpp"

namespace pf::detail {

namespace {

// Makes a span boundary at code point `index`; returns the index of the span that starts there (or the size).
std::size_t splitAt(std::vector<TextSpan>& spans, std::size_t index)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::size_t count = countCodePoints(spans[i].text);
        if (index == start) {
            return i;
        }
        // The index falls inside this span, so it is cut in two. For "ab" and "cdef", index 3 cuts
        // after "c" and returns 2, the place of "def".
        if (index < start + count) {
            const std::size_t cut = byteOffsetOf(spans[i].text, index - start);
            TextSpan tail{spans[i].text.substr(cut), spans[i].format};
            spans[i].text.resize(cut);
            spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        start += count;
    }
    return spans.size();
}

void coalesce(std::vector<TextSpan>& spans)
{
    std::vector<TextSpan> out;
    out.reserve(spans.size());
    for (auto& span : spans) {
        appendSpan(out, span.text, span.format);
    }
    spans = std::move(out);
}

} // namespace

void appendSpan(std::vector<TextSpan>& spans, std::string_view text, const TextFormat& format)
{
    if (text.empty()) {
        return;
    }
    if (!spans.empty() && spans.back().format == format) {
        spans.back().text.append(text);
    } else {
        spans.push_back(TextSpan{std::string(text), format});
    }
}

void applyFormat(std::vector<TextSpan>& spans, const TextFormat& format, std::size_t begin, std::size_t end)
{
    if (begin >= end) {
        return;
    }
    // The start must be split first: the later split at a greater index inserts behind it, so
    // `first` stays valid. An end past the text yields the list size.
    const std::size_t first = splitAt(spans, begin);
    const std::size_t last = splitAt(spans, end);
    for (std::size_t i = first; i < last; ++i) {
        spans[i].format = spans[i].format.merged(format);
    }
    coalesce(spans);
}

std::string joinedText(const std::vector<TextSpan>& spans)
{
    std::string out;
    for (const auto& span : spans) {
        out += span.text;
    }
    return out;
}

} // namespace pf::detail
