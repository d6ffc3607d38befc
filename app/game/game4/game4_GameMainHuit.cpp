/*
 * Runs a scrolling track game in which a train advances along randomly laid cells and the player
 * fills gaps with one of three candidate pieces. Entering the stage starts the picture conversion,
 * whose completion reads the tuning and builds the play; from then on a per-frame loop moves the
 * train, camera, track ends and background in that order. The next cell's grid position and the
 * last exit carry the track from one cell to the next, while vNeedHole asks the next cell laid to
 * become a hole and to fill the chute. A right pick or the end of a fall sets that flag again. A
 * reset tears the play down and rebuilds it with the same converted pictures; destruction is
 * final.
 */
#include "app/game/game4/game4_GameMainHuit.hpp"

#include "app/game/game4/GameMgrAiguillage.hpp"
#include "app/game/game4/game4_Cell.hpp"
#include "app/game/game4/game4_Interface.hpp"
#include "app/game/game4/game4_MainNew.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/Stage.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/sound/Mixer.hpp"
#include "platform/sound/SoundChannel.hpp"
#include "platform/tween/TweenManager.hpp"
#include "toolkit/mcToBitmap.hpp"
#include "toolkit/mcToBitmapQueue.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <source_location>

namespace game4 {

namespace {

// The longest leading decimal number after leading white space; NaN without one.
double leadingNumber(std::string_view text)
{
    // strtod needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r' || *begin == '\f' || *begin == '\v') {
        ++begin;
    }
    // Only plain decimal forms: no hexadecimal, infinity or NaN spellings.
    const char* p = begin;
    if (*p == '+' || *p == '-') {
        ++p;
    }
    if (!(std::isdigit(static_cast<unsigned char>(*p)) ||
          (*p == '.' && std::isdigit(static_cast<unsigned char>(p[1]))))) {
        return std::nan("");
    }
    // The decimal reading of "0x1F" stops after the zero, but strtod would take it as hexadecimal
    // 31, so 0 is returned before strtod sees it.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        return 0;
    }
    const double value = std::strtod(begin, &end);
    return end == begin ? std::nan("") : value;
}

// The parts are views into the given text, which must outlive them. Empty parts are kept: "&a&"
// gives "", "a" and "", and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN, infinities and magnitudes from
// 2^31 up give 0, because casting them directly would be undefined.
std::int32_t toInt32(double value)
{
    if (!std::isfinite(value) || std::abs(value) >= 2147483648.0) {
        return 0;
    }
    return static_cast<std::int32_t>(std::trunc(value));
}

} // namespace

std::shared_ptr<game4_GameMainHuit> game4_GameMainHuit::create(std::weak_ptr<game4_MainNew> host, double resolution)
{
    auto core = std::make_shared<game4_GameMainHuit>(resolution);
    core->m_host = std::move(host);
    // The listeners are stored in the object itself, so they hold it weakly; a shared pointer in
    // them would make the object keep itself alive. Each one locks it for the length of the call.
    std::weak_ptr<game4_GameMainHuit> weak = core;
    core->m_added = core->addEventListener(pf::EventType::AddedToStage, [weak](pf::Event&) {
        if (auto self = weak.lock()) {
            self->onAddedToStage();
        }
    });
    core->m_removed = core->addEventListener(pf::EventType::RemovedFromStage, [weak](pf::Event&) {
        if (auto self = weak.lock()) {
            self->destroy();
        }
    });
    core->m_endFall = core->addEventListener("onEndFall", [weak](pf::Event&) {
        if (auto self = weak.lock()) {
            self->onEndFall();
        }
    });
    return core;
}

// A zero, negative, infinite or NaN resolution falls back to 1, so the picture conversion gets a
// positive scale.
game4_GameMainHuit::game4_GameMainHuit(double resolution)
    : vResolution(std::isfinite(resolution) && resolution > 0 ? resolution : 1)
{
}

game4_GameMainHuit::~game4_GameMainHuit() = default;

pf::Runtime* game4_GameMainHuit::rt() const
{
    return runtime();
}

std::int64_t game4_GameMainHuit::nowMs() const
{
    pf::Runtime* r = rt();
    return r ? r->timerMs() : 0;
}

// Without a runtime each draw is 0, which makes the random choices constant; the bounded retries
// and fallbacks of the chute's draws cope with such a repeating source.
double game4_GameMainHuit::random()
{
    pf::Runtime* r = rt();
    return r ? r->random() : 0.0;
}

pf::DisplayObjectPtr game4_GameMainHuit::createSymbol(std::string_view name) const
{
    return ApplicationDomainMgr::getInstance().createObject(std::string(GameMgrAiguillage::CLASS_SPACE),
                                                            std::string(name));
}

