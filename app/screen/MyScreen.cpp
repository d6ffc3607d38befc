/*
 * Carries a screen from initScreen to destroy, with one held fade and the notices that tell the
 * host it is closing and has ended. Host calls may destroy the screen while its own code is
 * running, so closing keeps a strong pointer, and fade callbacks check that the screen still
 * lives.
 */
#include "app/screen/MyScreen.hpp"

#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/tween/TweenManager.hpp"

#include <stdexcept>

MyScreen::~MyScreen() = default;

void MyScreen::initScreen(IShell& host, const pf::SpritePtr& layer)
{
    shell = &host;
    container = layer;
    if (!ASSET_ID.empty() && AssetsMgr::hasInstance()) {
        menuAsset = AssetsMgr::getInstance().getAssetInstance(ASSET_ID);
        if (menuAsset) {
            container->addChild(menuAsset);
        } else {
            MySystem::traceDebug("WARNING : MyScreen::initScreen : asset absent : " + ASSET_ID);
        }
    }
    onInitScreen();
}

void MyScreen::switchPause(bool flag)
{
    if (flag && tweenFade.isActive() && !tweenFade.isPaused()) {
        tweenFade.pause();
    } else if (!flag && tweenFade.isPaused()) {
        tweenFade.resume();
    }
}

void MyScreen::destroy()
{
    if (m_destroyed) {
        return;
    }
    // Set before the hooks run, so a destroy called from inside one returns at once and guarded
    // callbacks stop firing.
    m_destroyed = true;
    // Runs while host, sprite and menuAsset are still set, so subclasses can reach their clips
    // here; by onDestroyed all three are gone.
    onDestroy();
    tweenFade.kill();
    tweenFade = {};
    if (menuAsset) {
        UtilsMovieClip::free(*menuAsset);
        menuAsset->free();
        menuAsset->setAlpha(1.0);
        menuAsset.reset();
    }
    if (container) {
        UtilsMovieClip::free(*container);
    }
    shell = nullptr;
    container.reset();
    onDestroyed();
}

void MyScreen::fadeTo(const pf::DisplayObjectPtr& target, double to, double seconds,
                      std::function<void(MyScreen&)> done)
{
    tweenFade.kill();
    pf::TweenParams params{.duration = seconds};
    params.onComplete = guarded<MyScreen>([done = std::move(done)](MyScreen& self) {
        // Cleared before done runs, so a new fade started inside done keeps its handle.
        self.tweenFade = {};
        if (done) {
            done(self);
        }
    });
    tweenFade =
        runtime().service<pf::TweenManager>(runtime()).to(target, {{pf::TweenProperty::Alpha, to}}, std::move(params));
}

pf::DisplayObjectContainerPtr MyScreen::content() const
{
    if (!menuAsset) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(menuAsset->content());
}

pf::Runtime& MyScreen::runtime() const
{
    // A screen whose sprite has no runtime falls back to the current one, and throws when there is
    // none.
    if (container && container->runtime()) {
        return *container->runtime();
    }
    pf::Runtime* current = pf::Runtime::current();
    if (!current) {
        throw std::logic_error("MyScreen : no runtime");
    }
    return *current;
}

void MyScreen::closeWithFade(MyScreenPtr next, double seconds)
{
    auto keep = shared_from_this();
    // Saved because destroy sets shell to null, and the host may call it inside a notice.
    IShell* host = shell;
    if (menuAsset) {
        fadeTo(menuAsset, 0.0, seconds, [](MyScreen& self) { self.getHost()->onScreenEnd(self); });
        host->onScreenClose(*this, std::move(next));
    } else {
        host->onScreenClose(*this, std::move(next));
        // If the host destroyed the screen during the close notice, no end notice follows.
        if (!isDestroyed()) {
            host->onScreenEnd(*this);
        }
    }
}
