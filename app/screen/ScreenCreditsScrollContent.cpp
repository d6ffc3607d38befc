/*
 * Shows the text chosen by localId, attaches the scroll bar and buttons, and tells its host about
 * each stage of its life. The end of the fade-in sends onScreenReady; close sends onScreenClose at
 * once and onScreenEnd when the fade-out is over, with m_closing letting it act a single time. The
 * back button takes another path: it closes the host and leaves this overlay to go with it.
 */
#include "app/screen/ScreenCreditsScrollContent.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/screen/ScreenCredits.hpp"
#include "app/screen/ScreenCreditsScrollBar.hpp"
#include "app/ui/MyButton.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/text/TextField.hpp"

ScreenCreditsScrollContent::ScreenCreditsScrollContent(std::string id)
    : localId(std::move(id))
{
    ASSET_ID = std::string(ASSET);
}

ScreenCreditsScrollContent::~ScreenCreditsScrollContent() = default;

void ScreenCreditsScrollContent::onInitScreen()
{
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    const pf::Rectangle rect = device ? device->mobileFullscreenRect() : pf::Rectangle{0, 0, 960, 640};
    if (menuAsset) {
        menuAsset->setAlpha(0.0);
        fadeTo(menuAsset, 1.0, FADE_DURATION,
               [](MyScreen& self) { static_cast<ScreenCreditsScrollContent&>(self).onFadeInComplete(); });
    }
    auto box = content();
    if (!box) {
        // Without a picture there is no fade whose end would report readiness, so it is reported
        // here. With a picture but no content, the fade started above does it.
        if (!menuAsset) {
            onFadeInComplete();
        }
        return;
    }
    auto field = box->findChild<pf::TextField>(TXT_NAME);
    if (field) {
        const LocalMgr* texts = LocalMgr::getInstance();
        field->setHtmlText(texts ? texts->getLocalTxt(localId) : std::string("undefined"));
    }
    if (auto slider = box->findChild<pf::DisplayObjectContainer>(SLIDER_NAME)) {
        // The art names the slider's target field.
        const std::string targetName = slider->textProperty("targetName");
        auto target = targetName.empty() ? field : box->findChild<pf::TextField>(targetName);
        m_scrollBar = std::make_unique<ScreenCreditsScrollBar>(slider, target);
        // The text must already be in the field at this point, because the visibility test below
        // depends on the number of lines it scrolls over.
        m_scrollBar->update();
        m_sliderWasVisible = slider->visible();
        slider->setVisible(m_scrollBar->minScrollPosition() != m_scrollBar->maxScrollPosition());
    }
    if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_BACK_NAME)) {
        clip->setX(rect.left());
        clip->setY(rect.top());
        btBack = std::make_unique<MyButton>(clip);
        m_backClick =
            btBack->addEventListener(pf::EventType::Click, listener(&ScreenCreditsScrollContent::onBackClicked));
    }
    if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_CLOSE_NAME)) {
        btClose = std::make_unique<MyButton>(clip);
        m_closeClick =
            btClose->addEventListener(pf::EventType::Click, listener(&ScreenCreditsScrollContent::onCloseClicked));
    }
    // The whole content acts as a button. Should one tap reach both this and the close button, the
    // second close returns at once.
    btBg = std::make_unique<MyButton>(box);
    m_bgClick = btBg->addEventListener(pf::EventType::Click, listener(&ScreenCreditsScrollContent::onCloseClicked));
}

void ScreenCreditsScrollContent::onFadeInComplete()
{
    shell->onScreenReady(*this);
}

void ScreenCreditsScrollContent::onFadeOutComplete()
{
    shell->onScreenEnd(*this);
}

void ScreenCreditsScrollContent::onBackClicked()
{
    // Under a host of another type the button does nothing.
    if (auto* credits = dynamic_cast<ScreenCredits*>(shell)) {
        credits->close();
    }
}

void ScreenCreditsScrollContent::onCloseClicked()
{
    close();
}

void ScreenCreditsScrollContent::onBrowseBack(pf::KeyEvent& /*event*/)
{
    close();
}

void ScreenCreditsScrollContent::close()
{
    if (isDestroyed() || m_closing) {
        return;
    }
    m_closing = true;
    // Keeps the overlay alive to the end of the method even if the host lets go of it during
    // onScreenClose.
    auto keep = shared_from_this();
    IShell* host = shell;
    if (menuAsset) {
        fadeTo(menuAsset, 0.0, FADE_DURATION,
               [](MyScreen& self) { static_cast<ScreenCreditsScrollContent&>(self).onFadeOutComplete(); });
        host->onScreenClose(*this, nullptr);
    } else {
        host->onScreenClose(*this, nullptr);
        // With nothing to fade, the end follows the close report directly, unless the host has
        // already destroyed the overlay while handling that report.
        if (!isDestroyed()) {
            onFadeOutComplete();
        }
    }
}

void ScreenCreditsScrollContent::onDestroy()
{
    m_backClick.disconnect();
    m_closeClick.disconnect();
    m_bgClick.disconnect();
    for (auto* bt : {btBack.get(), btClose.get(), btBg.get()}) {
        if (bt) {
            bt->destroy();
        }
    }
    // m_sliderWasVisible was read from the art only if a scroll bar was made, so the visibility is
    // given back under the same condition.
    if (m_scrollBar) {
        m_scrollBar->destroy();
        if (auto box = content()) {
            if (auto slider = box->getChildByName(SLIDER_NAME)) {
                slider->setVisible(m_sliderWasVisible);
            }
        }
    }
}