// Runs a member step later, provided that both the object and the current play still exist. The
// weak copy of m_play expires once clearPlay replaces the token, so a step scheduled before a
// reset cannot act on the play built after it.
void game4_GameMainHuit::delayedCall(double seconds, void (game4_GameMainHuit::*step)())
{
    pf::Runtime* r = rt();
    if (!r) {
        return;
    }
    std::weak_ptr<game4_GameMainHuit> weak = std::static_pointer_cast<game4_GameMainHuit>(self());
    std::weak_ptr<int> play = m_play;
    r->service<pf::TweenManager>(*r).delayedCall(
        seconds,
        [weak, play, step] {
            auto self = weak.lock();
            if (self && !play.expired()) {
                ((*self).*step)();
            }
        },
        m_play);
}

// Tuning --------------------------------------------------------------------------------------------------------

void game4_GameMainHuit::readConfigText(std::string_view text, Tuning& tuning)
{
    for (std::string_view piece : split(text, '&')) {
        // A piece counts only if it holds exactly one "=". The remarks in CONFIG_TEXT have none,
        // so they split into one part and are skipped, as are the empty pieces at both ends.
        const std::vector<std::string_view> pair = split(piece, '=');
        if (pair.size() != 2) {
            continue;
        }
        const std::string_view key = pair[0];
        const std::string_view value = pair[1];
        if (key == "Version_Num") {
            tuning.Version_Num = std::string(value);
            continue;
        }
        // This field is an integer, so it goes through toInt32 and a value without a number
        // becomes 0. The double fields below store NaN in that case.
        if (key == "Score_Per_Second") {
            tuning.Score_Per_Second = toInt32(leadingNumber(value));
            continue;
        }
        // An unknown key selects no field and is ignored. When a key occurs twice, the later value
        // wins.
        double* field = key == "Train_Speed_Init"        ? &tuning.Train_Speed_Init
                        : key == "Train_Speed_Inc"       ? &tuning.Train_Speed_Inc
                        : key == "Chutier_Duration_Easy" ? &tuning.Chutier_Duration_Easy
                        : key == "Chutier_Percent_Hard"  ? &tuning.Chutier_Percent_Hard
                        : key == "Chutier_Percent_Bonus" ? &tuning.Chutier_Percent_Bonus
                        : key == "Bonus_RedFire_Length"  ? &tuning.Bonus_RedFire_Length
                        : key == "Score_Base"            ? &tuning.Score_Base
                        : key == "Score_Time_Bonus"      ? &tuning.Score_Time_Bonus
                                                         : nullptr;
        if (field) {
            *field = leadingNumber(value);
        }
    }
}

void game4_GameMainHuit::readConfig()
{
    readConfigText(CONFIG_TEXT, m_tuning);
    vTrainSpeed = m_tuning.Train_Speed_Init;
    vTrainSpeedInc = m_tuning.Train_Speed_Inc;
}

// Building ------------------------------------------------------------------------------------------------------

void game4_GameMainHuit::onAddedToStage()
{
    // The build happens once per object: m_entered blocks a second entry, and m_destroyed blocks
    // an entry after destroy.
    if (m_entered || m_destroyed) {
        return;
    }
    m_entered = true;
    m_added.disconnect();
    // Best quality is set for the duration of the conversion; onPicturesConverted puts back the
    // initial quality, or Low if none is known.
    if (pf::Stage* s = stage()) {
        s->setQuality(pf::RenderQuality::Best);
    }
    auto queue = std::make_shared<mcToBitmapQueue>();
    if (auto cell = std::dynamic_pointer_cast<pf::MovieClip>(createSymbol(CELL_SYMBOL))) {
        cell->setProperty("vResolution", pf::Value(vResolution));
        m_cellPicture = mcToBitmap::create(
            cell, 0, vResolution, true, std::make_shared<pf::Rectangle>(pf::Rectangle{-60, -60, 120, 120}), 0, queue);
    }
    if (auto hole = std::dynamic_pointer_cast<pf::MovieClip>(createSymbol(HOLE_SYMBOL))) {
        m_holePicture = mcToBitmap::create(hole, 0, vResolution, true, nullptr, 0, queue);
    }
    // A missing picture is only logged. The conversion still starts, because its callback is what
    // builds the game.
    if (!m_cellPicture || !m_holePicture) {
        MySystem::traceDebug("ERROR : game4_GameMainHuit::onAddedToStage : images du jeu introuvables");
    }
    std::weak_ptr<game4_GameMainHuit> weak = std::static_pointer_cast<game4_GameMainHuit>(self());
    queue->startConversion([weak] {
        if (auto self = weak.lock()) {
            self->onPicturesConverted();
        }
    });
}

