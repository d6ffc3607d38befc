/*
 * Builds one card per numbered placeholder, and lets the player pick, change or delete a profile.
 * A slot number links everything: it is the index in profiles, the number in the placeholder's
 * name and, as text, the key of the saved record. A click is traced from its target up to a card
 * to find the slot; changing or deleting then opens an overlay and remembers that slot. When the
 * overlay starts to close, onScreenClose() stores its result and swaps the card.
 */
#include "app/screen/ScreenChoixJoueur.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/screen/ScreenConfirmDelChar.hpp"
#include "app/screen/ScreenGameMenu.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "app/screen/ScreenSelectChar.hpp"
#include "app/ui/MyButton.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/KeyEvent.hpp"

#include <algorithm>

namespace {

// Gives null when there is no assets manager or the asset is missing; callers then go on without
// that item.
std::shared_ptr<AssetInstance> instanceOf(const std::string& id)
{
    if (!AssetsMgr::hasInstance()) {
        return nullptr;
    }
    auto instance = AssetsMgr::getInstance().getAssetInstance(id);
    if (!instance) {
        MySystem::traceDebug("WARNING : ScreenChoixJoueur : asset absent : " + id);
    }
    return instance;
}

void release(AssetInstance& instance)
{
    UtilsMovieClip::free(instance);
    instance.free();
}

} // namespace

ScreenChoixJoueur::ScreenChoixJoueur()
{
    ASSET_ID = "screenChoixJoueur";
}

ScreenChoixJoueur::~ScreenChoixJoueur() = default;

void ScreenChoixJoueur::onInitScreen()
{
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    const pf::Rectangle rect = device ? device->mobileFullscreenRect() : pf::Rectangle{0, 0, 960, 640};
    if (auto box = content()) {
        if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_BACK_NAME)) {
            // Moves the back button to the top left corner of the visible rectangle; the title
            // below follows its top edge only.
            clip->setX(rect.left());
            clip->setY(rect.top());
            btBack = std::make_unique<MyButton>(clip);
            m_backClick = btBack->addEventListener(pf::EventType::Click, [weak = weak_from_this()](pf::Event&) {
                auto self = std::static_pointer_cast<ScreenChoixJoueur>(weak.lock());
                if (self && !self->isDestroyed()) {
                    self->onBtBackClicked();
                }
            });
        }
        if (auto title = box->getChildByName(TITLE_NAME)) {
            title->setY(rect.top());
        }
        m_holder = box->findChild<pf::DisplayObjectContainer>(PROFILES_NAME);
        if (m_holder) {
            initProfiles(*m_holder);
        }
    }
    // There is no fade-in: ready is reported once the cards are in place.
    shell->onScreenReady(*this);
}

void ScreenChoixJoueur::initProfiles(pf::DisplayObjectContainer& holder)
{
    // The slot count comes from the artwork. With mc0, mc1 and mc2 present and no mc3, there are
    // three slots; a gap in the numbers would end the list there.
    for (int n = 0;; ++n) {
        auto place = holder.getChildByName(std::string(PROFILE_RADIX) + std::to_string(n));
        if (!place) {
            break;
        }
        // The placeholder is hidden but stays in the holder, because it gives the card its
        // position and onDestroy() shows it again.
        place->setVisible(false);
        if (auto* box = dynamic_cast<pf::DisplayObjectContainer*>(place.get())) {
            UtilsMovieClip::recursiveGotoAndStop(*box, 1);
        }
        auto record = shell->getSavedDatas(std::to_string(n));
        // A missing record and a record without a character both lead to a free card.
        auto charIndex = record ? record->getCharIndex() : std::nullopt;
        // The entry is added even if no card can be made, so that an index in profiles stays equal
        // to its slot number.
        profiles.push_back(nullptr);
        auto item = charIndex ? createDefinedProfile(holder, charIndex) : createFreeProfile(holder, n);
        if (item) {
            item->setX(place->x());
            item->setY(place->y());
        }
        profiles[n] = item;
    }
}

