#pragma once

#include "platform/core/Connection.hpp"
#include "platform/display/Sprite.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class mcToBitmap;
namespace pf {
class MovieClip;
class SoundChannel;
class Runtime;
} // namespace pf

namespace game4 {

class game4_Cell;
class game4_Interface;
class game4_MainNew;

// The game 4 core: converts the track pictures, reads its tuning text, builds its three layers (background,
// track, chute), lays the track and runs the train down it with the camera following, fills holes from the chute
// and makes the train fall into unfilled ones. It never ends a play: its reports go to the manager through the
// host. Its loop does nothing while vRunning is false; its step is capped at FRAME_STEP_MAX ms, so a pause adds at
// most that much to the played time. Made with create(); built when it first enters the stage, destroyed when it
// leaves it.
class game4_GameMainHuit : public pf::Sprite {
public:
    // The tuning, as the text sets it (the values before the first reading as defaults).
    struct Tuning {
        double Train_Speed_Init = 5;
        double Train_Speed_Inc = 0.05;
        double Chutier_Duration_Easy = 15;
        double Chutier_Percent_Hard = 0.3;
        double Chutier_Percent_Bonus = 0.3;
        double Bonus_RedFire_Length = 5;
        double Score_Base = 5;
        double Score_Time_Bonus = 0.33;
        std::int32_t Score_Per_Second = 1;
        std::string Version_Num;
    };
    // A candidate piece: (entry, exit).
    using Choice = std::pair<int, int>;

    enum Mode : std::int32_t { MODE_IDLE = 0, MODE_RUN = 1, MODE_FALL = 2 };

    static constexpr std::int32_t FRAME_STEP_MAX = 60;
    static constexpr double SPEED_MAX = 6;
    static constexpr double SPEED_INC_LATE = 0.3;
    static constexpr int LATE_TIME = 30;
    static constexpr double TRACK_X = 320;
    static constexpr double CAMERA_LINE = 175;
    static constexpr double CAMERA_MAX = -300;
    static constexpr double BG_HEIGHT = 2398;
    static constexpr double BG_FACTOR = 0.7;
    static constexpr double BG_LOOKAHEAD = 1200;
    static constexpr std::int32_t SCORE_STEP = 1000;
    static constexpr double FIRST_HOLE_DELAY = 2;
    static constexpr double FALL_WAIT = 0.5;
    static constexpr double TRAIN_FADE_IN = 0.3;
    static constexpr double GROWTH_LINE = 760;
    static constexpr double TRIM_LINE = -800;
    static constexpr int FIRST_CELLS = 11;
    static constexpr int COLUMN_MIN = -2;
    static constexpr int COLUMN_MAX = 2;
    static constexpr int START_EXIT = 8;
    static constexpr double START_TRAIN_POS = 0.9;
    static constexpr std::int32_t START_ADVANCE = 1500;
    static constexpr double SLOW_WRONG = 0.7;
    static constexpr int HOLE_SCORE_BASE = 50;
    static constexpr int HOLE_SCORE_MAX = 300;
    static constexpr int HOLE_SCORE_MS = 16;
    static constexpr double PICK_FLY = 0.2;
    static constexpr double PICK_FADE = 0.3;
    static constexpr int RAIL_LOOPS = 100000;
    static constexpr std::string_view RAIL_SOUND = "game4_sound_rail";
    static constexpr std::string_view CELL_SYMBOL = "game4_Cell";
    static constexpr std::string_view HOLE_SYMBOL = "game4_CellHole";
    static constexpr std::string_view TRAIN_SYMBOL = "game4_Train";
    static constexpr std::string_view BG_SYMBOL = "game4_BG";
    static constexpr std::string_view INTERFACE_SYMBOL = "game4_Interface";
    static constexpr std::string_view TRAIN_PICTURE_NAME = "mcGraf";

    static std::shared_ptr<game4_GameMainHuit> create(std::weak_ptr<game4_MainNew> host, double resolution);
    explicit game4_GameMainHuit(double resolution);
    ~game4_GameMainHuit() override;

    // The tuning text: ten pairs between "&", a comment piece between two pairs.
    static constexpr std::string_view CONFIG_TEXT = "&Train_Speed_Init=3.5"
                                                    "&\t\t// vitesse du train au depart, en segments par seconde"
                                                    "&Train_Speed_Inc=0.05"
                                                    "&\t\t// increment de vitesse par trou rempli"
                                                    "&Chutier_Duration_Easy=30"
                                                    "&\t\t// duree de la phase facile du chutier, en secondes"
                                                    "&Chutier_Percent_Hard=0.2"
                                                    "&\t\t// part de pieces difficiles"
                                                    "&Chutier_Percent_Bonus=0.25"
                                                    "&\t\t// part de bonus"
                                                    "&Bonus_RedFire_Length=5"
                                                    "&\t\t// duree du bonus feu rouge, en secondes"
                                                    "&Score_Base=10"
                                                    "&\t\t// points de base"
                                                    "&Score_Time_Bonus=10"
                                                    "&\t\t// points par seconde d'avance"
                                                    "&Score_Per_Second=0"
                                                    "&\t\t// points par seconde de jeu"
                                                    "&Version_Num=v2.06&";

