/*
 * Runs queues of files through loaders and checks progress, sharing between loaders, destruction
 * from inside a callback and built-in content. Loaders report through listeners as the runtime
 * ticks, and finished files end up in a registry shared by all loaders. A file already registered
 * there takes another path than a fetched one, so tests reset the registry where they need a real
 * fetch.
 */
#include "framework/loading/RundelLoader.hpp"

#include "framework/loading/LoadingFile.hpp"
#include "framework/loading/RundelLoaderListener.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/framework/FrameworkFixture.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sizes in bytes of the catalogue alone, and of the catalogue plus the image; they must follow
// the fixture files if those change.
constexpr double CatalogueBytes = 2130;
constexpr double AllBytes = 2130 + 74;

} // namespace

class RundelLoaderTest : public FrameworkFixture {
protected:
    RundelLoaderTest() { RundelLoaderMgr::getInstance().setDataFolder(PELMO_FIXTURES "/framework"); }

    std::shared_ptr<RundelLoader> textLoader(const std::vector<std::string>& names)
    {
        auto loader = RundelLoader::create();
        for (const auto& name : names) {
            loader->addTxtFile(std::make_shared<MyFile>(name));
        }
        return loader;
    }

    // The flag is taken by reference so that the loop sees the change made by a callback during a
    // tick. A load that does not finish ends after 20 ticks and fails in the caller's checks.
    void runUntil(const bool& done)
    {
        for (int i = 0; i < 20 && !done; ++i) {
            t.tick();
        }
    }
};

TEST_F(RundelLoaderTest, ProgressRateCountsFilesOrBytes)
{
    // Without a total size: the share of files finished, skipped or failed before the current one.
    {
        std::vector<double> rates;
        bool complete = false;
        auto loader = textLoader({"catalogue.xml", "missing.txt", "dot.png"});
        // One recorder serves the loaded, error and complete callbacks, so the list has one rate
        // per file plus the final one.
        auto record = [&rates](RundelLoader& l) { rates.push_back(l.getProgressRate()); };
        loader->load(RundelLoaderListener::create(
            [&](RundelLoader& l) {
                record(l);
                complete = true;
            },
            nullptr, record, record));
        runUntil(complete);
        // Three files, with 0, 1 and 2 done before the current one: the failed second file counts
        // as done, so the image reports 2/3.
        EXPECT_EQ(rates, (std::vector<double>{0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}));
    }
    // With a total size: the bytes of the files done so far while the next one is fetched; 1 at the end.
    RundelLoaderMgr::resetForTests();
    RundelLoaderMgr::getInstance().setDataFolder(PELMO_FIXTURES "/framework");
    std::vector<double> ticks;
    double atComplete = -1;
    bool complete = false;
    auto loader = textLoader({"catalogue.xml", "missing.txt", "dot.png"});
    loader->load(RundelLoaderListener::create(
                     [&](RundelLoader& l) {
                         atComplete = l.getProgressRate();
                         complete = true;
                     },
                     [&ticks](RundelLoader& l) { ticks.push_back(l.getProgressRate()); }),
                 static_cast<std::int32_t>(AllBytes));
    runUntil(complete);
    ASSERT_FALSE(ticks.empty());
    // The missing file adds no bytes, so a tick sees either 0 or 2130 / 2204, about 0.966.
    for (double rate : ticks) {
        EXPECT_TRUE(rate == 0.0 || std::abs(rate - CatalogueBytes / AllBytes) < 1e-9) << rate;
    }
    // The last tick falls while the image is being fetched, so its 74 bytes are not counted yet.
    EXPECT_NEAR(ticks.back(), CatalogueBytes / AllBytes, 1e-9);
    EXPECT_EQ(atComplete, 1.0);
}

TEST_F(RundelLoaderTest, AnEmptyQueueHasNothingLeftToLoad)
{
    // Zero files out of zero must read as finished, not as a division by zero.
    EXPECT_EQ(RundelLoader::create()->getProgressRate(), 1.0);
}

TEST_F(RundelLoaderTest, TwoLoadersFetchingOneFileKeepTheFirstRegisteredAndFreeTheSecond)
{
    std::vector<std::shared_ptr<LoadingFile>> fetched;
    int complete = 0;
    const auto listener = [&] {
        return RundelLoaderListener::create([&complete](RundelLoader&) { ++complete; }, nullptr,
                                            [&fetched](RundelLoader& l) { fetched.push_back(l.getCurLoadingFile()); });
    };
    auto first = textLoader({"catalogue.xml"});
    auto second = textLoader({"catalogue.xml"});
    // Both loads start before a tick, so neither finds the file registered and both fetch it.
    first->load(listener());
    second->load(listener());
    for (int i = 0; i < 20 && complete < 2; ++i) {
        t.tick();
    }
    ASSERT_EQ(fetched.size(), 2u);
    // The loaders report separate objects; only the one from the first callback goes into the
    // registry.
    ASSERT_NE(fetched[0], fetched[1]);
    const auto registered = RundelLoaderMgr::getInstance().getLoadingFile("catalogue.xml");
    EXPECT_EQ(registered, fetched[0]);
    EXPECT_FALSE(registered->getLoadedText().empty());
    EXPECT_TRUE(fetched[1]->getLoadedText().empty()) << "the second fetch is freed";
}

