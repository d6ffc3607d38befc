/*
 * Checks that movie markup turns into live display objects, and how loading reacts to bad input.
 * One test loads a fixture from disk and walks from its root content down to single children,
 * another builds a symbol straight from text, and the last writes a file of unusable images to a
 * temporary folder. A movie that cannot be read comes back as an error, while an image that cannot
 * be loaded is listed in problems() and the movie stays usable.
 */
#include "platform/movie/Movie.hpp"

#include "platform/graphics/Bitmap.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/text/TextField.hpp"
#include "tests/support/TestRuntime.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pf {
namespace {

const std::string Fixtures = std::string(PELMO_FIXTURES) + "/movie/";

TEST(Movie, LoadsAFileWithItsImagesSoundsAndContent)
{
    test::TestRuntime t;
    auto space = ClassSpace::createApplication();
    space->registerClass("TrackMarker", [] { return std::make_shared<MovieClip>(); });
    auto movie = Movie::loadFile(Fixtures + "sample.movie", space);
    ASSERT_TRUE(movie.ok()) << movie.error();
    // The message is evaluated when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE((*movie)->problems().empty()) << (*movie)->problems().front();
    ASSERT_EQ((*movie)->data().sounds.size(), 1u);
    EXPECT_EQ((*movie)->data().sounds[0].name, "game2_sound_fly");
    ASSERT_NE((*movie)->library()->image("tile.png"), nullptr);

    auto root = std::dynamic_pointer_cast<MovieClip>((*movie)->rootContent());
    ASSERT_NE(root, nullptr);
    auto train = root->findChild<MovieClip>("mcTrain");
    ASSERT_NE(train, nullptr);
    EXPECT_FALSE(train->isPlaying());
    EXPECT_TRUE(train->isPropertySetAndNonZero("vTransparent"));
    auto photo = train->findChild<Bitmap>("mcPhoto");
    ASSERT_NE(photo, nullptr);
    // Both sides must be the same bitmap object, so a placement holding its own copy would fail
    // here.
    EXPECT_EQ(photo->bitmapData(), (*movie)->library()->image("tile.png"));
    EXPECT_TRUE(photo->smoothing());
    EXPECT_EQ(photo->pixelSnapping(), PixelSnapping::Never);
    auto text = train->findChild<TextField>("txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Hello");
    auto star = train->getChildByName("mcStar");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->filterList().size(), 1u);
    ASSERT_NE(star->mask(), nullptr);
    EXPECT_TRUE(star->mask()->isMask());

    // Into the run loop: the marker joins, the star has moved; frame 32 goes back to "Run".
    train->gotoAndStop("Run");
    auto marker = train->findChild<MovieClip>("mcMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->numberProperty("index"), 1);
    EXPECT_EQ(marker->textProperty("targetName"), "mcStar");
    EXPECT_FALSE(marker->visible());
    // star was fetched before the jump, so this holds when the timeline moves the existing object
    // instead of building a new one.
    EXPECT_DOUBLE_EQ(star->x(), 40);
    // The jump to 32 has to end on frame 10 within this call, as no turn runs before the check.
    train->gotoAndPlay(32);
    EXPECT_EQ(train->currentFrame(), 10);
    EXPECT_EQ(train->findChild<MovieClip>("mcMarker"), marker) << "10 to 32 is one placement";
}

TEST(Movie, ALabelMayLetThePointerThroughToTheButtonBelow)
{
    test::TestRuntime t;
    const char* xml = R"(<movie>
  <symbol name="Popup" kind="sprite">
    <place id="button"><shape><rect x="0" y="0" width="100" height="40" fill="#00aa00"/></shape></place>
    <place id="label" name="txtYes"><text width="100" height="40" mouseEnabled="false">Yes</text></place>
    <place id="caption" name="txtTitle"><text width="100" height="40">Title</text></place>
  </symbol>
</movie>)";
    auto space = ClassSpace::createApplication();
    auto movie = Movie::fromText(xml, "popup.movie", {}, space);
    ASSERT_TRUE(movie.ok()) << movie.error();
    auto popup = std::dynamic_pointer_cast<DisplayObjectContainer>((*movie)->create("Popup"));
    ASSERT_NE(popup, nullptr);
    // The label's markup turns the mouse off; the caption has no such attribute and shows the
    // default, which is on.
    EXPECT_FALSE(popup->findChild<TextField>("txtYes")->mouseEnabled());
    EXPECT_TRUE(popup->findChild<TextField>("txtTitle")->mouseEnabled());
}

TEST(Movie, MissingFilesAndImagesAreReported)
{
    test::TestRuntime t;
    auto space = ClassSpace::createApplication();
    auto missing = Movie::loadFile(Fixtures + "no-such.movie", space);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("no-such.movie: missing"), std::string::npos);

    auto dir = std::filesystem::temp_directory_path() / "pelmo-movie-test";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // loadFile reads them.
    std::ofstream(dir / "broken.png") << "not a png";
    // Unlike broken.png this is a well-formed PNG, so its refusal below rests on its size of 2049
    // by 1 and not on damaged data.
    cairo_surface_t* wide = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2049, 1);
    ASSERT_EQ(cairo_surface_write_to_png(wide, (dir / "wide.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(wide);
    std::ofstream(dir / "images.movie") << R"(<movie><symbol name="TIMELINE">
<place id="a" name="a"><bitmap src="absent.png"/></place>
<place id="b" name="b"><bitmap src="broken.png"/></place>
<place id="c" name="c"><bitmap src="wide.png"/></place>
</symbol></movie>)";
    auto movie = Movie::loadFile((dir / "images.movie").string(), space);
    ASSERT_TRUE(movie.ok()) << movie.error();
    // The problems are expected in the order of placement: a, b, c.
    ASSERT_EQ((*movie)->problems().size(), 3u);
    EXPECT_NE((*movie)->problems()[0].find("image 'absent.png' not loaded"), std::string::npos);
    EXPECT_NE((*movie)->problems()[1].find("image 'broken.png' not loaded"), std::string::npos);
    EXPECT_NE((*movie)->problems()[2].find("image 'wide.png' not loaded"), std::string::npos);
    auto root = std::dynamic_pointer_cast<MovieClip>((*movie)->rootContent());
    ASSERT_NE(root, nullptr);
    auto a = root->findChild<Bitmap>("a");
    ASSERT_NE(a, nullptr);
    // The placement survives its failed image: the child is found under its name, with null bitmap
    // data.
    EXPECT_EQ(a->bitmapData(), nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace pf
