#pragma once

#include <string_view>

// The public constants of the app's shell: stars, play times, points per life, and the local store's name and
// global key. The shell class derives from it, so each reads as GameShellPelmo::NAME there.
struct GameShellPelmoConstants {
    static constexpr int MAX_GAME_STARS = 3;
    static constexpr int NB_GAMES = 9;
    static constexpr int SCORE_PER_LIFE = 100;
    // A text id answered with "+" and SCORE_PER_LIFE.
    static constexpr std::string_view SCORE_PER_LIFE_TXT = "main_FX_100";
    // Play time in ms when the game's record holds 0, 1, and 2 or more stars.
    static constexpr int TIME_STEP0 = 30000;
    static constexpr int TIME_STEP1 = 60000;
    static constexpr int TIME_STEP2 = 90000;
    static constexpr std::string_view SAVE_ID = "2013PelmoQuorvinGuide";
    static constexpr std::string_view DATAS_GLOBAL_ID = "global";
};