void game4_GameMainHuit::onPicturesConverted()
{
    // The conversion may finish after the object was destroyed while something still holds it;
    // building then would bring back a play that nothing tears down, since destroy runs once.
    if (m_destroyed) {
        return;
    }
    if (pf::Stage* s = stage()) {
        s->setQuality(MySystem::initialQuality().value_or(pf::RenderQuality::Low));
    }
    // The tuning has to be read before initGame, because initTrain already moves the train with
    // vTrainSpeed.
    readConfig();
    if (auto h = host()) {
        h->vStarted = true;
    }
    initGame();
}

// Builds one play from cleared state; it is used for the first build and by resetGame. The order
// in which the layers are added is their drawing order: background, track, chute.
void game4_GameMainHuit::initGame()
{
    m_built = true;
    m_bgLayer = std::make_shared<pf::Sprite>();
    m_trackLayer = std::make_shared<pf::Sprite>();
    m_trackLayer->setX(TRACK_X);
    m_chuteLayer = std::make_shared<pf::Sprite>();
    addChild(m_bgLayer);
    addChild(m_trackLayer);
    addChild(m_chuteLayer);
    m_chute = std::dynamic_pointer_cast<game4_Interface>(createSymbol(INTERFACE_SYMBOL));
    if (m_chute) {
        m_chute->init(std::static_pointer_cast<game4_GameMainHuit>(self()));
        m_chuteLayer->addChild(m_chute);
    }

    m_frameClock = nowMs();
    m_scoreClock = 0;
    vMode = MODE_IDLE;
    // The listener captures a plain this, so the connection must not outlive the object. clearPlay
    // disconnects it before a rebuild; otherwise loop would run twice per frame.
    m_loop = addEventListener(pf::EventType::EnterFrame, [this](pf::Event&) { loop(); });

    // Without a mixer or the sound, m_railChannel stays null, which setRailVolume and stopRail
    // accept.
    if (pf::Mixer* mixer = rt() ? rt()->findService<pf::Mixer>() : nullptr) {
        if (auto sound = mixer->library().find(RAIL_SOUND)) {
            m_railChannel = mixer->play(sound, 0, RAIL_LOOPS, 0);
        }
    }

    // The train must exist and be placed before updateCamera, which reads its y, and the camera
    // must be set before updateBG, which follows the track layer.
    initTrain();
    moveTrain(0);
    updateCamera();
    updateBG();
    if (auto h = host()) {
        h->onGameReady();
    }
}

// Lays the opening track and puts the train on it. The cells come first because moveTrain asks the
// train's cell to place it.
void game4_GameMainHuit::initTrain()
{
    m_cells.clear();
    for (int i = 0; i < FIRST_CELLS; ++i) {
        addNewCell();
    }
    checkNewCells();
    m_train = std::dynamic_pointer_cast<pf::MovieClip>(createSymbol(TRAIN_SYMBOL));
    if (!m_train) {
        m_train = std::make_shared<pf::MovieClip>();
    }
    if (auto picture = m_train->findChild<pf::MovieClip>(TRAIN_PICTURE_NAME)) {
        picture->gotoAndPlay("Run");
    }
    m_trackLayer->addChild(m_train);
    m_trainCell = 1;
    m_trainPos = START_TRAIN_POS;
    moveTrain(0);
    // The train starts some way down the track: at the configured speed of 3.5, 1500 ms add 3.5 *
    // 1500 / 1000 = 5.25 to its position, and moveTrain carries that through the following cells.
    moveTrain(START_ADVANCE);
    vMode = MODE_RUN;
    delayedCall(FIRST_HOLE_DELAY, &game4_GameMainHuit::requestHole);
}

// The loop ------------------------------------------------------------------------------------------------------

std::int32_t game4_GameMainHuit::getTimePlayed() const
{
    return static_cast<std::int32_t>(std::floor(vTimePlayed / 1000.0 + 0.5));
}