    // Parses a tuning text into the fields: pairs key=value between "&", the rest skipped.
    static void readConfigText(std::string_view text, Tuning& tuning);
    // Reads CONFIG_TEXT and starts the play's speed and increment from it.
    void readConfig();

    // The host and the manager.
    void onStartGame();
    void resetGame();
    void destroy();
    void onPauseChanged();
    bool vRunning = false;

    // The track and the chute.
    std::int32_t getTimePlayed() const;
    void trainInHole();
    void checkCellHole();
    void onCellPlayed(game4_Cell& candidate, int order);
    double vTrainSlow = 1;
    const std::shared_ptr<mcToBitmap>& cellPicture() const { return m_cellPicture; }
    const std::shared_ptr<mcToBitmap>& holePicture() const { return m_holePicture; }

    // The train picture's end of fall.
    void onEndFall();

    // Track laying (the exit drawn with a uniform r for each of its draws).
    int getRandomExit(int entry);
    void addNewCell();
    void moveTrain(std::int32_t step);
    void updateCamera();
    void updateBG();

    // The chute's draws.
    Choice getRandomCellEasy(int entry, int exit);
    Choice getRandomCellHard(int entry, int exit);
    static bool isAllDifferent(const std::array<Choice, 3>& choices);
    void newChutier(game4_Cell& hole);

    // State, for the host, the manager and tests.
    const Tuning& tuning() const { return m_tuning; }
    std::int32_t vMode = MODE_IDLE;
    std::int32_t vTimePlayed = 0;
    std::int32_t vScore = 0;
    double vTrainSpeed = 5;
    double vTrainSpeedInc = 0.05;
    bool vNeedHole = false;
    bool isBuilt() const { return m_built; }
    bool isDestroyed() const { return m_destroyed; }
    const std::vector<std::shared_ptr<game4_Cell>>& cells() const { return m_cells; }
    std::size_t oldestCell() const { return m_oldest; }
    std::pair<int, int> nextGridPosition() const { return {m_column, m_row}; }
    std::size_t trainCell() const { return m_trainCell; }
    double trainPosition() const { return m_trainPos; }
    const std::shared_ptr<pf::MovieClip>& train() const { return m_train; }
    const std::shared_ptr<game4_Cell>& lastHole() const { return m_lastHole; }
    std::shared_ptr<game4_Cell> pendingPick() const { return m_pendingPick; }
    const std::shared_ptr<game4_Interface>& chute() const { return m_chute; }
    const pf::SpritePtr& bgLayer() const { return m_bgLayer; }
    const pf::SpritePtr& trackLayer() const { return m_trackLayer; }
    const pf::SpritePtr& chuteLayer() const { return m_chuteLayer; }
    const std::shared_ptr<pf::SoundChannel>& railChannel() const { return m_railChannel; }
    double railVolume() const;

private:
    void onAddedToStage();
    void onPicturesConverted();
    void initGame();
    void initTrain();
    void loop();
    void addCell(int column, int row, int entry, int exit);
    void checkNewCells();
    void cleanCells();
    void incSpeedTrain();
    void addScore(std::int32_t points);
    void afterLifeLost();
    void requestHole() { vNeedHole = true; }
    void setRailVolume(double volume);
    void stopRail();
    void clearPlay();
    std::shared_ptr<game4_Cell> newCell();
    pf::DisplayObjectPtr createSymbol(std::string_view name) const;
    std::shared_ptr<game4_MainNew> host() const { return m_host.lock(); }
    pf::Runtime* rt() const;
    std::int64_t nowMs() const;
    double random();
    void delayedCall(double seconds, void (game4_GameMainHuit::*step)());

    std::weak_ptr<game4_MainNew> m_host;
    double vResolution = 1;
    Tuning m_tuning;
    bool m_entered = false;
    bool m_built = false;
    bool m_destroyed = false;
    std::shared_ptr<mcToBitmap> m_cellPicture;
    std::shared_ptr<mcToBitmap> m_holePicture;
    pf::SpritePtr m_bgLayer;
    pf::SpritePtr m_trackLayer;
    pf::SpritePtr m_chuteLayer;
    std::shared_ptr<game4_Interface> m_chute;
    std::vector<std::shared_ptr<game4_Cell>> m_cells;
    std::size_t m_oldest = 0;
    int m_column = 0;
    int m_row = 0;
    int m_lastExit = START_EXIT;
    std::shared_ptr<pf::MovieClip> m_train;
    std::size_t m_trainCell = 1;
    double m_trainPos = START_TRAIN_POS;
    std::shared_ptr<game4_Cell> m_lastHole;
    std::size_t m_lastHoleIndex = 0;
    std::shared_ptr<game4_Cell> m_pendingPick;
    std::int64_t m_pickTime = 0;
    bool m_firstChute = true;
    double m_nextBgSlot = 0;
    std::int64_t m_frameClock = 0;
    std::int32_t m_scoreClock = 0;
    std::shared_ptr<pf::SoundChannel> m_railChannel;
    // Owner of the play's delayed calls: replaced at every reset and dropped by destroy.
    std::shared_ptr<int> m_play = std::make_shared<int>(0);
    pf::Connection m_loop;
    pf::Connection m_added;
    pf::Connection m_removed;
    pf::Connection m_endFall;
};

} // namespace game4