TEST_F(RundelLoaderTest, DestroyInOnCurrentFileLoadedStopsTheQueueAtOnce)
{
    // The two rounds take the two ways a file can reach the loaded callback: fetched now, or found
    // in the registry.
    for (bool registeredBefore : {false, true}) {
        SCOPED_TRACE(registeredBefore ? "file registered before" : "file fetched");
        RundelLoaderMgr::resetForTests();
        RundelLoaderMgr::getInstance().setDataFolder(PELMO_FIXTURES "/framework");
        if (registeredBefore) {
            bool done = false;
            auto first = textLoader({"catalogue.xml"});
            first->load(RundelLoaderListener::create([&done](RundelLoader&) { done = true; }));
            runUntil(done);
            ASSERT_TRUE(done);
        }
        std::vector<std::string> journal;
        auto loader = textLoader({"catalogue.xml", "dot.png"});
        auto listener = RundelLoaderListener::create([&journal](RundelLoader&) { journal.emplace_back("complete"); },
                                                     [&journal](RundelLoader&) { journal.emplace_back("progress"); },
                                                     [&journal](RundelLoader& l) {
                                                         journal.push_back("loaded:" + l.getCurLoadingFile()->id());
                                                         // Destroying the loader inside its own callback must
                                                         // end the queue there: the image is not loaded and
                                                         // no completion follows.
                                                         l.destroy();
                                                     },
                                                     [&journal](RundelLoader&) { journal.emplace_back("error"); });
        // A weak pointer watches the listener without keeping it alive, and the move below leaves
        // the loader as its owner. If it has expired at the end, destroying the loader released
        // it.
        std::weak_ptr<RundelLoaderListener> weakListener = listener;
        loader->load(std::move(listener));
        t.tick(10);
        // The number of progress calls depends on timing, so they are taken out before the
        // comparison.
        std::erase(journal, "progress");
        EXPECT_EQ(journal, (std::vector<std::string>{"loaded:catalogue.xml"}));
        // The file that had finished stays registered although its loader is destroyed.
        EXPECT_TRUE(RundelLoaderMgr::getInstance().isAlreadyLoaded("catalogue.xml"));
        EXPECT_FALSE(RundelLoaderMgr::getInstance().isAlreadyLoaded("dot.png"));
        EXPECT_TRUE(loader->isDestroyed());
        EXPECT_TRUE(weakListener.expired());
    }
}

TEST_F(RundelLoaderTest, BuiltInDisplayContentGivesANewRootEachTimeAndFreeForgetsTheFile)
{
    int made = 0;
    RundelLoaderMgr::EmbedTable table;
    // The table is keyed by the flattened name, so "pic.movie" is found as "pic_movie".
    table["pic_movie"].make = [&made] {
        ++made;
        return std::make_shared<pf::Sprite>();
    };
    RundelLoaderMgr::getInstance().setEmbed(std::move(table));
    auto reference = std::make_shared<MyFile>("pic.movie");
    std::weak_ptr<const MyFile> weakReference = reference;
    auto loader = RundelLoader::create();
    loader->addDisplayFile(std::move(reference));
    bool complete = false;
    loader->load(RundelLoaderListener::create([&complete](RundelLoader&) { complete = true; }));
    // No tick is needed: with built-in content the queue completes inside the call to load.
    ASSERT_TRUE(complete);

    std::shared_ptr<LoadingFile> file = RundelLoaderMgr::getInstance().getLoadingFile("pic.movie");
    ASSERT_TRUE(file);
    pf::DisplayObjectPtr first = file->getLoadedContent();
    pf::DisplayObjectPtr second = file->getLoadedContent();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The count equals the two content requests, so loading alone made no object and nothing is
    // cached between requests.
    EXPECT_EQ(made, 2);

    // The loader goes first so that its queue cannot keep the file reference alive when the weak
    // pointer is checked.
    loader.reset();
    // A fresh reference is enough to name the entry, since the id depends on name and path only.
    RundelLoaderMgr::getInstance().freeLoadedFileMem(MyFile("pic.movie"));
    EXPECT_EQ(file->file(), nullptr);
    EXPECT_TRUE(weakReference.expired());
    // The id outlives the file reference, so code still holding the object can tell which file it
    // was.
    EXPECT_EQ(file->id(), "pic.movie");
}