void ScreenChoixJoueur::addProfileButton(const std::shared_ptr<AssetInstance>& item,
                                         const pf::DisplayObjectContainerPtr& clip,
                                         void (ScreenChoixJoueur::*handler)(int))
{
    ItemButton entry;
    entry.button = std::make_unique<MyButton>(clip);
    entry.click =
        entry.button->addEventListener(pf::EventType::Click, [weak = weak_from_this(), handler](pf::Event& e) {
            auto self = std::static_pointer_cast<ScreenChoixJoueur>(weak.lock());
            // Clicks are dropped while an overlay is open or the screen is leaving. This also
            // covers nested buttons: if a click on the delete button goes on to the card around
            // it, curSubScreen is already set and the play handler does not run.
            if (!self || self->isDestroyed() || self->m_closing || self->curSubScreen) {
                return;
            }
            // The slot is worked out at click time from the card's place in profiles. A target
            // outside the cards gives -1 and is ignored.
            const int slot = self->retrieveProfileIndex(dynamic_cast<const pf::DisplayObject*>(e.target()));
            if (slot >= 0) {
                ((*self).*handler)(slot);
            }
        });
    // The map key is the card's raw address, so the entry has to be erased when the card is freed;
    // freeProfile() does that.
    profileButtons[item.get()].push_back(std::move(entry));
}

std::shared_ptr<AssetInstance> ScreenChoixJoueur::createFreeProfile(pf::DisplayObjectContainer& holder, int slot)
{
    auto item = instanceOf(std::string(PROFILE_ASSET_FREE));
    if (!item) {
        return nullptr;
    }
    holder.addChild(item);
    auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(item->content());
    if (box) {
        if (auto digit = box->findChild<pf::DisplayObjectContainer>(PROFILE_DIGIT_NAME)) {
            // Timeline frames count from 1 and slots from 0, so slot 0 stops on frame 1 and slot 2
            // on frame 3.
            UtilsMovieClip::recursiveGotoAndStop(*digit, slot + 1);
        }
    }
    // If the content is not a container, the item itself becomes the button.
    addProfileButton(item, box ? box : item, &ScreenChoixJoueur::onModProfileClicked);
    return item;
}

std::shared_ptr<AssetInstance> ScreenChoixJoueur::createDefinedProfile(pf::DisplayObjectContainer& holder,
                                                                       const std::optional<std::string>& charIndex)
{
    auto item = instanceOf(std::string(PROFILE_ASSET_DEFINED));
    if (!item) {
        return nullptr;
    }
    holder.addChild(item);
    auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(item->content());
    // The card still takes its slot, but without a container there is no picture and no button to
    // find.
    if (!box) {
        return item;
    }
    if (auto vignette = box->findChild<pf::DisplayObjectContainer>(PROFILE_PICTO_CONTAINER)) {
        addPicto(*vignette, charIndex);
    }
    // The whole card is the play button, and the change and delete buttons found inside it are
    // optional.
    addProfileButton(item, box, &ScreenChoixJoueur::onPlayProfileClicked);
    if (auto mod = box->findChild<pf::DisplayObjectContainer>(PROFILE_MOD_NAME)) {
        addProfileButton(item, mod, &ScreenChoixJoueur::onModProfileClicked);
    }
    if (auto del = box->findChild<pf::DisplayObjectContainer>(PROFILE_DEL_NAME)) {
        addProfileButton(item, del, &ScreenChoixJoueur::onDelProfileClicked);
    }
    return item;
}

