/*
 * Runs a Loader against fixture files, temporary files and a loopback web server, and checks both
 * the result and the events that announce it. A typical case creates a TestRuntime and a Loader
 * over a folder, starts a load, asserts that nothing has been heard yet, and then calls turn() to
 * let the outcome through. LoaderLog turns the events into strings, so that one comparison checks
 * their kind, number and order, and failure() wraps the whole sequence for addresses that must
 * fail. The cancelling cases break the sequence by unloading, replacing or dropping the loader
 * before its turn or inside a handler.
 */
#include "platform/loading/Loader.hpp"

#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/events/IoErrorEvent.hpp"
#include "platform/events/ProgressEvent.hpp"
#include "platform/sound/Mixer.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/TurnUntil.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace pf {
namespace {

using test::turnUntil;

// PELMO_FIXTURES must be defined as a string when this is compiled. The folder serves as the
// loader's data folder, so the addresses in the cases are relative to it.
const std::filesystem::path DataFolder = std::filesystem::path(PELMO_FIXTURES) / "loading";

// What a loader tells its listeners, as "progress:N", "complete" and "ioError".
struct LoaderLog {
    // The handlers capture this, so a log must stay where it was built: a copy or a move would
    // leave them writing into the old object.
    explicit LoaderLog(Loader& loader)
    {
        connections.push_back(loader.addEventListener(EventType::Progress, [this](Event& e) {
            // The cast is unchecked and holds only while Progress events are dispatched as
            // ProgressEvent objects.
            lines.push_back("progress:" + std::to_string(static_cast<ProgressEvent&>(e).bytesLoaded()));
        }));
        connections.push_back(
            loader.addEventListener(EventType::Complete, [this](Event&) { lines.push_back("complete"); }));
        connections.push_back(loader.addEventListener(EventType::IoError, [this](Event& e) {
            lines.push_back("ioError");
            // One text is added for each "ioError" line, so errors[0] belongs to the first
            // failure.
            errors.push_back(static_cast<IoErrorEvent&>(e).text());
        }));
    }
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    // Declared last and therefore destroyed first, while the two lists that the handlers write to
    // still exist.
    std::vector<Connection> connections;
};

// Loads an address that must fail on a later turn with one IoError, logged; the error's text.
std::string failure(const std::filesystem::path& folder, const std::string& address, bool display)
{
    test::TestRuntime t;
    auto loader = Loader::create(t.runtime(), folder);
    // Attached before the load starts, so that an event fired from inside the load call would be
    // caught by the check for an empty log.
    LoaderLog log(*loader);
    if (display) {
        loader->loadDisplay(address);
    } else {
        loader->loadText(address);
    }
    EXPECT_TRUE(log.lines.empty());
    t.turn();
    // Comparing the whole list also rules out a progress line before the error and a second error
    // after it.
    EXPECT_EQ(log.lines, std::vector<std::string>{"ioError"});
    EXPECT_EQ(loader->state(), Loader::State::Failed);
    // The expectations above do not end the function, because gtest's ASSERT macros need a void
    // return type. The list may therefore be empty here and must not be indexed blindly.
    const std::string error = log.errors.empty() ? std::string() : log.errors[0];
    EXPECT_TRUE(t.logContains(error));
    return error;
}

TEST(Loader, TextArrivesOnALaterTurnNeverInsideLoad)
{
    test::TestRuntime t;
    auto loader = Loader::create(t.runtime(), DataFolder);
    LoaderLog log(*loader);

    // The query is dropped for a local file.
    loader->loadText("texts/hello.txt?version=12");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(loader->state(), Loader::State::Loading);
    t.turn();

    // The two escaped bytes are one UTF-8 letter, so the text has 11 characters but 12 bytes.
    // Progress counts bytes, which makes the first line "progress:12".
    const std::string expected = "Hola, ni\xc3\xb1o\n";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"progress:" + std::to_string(expected.size()), "complete"}));
    EXPECT_EQ(loader->text(), expected);
    EXPECT_EQ(loader->bytesLoaded(), expected.size());
    EXPECT_EQ(loader->state(), Loader::State::Loaded);

    // The second call finds the loader idle already and must leave it so.
    loader->unload();
    loader->unload();
    EXPECT_EQ(loader->state(), Loader::State::Idle);
    EXPECT_TRUE(loader->text().empty());
}

