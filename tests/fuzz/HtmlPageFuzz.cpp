// Feeds arbitrary bytes to the more-apps page's HTML reader and resolves every link it found; the reader's
// promises (caps on links and texts, only http and https addresses without control characters) must hold.

#include "platform/device/HtmlPage.hpp"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The scheme in any case, as the page may write it.
bool isWebAddress(std::string_view address)
{
    std::string scheme(address.substr(0, address.find(':')));
    for (char& c : scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return (scheme == "http" || scheme == "https") && address.substr(scheme.size()).starts_with("://");
}

bool hasControlCharacter(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const pf::HtmlPage page = pf::HtmlPage::parse(html);
    require(page.links().size() <= pf::HtmlPage::MaxLinks);
    require(page.title().size() <= pf::HtmlPage::MaxTextBytes);
    for (const auto& link : page.links()) {
        require(link.text.size() <= pf::HtmlPage::MaxTextBytes);
        for (const std::string_view base :
             {"https://apps.example.org/more/index.html?lang=en", "http://127.0.0.1:8080/"}) {
            if (const auto address = pf::HtmlPage::resolve(base, link.href)) {
                require(isWebAddress(*address));
                require(!hasControlCharacter(*address));
            }
        }
    }
    return 0;
}
