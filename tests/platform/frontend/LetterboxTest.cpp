/*
 * Checks the mapping that fits content into a target at one scale for both axes and centres it,
 * leaving bands on the sides that do not fill. Each case is mapped in both directions, so
 * toTarget() and toContent() must undo each other.
 */
#include "platform/frontend/Letterbox.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace pf {
namespace {

TEST(Letterbox, FitsUniformlyCentresAndMapsBothWays)
{
    struct Case {
        const char* name;
        double contentW, contentH, targetW, targetH;
        double scale;
        Rectangle rect;
        Point content;
        Point target;
    };
    // In the smaller 16:9 case the scale is the lesser of 1024/960 = 1.067 and 576/640 = 0.9. The
    // content becomes 864 wide, the bands (1024 - 864) / 2 = 80, and the corner (960, 640) lands
    // on (80 + 864, 576) = (944, 576).
    const Case cases[] = {
        {"same size", 960, 640, 960, 640, 1.0, {0, 0, 960, 640}, {10, 20}, {10, 20}},
        {"wider target: bands left and right", 960, 640, 1136, 640, 1.0, {88, 0, 960, 640}, {0, 0}, {88, 0}},
        {"taller target: bands above and below",
         960,
         640,
         1024,
         768,
         1024.0 / 960.0,
         {0, (768 - 640 * 1024.0 / 960.0) / 2, 1024, 640 * 1024.0 / 960.0},
         {480, 320},
         {512, 384}},
        {"smaller 16:9 target", 960, 640, 1024, 576, 0.9, {80, 0, 864, 576}, {960, 640}, {944, 576}},
        {"4:3 stage in a 16:10 window, scaled down",
         2048,
         1536,
         960,
         600,
         600.0 / 1536.0,
         {80, 0, 800, 600},
         {1024, 768},
         {480, 300}},
        {"scaled up twice", 100, 100, 400, 200, 2.0, {100, 0, 200, 200}, {25, 50}, {150, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Letterbox fit(c.contentW, c.contentH, c.targetW, c.targetH);
        EXPECT_NEAR(fit.scale(), c.scale, 1e-9);
        const Rectangle rect = fit.contentRect();
        EXPECT_NEAR(rect.x, c.rect.x, 1e-9);
        EXPECT_NEAR(rect.y, c.rect.y, 1e-9);
        EXPECT_NEAR(rect.width, c.rect.width, 1e-9);
        EXPECT_NEAR(rect.height, c.rect.height, 1e-9);
        const Point target = fit.toTarget(c.content);
        EXPECT_NEAR(target.x, c.target.x, 1e-9);
        EXPECT_NEAR(target.y, c.target.y, 1e-9);
        const Point back = fit.toContent(c.target);
        EXPECT_NEAR(back.x, c.content.x, 1e-9);
        EXPECT_NEAR(back.y, c.content.y, 1e-9);
    }
}

TEST(Letterbox, EmptySizesGiveAFiniteMapping)
{
    // A plain ratio would be 0/0 here, which is NaN. The scale has to stay above zero so that
    // points can still be mapped back.
    const Letterbox fit(0, 0, 0, 0);
    const Point back = fit.toContent({5, 5});
    EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y));
    EXPECT_GT(fit.scale(), 0.0);
}

} // namespace
} // namespace pf