TEST(Loader, MoviesAndImagesBecomeDisplayContentOnALaterTurn)
{
    struct Case {
        const char* address;
        DisplayKind kind;
        bool isMovie;
    };
    for (const Case& c :
         {Case{"sample.movie", DisplayKind::MovieClip, true}, Case{"tile.png", DisplayKind::Bitmap, false}}) {
        SCOPED_TRACE(c.address);
        // The runtime, loader and log are new for each address, so the image case cannot pass on
        // what the movie case left behind.
        test::TestRuntime t;
        auto loader = Loader::create(t.runtime(), std::filesystem::path(PELMO_FIXTURES) / "movie");
        LoaderLog log(*loader);
        loader->loadDisplay(c.address);
        EXPECT_EQ(loader->content(), nullptr);
        t.turn();
        EXPECT_EQ(log.lines.back(), "complete");
        // An ASSERT, because the next lines dereference the content.
        ASSERT_NE(loader->content(), nullptr);
        EXPECT_EQ(loader->content()->kind(), c.kind);
        // Asking twice must give the same object, not a new instance for each call.
        EXPECT_EQ(loader->content(), loader->content());
        // An image has content but no movie, so movie() tells the two kinds apart.
        EXPECT_EQ(loader->movie() != nullptr, c.isMovie);
        loader->unload();
        EXPECT_EQ(loader->movie(), nullptr);
    }
}

TEST(Loader, SoundsLinkedByAMovieJoinTheMixer)
{
    test::TestRuntime t;
    // The mixer is fetched before the load, so the movie arrives at a runtime that already has
    // one.
    auto& mixer = t.runtime().service<Mixer>(t.runtime(), Mixer::Options{.device = "silent"});
    auto loader = Loader::create(t.runtime(), std::filesystem::path(PELMO_FIXTURES) / "movie");
    loader->loadDisplay("sample.movie");
    t.turn();
    ASSERT_NE(mixer.library().find("game2_sound_fly"), nullptr);
    EXPECT_NEAR(mixer.library().find("game2_sound_fly")->lengthMs(), 200, 1);
}

