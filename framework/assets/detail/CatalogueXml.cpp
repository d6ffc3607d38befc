/*
 * Reads trimmed text and leading numbers out of catalogue elements. The number readers first
 * measure the accepted prefix with numberLength and hand just that prefix to the C conversion, so
 * trailing text such as a unit is ignored and the conversion's wider grammar does not apply.
 */
#include "framework/assets/detail/CatalogueXml.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace catalogue_xml {

namespace {

bool isBlank(char c)
{
    // std::isspace is undefined for negative values other than EOF, hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the leading number: sign, digits, and with `real` a decimal part; 0 when there is none.
std::size_t numberLength(const std::string& text, bool real)
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        ++at;
    }
    std::size_t digits = 0;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
        ++digits;
    }
    if (real && at < text.size() && text[at] == '.') {
        std::size_t dot = at++;
        std::size_t decimals = 0;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
            ++decimals;
        }
        // A dot without decimals is given back: "12." has length 2, while "12.5" has 4 and ".5"
        // has 2.
        if (decimals == 0) {
            at = dot;
        }
        digits += decimals;
    }
    // A sign or dot alone holds no digit and counts as no number.
    return digits == 0 ? 0 : at;
}

} // namespace

std::string text(const pugi::xml_node& node)
{
    std::string value;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Text split by child elements or comments is joined, and the text inside child elements
        // is left out.
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            value += child.value();
        }
    }
    std::size_t first = 0;
    while (first < value.size() && isBlank(value[first])) {
        ++first;
    }
    std::size_t last = value.size();
    while (last > first && isBlank(value[last - 1])) {
        --last;
    }
    return value.substr(first, last - first);
}

std::optional<std::string> childText(const pugi::xml_node& node, const char* name)
{
    pugi::xml_node child = node.child(name);
    if (!child) {
        return std::nullopt;
    }
    return text(child);
}

bool hasContent(const pugi::xml_node& node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            return true;
        }
    }
    return !text(node).empty();
}

std::optional<long long> readInt(const std::string& text)
{
    std::size_t length = numberLength(text, false);
    if (length == 0) {
        return std::nullopt;
    }
    // strtoll does not clear errno on success, so an older ERANGE would otherwise reject a valid
    // number.
    errno = 0;
    long long value = std::strtoll(text.substr(0, length).c_str(), nullptr, 10);
    if (errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> readReal(const std::string& text)
{
    // Exponents are outside the measured prefix: "1e5" reads as 1.
    std::size_t length = numberLength(text, true);
    if (length == 0) {
        return std::nullopt;
    }
    double value = std::strtod(text.substr(0, length).c_str(), nullptr);
    // A run of digits too long for a double converts to infinity, which is reported as no number.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace catalogue_xml
