/*
 * Checks how Browser hands an address to an external command, with a small shell script standing
 * in as that command. open() starts the script, waitForCommands() runs turns until it has been
 * reaped, and recordedArguments() then reads the file it left; reading earlier could find no file.
 * The tests cover addresses that are passed on, addresses that are refused, and a command that
 * does not exist.
 */
#include "platform/net/Browser.hpp"

#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace pf {
namespace {

// A recorder script in place of xdg-open: it writes its arguments, each ended by a zero byte, to "args".
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, and pattern holds the
        // finished name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "pelmo-browser-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_recorder = m_folder / "recorder";
        // The script writes args.part and then renames it, so a file called args is complete as
        // soon as it exists. It finds the folder from its own path.
        std::ofstream(m_recorder) << "#!/bin/sh\n"
                                     "out=\"$(dirname \"$0\")/args\"\n"
                                     "printf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
        std::filesystem::permissions(m_recorder, std::filesystem::perms::owner_all);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Runs turns until the browser has reaped its commands; the real-time bound only stops a hang.
    void waitForCommands(Browser& browser)
    {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (browser.running() > 0 && std::chrono::steady_clock::now() < bound) {
            m_runtime.turn();
            std::this_thread::yield();
        }
        EXPECT_EQ(browser.running(), 0u);
    }

    // Splits the record at its zero bytes: "ab", zero, "c", zero gives "ab" from 0 to 2, then "c"
    // from 3 to 4, and the loop stops at 5. It relies on a zero byte after the last argument too.
    // If there is no file, the list is empty.
    std::vector<std::string> recordedArguments()
    {
        std::ifstream in(m_folder / "args", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::string> arguments;
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = bytes.find('\0', start);
            arguments.push_back(bytes.substr(start, end - start));
            start = end + 1;
        }
        // Removed so that the next address cannot be checked against this one's record.
        std::filesystem::remove(m_folder / "args");
        return arguments;
    }

    test::TestRuntime m_runtime;
    std::filesystem::path m_folder;
    std::filesystem::path m_recorder;
};

TEST_F(BrowserTest, PassesTheAddressAsOneUntouchedArgument)
{
    Browser browser(m_runtime.runtime(), Browser::Settings{.command = m_recorder.string()});
    // A shell that interpreted the fourth address would run touch and create this file.
    const std::string trap = (m_folder / "trapped").string();
    const std::vector<std::string> urls = {
        "http://example.com/",
        "HTTPS://EXAMPLE.COM/Contact",
        "https://example.com/apps?v=0.1.0&lang=[es]-[x]#top",
        "https://example.com/a b;touch " + trap + " 'q' \"d\" $(touch " + trap + ") `touch " + trap + "` | x > y &",
        "http://example.com/\xC3\xA9t\xC3\xA9",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(browser.open(url));
        waitForCommands(browser);
        EXPECT_EQ(recordedArguments(), std::vector<std::string>{url});
    }
    EXPECT_FALSE(std::filesystem::exists(trap));
}

TEST_F(BrowserTest, RefusesAnythingButWebAddresses)
{
    Browser browser(m_runtime.runtime(), Browser::Settings{.command = m_recorder.string()});
    // The explicit length 25 keeps the embedded zero byte: 20 characters, the zero, then "tail".
    // Without it the string would stop at the zero and be an ordinary web address.
    const std::vector<std::string> urls = {
        "javascript:alert(1)",
        "file:///etc/passwd",
        "ftp://example.com/",
        "mailto:someone@example.com",
        "data:text/html,<b>hi</b>",
        "",
        "http://",
        "http:example.com",
        " https://example.com/",
        "--help https://example.com/",
        "https://example.com/\nsecond line",
        std::string("https://example.com/\0tail", 25),
        "https://example.com/\x7f",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(Browser::isOpenable(url));
        EXPECT_FALSE(browser.open(url));
        EXPECT_EQ(browser.running(), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder / "args"));
    EXPECT_TRUE(m_runtime.logContains("refused to open: javascript:alert(1)"));
}

TEST_F(BrowserTest, MissingCommandIsReported)
{
    Browser browser(m_runtime.runtime(), Browser::Settings{.command = (m_folder / "no-such-opener").string()});
    // The failure to start must be known when open() returns, as no turn runs here.
    EXPECT_FALSE(browser.open("https://example.com/"));
    EXPECT_EQ(browser.running(), 0u);
    EXPECT_TRUE(m_runtime.logContains("cannot run"));
}

} // namespace
} // namespace pf
