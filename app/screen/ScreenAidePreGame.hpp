#pragma once

#include "app/screen/ScreenAide.hpp"
#include "framework/assets/PatternAsset.hpp"

class RundelLoader;

// The help page between the game menu and a play. It shows the texts and the waiting clip while the game is built
// under it and reports ready at once; the shell starts it when the game is ready, and it then loads and allocates
// the tutorial and shows it with its buttons. Play leaves towards no screen (the game starts); menu and the keys
// lead back to the game menu through a black screen. A page closed before its tutorial is allocated shows nothing
// and frees the tutorial again when the allocation ends.
class ScreenAidePreGame : public ScreenAide {
public:
    static constexpr std::string_view STAT_PAGE_RADIX = "page_aide_jeu";

    ScreenAidePreGame();
    ~ScreenAidePreGame() override;

    // Loads the tutorial (the game is ready).
    void start() override;
    void onBrowseBack(pf::KeyEvent& event) override;

protected:
    void onInitAide() override;
    void onDestroyAide() override;
    void onBtMenuClicked() override;
    void onBtPlayClicked() override;

    void loadAsset();
    void onLoadAssetComplete();
    void onMallocEnd();

private:
    PatternAsset tutoPattern() const;
    void closeToMenu();
    void showButtonClips(bool visible) const;

    std::shared_ptr<RundelLoader> m_loader;
    bool m_started = false;
};
