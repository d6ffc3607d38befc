#pragma once

#include "app/screen/ScreenOverlayHost.hpp"
#include "platform/core/Connection.hpp"
#include "platform/tween/TweenHandle.hpp"

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MyButton;
class MyCounter;
class MyShell;

// The game menu: one item per mission in a list dragged up and down with the finger (with a glide after the
// release and an easing back past its limits), showing the mission's texts, picture, stars, badge and best score of
// the current profile. A tap without a drag chooses the mission and leaves for the pre-game help; the back button
// and key leave for the player choice, the menu key for the main menu. Created with the id of the mission just
// played, it lights up the stars and badge newly won there when it starts, and the ninth badge opens the all-badges
// reward as its overlay. The list position is kept from one game menu to the next until resetSavedSrollY.
// Ready inside initScreen.
class ScreenGameMenu : public ScreenOverlayHost {
public:
    static constexpr std::string_view ASSET = "main_screen_GameMenu";
    static constexpr std::string_view BT_BACK_NAME = "btBack";
    static constexpr std::string_view SCROLL_NAME = "mcScroll";
    static constexpr std::string_view CONTENT_NAME = "mcContent";
    static constexpr std::string_view SIZER_NAME = "mcSizer";
    static constexpr std::string_view ITEM_RADIX = "mcItem";
    static constexpr std::string_view STAR_RADIX = "mcStar";
    static constexpr std::string_view BADGE_NAME = "mcBadge";
    static constexpr std::string_view VIGNETTE_NAME = "mcVignette";
    static constexpr std::string_view SCORE_NAME = "mcScore";
    static constexpr std::string_view SCORE_BG_NAME = "mcScoreBG";
    static constexpr std::string_view TXT_MISSION_TITLE_SUFFIX = "_title";
    static constexpr std::string_view STAT_PAGE = "game_menu";
    static constexpr std::string_view STAT_FIRST_BADGE = "btn_premier_badge_jeu";

    // Design units, design units per frame, shares per frame.
    static constexpr double DELT_Y_TRIGGER_SCROLL = 5;
    static constexpr double SCROLL_FROT = 0.02;
    static constexpr double SCROLL_FROT_OUT = 0.3;
    static constexpr double SCROLL_MIN_SPEED = 1;
    static constexpr double SCROLL_OUT_INERTIA = 0.13;
    static constexpr double SCROLL_OUT_MIN_DIST = 2;
    // Seconds.
    static constexpr double FADE_OUT_DURATION = 0.2;
    static constexpr double FLASH_DURATION = 0.25;
    static constexpr double FLASH_STAR_SCALE = 3;
    static constexpr double FLASH_BADGE_SCALE = 1.7;
    static constexpr double FLASH_BRIGHTNESS = 2;

    // With the id of the mission just played, its newly won stars light up at start.
    explicit ScreenGameMenu(std::optional<std::string> gameId = std::nullopt);
    ~ScreenGameMenu() override;

    // The mission chosen, counted from 0; -1 while none is.
    int selectedGameIndex() const { return _selectedGameIndex; }
    const std::optional<std::string>& gameId() const { return _gameId; }
    // Forgets the list position kept by the last game menu destroyed.
    static void resetSavedSrollY() { lastInstanceScrollY = std::numeric_limits<double>::quiet_NaN(); }
    // The list position kept by the last game menu destroyed; NaN when none.
    static double getSavedScrollY() { return lastInstanceScrollY; }

    // Starts the star sequence of the mission the menu was created with.
    void start() override;
    void onBrowseBack(pf::KeyEvent& event) override;
    // Stops (or resumes, then eases back within the limits) the scroll and the star tweens; passed to the overlay.
    void switchPause(bool flag) override;
    // Lights up the stars won in the mission of item index since the shell's profile snapshot, then its badge when
    // it reached the most stars, then the all-badges reward when the profile holds every badge.
    void earnStar(int index);

    // The overlay's host.
    void onScreenClose(MyScreen& screen, MyScreenPtr next = nullptr) override;
    void onScreenReady(MyScreen& screen) override;
    void onScreenEnd(MyScreen& screen) override;
    std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view> id = std::nullopt,
                                                        bool create = false) override;
    void setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record) override;

    // Read-outs for the host and tests.
    int getTotalItem() const { return totalItem; }
    double getScrollMinY() const { return scrollMinY; }
    double getScrollMaxY() const { return scrollMaxY; }
    double getScrollY() const;
    bool getIsItemClickFree() const { return isItemClickFree; }
    const MyScreenPtr& getCurSubScreen() const { return curSubScreen; }
    bool isSequenceRunning() const { return !itemTweens.empty(); }

protected:
    void onInitScreen() override;
    void onDestroy() override;

private:
    struct ItemButton {
        std::unique_ptr<MyButton> button;
        pf::Connection click;
    };

    void initScroll();
    void initItem(int index, const pf::DisplayObjectContainerPtr& item);
    pf::DisplayObjectContainerPtr itemAt(int index) const;
    void onItemClicked(const pf::DisplayObject* target);
    static int retrieveItemIndex(const pf::DisplayObject* target);
    void close(MyScreenPtr next);
    void setScrollY(double y);
    double pointerY() const;

    void onScrollDown();
    void onScrollUp();
    void setModeWait();
    void setModeDetect();
    void setModeDrag();
    void setModeFinalize();
    void setModeScrollToLimit();
    void doModeWait();
    void doModeDetect();
    void doModeDrag();
    void doModeFinalize();
    void doModeScrollToLimit();
    void onFrame();

    void flareStar(int index, int star, double delay);
    void flareBadge(int index);
    void onStarSettled(int index);
    void onBadgeSettled();
    void settle(const pf::DisplayObjectPtr& target, std::function<void(ScreenGameMenu&)> done);
    void openAllBadges();
    // Puts the scale and colours of the stars and badges back as the art has them.
    void resetAnimated();
    MyShell* myShell() const;

    static inline double lastInstanceScrollY = std::numeric_limits<double>::quiet_NaN();

    std::optional<std::string> _gameId;
    pf::DisplayObjectContainerPtr m_scroll;
    pf::DisplayObjectContainerPtr m_content;
    std::unique_ptr<MyButton> btBack;
    pf::Connection m_backClick;
    pf::Connection framer;
    // Takes the input lock again, after the frame's tweens, while a star sequence holds it.
    pf::Connection m_lockKeeper;
    pf::Connection m_stageDown;
    pf::Connection m_stageUp;
    std::map<const pf::DisplayObject*, ItemButton> itemsButton;
    std::vector<std::unique_ptr<MyCounter>> itemsCounters;
    std::map<const pf::DisplayObject*, pf::TweenHandle> itemTweens;
    void (ScreenGameMenu::*doFrame)() = nullptr;
    double scrollMaxY = 0;
    double scrollMinY = 0;
    double scrollFromY = 0;
    double scrollLastY = 0;
    double scrollSpeed = 0;
    int totalItem = 0;
    int _selectedGameIndex = -1;
    int updateItemStarsOnStart = -1;
    bool isItemClickFree = true;
    bool isPause = false;
    bool m_closing = false;
    bool m_holdLock = false;
};
