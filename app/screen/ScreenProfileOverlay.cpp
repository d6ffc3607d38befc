/*
 * Takes an overlay from fade-in to fade-out and leaves its content to buildOverlay and
 * releaseOverlay of the derived class. close reports onScreenClose first; onScreenEnd follows when
 * the fade ends, or at once without a picture. The buttons made by addButton are owned here until
 * onDestroy.
 */
#include "app/screen/ScreenProfileOverlay.hpp"

#include "app/ui/MyButton.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/events/KeyEvent.hpp"

ScreenProfileOverlay::ScreenProfileOverlay() = default;

ScreenProfileOverlay::~ScreenProfileOverlay() = default;

void ScreenProfileOverlay::onInitScreen()
{
    if (menuAsset) {
        menuAsset->setAlpha(0.0);
        fadeTo(menuAsset, 1.0, FADE_DURATION, [](MyScreen& self) { self.getHost()->onScreenReady(self); });
    }
    buildOverlay();
    // Comes after buildOverlay, so the buttons exist when the host hears of it.
    if (!menuAsset) {
        shell->onScreenReady(*this);
    }
}

void ScreenProfileOverlay::onBrowseBack(pf::KeyEvent& event)
{
    if (event.keyCode() == pf::Keys::Menu) {
        shell->onScreenEnd(*this);
    } else {
        close();
    }
}

void ScreenProfileOverlay::close()
{
    if (isDestroyed() || m_closing) {
        return;
    }
    m_closing = true;
    auto keep = shared_from_this();
    IShell* host = shell;
    host->onScreenClose(*this);
    // The host may have destroyed the overlay in reply; keep makes this test valid even then.
    if (isDestroyed()) {
        return;
    }
    if (menuAsset) {
        fadeTo(menuAsset, 0.0, FADE_DURATION, [](MyScreen& self) { self.getHost()->onScreenEnd(self); });
    } else {
        host->onScreenEnd(*this);
    }
}

MyButton& ScreenProfileOverlay::addButton(const pf::DisplayObjectContainerPtr& clip,
                                          std::function<void(ScreenProfileOverlay&)> fn)
{
    auto& button = m_buttons.emplace_back(std::make_unique<MyButton>(clip));
    m_clicks.push_back(
        button->addEventListener(pf::EventType::Click, [weak = weak_from_this(), fn = std::move(fn)](pf::Event&) {
            auto self = std::static_pointer_cast<ScreenProfileOverlay>(weak.lock());
            // Clicks during the fade-out are dropped, so they cannot alter a choice already made.
            if (self && !self->isDestroyed() && !self->m_closing) {
                fn(*self);
            }
        }));
    return *button;
}

void ScreenProfileOverlay::onDestroy()
{
    m_clicks.clear();
    for (auto& button : m_buttons) {
        button->destroy();
    }
    releaseOverlay();
}