TEST(Loader, BadAddressesFailOnALaterTurn)
{
    struct Case {
        std::string address;
        bool display;
        std::string reason;
    };
    // Leaving the folder is judged step by step, not by where the path ends.
    // "../loading/texts/hello.txt" leads back to a file inside DataFolder and is still refused.
    // "?version=1" counts as an empty name because the query is dropped first.
    const Case cases[] = {
        {"texts/missing.txt", false, "texts/missing.txt: missing"},
        {"texts", false, "texts: not a regular file"},
        {"../loading/texts/hello.txt", false, "path leaving the data folder refused"},
        {"texts/../../loading/assets.xml", false, "path leaving the data folder refused"},
        {"/etc/passwd", false, "absolute path refused"},
        {"", false, "empty file name"},
        {"?version=1", false, "empty file name"},
        {"file:///etc/passwd", true, "only http and https addresses load"},
        {"ftp://127.0.0.1/a.png", true, "only http and https addresses load"},
        {"http://127.0.0.1/page.txt", false, "only images load from a web address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const std::string error = failure(DataFolder, c.address, c.display);
        // A search rather than a comparison, since the message may carry the full path in front of
        // the reason.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Loader, FilesPastTheCapOfTheirKindOrNotRegularFailUnread)
{
    const test::TempFolder temp("pelmo-loader");
    const std::filesystem::path& folder = temp.path();
    // Writes one byte and lets resize_file extend the file with zeros. Where the file system
    // supports sparse files, the 1 GiB ones take hardly any disk space.
    const auto sparse = [&](const char* name, std::uintmax_t size) {
        std::ofstream(folder / name).put('<');
        std::filesystem::resize_file(folder / name, size);
    };
    sparse("big.xml", Loader::MaxTextBytes + 1);
    sparse("big.movie", std::uintmax_t(1) << 30);
    sparse("big.png", std::uintmax_t(1) << 30);
    sparse("fits.xml", Loader::MaxTextBytes);
    // Opening a pipe for reading normally blocks until a writer appears, so a loader that opened
    // it before checking its kind would hang here instead of failing.
    ASSERT_EQ(mkfifo((folder / "pipe.xml").c_str(), 0600), 0);
    // Text is capped at 4 MiB, and big.xml is one byte over it. The movie cap is 16 MiB and the
    // image cap 64 MiB, both far below the 1 GiB files.
    const struct {
        const char* name;
        bool display;
        std::string reason;
    } cases[] = {
        {"big.xml", false, "4194305 bytes, over the cap of 4194304 bytes"},
        {"big.movie", true, "1073741824 bytes, over the cap of 16777216 bytes"},
        {"big.png", true, "1073741824 bytes, over the cap of 67108864 bytes"},
        {"pipe.xml", false, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure(folder, c.name, c.display), (folder / c.name).string() + ": " + c.reason);
    }
    test::TestRuntime t;
    auto loader = Loader::create(t.runtime(), folder);
    loader->loadText("fits.xml");
    t.turn();
    // A file of exactly the cap still loads, so the limit is inclusive.
    EXPECT_EQ(loader->text().size(), Loader::MaxTextBytes);
}

TEST(Loader, ACancelledLoadDeliversNothing)
{
    test::TestRuntime t;
    auto loader = Loader::create(t.runtime(), DataFolder);
    LoaderLog log(*loader);

    loader->loadText("texts/hello.txt");
    loader->unload();
    t.turn();
    // A second turn gives a late event another chance to show up.
    t.turn();
    EXPECT_TRUE(log.lines.empty());

    // A second load replaces the first, which delivers nothing.
    loader->loadText("texts/missing.txt");
    loader->loadText("assets.xml");
    t.turn();
    t.turn();
    // "<root/>" and its newline are 8 bytes. No "ioError" may appear, although the first address
    // names a missing file.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"progress:8", "complete"}));
    EXPECT_EQ(loader->text(), "<root/>\n");

    // A loader dropped before its turn delivers nothing either.
    bool heard = false;
    auto other = Loader::create(t.runtime(), DataFolder);
    auto listening = other->addEventListener(EventType::Complete, [&](Event&) { heard = true; });
    other->loadText("assets.xml");
    // Gives up the test's only reference. If the pending load kept the loader alive, Complete
    // would still be heard on the turn below.
    other.reset();
    t.turn();
    EXPECT_FALSE(heard);
}

TEST(Loader, HandlersMayDropOrUnloadTheLoader)
{
    // The handler for the event `in` either drops the last reference or unloads, and `heard` is
    // the exact list that must result.
    struct Case {
        std::string name;
        std::string address;
        EventType in;
        bool drop;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"drop in progress", "assets.xml", EventType::Progress, true, {"progress:8"}},
        {"unload in progress", "assets.xml", EventType::Progress, false, {"progress:8"}},
        {"drop in complete", "assets.xml", EventType::Complete, true, {"progress:8", "complete"}},
        {"drop in error", "missing.xml", EventType::IoError, true, {"ioError"}},
        {"unload in error", "missing.xml", EventType::IoError, false, {"ioError"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestRuntime t;
        auto loader = Loader::create(t.runtime(), DataFolder);
        std::weak_ptr<Loader> weak = loader;
        std::vector<std::string> heard;
        std::vector<Connection> connections;
        const std::pair<EventType, std::string> names[] = {
            {EventType::Progress, "progress:8"}, {EventType::Complete, "complete"}, {EventType::IoError, "ioError"}};
        for (const auto& [type, line] : names) {
            // The loop's type and line are copied, since they end with each round. The loader is
            // captured by reference, so that reset() acts on the test's own pointer.
            connections.push_back(loader->addEventListener(type, [&, type, line](Event&) {
                heard.push_back(line);
                if (type == c.in) {
                    if (c.drop) {
                        // The last outside reference goes while the loader is still dispatching
                        // this event, so the dispatch must not depend on the test keeping the
                        // loader alive.
                        loader.reset();
                    } else {
                        loader->unload();
                    }
                }
            }));
        }
        loader->loadText(c.address);
        t.turn();
        t.turn();
        EXPECT_EQ(heard, c.heard);
        // After a drop nothing else may hold the loader. After an unload the test's own pointer
        // still does.
        EXPECT_EQ(weak.expired(), c.drop);
    }
}

TEST(Loader, ResolvesRelativeAddressesUnderTheDataFolder)
{
    const auto resolved = Loader::resolveLocal("/data", "movies/menu.movie?version=3");
    ASSERT_TRUE(resolved.ok());
    EXPECT_EQ(*resolved, std::filesystem::path("/data/movies/menu.movie"));
    // Two dots inside a longer name are not a parent step.
    EXPECT_TRUE(Loader::resolveLocal("/data", "a..b/c..").ok());
    // "a" goes one level down, "." stays, the first ".." returns to the folder and the second
    // leaves it.
    EXPECT_FALSE(Loader::resolveLocal("/data", "a/./../../b").ok());
    // The explicit length keeps the zero byte in the view. Built from the literal alone, the view
    // would end after "a" and the case would test a valid name.
    EXPECT_FALSE(Loader::resolveLocal("/data", std::string_view("a\0b", 3)).ok());
}

TEST(Loader, AWebImageThatFailsIsAnIoError)
{
    test::TestRuntime t;
    test::LoopbackHttpServer server;
    auto loader = Loader::create(t.runtime(), DataFolder);
    LoaderLog log(*loader);
    loader->loadDisplay(server.url("/thumb.png"));
    EXPECT_TRUE(log.lines.empty());
    // A web answer takes an unknown number of turns, so this keeps turning until something is
    // logged. It is an ASSERT because errors[0] is read below.
    ASSERT_TRUE(turnUntil(t, [&] { return !log.lines.empty(); }));
    EXPECT_EQ(log.lines, std::vector<std::string>{"ioError"});
    EXPECT_NE(log.errors[0].find("HTTP status 404"), std::string::npos) << log.errors[0];
    // Exactly one request: a failed image is not asked for again.
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/thumb.png"});
}

} // namespace
} // namespace pf
