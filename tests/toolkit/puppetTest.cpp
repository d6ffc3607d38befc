/*
 * Converts small movie clips into bitmaps and replays them, checking that a clip built from nested
 * symbols comes back as the same tree. The clip to convert is made from an inline movie,
 * mcToBitmap scans and draws it while the test runtime ticks, and bitmapClip players then rebuild
 * children from the converter's records. The first test reads those records directly, the second
 * plays them back frame by frame, and the third covers a clip holding a bare shape, which is
 * converted without a tree. Nothing is converted until the runtime is ticked, so a test must tick
 * before it reads any result.
 */
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"
#include "tests/support/TestRuntime.hpp"
#include "toolkit/bitmapClip.hpp"
#include "toolkit/mcToBitmap.hpp"
#include "toolkit/puppetObject.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Puppet: an arm holding a two-frame hand on every frame, two equal eyes, and a second arm ("pop") on frames
// 5 to 7 only. Frame 3 sends the hand to its frame 2 through a path; frame 4 sends it back once per animation.
constexpr const char* PuppetMovie = R"movie(<movie>
  <symbol name="Hand" frames="2">
    <place id="h" depth="1" frames="1-2"><shape><rect x="0" y="0" width="6" height="6" fill="#ff0000"/></shape>
      <key frame="2" scaleX="2"/></place>
  </symbol>
  <symbol name="Eye" frames="1">
    <place id="e" depth="1"><shape><ellipse cx="0" cy="0" rx="3" ry="3" fill="#000000"/></shape></place>
  </symbol>
  <symbol name="Arm" frames="3">
    <place id="hand" depth="1" frames="1-3" name="hand" symbol="Hand" x="10"/>
  </symbol>
  <symbol name="Puppet" frames="8">
    <label name="wave" frame="2"/>
    <label name="wave_end" frame="4"/>
    <script frame="3"><set name="vAnims" text="arm.hand.gotoAndStop(2);"/></script>
    <script frame="4"><set name="vAnims" text="arm.hand.gotoAndStop(1) once; arm.nothing.stop(); stop()"/></script>
    <place id="arm" depth="1" frames="1-8" name="arm" symbol="Arm"/>
    <place id="eyeL" depth="2" frames="1-8" name="eyeL" symbol="Eye" x="-5"/>
    <place id="eyeR" depth="3" frames="1-8" name="eyeR" symbol="Eye" x="5"/>
    <place id="pop" depth="0" frames="5-7" name="pop" symbol="Arm" y="20"/>
  </symbol>
  <symbol name="Flat" frames="2">
    <place id="s" depth="1" frames="1-2"><shape><rect x="0" y="0" width="4" height="4" fill="#00ff00"/></shape></place>
  </symbol>
</movie>)movie";

// The runtime is declared before the class space and the movie, so it is built first and destroyed
// last, after everything that may rely on it.
class PuppetTest : public ::testing::Test {
protected:
    PuppetTest()
    {
        // Parsing registers the movie's symbols in the class space, which is why make can later
        // create them by name. The checks are EXPECT because a gtest ASSERT returns from its
        // function and cannot be used in a constructor.
        auto movie = pf::Movie::fromText(PuppetMovie, "puppet.movie", {}, space);
        EXPECT_TRUE(movie.ok());
        if (movie.ok()) {
            EXPECT_TRUE((*movie)->problems().empty());
            m_movie = *movie;
        }
    }
    std::shared_ptr<pf::MovieClip> make(std::string_view name)
    {
        return std::dynamic_pointer_cast<pf::MovieClip>(space->create(name));
    }
    std::shared_ptr<mcToBitmap> convert(std::string_view name)
    {
        auto converter =
            mcToBitmap::create(make(name), 0.0, 1.0, true, nullptr, 0, mcToBitmap::Callback([] {}), 0, true);
        // Conversion proceeds as frames pass; ten ticks are enough for it to finish with the clips
        // used here, and callers confirm that through vConversion.
        rt.tick(10);
        return converter;
    }
    // Returns null both when the parent has no such property and when the property is not a
    // bitmapClip, so callers assert the result before using it.
    static std::shared_ptr<bitmapClip> child(const bitmapClip& parent, std::string_view name)
    {
        return std::dynamic_pointer_cast<bitmapClip>(parent.objectProperty(name));
    }

    pf::test::TestRuntime rt;
    std::shared_ptr<pf::ClassSpace> space = pf::ClassSpace::createApplication();
    std::shared_ptr<pf::Movie> m_movie;
};