void game4_GameMainHuit::loop()
{
    if (!vRunning || m_destroyed) {
        return;
    }
    const std::int64_t now = nowMs();
    // A frame 200 ms after the last one counts as 60 ms, and a clock running backwards counts as
    // 0. m_frameClock stands still while the game is not running, so this cap is also what limits
    // the jump after a pause.
    const auto step = static_cast<std::int32_t>(std::clamp<std::int64_t>(now - m_frameClock, 0, FRAME_STEP_MAX));
    vTimePlayed += step;
    // The larger increment starts when the rounded time reaches 31, that is at 30500 ms. It is set
    // on each later frame too, and readConfig restores the configured value at a reset.
    if (getTimePlayed() > LATE_TIME) {
        vTrainSpeedInc = SPEED_INC_LATE;
    }
    if (vMode == MODE_RUN) {
        // In the frame in which the train falls the track still follows it.
        moveTrain(step);
        updateCamera();
        checkNewCells();
        cleanCells();
    }
    updateBG();
    m_scoreClock += step;
    // The remainder is carried over, so the rhythm does not drift: 1030 leaves 30. One test per
    // frame is enough because a step is at most 60 ms, far below SCORE_STEP.
    if (m_scoreClock > SCORE_STEP) {
        m_scoreClock -= SCORE_STEP;
        addScore(m_tuning.Score_Per_Second);
    }
    m_frameClock = now;
}

void game4_GameMainHuit::addScore(std::int32_t points)
{
    // Adding in 64 bits avoids signed overflow; the conversion back to 32 bits wraps.
    vScore = static_cast<std::int32_t>(static_cast<std::int64_t>(vScore) + points);
    if (auto h = host(); h && h->vMainPel) {
        h->vMainPel->updateScore(vScore);
    }
}

// With an increment of 0.05 the speed goes from 3.5 to the limit of 6 in 50 filled holes; with the
// late increment of 0.3 it takes 9.
void game4_GameMainHuit::incSpeedTrain()
{
    vTrainSpeed = std::min(SPEED_MAX, vTrainSpeed + vTrainSpeedInc);
}

// The track -----------------------------------------------------------------------------------------------------

std::shared_ptr<game4_Cell> game4_GameMainHuit::newCell()
{
    auto cell = std::dynamic_pointer_cast<game4_Cell>(createSymbol(CELL_SYMBOL));
    if (!cell) {
        cell = std::make_shared<game4_Cell>();
    }
    cell->setCore(std::static_pointer_cast<game4_GameMainHuit>(self()));
    return cell;
}

// Draws the exit of the cell about to be laid at m_column. An exit code is 3 * side + 1, 2 or 3,
// where 2 is the middle of the side: side 2 gives 7, 8 or 9. Side 0 is never drawn.
int game4_GameMainHuit::getRandomExit(int entry)
{
    const int entrySide = game4_Cell::sideOf(entry);
    int side = 2;
    switch (entrySide) {
    case 0:
        side = 1 + static_cast<int>(std::floor(3 * random()));
        break;
    case 1:
        side = 2 + static_cast<int>(std::floor(2 * random()));
        break;
    case 2:
        side = 1 + 2 * static_cast<int>(std::floor(2 * random()));
        break;
    default:
        side = 1 + static_cast<int>(std::floor(2 * random()));
        break;
    }
    // At the column limits the first draw is replaced: side 3 is ruled out at COLUMN_MIN and side
    // 1 at COLUMN_MAX. The test reads m_column, so it must run before addCell advances it.
    if (m_column <= COLUMN_MIN) {
        side = entrySide == 1 ? 2 : 1 + static_cast<int>(std::floor(2 * random()));
    } else if (m_column >= COLUMN_MAX) {
        side = entrySide == 3 ? 2 : 2 + static_cast<int>(std::floor(2 * random()));
    }
    const double t = getTimePlayed();
    // Exits leave the middle gradually. At 0 seconds nearly every exit is a middle one; at 15
    // seconds half the draws go on to the three-way choice, which can still pick the middle; from
    // 30 seconds each draw does.
    if (random() > t / 30.0) {
        return 3 * side + 2;
    }
    return 3 * side + 1 + static_cast<int>(std::floor(3 * random()));
}

void game4_GameMainHuit::addNewCell()
{
    const int entry = game4_Cell::getSym(m_lastExit);
    const int exit = getRandomExit(entry);
    addCell(m_column, m_row, entry, exit);
    m_lastExit = exit;
    // The flag is cleared as it is used, so one request makes one hole, in the newest cell. The
    // index is kept beside the pointer because afterLifeLost has to find the cell that follows.
    if (vNeedHole && !m_cells.empty()) {
        vNeedHole = false;
        m_lastHole = m_cells.back();
        m_lastHoleIndex = m_cells.size() - 1;
        m_lastHole->setHole();
        newChutier(*m_lastHole);
    }
}

