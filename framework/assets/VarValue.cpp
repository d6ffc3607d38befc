/*
 * Turns one item of a value list into a kind, a start and a length, from which getVal computes the
 * value at an index without storing the range. An item without ".." is a single text, and a
 * numeric first bound makes the range one of integers.
 */
#include "framework/assets/VarValue.hpp"

#include "framework/assets/detail/CatalogueXml.hpp"

VarValue::VarValue(Kind kind, std::string text, std::int64_t start, std::int64_t length)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_start(start)
    , m_length(length)
{
}

pf::Result<VarValue> VarValue::parse(const std::string& item)
{
    std::size_t dots = item.find("..");
    if (dots == std::string::npos) {
        return VarValue(Kind::Single, item, 0, 1);
    }
    std::string first = item.substr(0, dots);
    std::string rest = item.substr(dots + 2);
    // Text from a second ".." on is dropped: "1..5..9" reads as 1 to 5.
    std::string last = rest.substr(0, rest.find(".."));
    if (first.empty() || last.empty()) {
        return pf::Error{"plage sans borne '" + item + "'"};
    }
    std::int64_t start = 0;
    std::int64_t end = 0;
    Kind kind = Kind::Characters;
    if (std::optional<long long> a = catalogue_xml::readInt(first)) {
        std::optional<long long> b = catalogue_xml::readInt(last);
        if (!b) {
            return pf::Error{"fin de plage non numérique '" + item + "'"};
        }
        kind = Kind::Numbers;
        start = *a;
        end = *b;
    } else {
        // Just the first byte of each bound counts, read unsigned so that bytes above 127 sort
        // after the others.
        start = static_cast<unsigned char>(first[0]);
        end = static_cast<unsigned char>(last[0]);
    }
    if (end < start) {
        return VarValue(Kind::Reversed, item, start, 0);
    }
    // Unsigned: the bounds may lie at the ends of the integer range.
    if (static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(start) >= static_cast<std::uint64_t>(MAX_RANGE)) {
        return pf::Error{"plage trop grande '" + item + "'"};
    }
    // Both bounds belong to the range: "3..7" gives start 3 and length 5, and getVal(4) returns
    // "7".
    return VarValue(kind, {}, start, end - start + 1);
}

std::string VarValue::getVal(std::int64_t index) const
{
    switch (m_kind) {
    case Kind::Single:
        return m_text;
    case Kind::Numbers:
        return std::to_string(m_start + index);
    case Kind::Characters:
        break;
    case Kind::Reversed:
        return {};
    }
    return std::string(1, static_cast<char>(m_start + index));
}
