/*
 * Turns the attribute text of pugixml nodes into checked doubles, integers, booleans and colours,
 * and byte offsets into line and column places for messages. The constructor scans the text once
 * for line starts; at() searches that table, where() finds the offset of a node, and problem()
 * appends the place and message to the caller's list. The attribute readers hand their text to the
 * static parsers and call problem() when one refuses it. The list is held by reference and must
 * outlive the reader; the XML text itself is not kept.
 */
#include "platform/movie/detail/XmlReader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace pf::detail {

XmlReader::XmlReader(std::string_view xml, std::string fileName, std::vector<std::string>& problems)
    : m_fileName(std::move(fileName))
    , m_problems(problems)
{
    m_lineStarts.push_back(0);
    for (std::size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] == '\n') {
            m_lineStarts.push_back(i + 1);
        }
    }
}

std::string XmlReader::at(std::ptrdiff_t offset) const
{
    // pugixml gives a negative offset when it has no place for a node; the message then names the
    // file alone.
    if (offset < 0) {
        return m_fileName;
    }
    auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), static_cast<std::size_t>(offset));
    std::size_t line = static_cast<std::size_t>(it - m_lineStarts.begin());
    std::size_t column = static_cast<std::size_t>(offset) - m_lineStarts[line - 1] + 1;
    return m_fileName + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// Elements are placed at their '<'.
std::string XmlReader::where(pugi::xml_node node) const
{
    std::ptrdiff_t offset = node.offset_debug();
    // pugixml places an element at its name, one byte after the '<', hence the step back. An
    // offset of -1 passes unchanged, so at() still sees it as unknown.
    return at(node.type() == pugi::node_element && offset > 0 ? offset - 1 : offset);
}

void XmlReader::problem(pugi::xml_node node, const std::string& message)
{
    m_problems.push_back(where(node) + ": " + message);
}

// Attribute readers: false (with a problem noted) when present but malformed; absent leaves `out` as it is.
bool XmlReader::number(pugi::xml_node node, const char* name, double& out)
{
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        return true;
    }
    const NumberRead read = readNumber(attr.value(), out);
    if (read != NumberRead::Ok) {
        const std::string what = read == NumberRead::OutOfRange ? outOfRange("number") : "bad number";
        problem(node, what + " in " + name + "=\"" + attr.value() + "\"");
        return false;
    }
    return true;
}

std::string XmlReader::rangeText()
{
    // The cast to long drops the decimals that to_string() would print for a double.
    return "within ±" + std::to_string(static_cast<long>(MaxMagnitude));
}

std::string XmlReader::outOfRange(std::string_view what)
{
    return std::string(what) + " out of range (want a value " + rangeText() + ")";
}

// Writes `out` only on Ok, so a caller's default survives both kinds of failure. Spaces and a
// leading '+' are stripped first because from_chars accepts neither.
XmlReader::NumberRead XmlReader::readNumber(std::string_view text, double& out)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must use up the whole text, so "12px" is Bad. from_chars also reads "inf" and
    // "nan", which isfinite() turns away, and reports 1e999 as an error, so that is Bad rather
    // than OutOfRange.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) {
        return NumberRead::Bad;
    }
    if (!isInRange(value)) {
        return NumberRead::OutOfRange;
    }
    out = value;
    return NumberRead::Ok;
}

bool XmlReader::parseNumber(std::string_view text, double& out)
{
    return readNumber(text, out) == NumberRead::Ok;
}

// Stricter than readNumber(): nothing is stripped, so " 5" and "+5" fail, as does a value too
// large for int.
bool XmlReader::parseInt(std::string_view text, int& out)
{
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

bool XmlReader::integer(pugi::xml_node node, const char* name, int& out)
{
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        return true;
    }
    if (!parseInt(attr.value(), out)) {
        problem(node, std::string("bad integer in ") + name + "=\"" + attr.value() + "\"");
        return false;
    }
    return true;
}

bool XmlReader::boolean(pugi::xml_node node, const char* name, bool& out)
{
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        return true;
    }
    // The comparison is case-sensitive: "True" is a bad boolean.
    std::string_view v = attr.value();
    if (v == "true" || v == "1") {
        out = true;
    } else if (v == "false" || v == "0") {
        out = false;
    } else {
        problem(node, std::string("bad boolean in ") + name + "=\"" + attr.value() + "\"");
        return false;
    }
    return true;
}

bool XmlReader::parseColor(std::string_view text, std::uint32_t& out)
{
    if (text.starts_with("#")) {
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
    } else {
        return false;
    }
    std::uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars would take fewer digits, so the length is tested too: "#fff" fails, while
    // "#FF8000" gives 0xFF8000.
    if (text.size() != 6 || ec != std::errc() || ptr != text.data() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

bool XmlReader::color(pugi::xml_node node, const char* name, std::uint32_t& out)
{
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr) {
        return true;
    }
    if (!parseColor(attr.value(), out)) {
        problem(node, std::string("bad colour in ") + name + "=\"" + attr.value() + "\" (want #RRGGBB)");
        return false;
    }
    return true;
}

// Space-separated numbers; exactly `count` of them.
bool XmlReader::numbers(pugi::xml_node node, const char* name, std::vector<double>& out, std::size_t count)
{
    pugi::xml_attribute attr = node.attribute(name);
    // Cleared before anything is read, unlike in the other readers. An absent attribute reads as
    // empty text, so it is a problem whenever `count` is above 0.
    out.clear();
    std::istringstream in(attr.value());
    std::string word;
    while (in >> word) {
        double v = 0;
        const NumberRead read = readNumber(word, v);
        if (read == NumberRead::OutOfRange) {
            problem(node, outOfRange("number") + " in " + name + "=\"" + attr.value() + "\"");
            out.clear();
            return false;
        }
        // Clearing the list lets the size test below report a bad word and a surplus word alike.
        // With a count of 4, "1 2 3 4 5" is cleared at the fifth word.
        if (read != NumberRead::Ok || out.size() >= count) {
            out.clear();
            break;
        }
        out.push_back(v);
    }
    if (out.size() != count) {
        problem(node, std::string(name) + "=\"" + attr.value() + "\" needs " + std::to_string(count) + " numbers");
        return false;
    }
    return true;
}

} // namespace pf::detail