// Lays one cell and moves the grid position on to the next. setType has to come before
// getNextPoint, which is asked for the way out of this cell.
void game4_GameMainHuit::addCell(int column, int row, int entry, int exit)
{
    auto cell = newCell();
    cell->setType(entry, exit);
    cell->setX(game4_Cell::SIZE * column + game4_Cell::SIZE / 2);
    cell->setY(game4_Cell::SIZE * row);
    if (m_trackLayer) {
        // Inserting at index 0 draws a new cell beneath the earlier ones and beneath the train.
        m_trackLayer->addChildAt(cell, 0);
    }
    m_cells.push_back(cell);
    const auto [dc, dr] = cell->getNextPoint();
    m_column += dc;
    m_row += dr;
}

// Extends the track until its last cell lies at GROWTH_LINE or lower on screen. With the layer at
// y = -300, cells are added until the last one has y of at least 1060.
void game4_GameMainHuit::checkNewCells()
{
    if (!m_trackLayer) {
        return;
    }
    // A track that could not move down (no usable exit) would grow for ever: a bounded number per call.
    for (int guard = 0; guard < 64 && !m_cells.empty() && m_cells.back()->y() + m_trackLayer->y() < GROWTH_LINE;
         ++guard) {
        addNewCell();
    }
}

// Drops at most one cell per call, and only cells behind the train, since moveTrain dereferences
// the train's own cell.
void game4_GameMainHuit::cleanCells()
{
    if (!m_trackLayer || m_oldest >= m_cells.size() || m_oldest >= m_trainCell) {
        return;
    }
    const auto& cell = m_cells[m_oldest];
    if (cell && cell->y() + m_trackLayer->y() < TRIM_LINE) {
        m_trackLayer->removeChild(cell);
        // The slot is emptied, not erased: m_trainCell and m_lastHoleIndex are positions in this
        // vector and would shift. Code walking m_cells therefore has to expect null entries.
        m_cells[m_oldest].reset();
        ++m_oldest;
    }
}

void game4_GameMainHuit::moveTrain(std::int32_t step)
{
    if (!m_train || m_trainCell >= m_cells.size()) {
        return;
    }
    // Speed is in cell positions per second: 3.5 with no slowing over a 60 ms step adds 0.21.
    m_trainPos += vTrainSpeed * vTrainSlow * step / 1000.0;
    double leftover = m_cells[m_trainCell]->setTrainPos(*m_train, m_trainPos);
    // A result of 0 or more is what remains past the end of the cell and becomes the position in
    // the next one, so a long step can cross several cells. On the last cell the loop stops and
    // the position simply stays.
    while (leftover >= 0 && m_trainCell + 1 < m_cells.size()) {
        ++m_trainCell;
        m_trainPos = leftover;
        leftover = m_cells[m_trainCell]->setTrainPos(*m_train, m_trainPos);
    }
}

void game4_GameMainHuit::updateCamera()
{
    if (!m_trackLayer || !m_train) {
        return;
    }
    // The layer only ever moves up, so the view does not go back when the train's y decreases. A
    // train at y = 700 puts the layer at 175 - 700 = -525; one at y = 400 would give -225, which
    // CAMERA_MAX holds at -300.
    if (m_trackLayer->y() > CAMERA_LINE - m_train->y()) {
        m_trackLayer->setY(CAMERA_LINE - m_train->y());
    }
    if (m_trackLayer->y() > CAMERA_MAX) {
        m_trackLayer->setY(CAMERA_MAX);
    }
}

void game4_GameMainHuit::updateBG()
{
    if (!m_bgLayer || !m_trackLayer) {
        return;
    }
    // The background moves at 0.7 of the track's speed, which gives the impression of depth.
    const double layerY = m_trackLayer->y() * BG_FACTOR;
    // Adds at most one piece per call. After the piece at 0, the next slot is 2398, filled once
    // the layer is above 1200 - 2398 = -1198, which means a track y below about -1711.
    if (m_nextBgSlot + layerY < BG_LOOKAHEAD) {
        pf::DisplayObjectPtr piece;
        if (m_bgLayer->numChildren() < 2) {
            piece = createSymbol(BG_SYMBOL);
            if (piece) {
                m_bgLayer->addChild(piece);
            }
        } else {
            // Two pieces are enough: child 0 is the one placed longest ago, so it moves to the
            // next slot and to the end of the list, leaving the other as the next to be reused.
            piece = m_bgLayer->getChildAt(0);
            m_bgLayer->setChildIndex(piece.get(), m_bgLayer->numChildren() - 1);
        }
        if (piece) {
            piece->setY(m_nextBgSlot);
        }
        m_nextBgSlot += BG_HEIGHT;
    }
    m_bgLayer->setY(layerY);
}

// Holes and fall ------------------------------------------------------------------------------------------------

