#pragma once

#include "app/screen/ScreenOverlayHost.hpp"
#include "platform/core/Connection.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AssetInstance;
class MyButton;

// The player choice: one item per profile slot ("mc0", "mc1", ... in mcProfiles), free (its number) or defined
// (its character picture, with play, change and delete). It hosts the picture chooser and the delete confirmation;
// their choice is stored when they start to close. Play leaves for the game menu, back for the main menu.
class ScreenChoixJoueur : public ScreenOverlayHost {
public:
    static constexpr std::string_view BT_BACK_NAME = "btBack";
    static constexpr std::string_view TITLE_NAME = "mcTitle";
    static constexpr std::string_view PROFILES_NAME = "mcProfiles";
    static constexpr std::string_view PROFILE_RADIX = "mc";
    static constexpr std::string_view PROFILE_ASSET_FREE = "main_screen_ChoixJoueur_profiles_profileFree";
    static constexpr std::string_view PROFILE_ASSET_DEFINED = "main_screen_ChoixJoueur_profiles_profileDefined";
    static constexpr std::string_view PROFILE_DIGIT_NAME = "mcDigit";
    static constexpr std::string_view PROFILE_MOD_NAME = "btMod";
    static constexpr std::string_view PROFILE_DEL_NAME = "btDel";
    static constexpr std::string_view PROFILE_PICTO_CONTAINER = "mcVignette";
    static constexpr std::string_view PROFILE_PICTO_MASK = "mcMask";
    static constexpr std::string_view PROFILE_PICTO_ASSET_RADIX = "main_profile_picto_";
    static constexpr double FADE_OUT_DURATION = 0.2;

    ScreenChoixJoueur();
    ~ScreenChoixJoueur() override;

    int curModProfile() const { return _curModProfile; }
    int selectedProfile() const { return _selectedProfile; }
    const std::vector<std::shared_ptr<AssetInstance>>& getProfiles() const { return profiles; }
    const MyScreenPtr& getCurSubScreen() const { return curSubScreen; }

    void onBrowseBack(pf::KeyEvent& event) override;
    void switchPause(bool flag) override;

    void onScreenClose(MyScreen& screen, MyScreenPtr next = nullptr) override;

    // Adds the picture of the character index on top of vignette, masked by its mcMask. An index that is not a
    // number, or has no picture asset, adds nothing.
    static void addPicto(pf::DisplayObjectContainer& vignette, const std::optional<std::string>& charIndex);
    // Gives back every picture that addPicto put in vignette.
    static void freePictos(pf::DisplayObjectContainer& vignette);

protected:
    void onInitScreen() override;
    void onDestroy() override;

private:
    void initProfiles(pf::DisplayObjectContainer& holder);
    std::shared_ptr<AssetInstance> createFreeProfile(pf::DisplayObjectContainer& holder, int slot);
    std::shared_ptr<AssetInstance> createDefinedProfile(pf::DisplayObjectContainer& holder,
                                                        const std::optional<std::string>& charIndex);
    void freeProfile(const std::shared_ptr<AssetInstance>& item);
    // Puts a new item in place of the slot's item.
    void replaceProfile(int slot, const std::shared_ptr<AssetInstance>& item);
    int retrieveProfileIndex(const pf::DisplayObject* target) const;
    void addProfileButton(const std::shared_ptr<AssetInstance>& item, const pf::DisplayObjectContainerPtr& clip,
                          void (ScreenChoixJoueur::*handler)(int));
    void onModProfileClicked(int slot);
    void onDelProfileClicked(int slot);
    void onPlayProfileClicked(int slot);
    void onBtBackClicked();
    void leave(MyScreenPtr next);
    void openOverlay(int slot, MyScreenPtr overlay);

    struct ItemButton {
        std::unique_ptr<MyButton> button;
        pf::Connection click;
    };

    std::unique_ptr<MyButton> btBack;
    pf::Connection m_backClick;
    pf::DisplayObjectContainerPtr m_holder;
    std::vector<std::shared_ptr<AssetInstance>> profiles;
    std::map<const AssetInstance*, std::vector<ItemButton>> profileButtons;
    int _curModProfile = -1;
    int _selectedProfile = -1;
    bool m_closing = false;
};
