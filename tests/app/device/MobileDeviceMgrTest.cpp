/*
 * Checks the device manager against a simulated device: stage scaling and border, system and
 * tablet detection, the input lock, the behaviour in the background and the single instance. Each
 * test builds a Fixture, which sets up the device's description and screen before it creates the
 * manager. The tests then act through the stage, the device services and a clock they advance
 * themselves. A Receiver records what the manager passes on, so order can be checked as well as
 * effect.
 */
#include "app/device/MobileDeviceMgr.hpp"

#include "framework/shell/MySystem.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/sound/Mixer.hpp"
#include "tests/app/AppTestSupport.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The defaults equal the 960 by 640 base size, so a test that leaves the screen alone runs at
// scale 1.
struct Device {
    const char* os = "Linux 6.1";
    int width = 960;
    int height = 640;
    double dpi = 96;
};

// A runtime whose device reports the given system and screen, and a device manager for the app's stage sizes.
struct Fixture {
    explicit Fixture(Device d = {})
    {
        pf::DeviceOptions options;
        options.osDescription = d.os;
        options.screenWidth = d.width;
        options.screenHeight = d.height;
        options.dpi = d.dpi;
        // This first request hands over the options; services() asks again without them and relies
        // on the service existing by then.
        t.runtime().service<pf::DeviceServices>(t.runtime(), options);
        MySystem::setStage(t.runtime().stagePtr());
        device = std::make_unique<MobileDeviceMgr>(t.stage(), 960, 640, 1136, 720);
    }
    pf::DeviceServices& services() { return t.runtime().service<pf::DeviceServices>(t.runtime()); }

    // Declared first, so it collects lines before the manager is built and is destroyed last,
    // after the manager and the runtime.
    apptest::Traces traces;
    pf::test::TestRuntime t;
    std::unique_ptr<MobileDeviceMgr> device;
};

class Receiver : public IDeviceCurRenderMgr {
public:
    explicit Receiver(pf::Runtime& runtime)
        : m_runtime(runtime)
    {
    }
    // The state is read inside the call, which shows whether the rate and volume had already
    // changed when the receiver was told.
    void onBrowseDeactivate() override { calls.push_back("deactivate " + state()); }
    void onBrowseReactivate() override { calls.push_back("reactivate " + state()); }
    void onBrowseBack(pf::KeyEvent& event) override { calls.push_back("key " + std::to_string(event.keyCode())); }

    std::vector<std::string> calls;

private:
    std::string state()
    {
        // A test whose receiver hears Activate or Deactivate has to create the mixer beforehand.
        const auto* mixer = m_runtime.findService<pf::Mixer>();
        return "fps=" + std::to_string(static_cast<int>(m_runtime.frameRate())) +
               " volume=" + std::to_string(mixer->globalVolume()).substr(0, 4);
    }
    pf::Runtime& m_runtime;
};