void game4_GameMainHuit::trainInHole()
{
    if (m_chute) {
        m_chute->removeChutier();
    }
    vMode = MODE_FALL;
    if (auto picture = m_train ? m_train->findChild<pf::MovieClip>(TRAIN_PICTURE_NAME) : nullptr) {
        picture->gotoAndPlay("Fall");
    }
    setRailVolume(0);
}

void game4_GameMainHuit::onEndFall()
{
    if (m_destroyed || !m_train) {
        return;
    }
    m_train->setAlpha(0);
    if (auto h = host(); h && h->vMainPel) {
        h->vMainPel->removeLife();
    }
    delayedCall(FALL_WAIT, &game4_GameMainHuit::afterLifeLost);
}

void game4_GameMainHuit::afterLifeLost()
{
    if (m_destroyed || !m_train) {
        return;
    }
    if (auto picture = m_train->findChild<pf::MovieClip>(TRAIN_PICTURE_NAME)) {
        picture->gotoAndPlay("Run");
    }
    // The train resumes at the start of the cell after the hole: a hole at index 20 gives cell 21.
    // The clamp keeps the index valid should the hole be the last cell.
    m_trainCell = std::min(m_lastHoleIndex + 1, m_cells.empty() ? 0 : m_cells.size() - 1);
    m_trainPos = 0;
    // The next hole is requested here after a miss and in checkCellHole after a hit, so a new one
    // is laid once the last is settled.
    vNeedHole = true;
    vMode = MODE_RUN;
    if (pf::Runtime* r = rt()) {
        r->service<pf::TweenManager>(*r).to(m_train, {{pf::TweenProperty::Alpha, 1}},
                                            pf::TweenParams{.duration = TRAIN_FADE_IN});
    }
    // The game may have been paused during the wait, in which case the sound stays off until
    // onPauseChanged.
    setRailVolume(vRunning ? 1 : 0);
}

void game4_GameMainHuit::checkCellHole()
{
    if (!m_lastHole) {
        return;
    }
    // Both ends must match in the same order; having no pick counts as wrong.
    const bool right =
        m_pendingPick && m_pendingPick->vInput == m_lastHole->vInput && m_pendingPick->vOutput == m_lastHole->vOutput;
    if (right) {
        m_lastHole->removeHole();
        vNeedHole = true;
        // The score grows with the time between the pick and this check: 800 ms gives 50 + 800 /
        // 16 = 100, and from 4000 ms it stays at 300. The limit is applied in 64 bits, before the
        // narrowing.
        const std::int64_t d = std::max<std::int64_t>(0, nowMs() - m_pickTime);
        addScore(
            static_cast<std::int32_t>(std::min<std::int64_t>(HOLE_SCORE_MAX, HOLE_SCORE_BASE + d / HOLE_SCORE_MS)));
        incSpeedTrain();
    }
    // Right or wrong, the slowing ends, the chute empties and the pick is forgotten. Only the
    // reference goes; the copy remains a child of the track layer.
    vTrainSlow = 1;
    if (m_chute) {
        m_chute->removeChutier();
    }
    m_pendingPick.reset();
}

// Sends a copy of the chosen candidate to the hole. It may be called again before the train
// arrives: the former copy fades out, and the new one decides the result and restarts the score's
// clock.
void game4_GameMainHuit::onCellPlayed(game4_Cell& candidate, int /*order*/)
{
    if (!m_trackLayer || !m_lastHole) {
        return;
    }
    auto copy = newCell();
    copy->setType(candidate.vInput, candidate.vOutput);
    // The copy starts where the candidate appears on screen, so the candidate's origin is
    // converted through global coordinates into those of the moving track layer.
    const pf::Point centre = m_trackLayer->globalToLocal(candidate.localToGlobal({0, 0}));
    copy->setX(std::round(centre.x));
    copy->setY(std::round(centre.y));
    pf::TweenManager* tm = rt() ? &rt()->service<pf::TweenManager>(*rt()) : nullptr;
    if (m_pendingPick && tm) {
        tm->to(m_pendingPick, {{pf::TweenProperty::Alpha, 0}}, pf::TweenParams{.duration = PICK_FADE});
    }
    m_pendingPick = copy;
    m_pickTime = nowMs();
    candidate.placedCopy = copy;
    // Taking the train's own index puts the copy just beneath the train; without a train it goes
    // on top.
    const int trainIndex = m_train ? m_trackLayer->getChildIndex(m_train.get()) : -1;
    m_trackLayer->addChildAt(copy, trainIndex >= 0 ? trainIndex : m_trackLayer->numChildren());
    if (tm) {
        tm->to(copy, {{pf::TweenProperty::X, m_lastHole->x()}, {pf::TweenProperty::Y, m_lastHole->y()}},
               pf::TweenParams{.duration = PICK_FLY});
    }
    m_lastHole->showHoleFrame(2);
}

