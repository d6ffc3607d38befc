/*
 * Cleans incoming text into valid UTF-8 and converts between code point and byte positions.
 * Cleaning decodes strictly, one sequence at a time, and copies valid bytes unchanged. The
 * counting functions do not validate: they just skip continuation bytes, so their results are
 * right only for text that is already valid.
 */
#include "platform/text/detail/Utf8.hpp"

namespace pf::detail {

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0u) == 0x80u;
}

// Decodes one scalar value at `pos`; returns the sequence length, or 0 when the bytes there are invalid.
std::size_t decodeAt(std::string_view s, std::size_t pos, char32_t& cp)
{
    const auto c0 = static_cast<unsigned char>(s[pos]);
    std::size_t length = 0;
    char32_t min = 0;
    if (c0 < 0x80u) {
        cp = c0;
        return 1;
    }
    if ((c0 & 0xE0u) == 0xC0u) {
        length = 2;
        cp = c0 & 0x1Fu;
        min = 0x80;
    } else if ((c0 & 0xF0u) == 0xE0u) {
        length = 3;
        cp = c0 & 0x0Fu;
        min = 0x800;
    } else if ((c0 & 0xF8u) == 0xF0u) {
        length = 4;
        cp = c0 & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > s.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + i]);
        if (!isContinuation(c)) {
            return 0;
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Rejects overlong forms, values past the Unicode range and surrogates. The bytes C0 80 decode
    // to 0, below the two-byte minimum of 0x80, so they cannot smuggle in a NUL.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

// The lead byte carries the length and the top bits, and the following bytes carry six bits each:
// U+20AC becomes E2 82 AC.
void appendCodePoint(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = Replacement;
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string sanitizeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\r') {
            out += '\n';
            // A "\r\n" pair is consumed whole so that it yields one break, not two.
            pos += (pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (c == '\0') {
            ++pos;
            continue;
        }
        char32_t cp = 0;
        if (const std::size_t length = decodeAt(text, pos, cp); length > 0) {
            out.append(text.substr(pos, length));
            pos += length;
        } else {
            appendCodePoint(out, Replacement);
            // Skipping the continuation bytes that follow gives one replacement per broken
            // sequence: E2 82 41 becomes U+FFFD and "A". Advancing at least one byte guarantees
            // that the loop ends.
            ++pos;
            while (pos < text.size() && isContinuation(static_cast<unsigned char>(text[pos]))) {
                ++pos;
            }
        }
    }
    return out;
}

std::size_t countCodePoints(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) {
        if (!isContinuation(static_cast<unsigned char>(c))) {
            ++count;
        }
    }
    return count;
}

// Stops at the lead byte of the wanted code point, so a cut there never splits a character: in
// "aéb", index 2 is byte 3.
std::size_t byteOffsetOf(std::string_view text, std::size_t index)
{
    std::size_t seen = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (!isContinuation(static_cast<unsigned char>(text[pos]))) {
            if (seen == index) {
                return pos;
            }
            ++seen;
        }
    }
    return text.size();
}

} // namespace pf::detail