void ScreenChoixJoueur::addPicto(pf::DisplayObjectContainer& vignette, const std::optional<std::string>& charIndex)
{
    // A stored picture that does not read, or names no picture, leaves the card without one; the record stays as
    // it is.
    const auto index = SavedDatas::leadingInt(charIndex.value_or(""));
    if (!index || *index < 0) {
        MySystem::traceDebug("WARNING : ScreenChoixJoueur : personnage illisible : " + charIndex.value_or(""));
        return;
    }
    // The number read is appended to the asset prefix: a stored "7" looks for
    // main_profile_picto_7.
    auto picto = instanceOf(std::string(PROFILE_PICTO_ASSET_RADIX) + std::to_string(*index));
    if (!picto) {
        return;
    }
    vignette.addChild(picto);
    // The mask is a child of the same vignette, so it shares the picture's coordinates.
    picto->setMask(vignette.getChildByName(PROFILE_PICTO_MASK));
}

void ScreenChoixJoueur::freePictos(pf::DisplayObjectContainer& vignette)
{
    // Going from the last child down keeps the remaining indexes right if releasing a picture
    // takes it out of the list. Children that are not asset instances are left in place.
    for (int i = vignette.numChildren() - 1; i >= 0; --i) {
        if (auto picto = std::dynamic_pointer_cast<AssetInstance>(vignette.getChildAt(i))) {
            // The mask belongs to the card, so the picture lets go of it before being released.
            picto->setMask(nullptr);
            release(*picto);
        }
    }
}

// Takes a card apart from the inside out: first its picture, then its buttons, then the card
// itself. The buttons have to go while the item's address is still the valid key of their map
// entry. A null item is accepted, since a slot may have no card.
void ScreenChoixJoueur::freeProfile(const std::shared_ptr<AssetInstance>& item)
{
    if (!item) {
        return;
    }
    auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(item->content());
    if (box) {
        if (auto vignette = box->findChild<pf::DisplayObjectContainer>(PROFILE_PICTO_CONTAINER)) {
            freePictos(*vignette);
        }
    }
    if (auto found = profileButtons.find(item.get()); found != profileButtons.end()) {
        for (auto& entry : found->second) {
            entry.click.disconnect();
            entry.button->destroy();
        }
        profileButtons.erase(found);
    }
    release(*item);
}

void ScreenChoixJoueur::replaceProfile(int slot, const std::shared_ptr<AssetInstance>& item)
{
    // The old card is held locally so that its position can be copied, and it is freed after the
    // slot already points to the new one.
    auto old = profiles[slot];
    if (item && old) {
        item->setX(old->x());
        item->setY(old->y());
    }
    profiles[slot] = item;
    freeProfile(old);
}

// Climbs from the clicked object through its parents until one of them is a card. A click on btDel
// in the card of slot 2 passes through the card's content, meets profiles[2] and returns 2. Empty
// slots cannot match, because at is not null inside the loop.
int ScreenChoixJoueur::retrieveProfileIndex(const pf::DisplayObject* target) const
{
    for (const pf::DisplayObject* at = target; at; at = at->parent()) {
        auto found = std::find_if(profiles.begin(), profiles.end(),
                                  [at](const std::shared_ptr<AssetInstance>& item) { return item.get() == at; });
        if (found != profiles.end()) {
            return static_cast<int>(found - profiles.begin());
        }
    }
    return -1;
}

void ScreenChoixJoueur::openOverlay(int slot, MyScreenPtr overlay)
{
    // The slot and the overlay are stored before initScreen(), so they are already set if the
    // overlay calls back to this host while it starts. onScreenClose() relies on both.
    _curModProfile = slot;
    curSubScreen = overlay;
    auto layer = std::make_shared<pf::Sprite>();
    // The layer is added last, which puts the overlay above the cards.
    container->addChild(layer);
    overlay->initScreen(*this, layer);
    switchLock(true);
}

void ScreenChoixJoueur::onModProfileClicked(int slot)
{
    openOverlay(slot, std::make_shared<ScreenSelectChar>(static_cast<int>(profiles.size())));
}

void ScreenChoixJoueur::onDelProfileClicked(int slot)
{
    openOverlay(slot, std::make_shared<ScreenConfirmDelChar>());
}

