#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pf::detail {

// Typed attribute reading for one movie file, with every problem noted as "file:line:column: message".
// Readers return false when the attribute is present but malformed; an absent one leaves `out` as it is.
class XmlReader {
public:
    XmlReader(std::string_view xml, std::string fileName, std::vector<std::string>& problems);

    // The place of a byte offset, or of an element (at its '<').
    std::string at(std::ptrdiff_t offset) const;
    std::string where(pugi::xml_node node) const;
    void problem(pugi::xml_node node, const std::string& message);

    bool number(pugi::xml_node node, const char* name, double& out);
    bool integer(pugi::xml_node node, const char* name, int& out);
    bool boolean(pugi::xml_node node, const char* name, bool& out);
    // "#RRGGBB" or "0xRRGGBB".
    bool color(pugi::xml_node node, const char* name, std::uint32_t& out);
    // Exactly `count` space-separated numbers.
    bool numbers(pugi::xml_node node, const char* name, std::vector<double>& out, std::size_t count);

    // Finite numbers only; surrounding spaces allowed.
    static bool parseNumber(std::string_view text, double& out);
    static bool parseInt(std::string_view text, int& out);
    static bool parseColor(std::string_view text, std::uint32_t& out);

private:
    std::string m_fileName;
    std::vector<std::string>& m_problems;
    std::vector<std::size_t> m_lineStarts;
};

} // namespace pf::detail
