// Every control a child taps lies on the 960 x 640 stage and under no other control nor the HUD's bar, where the
// code places it at that stage size, and takes taps on all that is drawn of it: on every screen of the shell, and
// in the missions under their HUD.

#include "app/game/game1/GameMgrTaupe.hpp"
#include "app/game/game3/GameMgrPuzzle.hpp"
#include "app/game/game3/PuzzleLevel.hpp"
#include "app/game/game4/game4_Cell.hpp"
#include "app/game/game4/game4_Interface.hpp"
#include "app/game/game5/GameMgrDifference.hpp"
#include "app/game/game5/MyCard.hpp"
#include "app/game/game8/GameMgrMemoire.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderQuality.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/TextField.hpp"
#include "tests/data/DataArt.hpp"
#include "tests/framework/FrameworkFixture.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dataart::childAt;

const std::filesystem::path Data = PELMO_DATA;
const pf::Rectangle StageArea{0, 0, 960, 640};
// The visible area's edges at 960 x 640: where the code aligns the clips it puts on an edge.
constexpr double Left = 0;
constexpr double Top = 0;
constexpr double Right = 960;

std::string describe(const pf::Rectangle& r)
{
    std::ostringstream text;
    text << "(" << r.left() << ", " << r.top() << ") to (" << r.right() << ", " << r.bottom() << ")";
    return text.str();
}

