/*
 * Reads a page's title and links in one forward scan and turns link references into absolute
 * addresses. The scan jumps from one '<' to the next; a link tag's attribute text goes through
 * attribute(), the content before a closing tag through plainText(), and both rely on
 * decodeEntity(). Hrefs come out with entities decoded but still relative, so a caller passes each
 * to resolve() together with the page's address. A malformed page raises no error: an unclosed
 * comment, script, title or link runs to the end of the text.
 */
#include "platform/device/HtmlPage.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace pf {
namespace {

// std::tolower is undefined for negative values other than EOF, which bytes above 0x7F become
// where char is signed; hence the cast.
char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The five characters HTML counts as whitespace; std::isspace would add the vertical tab.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool equalNoCase(char a, char b)
{
    return lower(a) == lower(b);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size test must come first, because std::equal reads prefix.size() characters of text
    // unchecked.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), equalNoCase);
}

// Position of a closing tag ("</title") in text from `from`, ignoring ASCII case; npos when absent. Only the '<'
// is searched for at every place, the name only where one stands.
std::size_t findClosingTag(std::string_view text, std::string_view closing, std::size_t from)
{
    for (std::size_t i = text.find('<', from); i != std::string_view::npos; i = text.find('<', i + 1)) {
        // substr() on a view copies nothing, so testing one place costs at most the length of the
        // closing name.
        if (startsWithNoCase(text.substr(i), closing)) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The lead byte carries the length mark and the top bits, each further byte 0x80 plus six bits:
// 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    // Zero, surrogates and values past the Unicode range become U+FFFD, which takes three bytes.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// An entity's name ("amp", "#x10FFFF", "#00065") is at most this long: a ';' further on ends no entity.
constexpr std::size_t LongestEntityName = 9;

// Decodes the entity starting at text[i] ('&') into out; returns the characters it took (0: not an entity).
std::size_t decodeEntity(std::string_view text, std::size_t i, std::string& out)
{
    // The '&' in "a & b" fails here, before any search for a semicolon.
    const bool nameStarts = i + 1 < text.size() && (text[i + 1] == '#' || isAsciiLetter(text[i + 1]));
    if (!nameStarts) {
        return 0;
    }
    // One character more than the longest name leaves room for the ';' itself. The fixed window
    // also keeps text full of bare '&' from being searched to its end at every one of them.
    const std::size_t semicolon = text.substr(i + 1, LongestEntityName + 1).find(';');
    if (semicolon == std::string_view::npos) {
        return 0;
    }
    // For "&amp;" at i = 0, semicolon is 3 and end is 4, so 5 characters are reported as taken.
    const std::size_t end = i + 1 + semicolon;
    const std::string_view name = text.substr(i + 1, end - i - 1);
    static constexpr std::pair<std::string_view, char> Named[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                                                  {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
    // Names match exactly, case included; "&AMP;" stays as written.
    for (const auto& [entity, c] : Named) {
        if (name == entity) {
            out.push_back(c);
            return end - i + 1;
        }
    }
    if (name.size() < 2 || name[0] != '#') {
        return 0;
    }
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) {
        return 0;
    }
    std::uint32_t cp = 0;
    for (char c : digits) {
        // A letter counts as a digit only after "#x". One bad digit rejects the whole entity, and
        // nothing has been appended to out by then.
        const int digit = std::isdigit(static_cast<unsigned char>(c))           ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c)) ? lower(c) - 'a' + 10
                                                                                : -1;
        if (digit < 0) {
            return 0;
        }
        // Clamping just past the last code point keeps the product far from 32-bit overflow, and
        // appendUtf8() turns the clamped value into U+FFFD.
        cp = std::min<std::uint32_t>(cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit), 0x110000);
    }
    appendUtf8(out, cp);
    return end - i + 1;
}

// The text with its entities decoded; it never grows.
std::string decodeEntities(std::string_view text)
{
    std::string out;
    // Enough for the whole result: even the shortest entity that yields three bytes, "&#0;", is
    // four characters long.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            // Copies the run up to the next '&' in one piece; min() turns npos into the end of the
            // text.
            const std::size_t ampersand = std::min(text.find('&', i), text.size());
            out.append(text.substr(i, ampersand - i));
            i = ampersand;
        } else if (const std::size_t taken = decodeEntity(text, i, out)) {
            i += taken;
        } else {
            // An '&' that starts no entity is kept literally, and stepping over it alone
            // guarantees progress.
            out.push_back('&');
            ++i;
        }
    }
    return out;
}

