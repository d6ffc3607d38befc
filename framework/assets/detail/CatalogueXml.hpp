#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string>

// Readings of catalogue markup shared by the catalogue classes.
namespace catalogue_xml {

// The element's text, trimmed.
std::string text(const pugi::xml_node& node);
// The trimmed text of the first child of that name, or none when there is no such child.
std::optional<std::string> childText(const pugi::xml_node& node, const char* name);
// Whether the element holds a child element or non-blank text.
bool hasContent(const pugi::xml_node& node);
// An integer read from the start of the text (sign and digits); none when no digit starts it.
std::optional<long long> readInt(const std::string& text);
// A real read from the start of the text (sign, digits, decimal part); none when it starts with no number.
std::optional<double> readReal(const std::string& text);

} // namespace catalogue_xml