void ScreenChoixJoueur::onPlayProfileClicked(int slot)
{
    // Set before leaving, so that selectedProfile() already gives the chosen slot when the close
    // is reported.
    _selectedProfile = slot;
    leave(std::make_shared<ScreenGameMenu>());
}

void ScreenChoixJoueur::onBtBackClicked()
{
    leave(std::make_shared<ScreenMainMenu>());
}

void ScreenChoixJoueur::leave(MyScreenPtr next)
{
    if (m_closing || isDestroyed()) {
        return;
    }
    // Set before the fade starts, so further clicks and keys neither begin a second close nor
    // replace the next screen.
    m_closing = true;
    closeWithFade(std::move(next), FADE_OUT_DURATION);
}

void ScreenChoixJoueur::onBrowseBack(pf::KeyEvent& event)
{
    // Both the overlay's reaction and leaving can lead to this screen being destroyed, so a
    // reference is held until the end.
    auto keep = shared_from_this();
    if (curSubScreen) {
        auto overlay = curSubScreen;
        overlay->onBrowseBack(event);
        // With an overlay open, the back key stops at the overlay, while the menu key is passed to
        // it and then leaves for the main menu as well.
        if (event.keyCode() != pf::Keys::Menu) {
            return;
        }
    }
    if (!isDestroyed()) {
        onBtBackClicked();
    }
}

void ScreenChoixJoueur::switchPause(bool flag)
{
    MyScreen::switchPause(flag);
    // The overlay runs its own fades, so the pause has to be passed on to it.
    if (curSubScreen) {
        curSubScreen->switchPause(flag);
    }
}

void ScreenChoixJoueur::onDestroy()
{
    m_backClick.disconnect();
    for (std::size_t n = 0; n < profiles.size(); ++n) {
        if (m_holder) {
            // Shows the placeholders again, undoing what initProfiles() did to them.
            if (auto place = m_holder->getChildByName(std::string(PROFILE_RADIX) + std::to_string(n))) {
                place->setVisible(true);
            }
        }
        freeProfile(profiles[n]);
    }
    profiles.clear();
    profileButtons.clear();
    if (btBack) {
        btBack->destroy();
    }
    if (curSubScreen) {
        // Moving the overlay out first means curSubScreen is already empty while it is destroyed.
        // Its last reference goes through releaseLater() because a call from the overlay may still
        // be running.
        auto overlay = std::move(curSubScreen);
        overlay->destroy();
        runtime().releaseLater(overlay);
    }
    m_holder.reset();
}

void ScreenChoixJoueur::onScreenClose(MyScreen& screen, MyScreenPtr /*next*/)
{
    const int slot = _curModProfile;
    // Results are taken from the current overlay alone, and only for a slot that exists. The next
    // screen an overlay names is ignored, since this host stays in place.
    if (&screen == curSubScreen.get() && slot >= 0 && slot < static_cast<int>(profiles.size()) && m_holder) {
        const std::string key = std::to_string(slot);
        // A selectedChar() of -1 means that nothing was chosen, and the card and its record stay
        // as they are.
        if (auto* chooser = dynamic_cast<ScreenSelectChar*>(&screen); chooser && chooser->selectedChar() != -1) {
            auto record = getSavedDatas(key, true);
            if (record) {
                record->setCharIndex(std::to_string(chooser->selectedChar()));
                setSavedDatas(key, &*record);
            }
            replaceProfile(slot, createDefinedProfile(*m_holder, std::to_string(chooser->selectedChar())));
        } else if (auto* confirm = dynamic_cast<ScreenConfirmDelChar*>(&screen); confirm && confirm->isConfirmed()) {
            // A confirmed deletion passes a null record and puts a free card back. For slot 1 the
            // key is "1" and the new card's digit stops on frame 2.
            setSavedDatas(key, nullptr);
            replaceProfile(slot, createFreeProfile(*m_holder, slot));
        }
    }
    switchLock(true);
}
