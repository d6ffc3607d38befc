#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// What the web view shows of a page: its title and its links, read from HTML without trusting it. Comments,
// scripts and styles are skipped; entities are decoded; whitespace runs collapse to one space. Every step takes
// time linear in the page's size (bench/HtmlPageBench.cpp reads 4 MB pages of the worst shapes).
class HtmlPage {
public:
    struct Link {
        std::string text;
        // As the page wrote it.
        std::string href;
    };
    // Links past this many are dropped; texts are cut at MaxTextBytes.
    static constexpr std::size_t MaxLinks = 64;
    static constexpr std::size_t MaxTextBytes = 256;

    static HtmlPage parse(std::string_view html);

    const std::string& title() const { return m_title; }
    const std::vector<Link>& links() const { return m_links; }

    // The absolute http or https address a link names on the page at base; none for other schemes, for links
    // within the same page and for addresses holding control characters.
    static std::optional<std::string> resolve(std::string_view base, std::string_view href);

private:
    std::string m_title;
    std::vector<Link> m_links;
};

} // namespace pf
