#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pf::detail {

// Outside text made safe for layout: invalid UTF-8 sequences become U+FFFD, NUL characters go, and every line
// break ("\r\n", "\r", "\n") becomes "\n".
std::string sanitizeText(std::string_view text);
// Code points in valid UTF-8.
std::size_t countCodePoints(std::string_view text);
// Byte offset of code point `index` in valid UTF-8 (the size when index is past the end).
std::size_t byteOffsetOf(std::string_view text, std::size_t index);
// Appends a scalar value as UTF-8; surrogates and values past U+10FFFF append U+FFFD.
void appendCodePoint(std::string& out, char32_t cp);

} // namespace pf::detail
