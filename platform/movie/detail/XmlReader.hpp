#pragma once

#include <pugixml.hpp>

#include <cmath>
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

    // The largest magnitude of any number in a movie. The renderer draws coordinates in cairo's 24.8 fixed point
    // (about ±8.4 million device pixels); this leaves room for the stage and bitmap scales on top.
    static constexpr double MaxMagnitude = 1'000'000;
    static bool isInRange(double value) { return std::abs(value) <= MaxMagnitude; }
    // "within ±1000000"; "<what> out of range (want a value within ±1000000)".
    static std::string rangeText();
    static std::string outOfRange(std::string_view what);

    // Finite numbers within ±MaxMagnitude only; surrounding spaces allowed.
    static bool parseNumber(std::string_view text, double& out);
    static bool parseInt(std::string_view text, int& out);
    static bool parseColor(std::string_view text, std::uint32_t& out);

private:
    enum class NumberRead { Ok, Bad, OutOfRange };
    static NumberRead readNumber(std::string_view text, double& out);

    std::string m_fileName;
    std::vector<std::string>& m_problems;
    std::vector<std::size_t> m_lineStarts;
};

} // namespace pf::detail
