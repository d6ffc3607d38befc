/*
 * Drives the scrolling text overlay on a simulated stage and reads the outcome from its text
 * field, its slider and the host's log. The fixture swaps the localised texts, shows the overlay
 * through the host and waits out its fade, so a test starts with an overlay that takes input.
 * Pointer positions are derived from the slider's clip, which lets presses and moves take the
 * route of a real touch. Parts whose state after closing matters are held in shared pointers
 * before the overlay goes.
 */
#include "app/screen/ScreenCreditsScrollContent.hpp"

#include "app/screen/ScreenCreditsScrollBar.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/text/TextField.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screentest::childAt;
using Log = std::vector<std::string>;

class CreditsText : public screentest::ScreenWorld {
protected:
    // Texts holding only the privacy text given.
    void useTexts(const std::string& privacy)
    {
        // The old manager goes before the new one is built; a plain assignment would construct the
        // new one while the old still exists.
        local.reset();
        local = std::make_unique<LocalMgr>("<?xml version=\"1.0\" encoding=\"utf-8\"?><xml><local "
                                           "id=\"confidentialite_content\"><![CDATA[" +
                                           privacy + "]]></local></xml>");
    }
    // Sixty short lines overflow the field by a wide margin; the drag test needs more than ten
    // scroll steps.
    static std::string longText()
    {
        std::string html = "<html><font size='22'>";
        for (int i = 0; i < 60; ++i) {
            html += "Line " + std::to_string(i) + "<br/>";
        }
        return html + "</font></html>";
    }
    std::shared_ptr<ScreenCreditsScrollContent> open(const std::string& id = "confidentialite_content")
    {
        auto overlay = std::make_shared<ScreenCreditsScrollContent>(id);
        // Emptied first, so the check below sees only what this opening reports.
        host->log.clear();
        host->show(t.stage(), overlay);
        t.advance(250);
        EXPECT_EQ(host->log, Log{"ready"});
        return overlay;
    }
    static pf::DisplayObjectContainerPtr contentOf(const MyScreen& screen)
    {
        return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(screen.getMenuAsset()->content());
    }
    static pf::TextFieldPtr txtOf(const MyScreen& screen)
    {
        return std::dynamic_pointer_cast<pf::TextField>(childAt(contentOf(screen), "txt"));
    }
    // A point of the slider's clip, in stage pixels.
    static pf::Point onSlider(const MyScreen& screen, double y)
    {
        return childAt(contentOf(screen), "mcSlider")->localToGlobal({0, y});
    }
};

} // namespace

TEST_F(CreditsText, TheScrollBarShowsOnlyForATextLongerThanTheField)
{
    struct Case {
        const char* label;
        std::string text;
        bool slider;
    };
    const std::vector<Case> cases{
        {"fits", "<html><font size='22'><b>Privacy</b><br/>Short.</font></html>", false},
        {"longer", longText(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        useTexts(c.text);
        auto overlay = open();
        EXPECT_EQ(childAt(contentOf(*overlay), "mcSlider")->visible(), c.slider);
        // maxScrollV() is 1 when the whole text fits, so a value above 1 must go together with a
        // visible slider.
        EXPECT_EQ(txtOf(*overlay)->maxScrollV() > 1, c.slider);
        auto* bar = overlay->getScrollBar();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->maxScrollPosition(), txtOf(*overlay)->maxScrollV());
        // Taken before destroy(), because the slider hidden for the short text must be visible
        // again in the picture left behind.
        auto asset = overlay->getMenuAsset();
        overlay->destroy();
        EXPECT_TRUE(
            childAt(std::dynamic_pointer_cast<pf::DisplayObjectContainer>(asset->content()), "mcSlider")->visible());
    }
}

TEST_F(CreditsText, AMissingTextShowsUndefined)
{
    auto overlay = open("no_such_text");
    EXPECT_EQ(txtOf(*overlay)->text(), "undefined");
    EXPECT_FALSE(childAt(contentOf(*overlay), "mcSlider")->visible());
    overlay->destroy();
}

TEST_F(CreditsText, DraggingTheThumbScrollsWithinTheTextsBounds)
{
    useTexts(longText());
    auto overlay = open();
    auto txt = txtOf(*overlay);
    auto* bar = overlay->getScrollBar();
    ASSERT_TRUE(bar);
    auto slider = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(childAt(contentOf(*overlay), "mcSlider"));
    auto thumb = slider->getChildByName("mcThumb");
    auto track = slider->getChildByName("mcTrack");
    const double thumbTop = thumb->y();
    // The thumb's top can move by the track's height less its own: a track of 300 with a thumb of
    // 40 would give 260.
    const double travel = track->height() - thumb->height();
    const int max = txt->maxScrollV();
    ASSERT_GT(max, 10);
    EXPECT_EQ(txt->scrollV(), 1);

    // Grab the thumb in its middle and drag it far below the track: the last line, no further.
    t.stage().pointer().press(onSlider(*overlay, thumbTop + thumb->height() / 2));
    EXPECT_TRUE(bar->isDragging());
    t.stage().pointer().move(onSlider(*overlay, 5000));
    EXPECT_EQ(txt->scrollV(), max);
    EXPECT_DOUBLE_EQ(thumb->y(), thumbTop + travel);
    // Halfway down the travel, then far above the track.
    t.stage().pointer().move(onSlider(*overlay, thumbTop + travel / 2 + thumb->height() / 2));
    // Lines count from 1, so half the travel is the middle of 1 to max: for max 41 that is 1 + 40
    // / 2 = 21. One line of tolerance covers the rounding to whole lines.
    EXPECT_NEAR(txt->scrollV(), 1 + (max - 1) / 2.0, 1.0);
    t.stage().pointer().move(onSlider(*overlay, -5000));
    EXPECT_EQ(txt->scrollV(), 1);
    EXPECT_DOUBLE_EQ(thumb->y(), thumbTop);
    t.stage().pointer().release(onSlider(*overlay, -5000));
    EXPECT_FALSE(bar->isDragging());
    // After the release a move far down must leave the text where it is.
    t.stage().pointer().move(onSlider(*overlay, 5000));
    EXPECT_EQ(txt->scrollV(), 1);

    // A press at the foot of the track brings the thumb there.
    tapAt(onSlider(*overlay, thumbTop + travel + thumb->height() - 1));
    // The tap was one unit above the track's foot, so the thumb can only reach it at the end of
    // its travel.
    EXPECT_EQ(txt->scrollV(), max);
    // Taps on the bar do not close the overlay.
    t.advance(250);
    EXPECT_EQ(host->log, Log{"ready"});
    EXPECT_FALSE(overlay->isDestroyed());

    // Closing gives the picture back scrolled to the top, its thumb in place.
    key(*overlay, pf::Keys::Back);
    t.advance(250);
    EXPECT_EQ(host->log, (Log{"ready", "close", "end"}));
    EXPECT_TRUE(overlay->isDestroyed());
    EXPECT_EQ(txt->scrollV(), 1);
    EXPECT_DOUBLE_EQ(thumb->y(), thumbTop);
    // A drag after destroy does nothing.
    t.stage().pointer().press({0, 0});
    t.stage().pointer().move({0, 5000});
    t.stage().pointer().release({0, 5000});
    EXPECT_EQ(txt->scrollV(), 1);
}
