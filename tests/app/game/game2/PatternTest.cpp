/*
 * Checks how a pattern of items gets its width, how single items classify and copy themselves, and
 * what pictures they put on the item layer. The first two tests need no game, since the width test
 * passes in its own bound function and the clone test uses items without pictures. The fixture
 * tests build a ready game first, because initGraf takes its pictures and layer from it. The last
 * one walks the game's real patterns and holds their positions to the playable range.
 */
#include "app/game/game2/Pattern.hpp"

#include "app/game/game2/GameMgrPropulsion.hpp"
#include "app/game/game2/Item.hpp"
#include "platform/movie/MovieClip.hpp"
#include "tests/app/game/game2/Game2TestWorld.hpp"
#include "toolkit/bitmapClip.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Game2Pattern, TheWidthIsTheRightmostPictureEdge)
{
    // Stands in for the picture bounds: 30 for id 0, otherwise ten times the id. Item 8 at 500
    // thus ends at 580 and item 1 at 520 ends at 530, so the earlier item sets the width.
    const auto bound = [](std::int32_t id) { return id == 0 ? 30.0 : 10.0 * id; };
    const struct {
        const char* name;
        std::vector<std::array<std::int32_t, 2>> items;
        std::int32_t width;
    } cases[] = {
        {"no items", {}, 0},
        {"one gift", {{0, 100}}, 130},
        {"the last item is not the widest", {{8, 500}, {1, 520}}, 580},
        {"a negative pattern stays 0 wide", {{1, -200}}, 0},
        {"the right bound truncated", {{3, 7}}, 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game2::Pattern pattern;
        for (const auto& [id, x] : c.items) {
            pattern.addItem(id, x, 320, bound);
        }
        EXPECT_EQ(pattern.vAddX, c.width);
        EXPECT_EQ(pattern.vItems.size(), c.items.size());
    }
}

TEST(Game2Item, ACloneIsHittableWithoutPictures)
{
    game2::Item item(12, 40, -7);
    // Cleared before the copy is made, so a true value on the clone shows that the flag is not
    // carried over.
    item.canHit = false;
    auto copy = item.clone();
    EXPECT_EQ(copy->vId, 12);
    EXPECT_EQ(copy->vPos, (pf::Point{40, -7}));
    EXPECT_TRUE(copy->canHit);
    EXPECT_FALSE(copy->vGraf);
    EXPECT_TRUE(copy->isHill());
    EXPECT_FALSE(game2::Item(8, 0, 0).isHill());
    EXPECT_TRUE(game2::Item(0, 0, 0).isGift());
}

class Game2ItemPictures : public game2test::Game2World {};

TEST_F(Game2ItemPictures, ObstaclesShowTheirFrameAndGiftsTheirConvertedAnimation)
{
    auto game = readyGame();
    for (std::int32_t id : {0, 1, 8, 9, 18}) {
        SCOPED_TRACE(id);
        game2::Item item(id, 1234, 300);
        item.initGraf(*game);
        ASSERT_TRUE(item.vGraf);
        ASSERT_TRUE(item.vGrafHit);
        EXPECT_EQ(item.vGraf->parent(), game->getLayerItems().get());
        EXPECT_EQ(item.vGrafHit->parent(), game->getLayerItems().get());
        // The hit shape must lie above the picture in the layer's child order, even though it is
        // invisible.
        EXPECT_GT(game->getLayerItems()->getChildIndex(item.vGrafHit.get()),
                  game->getLayerItems()->getChildIndex(item.vGraf.get()));
        EXPECT_EQ(item.vGraf->x(), 1234);
        EXPECT_EQ(item.vGrafHit->y(), 300);
        EXPECT_FALSE(item.vGrafHit->visible());
        ASSERT_EQ(item.vGraf->numChildren(), 1);
        auto hit = std::dynamic_pointer_cast<pf::MovieClip>(item.vGrafHit);
        ASSERT_TRUE(hit);
        if (id == 0) {
            auto picture = std::dynamic_pointer_cast<bitmapClip>(item.vGraf->getChildAt(0));
            ASSERT_TRUE(picture);
            EXPECT_TRUE(picture->isPlaying());
            EXPECT_EQ(hit->className(), "game2_gift");
            EXPECT_TRUE(hit->isPlaying());
        } else {
            auto picture = std::dynamic_pointer_cast<pf::MovieClip>(item.vGraf->getChildAt(0));
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->currentFrame(), id);
            EXPECT_FALSE(picture->isPlaying());
            EXPECT_EQ(hit->currentFrame(), id);
        }
        item.remove();
        // remove() takes both clips off the layer but keeps the item's pointers, which is why they
        // can still be read here.
        EXPECT_EQ(item.vGraf->parent(), nullptr);
        EXPECT_EQ(item.vGrafHit->parent(), nullptr);
    }
}

TEST_F(Game2ItemPictures, ThePatternsOfTheArtStartAtZeroAndFitTheScreen)
{
    auto game = readyGame();
    for (const auto& pattern : game->getPatterns()) {
        for (const auto& item : pattern->vItems) {
            EXPECT_GE(item->vPos.x, 0);
            EXPECT_LE(item->vPos.x, pattern->vAddX);
            // Hills stand exactly at 640, while other items keep to heights from 100 to 600.
            if (item->isHill()) {
                EXPECT_EQ(item->vPos.y, 640);
            } else {
                EXPECT_GE(item->vPos.y, 100);
                EXPECT_LE(item->vPos.y, 600);
            }
        }
    }
}

} // namespace
