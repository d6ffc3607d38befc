/*
 * Checks the HTML subset parser and writer by turning parsed spans into one short string and
 * comparing it with an expected one. describe() does that conversion, so a single table row can
 * state the text, the run borders and the formats together. The second test writes spans back to
 * HTML and parses them again. The third feeds in random scraps of markup, where no exact result
 * can be listed, and checks general rules instead.
 */
#include "platform/text/detail/HtmlText.hpp"

#include "platform/text/detail/Utf8.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace pf::detail {
namespace {

// "[b i u c=RRGGBB s=N f=face a=center]text|..." with only the fields that differ from the base format.
std::string describe(const std::vector<TextSpan>& spans, const TextFormat& base)
{
    std::string out;
    for (const auto& span : spans) {
        std::string marks;
        auto mark = [&](const std::string& m) { marks += (marks.empty() ? "" : " ") + m; };
        // The optional fields are dereferenced unchecked, so base and each span format must have
        // all seven of them set, as they are when everything starts from TextFormat::defaults().
        const TextFormat& f = span.format;
        if (*f.bold != *base.bold) {
            mark("b");
        }
        if (*f.italic != *base.italic) {
            mark("i");
        }
        if (*f.underline != *base.underline) {
            mark("u");
        }
        if (*f.color != *base.color) {
            // Six hex digits and the closing null take seven bytes, so eight hold any 0xRRGGBB
            // value.
            char color[8];
            std::snprintf(color, sizeof color, "%06X", static_cast<unsigned>(*f.color));
            mark(std::string("c=") + color);
        }
        if (*f.size != *base.size) {
            mark("s=" + std::to_string(static_cast<int>(*f.size)));
        }
        if (*f.font != *base.font) {
            mark("f=" + *f.font);
        }
        if (*f.align != *base.align) {
            mark(*f.align == TextAlign::Center ? "a=center" : *f.align == TextAlign::Right ? "a=right" : "a=justify");
        }
        // The bar appears between spans even when their marks are equal. A row without a bar
        // therefore also proves that the parser returned a single span, as in "keptlinkt", where
        // three unknown tags must not split the text.
        out += (out.empty() ? "" : "|") + (marks.empty() ? "" : "[" + marks + "]") + span.text;
    }
    return out;
}

TEST(HtmlText, SubsetTable)
{
    struct Case {
        const char* html;
        bool multiline;
        const char* expected;
    };
    // Relative sizes count from the base size of 12, so +4 gives 16 and -2 gives 10. The break
    // between two paragraphs belongs to the span before it, which puts \n ahead of the bar.
    // Closing b also ends an i opened inside it, so the c of the nested row is plain again. With
    // multiline false, br and p add no break, while raw breaks stay and \r\n becomes one \n. Tags
    // and entities that can't be parsed remain as literal text.
    const Case cases[] = {
        {"plain", true, "plain"},
        {"<b>bold</b> x", true, "[b]bold| x"},
        {"<B>upper</B>", true, "[b]upper"},
        {"<i>i</i><u>u</u>", true, "[i]i|[u]u"},
        {"<font color='#FF0000' size='20' face='Serif'>r</font>", true, "[c=FF0000 s=20 f=Serif]r"},
        {"<font color=\"#00ff00\" size=+4>g</font>", true, "[c=00FF00 s=16]g"},
        {"<font size='-2'>small</font>", true, "[s=10]small"},
        {"<font color='red' size='big' face=''>ignored</font>", true, "ignored"},
        {"<font size='nan'>n</font>", true, "n"},
        {"a<br>b<br/>c<BR />d", true, "a\nb\nc\nd"},
        {"<p>a</p><p align='center'>b</p>", true, "a\n|[a=center]b"},
        {"x<p align=right>y</p>z", true, "x\n|[a=right]y\n|z"},
        {"<p align='middle'>bad align</p>", true, "bad align"},
        {"a<br>b<p>c</p>", false, "abc"},
        {"raw\nbreak\r\nkept", false, "raw\nbreak\nkept"},
        {"&lt;b&gt; &amp; &quot;&apos; &#65;&#x42;&nbsp;", true, "<b> & \"' AB\u00A0"},
        {"&bogus; & &amp &#; &#0; &#xD800; &#99999999;", true, "&bogus; & &amp &#; &#0; &#xD800; &#99999999;"},
        {"<font face='a&amp;b'>e</font>", true, "[f=a&b]e"},
        {"<span class='x'>kept</span><a href='u'>link</a><img src='x.png'/><textformat leading='4'>t</textformat>",
         true, "keptlinkt"},
        {"<html><body>x</body></html>", true, "x"},
        {"a<!-- hidden <b> -->b", true, "ab"},
        {"a < b > c", true, "a < b > c"},
        {"x <b", true, "x <b"},
        {"1<2 and 3>2", true, "1<2 and 3>2"},
        {"<<b>>", true, "<|[b]>"},
        {"<b>unclosed", true, "[b]unclosed"},
        {"</i>stray</font>", true, "stray"},
        {"<font color=\"#FF0000>unterminated", true, "<font color=\"#FF0000>unterminated"},
        {"<b/>self", true, "self"},
        {"<b x>attr</b>", true, "[b]attr"},
        {"</b x='1'>closing with attribute", true, "</b x='1'>closing with attribute"},
        {"<b>a<i>b</b>c</i>", true, "[b]a|[b i]b|c"},
        {"<!-- open comment", true, "<!-- open comment"},
        {"bad \xff utf8", true, "bad \xEF\xBF\xBD utf8"},
    };
    const TextFormat base = TextFormat::defaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(describe(parseHtmlText(c.html, base, c.multiline), base), c.expected);
    }
}