bool contains(const pf::Rectangle& outer, const pf::Rectangle& inner)
{
    return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

// Instances of the data's symbols, one class space a movie, with stand-ins for the classes the art binds.
class ArtMovies {
public:
    pf::DisplayObjectContainerPtr create(const std::string& file, const std::string& symbol)
    {
        auto made = find(file, symbol);
        EXPECT_TRUE(made) << file << " lacks " << symbol;
        return made;
    }

    // The instance, or null when the movie has no such symbol.
    pf::DisplayObjectContainerPtr find(const std::string& file, const std::string& symbol)
    {
        auto& movie = m_movies[file];
        if (!movie) {
            auto space = pf::ClassSpace::createApplication();
            dataart::registerArtClasses(space);
            auto loaded = pf::Movie::loadFile((Data / file).string(), space);
            EXPECT_TRUE(loaded) << loaded.error();
            if (!loaded) {
                return nullptr;
            }
            movie = *loaded;
        }
        return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(movie->create(symbol));
    }

private:
    std::map<std::string, std::shared_ptr<pf::Movie>> m_movies;
};

// What a child sees of one screen: the controls it taps and what is drawn over them. A control must lie on the
// stage, and share no point with a cover or with another control, but for the controls inside it. Controls given
// by a rectangle take all of it.
class StageScene {
public:
    explicit StageScene(std::string name)
        : m_name(std::move(name))
        , m_stage(std::make_shared<pf::Sprite>())
    {
    }

    // Puts the object on the stage at (x, y), above what is there.
    void place(const pf::DisplayObjectPtr& object, double x, double y)
    {
        object->setX(x);
        object->setY(y);
        m_stage->addChild(object);
    }

    // Every visible child named "bt..." under the object is a control; the ones inside a control are too.
    void addButtons(const pf::DisplayObjectPtr& object, const std::string& path = "")
    {
        auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(object);
        for (int i = 0; box && i < box->numChildren(); ++i) {
            const auto child = box->getChildAt(i);
            if (!child->visible()) {
                continue;
            }
            const std::string childPath = path.empty() ? child->name() : path + "/" + child->name();
            if (child->name().starts_with("bt")) {
                addControl(childPath, child);
            }
            addButtons(child, childPath);
        }
    }

    // Controls of one group (the pieces of a puzzle, the differences of a card) may overlap each other: the game
    // settles a press on several of them.
    void addControl(const std::string& name, const pf::DisplayObjectPtr& object, const std::string& group = "")
    {
        ASSERT_TRUE(object) << m_name << " lacks " << name;
        m_controls.push_back({name, object->getBounds(m_stage.get()), object.get(), group, hitZoneOf(object)});
    }
    void addControl(const std::string& name, const pf::Rectangle& rect)
    {
        m_controls.push_back({name, rect, nullptr, "", nullptr});
    }
    // Every child of the container is a control, named by the prefix and its name (or its class).
    void addEachChild(const std::string& prefix, const pf::DisplayObjectPtr& container, const std::string& group = "")
    {
        auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(container);
        ASSERT_TRUE(box && box->numChildren() > 0) << m_name << " lacks its " << prefix;
        for (int i = 0; i < box->numChildren(); ++i) {
            const auto child = box->getChildAt(i);
            addControl(prefix + " " + (child->name().empty() ? child->className() : child->name()), child, group);
        }
    }

    void addCover(const std::string& name, const pf::DisplayObjectPtr& object)
    {
        ASSERT_TRUE(object) << m_name << " lacks " << name;
        m_covers.push_back({name, object->getBounds(m_stage.get()), object.get(), "", object.get()});
    }

    const pf::Sprite& stage() const { return *m_stage; }

    void check() const
    {
        EXPECT_FALSE(m_controls.empty()) << m_name;
        for (std::size_t i = 0; i < m_controls.size(); ++i) {
            const Item& control = m_controls[i];
            EXPECT_FALSE(control.rect.isEmpty()) << m_name << ": " << control.name << " takes no room";
            EXPECT_TRUE(contains(StageArea, control.rect))
                << m_name << ": " << control.name << " at " << describe(control.rect) << " is not all on the stage";
            checkHitZoneCoversPicture(control);
            for (const Item& cover : m_covers) {
                EXPECT_FALSE(overlap(control, cover))
                    << m_name << ": " << control.name << " at " << describe(control.rect) << " lies under "
                    << cover.name << " at " << describe(cover.rect);
            }
            for (std::size_t j = i + 1; j < m_controls.size(); ++j) {
                const Item& other = m_controls[j];
                EXPECT_FALSE(!nested(control, other) && !peers(control, other) && overlap(control, other))
                    << m_name << ": " << control.name << " at " << describe(control.rect) << " and " << other.name
                    << " at " << describe(other.rect) << " overlap";
            }
        }
    }

private:
    struct Item {
        std::string name;
        pf::Rectangle rect;
        const pf::DisplayObject* object;
        std::string group;
        // What takes the taps: the hit zone child "mcHit" of a button, else the object.
        const pf::DisplayObject* hit;
    };

    static const pf::DisplayObject* hitZoneOf(const pf::DisplayObjectPtr& object)
    {
        auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(object);
        auto zone = box ? box->getChildByName("mcHit") : nullptr;
        return zone ? zone.get() : object.get();
    }

    // Every pixel the control's picture shows (three quarters opaque or more: the fringe of an edge is left out)
    // is one its hit zone takes: a tap on what is drawn of a control never falls through to what lies beneath it.
    void checkHitZoneCoversPicture(const Item& control) const
    {
        if (!control.object) {
            return;
        }
        const pf::Rectangle area = control.rect.intersection(StageArea);
        const int left = static_cast<int>(std::floor(area.left()));
        const int top = static_cast<int>(std::floor(area.top()));
        const int width = static_cast<int>(std::ceil(area.right())) - left;
        const int height = static_cast<int>(std::ceil(area.bottom())) - top;
        if (width <= 0 || height <= 0) {
            return;
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        const pf::Matrix toArea = control.object->concatenatedMatrix().concat(pf::Matrix::translation(-left, -top));
        pf::Renderer().render(*control.object, cr, toArea, pf::RenderQuality::Best);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const unsigned char* pixels = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        constexpr std::uint32_t MostlyOpaque = 0xC0;
        int missed = 0;
        pf::Rectangle misses;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(y) * stride);
            for (int x = 0; x < width; ++x) {
                const double stageX = left + x + 0.5;
                const double stageY = top + y + 0.5;
                if ((row[x] >> 24) >= MostlyOpaque && !control.hit->hitTestPoint(stageX, stageY, true)) {
                    const pf::Rectangle pixel{stageX - 0.5, stageY - 0.5, 1, 1};
                    misses = missed++ == 0 ? pixel : misses.united(pixel);
                }
            }
        }
        cairo_surface_destroy(surface);
        EXPECT_EQ(missed, 0) << m_name << ": " << missed << " drawn pixels of " << control.name << ", from "
                             << describe(misses) << ", lie outside its hit zone";
    }

    static bool peers(const Item& a, const Item& b) { return !a.group.empty() && a.group == b.group; }

    static bool inside(const pf::DisplayObject* inner, const pf::DisplayObject* outer)
    {
        for (auto* at = inner ? inner->parent() : nullptr; at && outer; at = at->parent()) {
            if (at == outer) {
                return true;
            }
        }
        return false;
    }
    static bool nested(const Item& a, const Item& b)
    {
        return inside(a.object, b.object) || inside(b.object, a.object);
    }

    // Whether both take a point: a point of their shapes, for the items drawn on the stage.
    static bool takes(const Item& item, double x, double y)
    {
        return !item.object || item.hit->hitTestPoint(x, y, true);
    }
    static bool overlap(const Item& a, const Item& b)
    {
        const pf::Rectangle common = a.rect.intersection(b.rect);
        constexpr double Step = 1;
        for (double y = common.top(); !common.isEmpty() && y <= common.bottom(); y += Step) {
            for (double x = common.left(); x <= common.right(); x += Step) {
                if (takes(a, x, y) && takes(b, x, y)) {
                    return true;
                }
            }
        }
        return false;
    }

    std::string m_name;
    std::shared_ptr<pf::Sprite> m_stage;
    std::vector<Item> m_controls;
    std::vector<Item> m_covers;
};

