/*
 * Feeds markup to HtmlPage::parse and addresses to HtmlPage::resolve, and compares the outcome
 * with literal expectations. Parsing turns a string into a title and an ordered list of links,
 * with character references decoded and whitespace collapsed. Resolving is a separate static step
 * that turns a raw href into an absolute address or nullopt, so parse hands hrefs back unresolved.
 * Truncated and malformed markup has to come through parse with its results still inside the size
 * limits.
 */
#include "platform/device/HtmlPage.hpp"

#include <gtest/gtest.h>

namespace pf {
namespace {

TEST(HtmlPage, ReadsTitleAndLinksOfAPage)
{
    // The hrefs inside the style, the script and the comment must not surface as links, and
    // neither may the anchor without an href. The last anchor is cut off by the end of the input
    // and still counts, with the text read so far.
    const auto page = HtmlPage::parse(R"(<!DOCTYPE html><HTML><head><TITLE>  More
        &amp; more   apps </TITLE>
        <style>a { color: red } <a href="/style">no</a></style>
        <script>var s = '<a href="/script">no</a>';</script></head>
        <body><!-- <a href="/comment">no</a> -->
        <p><a class=big HREF = 'game.html?id=2&amp;x=1'>Game <b>two</b></a>
        <a href=/plain>Plain</a><a name="anchor">no href</a>
        <a href="https://example.org/">&#69;&#x78;tern&lt;al&gt;</a><a href="/empty"></a>
        <a href="/unclosed">Un)");
    EXPECT_EQ(page.title(), "More & more apps");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Game two", "game.html?id=2&x=1"},
        {"Plain", "/plain"},
        {"Extern<al>", "https://example.org/"},
        {"", "/empty"},
        {"Un", "/unclosed"},
    };
    ASSERT_EQ(page.links().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page.links()[i].text, expected[i].first);
        EXPECT_EQ(page.links()[i].href, expected[i].second);
    }
}

TEST(HtmlPage, SurvivesHostileInput)
{
    const std::string_view inputs[] = {"",
                                       "<",
                                       "<a",
                                       "<a href=",
                                       "<a href=\"",
                                       "<title>",
                                       "<!--",
                                       "&#xFFFFFFFFFF;",
                                       "<a href='x'>&#0;&#xD800;&#1114112;&bogus;&#;&#x;</a>",
                                       "<<<>>>",
                                       "<a =x href=y>z</a>"};
    for (const auto input : inputs) {
        SCOPED_TRACE(std::string(input));
        const auto page = HtmlPage::parse(input);
        for (const auto& link : page.links()) {
            EXPECT_LE(link.text.size(), HtmlPage::MaxTextBytes);
        }
    }
    // Zero, a surrogate and 1114112 (0x110000, one past the last code point) each become U+FFFD,
    // which is EF BF BD in UTF-8. An unknown name stays as written.
    EXPECT_EQ(HtmlPage::parse("<a href='x'>&#0;&#xD800;&#1114112;&bogus;</a>").links().at(0).text,
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD&bogus;");
    EXPECT_EQ(HtmlPage::parse("<a =x href=y>z</a>").links().at(0).href, "y");

    std::string many;
    // 100 links of 1000 bytes each overrun both limits. The equalities below hold while MaxLinks
    // is at most 100 and MaxTextBytes at most 1000, so raising a limit past that needs a larger
    // input here.
    for (int i = 0; i < 100; ++i) {
        many += "<a href='/" + std::to_string(i) + "'>" + std::string(1000, 'w') + "</a>";
    }
    const auto page = HtmlPage::parse(many);
    EXPECT_EQ(page.links().size(), HtmlPage::MaxLinks);
    EXPECT_EQ(page.links()[0].text.size(), HtmlPage::MaxTextBytes);
}

TEST(HtmlPage, DecodesOnlyEntitiesClosedWithinTheLongestName)
{
    // Nine characters between the ampersand and the semicolon still decode, as in #x010FFFF, while
    // ten, as in #x0010FFFF, leave the text untouched. In a run of ampersands the last one opens
    // the reference and the earlier ones stay literal.
    const struct {
        std::string_view written;
        std::string_view decoded;
    } cases[] = {
        {"a&amp;", "a&"},
        {"a&amp", "a&amp"},
        {"a&", "a&"},
        {"&&amp;&", "&&&"},
        {"&#65", "&#65"},
        {"&#65;&#x42;", "AB"},
        {"&#x010FFFF;", "\xF4\x8F\xBF\xBF"},
        {"&#x0010FFFF;", "&#x0010FFFF;"},
        {"&#00000065;", "A"},
        {"&#000000065;", "&#000000065;"},
        {"&amp x;", "&amp x;"},
        {"&ampxxxxxxxxxxxx;", "&ampxxxxxxxxxxxx;"},
        {"&&&&&&&&&&&lt;", "&&&&&&&&&&<"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.written));
        const std::string written(c.written);
        // The same text goes through the title, a quoted attribute and link text that ends with
        // the input, so the three must decode alike.
        const auto page = HtmlPage::parse("<title>" + written + "</title><a href=\"" + written + "\">" + written);
        EXPECT_EQ(page.title(), c.decoded);
        ASSERT_EQ(page.links().size(), 1u);
        EXPECT_EQ(page.links()[0].href, c.decoded);
        EXPECT_EQ(page.links()[0].text, c.decoded);
    }
}

TEST(HtmlPage, ResolvesLinksAgainstThePage)
{
    const std::string base = "http://apps.example.com:8080/dir/sub/page.html?lang=es#top";
    struct Case {
        std::string href;
        std::optional<std::string> resolved;
    };
    // For ../up/./x.html#frag the directory is /dir/sub/, the two dots climb to /dir/, the single
    // dot vanishes and the fragment is dropped, giving /dir/up/x.html. Climbing above the root
    // stops at the root. A nullopt marks an href that leads to no other http or https page.
    const Case cases[] = {
        {"https://other.org/x?y=[1]", "https://other.org/x?y=[1]"},
        {"HTTP://Other.org/", "HTTP://Other.org/"},
        {"//cdn.example.com/a.png", "http://cdn.example.com/a.png"},
        {"/root?q=1", "http://apps.example.com:8080/root?q=1"},
        {"next.html", "http://apps.example.com:8080/dir/sub/next.html"},
        {"../up/./x.html#frag", "http://apps.example.com:8080/dir/up/x.html"},
        {"../../../../x", "http://apps.example.com:8080/x"},
        {"?page=2", "http://apps.example.com:8080/dir/sub/page.html?page=2"},
        {"  spaced.html ", "http://apps.example.com:8080/dir/sub/spaced.html"},
        {"#top", std::nullopt},
        {"", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"http:relative", std::nullopt},
        {"http://host/a\nb", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href);
        EXPECT_EQ(HtmlPage::resolve(base, c.href), c.resolved);
    }
    EXPECT_EQ(HtmlPage::resolve("https://host", "a"), "https://host/a");
    // The base is checked too: a relative href gives nothing when the page itself is not http or
    // https.
    EXPECT_EQ(HtmlPage::resolve("ftp://host/", "a"), std::nullopt);
}

} // namespace
} // namespace pf