// The chute's draws ---------------------------------------------------------------------------------------------

game4_GameMainHuit::Choice game4_GameMainHuit::getRandomCellEasy(int entry, int exit)
{
    const Choice hole{std::min(entry, exit), std::max(entry, exit)};
    Choice choice = hole;
    // Each draw is a fair pick of two different sides; a bounded number of draws, then the next pair in order.
    for (int attempt = 0; attempt < 100 && choice == hole; ++attempt) {
        const int s1 = std::min(3, static_cast<int>(std::floor(4 * random())));
        // Adding 1 to 3 modulo 4 cannot give s1 again. With s1 = 3 and a draw of 0.5, s2 = (3 + 1
        // + 1) % 4 = 1, so the choice is {5, 11}. The min calls keep a draw of exactly 1 in range.
        const int s2 = (s1 + 1 + std::min(2, static_cast<int>(std::floor(3 * random())))) % 4;
        choice = {std::min(3 * s1 + 2, 3 * s2 + 2), std::max(3 * s1 + 2, 3 * s2 + 2)};
    }
    if (choice == hole) {
        choice = hole.first == 2 && hole.second == 5 ? Choice{2, 8} : Choice{2, 5};
    }
    return choice;
}

game4_GameMainHuit::Choice game4_GameMainHuit::getRandomCellHard(int entry, int exit)
{
    const Choice hole{std::min(entry, exit), std::max(entry, exit)};
    Choice choice = hole;
    for (int attempt = 0; attempt < 100 && choice == hole; ++attempt) {
        int s1 = std::min(3, static_cast<int>(std::floor(4 * random())));
        int s2 = (s1 + 1 + std::min(2, static_cast<int>(std::floor(3 * random())))) % 4;
        // With the sides sorted, the codes come out ascending whatever points are drawn, as the
        // comparison with the hole needs. Sides 0 and 2 with draws 0.9 and 0.1 give {3, 7}.
        if (s1 > s2) {
            std::swap(s1, s2);
        }
        choice = {3 * s1 + 1 + std::min(2, static_cast<int>(std::floor(3 * random()))),
                  3 * s2 + 1 + std::min(2, static_cast<int>(std::floor(3 * random())))};
    }
    if (choice == hole) {
        choice = hole.first == 2 && hole.second == 5 ? Choice{2, 8} : Choice{2, 5};
    }
    return choice;
}