// A child the code aligns on the visible area's edges; an absent value keeps the art's.
struct Anchor {
    std::string path;
    std::optional<double> x;
    std::optional<double> y;
};

struct ScreenArt {
    std::string movie;
    std::string symbol;
    std::vector<Anchor> anchors;
    // Controls besides the buttons: what is dragged, or tapped without being a button.
    std::vector<std::string> taps;
    // Buttons whose hit zone the code widens to |x| + the width of the label in their up state.
    std::vector<std::string> labelSizedHits{};
};

class StageControls : public FrameworkFixture {
protected:
    // The screen's symbol on the stage with its children aligned as the code aligns them, its buttons and taps.
    pf::DisplayObjectContainerPtr placeScreen(StageScene& scene, const ScreenArt& art)
    {
        auto screen = movies.create(art.movie, art.symbol);
        if (!screen) {
            return nullptr;
        }
        for (const Anchor& anchor : art.anchors) {
            auto child = childAt(screen, anchor.path);
            EXPECT_TRUE(child) << art.symbol << " lacks " << anchor.path;
            if (child) {
                child->setX(anchor.x.value_or(child->x()));
                child->setY(anchor.y.value_or(child->y()));
            }
        }
        for (const std::string& path : art.labelSizedHits) {
            auto hit = childAt(screen, path + "/mcHit");
            auto txt = std::dynamic_pointer_cast<pf::TextField>(childAt(screen, path + "/mcUp/txt"));
            EXPECT_TRUE(hit && txt) << art.symbol << " lacks the hit zone or the label of " << path;
            if (hit && txt) {
                hit->setWidth(std::abs(hit->x()) + txt->textWidth());
            }
        }
        scene.place(screen, 0, 0);
        return screen;
    }

    // The HUD of that type at the top edge, its menu button on the left edge and its help button on the right.
    void placeHud(StageScene& scene, std::string_view type)
    {
        auto hud = movies.create("main.movie", std::string(MyPelmoHUD::ASSET_ID) + std::string(type));
        ASSERT_TRUE(hud);
        for (auto [name, x] : {std::pair{MyPelmoHUD::BT_MENU_NAME, Left}, std::pair{MyPelmoHUD::BT_HELP_NAME, Right}}) {
            auto button = childAt(hud, std::string(name));
            ASSERT_TRUE(button) << type << " lacks " << name;
            button->setX(x);
        }
        scene.place(hud, 0, Top);
        scene.addCover("the HUD's bar", childAt(hud, std::string(MyPelmoHUD::COUNTERS_NAME)));
        scene.addButtons(hud, "HUD");
    }