TEST(MobileDeviceMgr, BaseScaleVisibleRectangleRootAndBorder)
{
    struct Case {
        int width;
        int height;
        double scale;
        pf::Rectangle visible;
        double rootX;
        double rootY;
        const char* trace;
    };
    // The scale is the smaller of width / 960 and height / 640, and the visible area grows up to
    // 1136 by 720 around the base. For 1024x576 that is min(1.067, 0.9) = 0.9; 1024 / 0.9 is about
    // 1138, capped at 1136, so the area starts at (960 - 1136) / 2 = -88. The scaled base is 864
    // wide, which leaves a root offset of (1024 - 864) / 2 = 80.
    const std::vector<Case> cases = {
        {960, 640, 1, {0, 0, 960, 640}, 0, 0, "1"},
        {1024, 768, 1024.0 / 960, {0, -40, 960, 720}, 0, (768 - 640 * 1024.0 / 960) / 2, "1.0666666666666667"},
        {1136, 640, 1, {-88, 0, 1136, 640}, 88, 0, "1"},
        {1024, 640, 1, {-32, 0, 1024, 640}, 32, 0, "1"},
        {1024, 576, 0.9, {-88, 0, 1136, 640}, 80, 0, "0.9"},
        {2436, 1125, 1125.0 / 640, {-88, 0, 1136, 640}, (2436 - 1687.5) / 2, 0, "1.7578125"},
        {768, 1024, 0.8, {0, -40, 960, 720}, 0, 256, "0.8"},
        {2048, 1536, 2048.0 / 960, {0, -40, 960, 720}, 0, (1536 - 640 * 2048.0 / 960) / 2, "2.1333333333333333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Fixture f({.width = c.width, .height = c.height});
        MobileDeviceMgr& device = *f.device;
        EXPECT_DOUBLE_EQ(device.baseScale(), c.scale);
        const pf::Rectangle r = device.mobileFullscreenRect();
        EXPECT_NEAR(r.x, c.visible.x, 1e-9);
        EXPECT_NEAR(r.y, c.visible.y, 1e-9);
        EXPECT_NEAR(r.width, c.visible.width, 1e-9);
        EXPECT_NEAR(r.height, c.visible.height, 1e-9);
        // Building the manager must leave exactly one trace line, the scale as text.
        EXPECT_EQ(f.traces.lines, std::vector<std::string>{c.trace});

        pf::Sprite root;
        device.matchMobileFullscreen(root);
        // The root is moved by half the space that the scaled base leaves on the screen, so the
        // base stays centred.
        EXPECT_NEAR(root.x(), c.rootX, 1e-9);
        EXPECT_NEAR(root.y(), c.rootY, 1e-9);
        EXPECT_DOUBLE_EQ(root.scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(root.scaleY(), c.scale);

        pf::Sprite border;
        device.drawMobileBorder(border, 0);
        const auto bounds = border.graphics().bounds();
        ASSERT_TRUE(bounds);
        // The border reaches 500 beyond the visible area on each side, hence 1000 more in width
        // and height.
        EXPECT_NEAR(bounds->x, r.x - 500, 1e-9);
        EXPECT_NEAR(bounds->y, r.y - 500, 1e-9);
        EXPECT_NEAR(bounds->width, r.width + 1000, 1e-9);
        EXPECT_NEAR(bounds->height, r.height + 1000, 1e-9);
        // One unit inside two opposite corners must miss and one unit outside must hit, so the
        // border is a frame with an open middle.
        EXPECT_FALSE(border.graphics().hitTest({r.x + 1, r.y + 1}));
        EXPECT_FALSE(border.graphics().hitTest({r.right() - 1, r.bottom() - 1}));
        EXPECT_TRUE(border.graphics().hitTest({r.x - 1, r.y + 1}));
        EXPECT_TRUE(border.graphics().hitTest({r.right() + 1, r.bottom() + 1}));
    }
}

TEST(MobileDeviceMgr, AForcedScreenSizeBeatsTheDevice)
{
    Fixture f({.width = 1024, .height = 768});
    // The fixture's manager has to go first, because a second instance would throw.
    f.device.reset();
    const MobileDeviceMgr forced(f.t.stage(), 960, 640, 1136, 720, 1024, 576);
    // The device's own 1024x768 would give 1024 / 960, about 1.067; 0.9 comes from the forced
    // height, 576 / 640.
    EXPECT_DOUBLE_EQ(forced.baseScale(), 0.9);
    EXPECT_EQ(forced.screenWidth(), 1024);
    EXPECT_EQ(forced.screenHeight(), 576);
}

TEST(MobileDeviceMgr, SystemAndTabletChecks)
{
    struct Case {
        Device device;
        bool iOS;
        bool tablet;
    };
    // Off iOS a tablet needs a diagonal above 6.5 inches. 1024x600 at 170 dpi is 1187 / 170, about
    // 7.0, a tablet; 1024x576 at 235 dpi is 1175 / 235, about 5.0, a phone. The lower-case "ipad"
    // shows that the match is case-sensitive.
    const std::vector<Case> cases = {
        {{"Android 4.2", 1024, 600, 170}, false, true},
        {{"Android 4.2", 1024, 576, 235}, false, false},
        // 5.2 by 3.9 inches: exactly 6.5, a phone.
        {{"Android 4.2", 1040, 780, 200}, false, false},
        {{"Linux 6.1", 2048, 1536, 264}, false, true},
        {{"iPhone OS 6 iPad2,1", 1024, 768, 132}, true, true},
        {{"iPhone OS 6 iPhone5,1", 1136, 640, 326}, true, false},
        {{"iPad", 2048, 1536, 264}, true, true},
        // iOS is told by the description alone, whatever the screen.
        {{"iPhone OS 6 iPhone5,1", 2048, 1536, 100}, true, false},
        {{"ipad", 1136, 640, 326}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.os + std::string(" ") + std::to_string(c.device.width));
        Fixture f(c.device);
        EXPECT_EQ(f.device->isIOS(), c.iOS);
        EXPECT_EQ(f.device->isTablet(), c.tablet);
    }
}

TEST(MobileDeviceMgr, OneUncountedBlockerTakesEveryPointerAndDropsKeys)
{
    Fixture f({.os = "Android 4.2"});
    MobileDeviceMgr& device = *f.device;
    auto receiver = std::make_shared<Receiver>(f.t.runtime());
    device.setDeviceCurRenderMgr(receiver);
    // Covers the whole stage, so a pick that returns something else proves that the blocker lies
    // on top.
    auto below = std::make_shared<pf::Sprite>();
    below->graphics().beginFill(0xff0000);
    below->graphics().drawRect(0, 0, 960, 640);
    f.t.stage().addChild(below);

    device.switchLock(true);
    // Locking twice must add one blocker, and the single unlock further down must remove it.
    device.switchLock(true);
    EXPECT_TRUE(device.isLocked());
    EXPECT_EQ(f.t.stage().numChildren(), 2);
    const auto locker = f.t.stage().getChildAt(1);
    EXPECT_EQ(locker->name(), "mcLock");
    // Points near two opposite corners show that the blocker spans the stage.
    EXPECT_EQ(f.t.stage().pointer().pick({10, 10}), locker);
    EXPECT_EQ(f.t.stage().pointer().pick({950, 630}), locker);

    // Locked: no key reaches the receiver, and Back never leaves the app.
    EXPECT_FALSE(f.services().keyDown(pf::Keys::Back));
    EXPECT_FALSE(f.services().keyDown(pf::Keys::Menu));
    // True means the default action was left alone: an ordinary key is kept from the receiver but
    // not cancelled, unlike Back and Menu.
    EXPECT_TRUE(f.t.stage().keyDown(65));
    EXPECT_FALSE(f.services().isExitRequested());
    EXPECT_TRUE(receiver->calls.empty());

    device.switchLock(false);
    EXPECT_FALSE(device.isLocked());
    EXPECT_EQ(f.t.stage().numChildren(), 1);
    EXPECT_EQ(f.t.stage().pointer().pick({10, 10}), below);
    // An unlock with no lock in place must change nothing, which the key checks below then
    // confirm.
    device.switchLock(false);

    // Unlocked: every key reaches the receiver; Back and Menu still lose their default action.
    EXPECT_TRUE(f.t.stage().keyDown(65));
    EXPECT_FALSE(f.services().keyDown(pf::Keys::Back));
    // Sent straight to the stage, unlike Back above, so the default is seen to be cancelled on
    // both routes.
    EXPECT_FALSE(f.t.stage().keyDown(pf::Keys::Menu));
    EXPECT_FALSE(f.services().isExitRequested());
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"key 65", "key " + std::to_string(pf::Keys::Back),
                                                         "key " + std::to_string(pf::Keys::Menu)}));

    // A receiver that is gone hears nothing.
    receiver.reset();
    EXPECT_TRUE(f.t.stage().keyDown(66));
}

