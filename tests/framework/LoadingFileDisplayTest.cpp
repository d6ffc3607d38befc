/*
 * Loads display files (movies and images) through a loader queue and checks what the callbacks
 * report and what the registry keeps. The helper turns callbacks into a journal of strings, so a
 * test compares the whole order of events at once. The registry is shared, which lets a test look
 * a file up by its id after the loader that fetched it is gone.
 */
#include "framework/loading/LoadingFile.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "platform/movie/MovieClip.hpp"
#include "tests/framework/FrameworkFixture.hpp"

class LoadingFileDisplayTest : public FrameworkFixture {
protected:
    LoadingFileDisplayTest() { RundelLoaderMgr::getInstance().setDataFolder(PELMO_FIXTURES "/framework"); }

    // Loads the files in one queue and gives the journal of callbacks.
    std::vector<std::string> loadAll(const std::vector<std::shared_ptr<const MyFile>>& files)
    {
        std::vector<std::string> journal;
        auto loader = RundelLoader::create();
        for (const auto& file : files) {
            loader->addDisplayFile(file);
        }
        // The callbacks go in the order complete, progress, loaded, error; progress is null
        // because the number of such calls depends on timing.
        auto listener = std::make_shared<RundelLoaderListener>(
            [&journal](RundelLoader&) { journal.emplace_back("complete"); }, nullptr,
            [&journal](RundelLoader& l) { journal.push_back("loaded:" + l.getCurLoadingFile()->id()); },
            [&journal](RundelLoader& l) { journal.push_back("error:" + l.getCurLoadingFile()->id()); });
        loader->load(listener);
        // Stops at the completion entry or after ten ticks, so a stalled queue fails the caller's
        // comparison instead of hanging.
        for (int i = 0; i < 10 && (journal.empty() || journal.back() != "complete"); ++i) {
            t.tick();
        }
        return journal;
    }
};

TEST_F(LoadingFileDisplayTest, RemoteMoviesAreRefusedAndTheQueueGoesOn)
{
    auto journal = loadAll({std::make_shared<MyFile>("http://example.invalid/evil.movie"),
                            std::make_shared<MyFile>("ftp://example.invalid/a.png")});
    EXPECT_EQ(journal, (std::vector<std::string>{"error:http://example.invalid/evil.movie",
                                                 "error:ftp://example.invalid/a.png", "complete"}));
    EXPECT_TRUE(traced("WARNING : LoadingFile::onLoadIOError : http://example.invalid/evil.movie"));
    EXPECT_FALSE(RundelLoaderMgr::getInstance().isAlreadyLoaded("http://example.invalid/evil.movie"));
}

TEST_F(LoadingFileDisplayTest, MovieAndImageLoadIntoTheirClassSpaces)
{
    auto movie = std::make_shared<MyFile>("shapes.movie", std::nullopt, std::nullopt, std::string("own"));
    auto image = std::make_shared<MyFile>("dot.png");
    // The movie is queued twice on purpose: the repeat must still report "loaded" in its own turn.
    auto journal = loadAll({movie, image, movie});
    ASSERT_FALSE(t.logContains("no decoder"));
    EXPECT_EQ(journal,
              (std::vector<std::string>{"loaded:shapes.movie", "loaded:dot.png", "loaded:shapes.movie", "complete"}));
    RundelLoaderMgr& registry = RundelLoaderMgr::getInstance();
    auto movieFile = registry.getLoadingFile("shapes.movie");
    ASSERT_TRUE(movieFile);
    pf::DisplayObjectPtr root = movieFile->getLoadedContent();
    EXPECT_TRUE(root);
    // The root is one shared instance, while asking by class name, as for "Piece" below, builds a
    // new object per call.
    EXPECT_EQ(movieFile->getLoadedContent(), root);
    auto piece = std::dynamic_pointer_cast<pf::MovieClip>(movieFile->getLoadedContent(std::string("Piece")));
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->totalFrames(), 2);
    EXPECT_NE(movieFile->getLoadedContent(std::string("Piece")), piece);
    // "own" is the fourth argument given to the movie's file: its classes are found under that
    // name and do not leak into the space named by the empty string.
    EXPECT_TRUE(ApplicationDomainMgr::getInstance().hasClass("own", "Piece"));
    EXPECT_FALSE(ApplicationDomainMgr::getInstance().hasClass("", "Piece"));

    auto imageFile = registry.getLoadingFile("dot.png");
    ASSERT_TRUE(imageFile);
    auto bitmap = std::dynamic_pointer_cast<pf::Bitmap>(imageFile->getLoadedContent());
    ASSERT_TRUE(bitmap && bitmap->bitmapData());
    EXPECT_EQ(bitmap->bitmapData()->width(), 2);
    // Pixels read as alpha, red, green, blue, so this is opaque red.
    EXPECT_EQ(bitmap->bitmapData()->getPixel32(1, 1), 0xFFFF0000u);
}