    ArtMovies movies;
};

TEST_F(StageControls, EveryScreenOfTheShell)
{
    const std::vector<ScreenArt> screens = {
        {"main.movie",
         "main_screen_MainMenu",
         {{"mcButtons", Left, Top}, {"mcLogo", {}, Top}},
         {},
         {"mcButtons/btCredits", "mcButtons/btContact"}},
        {"main.movie",
         "main_screen_SelectChar",
         {},
         {"mcPicto0", "mcPicto1", "mcPicto2", "mcPicto3", "mcPicto4", "mcPicto5", "mcPicto6", "mcPicto7", "mcPicto8",
          "mcPicto9"}},
        {"main.movie", "main_screen_ConfirmDelChar", {}, {}},
        {"gamemenu.movie", "main_screen_GameMenu", {{"btBack", Left, Top}, {"mcScroll", {}, Top}}, {}},
        {"gamemenu.movie", "main_screen_AllBadges", {}, {}},
        {"main.movie", "main_screen_Aide", {{"mcLeft", Left, {}}, {"btMenu", Left, Top}}, {}},
        {"main.movie", "main_screen_Gameover", {}, {}},
        {"main.movie", "main_screen_Credits", {{"btBack", Left, Top}}, {}},
        {"main.movie", "main_screen_Credits_ScrollContent", {{"btBack", Left, Top}}, {"mcSlider"}},
        {"main.movie", "main_screen_MoreApps", {{"mcTop", {}, Top}, {"mcTop/btClose", Right, {}}}, {}},
        {"main.movie", "main_screen_parentalGate", {}, {"mcToken"}},
        {"main.movie", "main_screen_Alert", {}, {}},
    };
    for (const ScreenArt& art : screens) {
        SCOPED_TRACE(art.symbol);
        StageScene scene(art.symbol);
        auto screen = placeScreen(scene, art);
        ASSERT_TRUE(screen);
        scene.addButtons(screen);
        for (const std::string& tap : art.taps) {
            scene.addControl(tap, childAt(screen, tap));
        }
        scene.check();
    }
}

TEST_F(StageControls, EveryPlayerOfThePlayersScreen)
{
    StageScene scene("main_screen_ChoixJoueur with three players");
    auto screen = placeScreen(
        scene, {"main.movie", "main_screen_ChoixJoueur", {{"btBack", Left, Top}, {"mcTitle", {}, Top}}, {}});
    ASSERT_TRUE(screen);
    scene.addButtons(screen);
    auto holder = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(childAt(screen, "mcProfiles"));
    ASSERT_TRUE(holder);
    for (int n = 0; n < 3; ++n) {
        auto place = holder->getChildByName("mc" + std::to_string(n));
        ASSERT_TRUE(place) << n;
        auto player = movies.create("main.movie", "main_screen_ChoixJoueur_profiles_profileDefined");
        ASSERT_TRUE(player);
        player->setX(place->x());
        player->setY(place->y());
        holder->addChild(player);
        scene.addControl("player " + std::to_string(n), player);
        scene.addButtons(player, "player " + std::to_string(n));
    }
    scene.check();
}