TEST(MobileDeviceMgr, BackgroundLowersRateAndVolumeAroundTheReceiver)
{
    Fixture f;
    // Created before any event is sent, because the receiver reads its volume.
    auto& mixer = f.t.runtime().service<pf::Mixer>(f.t.runtime(), pf::Mixer::Options{.device = "silent"});
    // A value other than 0 and 1 lets the test tell a restored volume from a fixed one.
    mixer.setGlobalVolume(0.5);
    auto receiver = std::make_shared<Receiver>(f.t.runtime());
    f.device->setDeviceCurRenderMgr(receiver);
    pf::EventDispatcher& app = f.t.stage().application();
    const auto send = [&](pf::EventType type) {
        pf::Event event(type);
        app.dispatchEvent(event);
    };

    // Comes without a Deactivate before it and must be ignored: the receiver's list below holds a
    // single reactivate.
    send(pf::EventType::Activate);
    send(pf::EventType::Deactivate);
    // A repeat must not store the lowered values as the ones to restore, or the later checks would
    // find 4 and 0 in place of 30 and 0.5.
    send(pf::EventType::Deactivate);
    EXPECT_TRUE(f.device->isDeactivate());
    EXPECT_DOUBLE_EQ(f.t.runtime().frameRate(), 4);
    EXPECT_DOUBLE_EQ(mixer.globalVolume(), 0);
    // One short of the 300000 in the background after which the manager asks to exit.
    f.t.advance(299999);
    send(pf::EventType::Activate);
    send(pf::EventType::Activate);
    EXPECT_FALSE(f.device->isDeactivate());
    EXPECT_DOUBLE_EQ(f.t.runtime().frameRate(), 30);
    EXPECT_DOUBLE_EQ(mixer.globalVolume(), 0.5);
    // The receiver hears of the deactivation before rate and volume drop, and of the reactivation
    // after they are back, so both entries show 30 and 0.50.
    EXPECT_EQ(receiver->calls,
              (std::vector<std::string>{"deactivate fps=30 volume=0.50", "reactivate fps=30 volume=0.50"}));
    // Well past the limit, which shows that the return to the foreground cancelled the pending
    // exit.
    f.t.advance(600000);
    EXPECT_FALSE(f.services().isExitRequested());

    // A new spell in the background counts from zero: 299999 is not enough, and one more brings
    // the request.
    send(pf::EventType::Deactivate);
    f.t.advance(299999);
    EXPECT_FALSE(f.services().isExitRequested());
    f.t.advance(1);
    EXPECT_TRUE(f.services().isExitRequested());
}

TEST(MobileDeviceMgr, ASecondInstanceThrowsAndTheFirstStays)
{
    Fixture f;
    try {
        const MobileDeviceMgr second(f.t.stage(), 960, 640, 1136, 720);
        FAIL() << "no throw";
    } catch (const std::logic_error& error) {
        // The text is compared in full, accents included, so the encoding of both sources has to
        // match.
        EXPECT_STREQ(error.what(),
                     "MobileDeviceMgr::MobileDeviceMgr : il y a déjà une instance de déclarée en singleton");
    }
    // The failed constructor must neither replace nor clear the registered instance.
    EXPECT_EQ(MobileDeviceMgr::getInstance(), f.device.get());
    f.device.reset();
    // Destroying the registered manager frees the place, which lets each test build a Fixture of
    // its own.
    EXPECT_EQ(MobileDeviceMgr::getInstance(), nullptr);
}

} // namespace
