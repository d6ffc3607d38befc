#pragma once

#include "app/shell/IShell.hpp"
#include "platform/core/Fwd.hpp"
#include "platform/tween/TweenHandle.hpp"

#include <functional>
#include <memory>
#include <string>

class AssetInstance;

namespace pf {
class Event;
class KeyEvent;
class Runtime;
} // namespace pf

// The base of every screen and overlay. Its host calls initScreen once, start after the screen reported ready,
// onBrowseBack for the back and menu keys while input is unlocked, and destroy once when the screen has ended (or
// when the host itself goes). destroy is idempotent and the object stays alive while a callback of its own runs
// (callbacks hold the screen through weak_from_this), so a screen may be destroyed from inside its own fade end or
// click. Notices from a destroyed screen are never sent.
class MyScreen : public std::enable_shared_from_this<MyScreen> {
public:
    virtual ~MyScreen();
    MyScreen(const MyScreen&) = delete;
    MyScreen& operator=(const MyScreen&) = delete;

    // Keeps the host and the sprite it made for the screen; when ASSET_ID is set, adds an instance of that asset to
    // the sprite as menuAsset; then builds the screen (onInitScreen).
    void initScreen(IShell& host, const pf::SpritePtr& layer);
    virtual void start() {}
    virtual void onBrowseBack(pf::KeyEvent& /*event*/) {}
    // Pauses or resumes the held fade.
    virtual void switchPause(bool flag);
    // Releases the screen's own parts (onDestroy), kills the fade, gives menuAsset back (rewound, detached, alpha
    // 1), releases the sprite, forgets host and sprite, then onDestroyed. A second call does nothing.
    void destroy();
    bool isDestroyed() const { return m_destroyed; }

    const std::string& assetId() const { return ASSET_ID; }
    const std::shared_ptr<AssetInstance>& getMenuAsset() const { return menuAsset; }
    const pf::SpritePtr& getContainer() const { return container; }
    // Null before initScreen and after destroy.
    IShell* getHost() const { return shell; }

protected:
    MyScreen() = default;

    virtual void onInitScreen() {}
    virtual void onDestroy() {}
    virtual void onDestroyed() {}

    // Fades target's alpha to `to` over `seconds`, held as tweenFade; done runs at the end while the screen lives.
    void fadeTo(const pf::DisplayObjectPtr& target, double to, double seconds, std::function<void(MyScreen&)> done);
    // Tells the host the screen closes towards next, and fades menuAsset out over `seconds` before the end notice
    // (at once without an asset). The host may destroy the screen inside either notice.
    void closeWithFade(MyScreenPtr next, double seconds);
    // The content of menuAsset (the exported clip), or null.
    pf::DisplayObjectContainerPtr content() const;
    // The runtime the screen lives in.
    pf::Runtime& runtime() const;
    // A callback that runs fn on this screen only while it lives and is not destroyed.
    template <typename Self, typename F>
    std::function<void()> guarded(F fn)
    {
        return [weak = weak_from_this(), fn = std::move(fn)] {
            auto self = weak.lock();
            if (self && !self->isDestroyed()) {
                fn(static_cast<Self&>(*self));
            }
        };
    }
    // An event listener that runs the screen's step only while the screen lives and is not destroyed.
    template <typename Self>
    std::function<void(pf::Event&)> listener(void (Self::*step)())
    {
        return [run = guarded<Self>([step](Self& self) { (self.*step)(); })](pf::Event&) { run(); };
    }

    std::string ASSET_ID;
    std::shared_ptr<AssetInstance> menuAsset;
    pf::SpritePtr container;
    IShell* shell = nullptr;
    pf::TweenHandle tweenFade;

private:
    bool m_destroyed = false;
};