TEST_F(StageControls, EveryMissionsHudAndTheWhackedMonsters)
{
    StageScene scene("mission 1");
    for (std::size_t i = 0; i < GameMgrTaupe::SPOT_TABLE.size(); ++i) {
        const GameMgrTaupe::Spot& spot = GameMgrTaupe::SPOT_TABLE[i];
        auto clip = std::dynamic_pointer_cast<pf::MovieClip>(movies.create("game1_app.movie", spot.ref));
        ASSERT_TRUE(clip) << spot.ref;
        scene.place(clip, spot.pos.x, spot.pos.y);
        // The monster shows where its art puts it; every kind is drawn its own way.
        pf::Rectangle shown;
        for (int kind = 1; kind <= clip->totalFrames(); ++kind) {
            clip->gotoAndStop(kind);
            auto monster = childAt(clip, "mcMonster");
            ASSERT_TRUE(monster) << spot.ref << " frame " << kind;
            shown = shown.united(monster->getBounds(&scene.stage()));
        }
        std::ostringstream name;
        name << "the monster of the spot at (" << spot.pos.x << ", " << spot.pos.y << ")";
        scene.addControl(name.str(), shown);
    }
    placeHud(scene, MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
    scene.check();

    StageScene timeHud("the HUD without lives");
    placeHud(timeHud, MyPelmoHUD::TYPE_SCORE_TIME);
    timeHud.check();
}

TEST_F(StageControls, TheCandidatesOfTheTrackMissionsChute)
{
    StageScene scene("mission 4");
    auto ui = movies.create("game4_app.movie", "game4_Interface");
    ASSERT_TRUE(ui);
    scene.place(ui, 0, 0);
    auto chute = childAt(ui, "mcChutier");
    ASSERT_TRUE(chute);
    // The chute slides in to its resting place; a candidate is pressed on its square.
    chute->setX(game4::game4_Interface::X_IN);
    chute->setY(game4::game4_Interface::Y);
    for (int slot = 0; slot < 3; ++slot) {
        auto cell = childAt(chute, "mcCell" + std::to_string(slot));
        ASSERT_TRUE(cell) << slot;
        const pf::Point centre = cell->localToGlobal({0, 0});
        const double half = game4::game4_Cell::SIZE / 2;
        scene.addControl("the candidate " + std::to_string(slot),
                         pf::Rectangle{centre.x - half, centre.y - half, 2 * half, 2 * half});
    }
    placeHud(scene, MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
    scene.check();
}

TEST_F(StageControls, ThePiecesOfEveryPuzzleWhereTheyWait)
{
    for (int level = 1; level <= GameMgrPuzzle::TOTAL_LEVELS; ++level) {
        const std::string symbol = std::string(game3::PuzzleLevel::LEVEL_ASSET_RADIX) + std::to_string(level);
        StageScene scene("mission 3, " + symbol);
        auto art = movies.create("game3.movie", symbol);
        ASSERT_TRUE(art);
        scene.place(art, 0, 0);
        scene.addEachChild("the piece", childAt(art, "mcItems"), "pieces");
        placeHud(scene, MyPelmoHUD::TYPE_SCORE_TIME);
        scene.check();
    }
}

TEST_F(StageControls, TheDifferencesOfEveryCardOnBothSides)
{
    for (int card = 1; card <= GameMgrDifference::NB_CARDS; ++card) {
        const std::string symbol = std::string(game5::MyCard::CARD_ASSET_RADIX) + std::to_string(card);
        StageScene scene("mission 5, " + symbol);
        for (auto [side, at] : {std::pair{"left", GameMgrDifference::CARD_LEFT_POSITION},
                                std::pair{"right", GameMgrDifference::CARD_RIGHT_POSITION}}) {
            auto art = movies.create(symbol + ".movie", symbol);
            ASSERT_TRUE(art);
            scene.place(art, at.x, at.y);
            scene.addEachChild(std::string("the ") + side + " difference", childAt(art, "mcHits"), side);
        }
        placeHud(scene, MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
        scene.check();
    }
}

TEST_F(StageControls, EveryRowOfCardsOfTheMemoryMission)
{
    int rows = 0;
    for (int model = 1;; ++model) {
        const std::string symbol = std::string(GameMgrMemoire::CARDS_MODEL_ASSET_RADIX) + std::to_string(model);
        auto row = movies.find("game8.movie", symbol);
        if (!row) {
            break;
        }
        ++rows;
        StageScene scene("mission 8, " + symbol);
        scene.place(row, 0, 0);
        scene.addEachChild("the card", row);
        placeHud(scene, MyPelmoHUD::TYPE_SCORE_TIME_LIFE);
        scene.check();
    }
    EXPECT_GT(rows, 0);
}

} // namespace