// Text between tags: entities decoded, tags dropped, whitespace collapsed, cut at the limit.
std::string plainText(std::string_view html)
{
    std::string out;
    // Whitespace and tags only set this flag; the space is written when a visible character
    // follows, so none stands at either end. "<b>One</b> \n two" gives "One two".
    bool space = false;
    for (std::size_t i = 0; i < html.size() && out.size() < HtmlPage::MaxTextBytes;) {
        const char c = html[i];
        if (c == '<') {
            // A '<' without a '>' drops the rest of the text.
            const std::size_t close = html.find('>', i);
            i = close == std::string_view::npos ? html.size() : close + 1;
            space = true;
            continue;
        }
        if (isSpace(c)) {
            space = true;
            ++i;
            continue;
        }
        if (space && !out.empty()) {
            out.push_back(' ');
        }
        space = false;
        if (c == '&') {
            // A decoded character goes straight to out, so "&lt;" never opens a tag and the space
            // from "&nbsp;" is not collapsed.
            if (const std::size_t taken = decodeEntity(html, i, out)) {
                i += taken;
                continue;
            }
        }
        out.push_back(c);
        ++i;
    }
    if (out.size() > HtmlPage::MaxTextBytes) {
        out.resize(HtmlPage::MaxTextBytes);
    }
    return out;
}

// The value of attribute `name` in a tag's attribute text, entities decoded; none when absent.
std::optional<std::string> attribute(std::string_view tag, std::string_view name)
{
    // Names and values are read in turn from the left, so the first match wins and a value is
    // never mistaken for a name: in title="href=x" href=y the result is "y".
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (isSpace(tag[i]) || tag[i] == '/')) {
            ++i;
        }
        const std::size_t nameStart = i;
        while (i < tag.size() && !isSpace(tag[i]) && tag[i] != '=' && tag[i] != '/') {
            ++i;
        }
        const std::string_view found = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && isSpace(tag[i])) {
            ++i;
        }
        // Stays empty for an attribute without '=', so a bare href yields an empty string rather
        // than none.
        std::string_view value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && isSpace(tag[i])) {
                ++i;
            }
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                // Without a closing quote the value runs to the end of the tag. i may then land
                // one past the end, which the bounds tests after it allow for.
                const std::size_t end = std::min(tag.find(quote, i), tag.size());
                value = tag.substr(i, end - i);
                i = end + 1;
            } else {
                const std::size_t start = i;
                // Only whitespace ends an unquoted value, so the slashes of href=/a/b belong to
                // it.
                while (i < tag.size() && !isSpace(tag[i])) {
                    ++i;
                }
                value = tag.substr(start, i - start);
            }
        }
        // With equal sizes the prefix test becomes a full comparison that ignores case.
        if (found.size() == name.size() && startsWithNoCase(found, name)) {
            return decodeEntities(value);
        }
        if (found.empty() && i < tag.size()) {
            ++i;
        }
    }
    return std::nullopt;
}

// Keeps "<abbr>" from passing as "<a>". The end of the view counts as a name's end because parse()
// passes the tag without its '>'.
bool isNameEnd(std::string_view html, std::size_t at)
{
    return at >= html.size() || isSpace(html[at]) || html[at] == '>' || html[at] == '/';
}

} // namespace