TEST_F(PuppetTest, ScanRecordsNodesAndSharesEqualLeaves)
{
    auto converter = convert("Puppet");
    ASSERT_TRUE(converter->vConversion);
    ASSERT_TRUE(converter->vPuppet);
    auto root = converter->vPuppetObject;
    ASSERT_TRUE(root);
    // Numbers are given depth first: arm 1, its hand 2, eyeL 3, eyeR 4, pop 5, pop's hand 6. The
    // total is one past the last of them.
    EXPECT_EQ(root->vIDTotal, 7);
    ASSERT_EQ(root->vPuppetList.size(), 4u);
    std::vector<std::string> names;
    std::vector<int> ids;
    for (const auto& node : root->vPuppetList) {
        names.push_back(node->vName);
        ids.push_back(node->vID);
    }
    // The list follows the order in which children are first met over the frames, not their depth:
    // pop has the lowest depth but appears at frame 5, so it comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"arm", "eyeL", "eyeR", "pop"}));
    // The gap between 1 and 3 is the hand inside arm, which is numbered before arm's next sibling.
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4, 5}));
    const auto& arm = root->vPuppetList[0];
    const auto& pop = root->vPuppetList[3];
    EXPECT_TRUE(arm->vStayAllFrames);
    EXPECT_FALSE(pop->vStayAllFrames);
    std::vector<bool> present;
    for (const auto& m : pop->vMatrixTab) {
        present.push_back(m.has_value());
    }
    // The tables are indexed from 0 while frames count from 1, so frames 5 to 7 fill entries 4 to
    // 6 and the others stay empty.
    EXPECT_EQ(present, (std::vector<bool>{false, false, false, false, true, true, true, false}));
    // Depth 0 puts pop beneath arm and the eyes, hence child index 0 on its first frame.
    EXPECT_EQ(pop->vIndexTab[4], 0);
    ASSERT_TRUE(root->vAnimsList[2]);
    EXPECT_EQ(*root->vAnimsList[2], "arm.hand.gotoAndStop(2);");
    // The word "once" is removed from the command, which goes to a list of its own and gains a
    // closing semicolon.
    ASSERT_TRUE(root->vAnimsOnceList[3]);
    EXPECT_EQ(*root->vAnimsOnceList[3], "arm.hand.gotoAndStop(1);");

    // Leaves: arm's hand 0, eyeL 1, eyeR 2, pop's hand 3. Equal leaves share one converter.
    const auto leaves = converter->vConverterTab;
    ASSERT_EQ(leaves.size(), 4u);
    EXPECT_EQ(leaves[1], leaves[2]);
    EXPECT_EQ(leaves[0], leaves[3]);
    EXPECT_NE(leaves[0], leaves[1]);
    // The second frame of the hand is twice as wide as the first, so one bitmap could not serve
    // both.
    EXPECT_EQ(leaves[0]->vBitmapIndex, 2);

    converter->destroyAll();
    EXPECT_TRUE(leaves[0]->isDestroyed());
    EXPECT_TRUE(leaves[1]->isDestroyed());
}

TEST_F(PuppetTest, PlayersRebuildTheTree)
{
    auto converter = convert("Puppet");
    auto player = bitmapClip::create(converter);
    rt.stage().addChild(player);
    ASSERT_TRUE(player->isReady());
    EXPECT_EQ(player->totalFrames, 8);
    // Arm and the two eyes; pop is not there on frame 1.
    EXPECT_EQ(player->numChildren(), 3);
    auto arm = child(*player, "arm");
    ASSERT_TRUE(arm);
    auto hand = child(*arm, "hand");
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->currentFrame(), 1);

    // pop comes in at frame 5 at its depth, leaves at 8, and comes back as it was left.
    player->gotoAndStop(5.0);
    auto pop = child(*player, "pop");
    ASSERT_TRUE(pop);
    EXPECT_EQ(player->getChildIndex(pop.get()), 0);
    EXPECT_EQ(player->numChildren(), 4);
    player->gotoAndStop(8.0);
    // Off its frames pop is detached but kept alive, so a reference held by a caller stays usable
    // and the same object returns at frame 6.
    EXPECT_EQ(pop->parent(), nullptr);
    EXPECT_FALSE(pop->isDestroyed());
    player->gotoAndStop(6.0);
    EXPECT_EQ(pop->parent(), player.get());
    EXPECT_EQ(child(*player, "pop"), pop);

    // A two-name path reaches the hand; the once-command runs in the first pass only.
    int ended = 0;
    // Plays from the label wave at frame 2 to wave_end at frame 4 and then stops. Frame 3 puts the
    // hand on 2 and frame 4 puts it back on 1, so a hand on 1 afterwards shows that the
    // once-command ran.
    player->gotoAndPlay(std::string("wave,wave_end,stop"), [&](const bitmapClip::Params&) { ++ended; });
    rt.tick(3);
    EXPECT_EQ(hand->currentFrame(), 1);
    // Frame 4's path to a missing child ended its commands: the stop after it never dropped the callback.
    EXPECT_EQ(ended, 1);
    player->gotoAndPlay(std::string("wave,wave_end,stop"));
    rt.tick(3);
    // The once-command was used up by the first pass, so this time nothing undoes what frame 3
    // did.
    EXPECT_EQ(hand->currentFrame(), 2);
    player->gotoAndStop(1.0);
    player->play();
    // Four ticks lead from frame 1 to frame 5, past both scripts. The hand ends on 1 because
    // restarting from frame 1 made the once-command available again.
    rt.tick(4);
    EXPECT_EQ(hand->currentFrame(), 1);

    // Taken off the stage, the root player destroys the whole tree.
    rt.stage().removeChild(player);
    EXPECT_TRUE(player->isDestroyed());
    EXPECT_TRUE(arm->isDestroyed());
    EXPECT_TRUE(hand->isDestroyed());
    EXPECT_TRUE(pop->isDestroyed());
    EXPECT_EQ(arm->numChildren(), 0);
}

TEST_F(PuppetTest, RootWithOtherContentConvertsPlain)
{
    auto clip = make("Flat");
    // A position other than the default shows that the player takes its place from the source
    // clip.
    clip->setX(30);
    auto converter = mcToBitmap::create(clip, 0.0, 1.0, true, nullptr, 0, mcToBitmap::Callback([] {}), 0, true);
    // The player is made before any tick, so it has to wait for the converter and becomes ready by
    // itself once the conversion is done.
    auto player = bitmapClip::create(converter);
    EXPECT_FALSE(player->isReady());
    rt.tick(3);
    EXPECT_FALSE(converter->vPuppet);
    ASSERT_TRUE(converter->vConversion);
    EXPECT_TRUE(player->isReady());
    EXPECT_FALSE(player->vPuppet);
    EXPECT_EQ(player->x(), 30);
    EXPECT_EQ(player->numChildren(), 1);
}

} // namespace
