/*
 * Shows an HTML message in its asset's text field and sends the button click, the background click
 * and the back key to one close(). That method runs once, and passes the following screen on to
 * closeWithFade().
 */
#include "app/screen/ScreenAlert.hpp"

#include "app/ui/MyButton.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/text/TextField.hpp"

ScreenAlert::ScreenAlert(std::string message, MyScreenPtr nextScreen)
    : txt(std::move(message))
    , next(std::move(nextScreen))
{
    ASSET_ID = "main_screen_Alert";
}

ScreenAlert::~ScreenAlert() = default;

void ScreenAlert::onInitScreen()
{
    if (menuAsset) {
        menuAsset->setAlpha(0.0);
        fadeTo(menuAsset, 1.0, FADE_DURATION, [](MyScreen& self) { self.getHost()->onScreenReady(self); });
    } else {
        // With no asset there is nothing to fade, so ready is reported at once, before the text
        // and the buttons are set up.
        shell->onScreenReady(*this);
    }
    auto box = content();
    if (!box) {
        return;
    }
    if (auto field = box->findChild<pf::TextField>(ALERT_NAME)) {
        field->setHtmlText(txt);
    }
    // The buttons belong to the screen, so a strong reference here would form a cycle and keep it
    // alive.
    auto onClose = [weak = weak_from_this()](pf::Event&) {
        if (auto self = std::static_pointer_cast<ScreenAlert>(weak.lock())) {
            self->close();
        }
    };
    if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_CLOSE_NAME)) {
        btClose = std::make_unique<MyButton>(clip);
        m_closeClick = btClose->addEventListener(pf::EventType::Click, onClose);
    }
    // The background is the box that contains the close button. If one click reaches both
    // handlers, the second finds m_closing set.
    btBG = std::make_unique<MyButton>(box);
    m_bgClick = btBG->addEventListener(pf::EventType::Click, onClose);
}

void ScreenAlert::onBrowseBack(pf::KeyEvent& /*event*/)
{
    close();
}

void ScreenAlert::close()
{
    if (isDestroyed() || m_closing) {
        return;
    }
    // The flag is set before next is moved out, since a second pass would name no following
    // screen.
    m_closing = true;
    closeWithFade(std::move(next), FADE_DURATION);
}

void ScreenAlert::onDestroy()
{
    m_closeClick.disconnect();
    m_bgClick.disconnect();
    if (btClose) {
        btClose->destroy();
    }
    if (btBG) {
        btBG->destroy();
    }
}