HtmlPage HtmlPage::parse(std::string_view html)
{
    HtmlPage page;
    bool titleSeen = false;
    std::size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        // Comments are tested before tags, since a '>' or a link inside one must not count.
        if (html.compare(i, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const std::size_t tagEnd = html.find('>', i);
        if (tagEnd == std::string_view::npos) {
            break;
        }
        const std::string_view tag = html.substr(i + 1, tagEnd - i - 1);
        const auto startsTag = [&](std::string_view name) {
            return startsWithNoCase(tag, name) && isNameEnd(tag, name.size());
        };
        // Gives the position of the closing tag, not the place after it; the main loop then steps
        // over it like an unknown tag.
        const auto skipTo = [&](std::string_view closing) {
            const std::size_t end = findClosingTag(html, closing, tagEnd + 1);
            return end == std::string_view::npos ? html.size() : end;
        };
        // The body is jumped whole, so "<a" within a script string makes no link.
        if (startsTag("script") || startsTag("style")) {
            i = skipTo(startsTag("script") ? "</script" : "</style");
        } else if (startsTag("title") && !titleSeen) {
            const std::size_t end = skipTo("</title");
            page.m_title = plainText(html.substr(tagEnd + 1, end - tagEnd - 1));
            // A separate flag rather than a test for an empty title, so an empty first title still
            // wins over a later one.
            titleSeen = true;
            i = end;
        } else if (startsTag("a")) {
            // The element is consumed even when it has no href or the list is full, so tags inside
            // it are not examined by this loop.
            const std::size_t end = skipTo("</a");
            // substr(1) takes off the tag name "a", leaving only the attributes.
            auto href = attribute(tag.substr(1), "href");
            if (href && page.m_links.size() < MaxLinks) {
                page.m_links.push_back({plainText(html.substr(tagEnd + 1, end - tagEnd - 1)), std::move(*href)});
            }
            i = end;
        } else {
            i = tagEnd + 1;
        }
    }
    return page;
}

namespace {

// Drops "." and resolves ".." segments of an absolute path ("/a/b/../c" -> "/a/c").
std::string normalisePath(std::string_view path)
{
    // The path must begin with '/', which start = 1 skips. A ".." at the root is dropped, so
    // "/../a" gives "/a"; empty segments stay, so "/a//b" is unchanged.
    std::vector<std::string_view> parts;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto part : parts) {
        out += "/";
        out += part;
    }
    // A path ending in a dot segment names a directory and keeps its slash: "/a/b/.." gives "/a/".
    const bool trailing = path.ends_with("/") || path.ends_with("/.") || path.ends_with("/..");
    if (out.empty() || (trailing && !out.ends_with("/"))) {
        out += "/";
    }
    return out;
}

// A colon after '/', '?' or '#' belongs to the path, query or fragment, so "a/b:c" has no scheme.
// The result is a view into address.
std::string_view schemeOf(std::string_view address)
{
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || address.find_first_of("/?#") < colon) {
        return {};
    }
    return address.substr(0, colon);
}

} // namespace

std::optional<std::string> HtmlPage::resolve(std::string_view base, std::string_view href)
{
    while (!href.empty() && isSpace(href.front())) {
        href.remove_prefix(1);
    }
    while (!href.empty() && isSpace(href.back())) {
        href.remove_suffix(1);
    }
    // Runs after trimming, so a newline around the address is accepted while one inside it refuses
    // the address.
    if (std::any_of(href.begin(), href.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        return std::nullopt;
    }
    // "#top" becomes empty here and gives none, as it names a place in the same page.
    href = href.substr(0, href.find('#'));
    if (href.empty()) {
        return std::nullopt;
    }
    const auto isHttp = [](std::string_view scheme) {
        std::string s(scheme);
        std::transform(s.begin(), s.end(), s.begin(), lower);
        return s == "http" || s == "https";
    };
    if (const std::string_view scheme = schemeOf(href); !scheme.empty()) {
        // Something must follow "://", and other schemes such as "mailto" end here.
        if (!isHttp(scheme) || href.size() <= scheme.size() + 3 || href.substr(scheme.size(), 3) != "://") {
            return std::nullopt;
        }
        return std::string(href);
    }
    const std::string_view baseScheme = schemeOf(base);
    if (!isHttp(baseScheme) || base.substr(baseScheme.size(), 3) != "://") {
        return std::nullopt;
    }
    // An href starting with "//" brings its own host and takes only the scheme from the base.
    if (href.starts_with("//")) {
        return std::string(baseScheme) + ":" + std::string(href);
    }
    const std::size_t authorityStart = baseScheme.size() + 3;
    // The host ends at the first '/', '?' or '#', or at the end of the base when it has no path.
    const std::size_t pathStart = std::min(base.find_first_of("/?#", authorityStart), base.size());
    const std::string origin(base.substr(0, pathStart));
    std::string_view basePath = base.substr(pathStart);
    basePath = basePath.substr(0, basePath.find_first_of("?#"));
    if (basePath.empty()) {
        basePath = "/";
    }
    // The query is split off first, so dots and slashes in it are not normalised.
    const std::size_t queryAt = href.find('?');
    const std::string_view hrefPath = href.substr(0, queryAt);
    const std::string query = queryAt == std::string_view::npos ? std::string() : std::string(href.substr(queryAt));
    std::string path;
    // An href that is only a query keeps the base path whole, last segment included.
    if (hrefPath.empty()) {
        path = std::string(basePath);
    } else if (hrefPath.front() == '/') {
        path = normalisePath(hrefPath);
    } else {
        // The base's last segment is replaced: base path "/a/b" and href "../c?x=1" join to
        // "/a/../c", which becomes "/c", and the query makes it "/c?x=1".
        path = normalisePath(std::string(basePath.substr(0, basePath.rfind('/') + 1)) + std::string(hrefPath));
    }
    return origin + path + query;
}

} // namespace pf