// Descriptions are compared, not markup, because the writer may pick other tags than the input had
// as long as text and formats survive. Parsing, writing and parsing again all take the same
// multiline value, since it decides how breaks are read.
TEST(HtmlText, WritingAndReadingBackKeepsTextAndFormats)
{
    struct Case {
        const char* html;
        bool multiline;
    };
    const Case cases[] = {
        {"<p align='center'><b>Title</b></p><p>body <i>in</i> <font color='#123456' size='18'>colour</font></p>", true},
        {"line one<br><br>line three<br>", true},
        {"<br>leading break", true},
        {"raw\n\nbreaks\n", false},
        {"<p align='right'><u>&lt;escaped&gt; &amp; \"quoted\"</u></p>", false},
        {"", true},
    };
    const TextFormat base = TextFormat::defaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        const auto spans = parseHtmlText(c.html, base, c.multiline);
        EXPECT_EQ(describe(parseHtmlText(toHtmlText(spans, c.multiline), base, c.multiline), base),
                  describe(spans, base));
    }
}

TEST(HtmlText, ScrambledMarkupGivesValidTextThatRoundTrips)
{
    const char* fragments[] = {"<",    ">",     "/",  "b",    "i",     "font", "p",       "br",     " color='#FF00",
                               "00'",  " size", "=",  "'+3'", "\"",    "&",    "#x41",    ";",      "amp",
                               "<!--", "-->",   "\n", "\r",   "\xff",  "\xc3", "\xa9",    " align", "center",
                               "text", " ",     "<p", "</",   "<font", "<b>",  "</font>", "&lt;",   "face='x'"};
    // The fixed seed repeats the same strings in each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(1234);
    // Both ends of this distribution are inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(fragments) - 1);
    const TextFormat base = TextFormat::defaults();
    for (int round = 0; round < 2000; ++round) {
        std::string html;
        for (int i = 0; i < 12; ++i) {
            html += fragments[pick(random)];
        }
        SCOPED_TRACE(html);
        for (const bool multiline : {true, false}) {
            const auto spans = parseHtmlText(html, base, multiline);
            for (const auto& span : spans) {
                // ASSERT stops at the first bad string instead of reporting thousands. Text that
                // sanitizeText leaves unchanged holds no stray bytes, although the fragments
                // include \xff and the two halves of a two-byte character.
                ASSERT_FALSE(span.text.empty());
                ASSERT_EQ(sanitizeText(span.text), span.text);
            }
            if (multiline) {
                ASSERT_EQ(describe(parseHtmlText(toHtmlText(spans, true), base, true), base), describe(spans, base));
            }
        }
    }
}

} // namespace
} // namespace pf::detail