// Compares the sides joined, not the exact points: {2, 5} and {1, 6} both join sides 0 and 1 and
// count as alike, so the player never has to tell such near twins apart.
bool game4_GameMainHuit::isAllDifferent(const std::array<Choice, 3>& choices)
{
    const auto sides = [](const Choice& c) {
        const int a = game4_Cell::sideOf(c.first);
        const int b = game4_Cell::sideOf(c.second);
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    return sides(choices[0]) != sides(choices[1]) && sides(choices[0]) != sides(choices[2]) &&
           sides(choices[1]) != sides(choices[2]);
}

// Fills the chute with the hole's own piece in a random slot and two wrong ones, easy until
// Chutier_Duration_Easy seconds have been played and hard after that.
void game4_GameMainHuit::newChutier(game4_Cell& hole)
{
    const int answer = std::min(2, static_cast<int>(std::floor(3 * random())));
    const double t = getTimePlayed();
    std::array<Choice, 3> choices;
    choices[answer] = {hole.vInput, hole.vOutput};
    const auto draw = [&] {
        for (int slot = 0; slot < 3; ++slot) {
            if (slot != answer) {
                choices[slot] = t < m_tuning.Chutier_Duration_Easy ? getRandomCellEasy(hole.vInput, hole.vOutput)
                                                                   : getRandomCellHard(hole.vInput, hole.vOutput);
            }
        }
    };
    draw();
    // The draws exclude the exact hole but not its sides, nor each other, so both wrong slots are
    // drawn again until the three differ.
    for (int attempt = 0; attempt < 200 && !isAllDifferent(choices); ++attempt) {
        draw();
    }
    if (!isAllDifferent(choices)) {
        // A random source that keeps repeating itself: the first free pairs of sides, joined at their middles.
        const auto sidesOf = [](const Choice& c) {
            const int a = game4_Cell::sideOf(c.first);
            const int b = game4_Cell::sideOf(c.second);
            return std::pair{std::min(a, b), std::max(a, b)};
        };
        // The answer's sides are taken first. If it joins sides 0 and 2, the other slots get sides
        // 0 and 1, giving {2, 5}, then sides 0 and 3, giving {2, 11}. Six pairs exist for three
        // slots, so a free one is always found.
        std::vector<std::pair<int, int>> used{sidesOf(choices[answer])};
        for (int slot = 0; slot < 3; ++slot) {
            bool found = slot == answer;
            for (int s1 = 0; s1 < 4 && !found; ++s1) {
                for (int s2 = s1 + 1; s2 < 4 && !found; ++s2) {
                    if (std::find(used.begin(), used.end(), std::pair{s1, s2}) == used.end()) {
                        choices[slot] = {3 * s1 + 2, 3 * s2 + 2};
                        used.emplace_back(s1, s2);
                        found = true;
                    }
                }
            }
        }
    }
    if (m_chute) {
        m_chute->setChutier(choices, answer);
        // The clue is shown for the first hole of a play; resetGame arms it again.
        if (m_firstChute) {
            m_chute->showChutierClue(answer);
            m_firstChute = false;
        }
    }
}

// Sound, pause, reset and destroy -------------------------------------------------------------------------------

double game4_GameMainHuit::railVolume() const
{
    return m_railChannel ? m_railChannel->volume() : 0.0;
}

void game4_GameMainHuit::setRailVolume(double volume)
{
    if (!m_railChannel) {
        const std::source_location where = std::source_location::current();
        pf::log(pf::Level::Debug, "game4",
                std::string("setRailVolume: no rail channel at ") + where.file_name() + ":" +
                    std::to_string(where.line()));
        return;
    }
    m_railChannel->setVolume(volume);
}

void game4_GameMainHuit::stopRail()
{
    if (m_railChannel) {
        m_railChannel->stop();
        m_railChannel.reset();
    }
}

void game4_GameMainHuit::onStartGame()
{
    setRailVolume(1);
}

void game4_GameMainHuit::onPauseChanged()
{
    // Resuming during a fall must not bring the rail sound back; afterLifeLost does that when the
    // train runs again.
    setRailVolume(vRunning && vMode != MODE_FALL ? 1 : 0);
}

// Teardown shared by resetGame and destroy. It must run while m_train and m_cells are still
// filled, because it stops their tweens by pointer; the callers clear them afterwards.
void game4_GameMainHuit::clearPlay()
{
    m_loop.disconnect();
    m_play = std::make_shared<int>(0);
    if (pf::Runtime* r = rt()) {
        auto& tm = r->service<pf::TweenManager>(*r);
        if (m_train) {
            tm.killTweensOf(m_train.get());
        }
        for (const auto& cell : m_cells) {
            if (cell) {
                tm.killTweensOf(cell.get());
            }
        }
    }
    if (m_chute) {
        m_chute->destroy();
        m_chute.reset();
    }
    removeChildren();
    stopRail();
}

void game4_GameMainHuit::resetGame()
{
    // Before the first build there is nothing to reset, and building here would make
    // onPicturesConverted build a second time.
    if (m_destroyed || !m_built) {
        return;
    }
    clearPlay();
    // Restores the starting speed and increment, which play has raised, before initGame moves the
    // train with them. The train's cell and position are set by initTrain.
    readConfig();
    vTimePlayed = 0;
    m_column = 0;
    m_row = 0;
    m_lastExit = START_EXIT;
    m_cells.clear();
    m_oldest = 0;
    vScore = 0;
    vMode = MODE_IDLE;
    vNeedHole = false;
    m_pendingPick.reset();
    m_lastHole.reset();
    m_lastHoleIndex = 0;
    vTrainSlow = 1;
    m_nextBgSlot = 0;
    m_firstChute = true;
    m_train.reset();
    m_bgLayer.reset();
    m_trackLayer.reset();
    m_chuteLayer.reset();
    initGame();
}

void game4_GameMainHuit::destroy()
{
    if (m_destroyed) {
        return;
    }
    // Set before the teardown, so a repeated call or a late callback returns at once.
    m_destroyed = true;
    vRunning = false;
    m_added.disconnect();
    m_removed.disconnect();
    m_endFall.disconnect();
    clearPlay();
    // The converted pictures survive resets and are released here, after clearPlay has emptied the
    // display.
    for (auto* picture : {&m_cellPicture, &m_holePicture}) {
        if (*picture) {
            (*picture)->destroyAll();
            picture->reset();
        }
    }
    m_cells.clear();
    m_pendingPick.reset();
    m_lastHole.reset();
    m_train.reset();
    m_bgLayer.reset();
    m_trackLayer.reset();
    m_chuteLayer.reset();
}

} // namespace game4
