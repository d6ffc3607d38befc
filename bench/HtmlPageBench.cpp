/*
 * Times pf::HtmlPage::parse on generated pages, many of them malformed or extreme in one chosen
 * way. Each case gives page() a head, a repeated unit and a tail, and readPage() parses the
 * finished text once per iteration. The text is built before the timed loop, so the figures cover
 * parsing, counting the links and freeing the result.
 */
#include "platform/device/HtmlPage.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::size_t PageBytes = std::size_t(4) << 20;

// `head`, then `unit` repeated to about `bytes`, then `tail`.
std::string page(std::string_view head, std::string_view unit, std::string_view tail, std::size_t bytes = PageBytes)
{
    std::string html(head);
    // Only whole units are added and the tail is counted in advance, so the page stays within
    // `bytes` unless head and tail alone exceed it. With unit "<a" and tail ">", a limit of
    // 4194304 gives 4194303 bytes. The unit must not be empty, or the loop would not end.
    while (html.size() + unit.size() + tail.size() <= bytes) {
        html += unit;
    }
    return html + std::string(tail);
}

void readPage(benchmark::State& state, const std::string& html)
{
    for (auto _ : state) {
        const pf::HtmlPage read = pf::HtmlPage::parse(html);
        benchmark::DoNotOptimize(read.links().size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(html.size()));
}

// The one link's address is a run of '&' without any ';'; the page size is the argument, in MB.
void BM_HtmlAmpersandHref(benchmark::State& state)
{
    // The sizes double from 1 to 4 MB: linear parsing doubles its time at each step, quadratic
    // parsing quadruples it.
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    readPage(state, page("<a href=\"http://x/", "&", "\">go</a>", bytes));
}
BENCHMARK(BM_HtmlAmpersandHref)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_HtmlAmpersandText(benchmark::State& state)
{
    readPage(state, page("<title>", "&", "</title>"));
}
BENCHMARK(BM_HtmlAmpersandText)->Unit(benchmark::kMillisecond);

// Almost entities: a name one longer than any, and numbers that never end.
void BM_HtmlNearEntities(benchmark::State& state)
{
    readPage(state, page("<a href=\"", "&#x0000000000&ampx", "\">go</a>"));
}
BENCHMARK(BM_HtmlNearEntities)->Unit(benchmark::kMillisecond);

void BM_HtmlOpenAngles(benchmark::State& state)
{
    readPage(state, page("", "<", ""));
}
BENCHMARK(BM_HtmlOpenAngles)->Unit(benchmark::kMillisecond);

void BM_HtmlOpenAnglesClosedAtEnd(benchmark::State& state)
{
    // The only '>' is the last byte, so a search for it from any "<a" has to cross the rest of the
    // page.
    readPage(state, page("", "<a", ">"));
}
BENCHMARK(BM_HtmlOpenAnglesClosedAtEnd)->Unit(benchmark::kMillisecond);

void BM_HtmlDeepNesting(benchmark::State& state)
{
    // Nothing is closed: at 18 bytes a unit, the page opens about 233 000 div and link pairs.
    readPage(state, page("", "<div><a href=\"/x\">", ""));
}
BENCHMARK(BM_HtmlDeepNesting)->Unit(benchmark::kMillisecond);

void BM_HtmlLongAttributes(benchmark::State& state)
{
    readPage(state, page("<a ", "data-x=y ", "href=\"/x\">go</a>"));
}
BENCHMARK(BM_HtmlLongAttributes)->Unit(benchmark::kMillisecond);

void BM_HtmlUnterminatedQuotes(benchmark::State& state)
{
    readPage(state, page("", "<a href=\"x ", ">"));
}
BENCHMARK(BM_HtmlUnterminatedQuotes)->Unit(benchmark::kMillisecond);

void BM_HtmlUnterminatedComments(benchmark::State& state)
{
    readPage(state, page("", "<!-- <a href=x>", ""));
}
BENCHMARK(BM_HtmlUnterminatedComments)->Unit(benchmark::kMillisecond);

void BM_HtmlUnclosedTitlesAndScripts(benchmark::State& state)
{
    readPage(state, page("", "<title><script><style>", ""));
}
BENCHMARK(BM_HtmlUnclosedTitlesAndScripts)->Unit(benchmark::kMillisecond);

void BM_HtmlManyLinks(benchmark::State& state)
{
    // Well-formed input for comparison: about 89 000 closed links with entities in both address
    // and text.
    readPage(state, page("", "<a href=\"/p?a=1&amp;b=2\">link &lt;here&gt;</a>\n", ""));
}
BENCHMARK(BM_HtmlManyLinks)->Unit(benchmark::kMillisecond);

void BM_HtmlLongLinkText(benchmark::State& state)
{
    readPage(state, page("<a href=\"/x\">", "<b>&amp; </b>", "</a>"));
}
BENCHMARK(BM_HtmlLongLinkText)->Unit(benchmark::kMillisecond);

} // namespace
