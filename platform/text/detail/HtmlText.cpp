/*
 * Converts between a small HTML subset and formatted text spans. Reading cleans the input, then
 * walks it once: well-formed tags change a stack of formats or add line breaks, entities are
 * decoded, and whatever does not parse is kept as literal text. Writing goes the other way, giving
 * each run its full character format inside aligned paragraphs. Both directions take the multiline
 * flag, which decides whether line breaks are carried by paragraphs or stay as plain newline
 * characters. The formats passed in must be fully resolved, since their fields are dereferenced
 * unchecked.
 */
#include "platform/text/detail/HtmlText.hpp"

#include "platform/text/detail/Utf8.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace pf::detail {

namespace {

struct Attribute {
    std::string name;
    std::string value;
};

struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
    std::vector<Attribute> attributes;
    // Index just past the closing '>', where reading goes on.
    std::size_t end = 0;
};

// Maps ASCII letters only, so the bytes of multi-byte UTF-8 characters pass unchanged and the
// locale has no effect.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f';
}

std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        c = lower(c);
    }
    return out;
}

// A numeric or named entity at `pos` (which holds '&'): appends the character and returns the index after it.
std::optional<std::size_t> decodeEntity(std::string_view s, std::size_t pos, std::string& out)
{
    constexpr std::size_t MaxLength = 12;
    const std::size_t semicolon = s.find(';', pos + 1);
    // The distance counts the '&' but not the ';', so a name may have up to 11 characters. On
    // failure nothing is appended and the callers keep the '&' as text.
    if (semicolon == std::string_view::npos || semicolon - pos > MaxLength || semicolon == pos + 1) {
        return std::nullopt;
    }
    const std::string_view name = s.substr(pos + 1, semicolon - pos - 1);
    if (name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        // The number must use up the whole name and be a valid code point: "&#x41;" gives 'A',
        // while "&#12x;", zero, surrogates and values above 0x10FFFF are refused.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || cp == 0 || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        // A carriage return becomes a newline, the one line break that the span code looks for.
        appendCodePoint(out, cp == '\r' ? U'\n' : static_cast<char32_t>(cp));
        return semicolon + 1;
    }
    static constexpr std::array<std::pair<std::string_view, char32_t>, 6> Named{
        {{"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00A0'}}};
    for (const auto& [entity, cp] : Named) {
        if (name == entity) {
            appendCodePoint(out, cp);
            return semicolon + 1;
        }
    }
    return std::nullopt;
}

std::string decodeEntities(std::string_view s)
{
    std::string out;
    for (std::size_t pos = 0; pos < s.size();) {
        if (s[pos] == '&') {
            if (const auto next = decodeEntity(s, pos, out)) {
                pos = *next;
                continue;
            }
        }
        // Decoded output is not scanned again, so "&amp;lt;" gives "&lt;" and not "<".
        out += s[pos++];
    }
    return out;
}

// A well-formed tag or comment starting at `pos` (which holds '<'), or nothing. Comments come back with an empty
// name.
std::optional<Tag> readTag(std::string_view s, std::size_t pos)
{
    Tag tag;
    if (s.substr(pos, 4) == "<!--") {
        const std::size_t close = s.find("-->", pos + 4);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        tag.end = close + 3;
        return tag;
    }
    std::size_t i = pos + 1;
    if (i < s.size() && s[i] == '/') {
        tag.closing = true;
        ++i;
    }
    // A '<' without a letter after it, as in "a < b", is no tag.
    if (i >= s.size() || !isAlpha(s[i])) {
        return std::nullopt;
    }
    const std::size_t nameStart = i;
    while (i < s.size() && (isAlpha(s[i]) || isDigit(s[i]))) {
        ++i;
    }
    tag.name = lowered(s.substr(nameStart, i - nameStart));
    while (true) {
        while (i < s.size() && isSpace(s[i])) {
            ++i;
        }
        // An unfinished tag is refused at the next '<'. The reader then emits the first '<' as
        // text and moves on one character, so in "<b <i>x" the "<b " is shown and the i tag still
        // works.
        if (i >= s.size() || s[i] == '<') {
            return std::nullopt;
        }
        if (s[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        if (s[i] == '/') {
            if (i + 1 < s.size() && s[i + 1] == '>') {
                tag.selfClosing = true;
                tag.end = i + 2;
                return tag;
            }
            return std::nullopt;
        }
        const std::size_t attrStart = i;
        while (i < s.size() && !isSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/' && s[i] != '<' &&
               s[i] != '"' && s[i] != '\'') {
            ++i;
        }
        // No character was consumed, as with a stray quote or '='. Going on would loop here
        // forever.
        if (i == attrStart) {
            return std::nullopt;
        }
        Attribute attribute{lowered(s.substr(attrStart, i - attrStart)), {}};
        while (i < s.size() && isSpace(s[i])) {
            ++i;
        }
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && isSpace(s[i])) {
                ++i;
            }
            if (i >= s.size()) {
                return std::nullopt;
            }
            if (s[i] == '"' || s[i] == '\'') {
                // The closing quote is sought before entities are decoded, so "&quot;" inside a
                // value does not end it. A quoted value may also hold '<' and '>'.
                const std::size_t close = s.find(s[i], i + 1);
                if (close == std::string_view::npos) {
                    return std::nullopt;
                }
                attribute.value = decodeEntities(s.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                const std::size_t valueStart = i;
                // A slash belongs to an unquoted value: "<font size=12/>" has the value "12/" and
                // is not self-closing.
                while (i < s.size() && !isSpace(s[i]) && s[i] != '>' && s[i] != '<') {
                    ++i;
                }
                attribute.value = decodeEntities(s.substr(valueStart, i - valueStart));
            }
        }
        if (tag.closing) {
            return std::nullopt;
        }
        tag.attributes.push_back(std::move(attribute));
    }
}

// Returns the first match when an attribute is repeated. The pointer refers into the tag and is
// valid only while the tag lives.
const std::string* findAttribute(const Tag& tag, std::string_view name)
{
    for (const auto& attribute : tag.attributes) {
        if (attribute.name == name) {
            return &attribute.value;
        }
    }
    return nullptr;
}

std::optional<double> parseNumber(std::string_view s)
{
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars accepts "inf" and "nan", hence the isfinite test; it skips no spaces and takes no
    // leading '+'. Trailing characters, as in "12px", make the number invalid.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint32_t> parseColor(std::string_view s)
{
    // Takes '#' and exactly six hex digits, so "#FF8000" gives 0xFF8000 and the short form "#F80"
    // is refused.
    if (s.size() != 7 || s[0] != '#') {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<TextAlign> parseAlign(std::string_view s)
{
    const std::string name = lowered(s);
    if (name == "left") {
        return TextAlign::Left;
    }
    if (name == "center") {
        return TextAlign::Center;
    }
    if (name == "right") {
        return TextAlign::Right;
    }
    if (name == "justify") {
        return TextAlign::Justify;
    }
    return std::nullopt;
}

bool isStyleTag(std::string_view name)
{
    return name == "b" || name == "i" || name == "u" || name == "font";
}

// Builds the spans with a stack of open elements, each frame holding the complete format in force
// inside it. Closing an element just drops its frame, which brings the outer format back. The
// bottom frame holds the base format and is never popped, so current() always has a frame to read.
// An instance serves one read(), which moves the spans out.
class HtmlReader {
public:
    HtmlReader(const TextFormat& base, bool multiline)
        : m_multiline(multiline)
    {
        m_stack.push_back({"", base});
    }

    std::vector<TextSpan> read(std::string_view s)
    {
        std::string text;
        for (std::size_t pos = 0; pos < s.size();) {
            if (s[pos] == '<') {
                if (const auto tag = readTag(s, pos)) {
                    // Text gathered so far is written before the tag is handled, as it belongs to
                    // the format in force ahead of the tag.
                    addText(text);
                    text.clear();
                    handle(*tag);
                    pos = tag->end;
                    continue;
                }
            } else if (s[pos] == '&') {
                if (const auto next = decodeEntity(s, pos, text)) {
                    pos = *next;
                    continue;
                }
            }
            text += s[pos++];
        }
        addText(text);
        return std::move(m_spans);
    }

private:
    struct Frame {
        std::string tag;
        TextFormat format;
    };

    const TextFormat& current() const { return m_stack.back().format; }

    void addText(std::string_view text)
    {
        if (text.empty()) {
            return;
        }
        // The break owed by a closed paragraph is written once more text follows, so a final
        // "</p>" leaves no empty line at the end.
        if (m_pendingBreak) {
            lineBreak();
        }
        while (!text.empty()) {
            const std::size_t brk = text.find('\n');
            appendSpan(m_spans, text.substr(0, brk), current());
            if (brk == std::string_view::npos) {
                return;
            }
            lineBreak();
            text.remove_prefix(brk + 1);
        }
    }

    // A line break belongs to the paragraph it ends, so it takes the format of the text before it (the base
    // format when it comes first).
    void lineBreak()
    {
        m_pendingBreak = false;
        appendSpan(m_spans, "\n", m_spans.empty() ? m_stack.front().format : m_spans.back().format);
    }

    // An empty result counts as ending with a break, so a first paragraph does not start with a
    // blank line. Spans must not be empty, since back() is taken on their text.
    bool endsWithBreak() const { return m_spans.empty() || m_spans.back().text.back() == '\n'; }

    void handle(const Tag& tag)
    {
        if (tag.name == "br") {
            if (m_multiline && !tag.closing) {
                // The closed paragraph's break comes first, then the tag's own: "<p>a</p><br>b"
                // gives "a\n\nb".
                if (m_pendingBreak) {
                    lineBreak();
                }
                lineBreak();
            }
            return;
        }
        if (tag.name == "p") {
            if (tag.closing) {
                close("p");
                m_pendingBreak = m_multiline;
                return;
            }
            // Also starts a new line after text that stood outside a paragraph or in one left
            // unclosed. A pending break counts even after an earlier break, so empty paragraphs
            // keep their line.
            if (m_multiline && (m_pendingBreak || !endsWithBreak())) {
                lineBreak();
            }
            TextFormat format = current();
            if (const auto* align = findAttribute(tag, "align")) {
                // An unknown alignment keeps the surrounding one.
                format.align = parseAlign(*align).value_or(*format.align);
            }
            if (!tag.selfClosing) {
                m_stack.push_back({"p", format});
            }
            return;
        }
        // Unknown tags and comments, whose name is empty, end here without effect; the text around
        // them is kept.
        if (!isStyleTag(tag.name)) {
            return;
        }
        if (tag.closing) {
            close(tag.name);
            return;
        }
        // A self-closing style tag encloses no text, and a frame pushed for it would have no
        // closing tag to pop it.
        if (tag.selfClosing) {
            return;
        }
        TextFormat format = current();
        if (tag.name == "b") {
            format.bold = true;
        } else if (tag.name == "i") {
            format.italic = true;
        } else if (tag.name == "u") {
            format.underline = true;
        } else {
            applyFont(tag, format);
        }
        m_stack.push_back({tag.name, format});
    }

    static void applyFont(const Tag& tag, TextFormat& format)
    {
        if (const auto* face = findAttribute(tag, "face"); face && !face->empty()) {
            format.font = *face;
        }
        if (const auto* size = findAttribute(tag, "size"); size && !size->empty()) {
            const bool relative = (*size)[0] == '+' || (*size)[0] == '-';
            // Only '+' is removed, as parseNumber reads the minus sign itself. Inside size 12,
            // "+2" gives 14 and "-2" gives 12 + -2 = 10.
            const std::string_view digits = std::string_view(*size).substr((*size)[0] == '+' ? 1 : 0);
            if (const auto value = parseNumber(digits)) {
                format.size = relative ? *format.size + *value : *value;
            }
        }
        if (const auto* color = findAttribute(tag, "color")) {
            if (const auto value = parseColor(*color)) {
                format.color = *value;
            }
        }
    }

    // Pops to the innermost open element of that name; a stray closing tag does nothing.
    void close(std::string_view name)
    {
        // Runs from the top down to index 1, sparing the base frame. Frames above the match go
        // too: in "<b><i>x</b>y</i>" the first closing tag drops both, so y is plain and the last
        // tag finds nothing.
        for (std::size_t i = m_stack.size(); i-- > 1;) {
            if (m_stack[i].tag == name) {
                m_stack.resize(i);
                return;
            }
        }
    }

    bool m_multiline;
    bool m_pendingBreak = false;
    std::vector<Frame> m_stack;
    std::vector<TextSpan> m_spans;
};

void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        // Quotes are escaped because font names are written inside a quoted attribute.
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

std::string formatNumber(double value)
{
    std::array<char, 32> buffer{};
    // to_chars writes the shortest text that reads back as the same double, without regard to the
    // locale: 12.0 becomes "12".
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

const char* alignName(TextAlign align)
{
    switch (align) {
    case TextAlign::Center:
        return "center";
    case TextAlign::Right:
        return "right";
    case TextAlign::Justify:
        return "justify";
    case TextAlign::Left:
        break;
    }
    return "left";
}

// Writes one run with its format in full, so it does not depend on its neighbours. Leading and
// letter spacing have no markup here, and alignment goes on the paragraph.
void appendRun(std::string& out, std::string_view text, const TextFormat& format)
{
    // Room for '#', six digits and the terminating null; the mask below keeps the number to six
    // digits.
    std::array<char, 8> color{};
    std::snprintf(color.data(), color.size(), "#%06X", static_cast<unsigned>(*format.color & 0xFFFFFFu));
    out += "<font face=\"";
    appendEscaped(out, *format.font);
    out += "\" size=\"" + formatNumber(*format.size) + "\" color=\"" + color.data() + "\">";
    out += *format.bold ? "<b>" : "";
    out += *format.italic ? "<i>" : "";
    out += *format.underline ? "<u>" : "";
    appendEscaped(out, text);
    out += *format.underline ? "</u>" : "";
    out += *format.italic ? "</i>" : "";
    out += *format.bold ? "</b>" : "";
    out += "</font>";
}

} // namespace

std::vector<TextSpan> parseHtmlText(std::string_view html, const TextFormat& base, bool multiline)
{
    return HtmlReader(base, multiline).read(sanitizeText(html));
}

std::string toHtmlText(const std::vector<TextSpan>& spans, bool multiline)
{
    std::string out;
    if (spans.empty()) {
        return out;
    }
    bool paragraphOpen = false;
    auto openParagraph = [&](const TextFormat& format) {
        out += "<p align=\"";
        out += alignName(*format.align);
        out += "\">";
        paragraphOpen = true;
    };
    for (const auto& span : spans) {
        std::string_view rest = span.text;
        while (!rest.empty()) {
            if (!paragraphOpen) {
                // A paragraph takes its alignment from the span in which it starts.
                openParagraph(span.format);
            }
            const std::size_t brk = rest.find('\n');
            const std::string_view piece = rest.substr(0, brk);
            if (!piece.empty()) {
                appendRun(out, piece, span.format);
            }
            if (brk == std::string_view::npos) {
                break;
            }
            // When multiline, the break is expressed by ending the paragraph. Otherwise reading
            // would ignore paragraph breaks, so the newline itself is written and the paragraph
            // stays open.
            if (multiline) {
                out += "</p>";
                paragraphOpen = false;
            } else {
                out += '\n';
            }
            rest.remove_prefix(brk + 1);
        }
    }
    // Text that ends with a break has one more, empty line. "a\n" is written as a paragraph with a
    // and an empty one, and reading those back gives "a\n" again.
    if (!paragraphOpen) {
        openParagraph(spans.back().format);
    }
    out += "</p>";
    return out;
}

} // namespace pf::detail
