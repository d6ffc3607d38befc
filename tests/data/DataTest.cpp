// Checks the app's real data: the texts files, the catalogue, the movies and the children the screens read.

#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/PatternAsset.hpp"
#include "framework/loading/LoadingFile.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"
#include "framework/loading/file/MyFile.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/movie/MovieParser.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/sound/Mp3Decoder.hpp"
#include "tests/data/DataArt.hpp"
#include "tests/framework/FrameworkFixture.hpp"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dataart::childAt;
using dataart::registerArtClasses;

// The folder where the texts files, assets.xml, the movies and the sounds lie side by side; the
// helpers and tests build their paths from it.
const std::filesystem::path Data = PELMO_DATA;
// "en" must stay first. The ids test walks this list and takes its reference set from "en" on the
// way, so a language placed before it would be compared with a set that is still empty.
const std::vector<std::string> Languages = {"en", "es", "de"};

// Binary mode hands the bytes over unchanged. A file that can't be opened gives an empty string
// and no failure here, so the trouble shows only in what the caller does with the text.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The texts of one language file by id, in file order; `duplicates` gets the ids that stand twice.
std::vector<std::pair<std::string, std::string>> readTexts(const std::string& lang, std::set<std::string>& duplicates)
{
    pugi::xml_document doc;
    // EXPECT rather than ASSERT, because a fatal gtest check returns without a value and this
    // function must return one. When the load fails, the document stays empty and so does the
    // list.
    EXPECT_TRUE(doc.load_file((Data / ("local_" + lang + ".xml")).c_str())) << lang;
    std::vector<std::pair<std::string, std::string>> out;
    std::set<std::string> seen;
    // Only direct children of the root element count; a "local" nested deeper is not read.
    for (pugi::xml_node local : doc.document_element().children("local")) {
        std::string id = local.attribute("id").value();
        // insert() answers false in `second` when the id was seen before. The repeated entry is
        // still appended below, so the list can be longer than the set of its ids.
        if (!seen.insert(id).second) {
            duplicates.insert(id);
        }
        // child_value() is the first plain text or CDATA child alone. HTML in a text must
        // therefore be escaped or stand in CDATA to come back as one string; an element without
        // text gives an empty one.
        out.emplace_back(id, local.child_value());
    }
    return out;
}

// The ids the code asks for by name or by rule.
std::vector<std::string> idsAskedByCode()
{
    std::vector<std::string> ids = {
        "screen_Gameover_score", "alert_net",   "moreApps_url_ios",        "moreApps_url_android",
        "moreApps_url_vignette", "contact_url", "confidentialite_content", "control_content"};
    // Four ids for each mission: n = 3 gives mission_3, mission_3_title, mission_3_titleLine and
    // mission_3_content, so the loop adds 36 ids. The empty suffix stands for the bare id.
    for (int n = 1; n <= 9; ++n) {
        std::string radix = "mission_" + std::to_string(n);
        for (const char* suffix : {"", "_title", "_titleLine", "_content"}) {
            ids.push_back(radix + suffix);
        }
    }
    // Both ends are included: messageStep0 to messageStep4, five ids.
    for (int step = 0; step <= 4; ++step) {
        ids.push_back("screen_Gameover_messageStep" + std::to_string(step));
    }
    return ids;
}

// Lists the movies at the top level of the data folder; subfolders are not searched.
std::vector<std::filesystem::path> movieFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Data)) {
        if (entry.path().extension() == ".movie") {
            files.push_back(entry.path());
        }
    }
    // A directory iterator promises no order, so sorting keeps the order of checks and failures
    // the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Every text id a placeholder of the art carries.
std::set<std::string> placeholderIds()
{
    std::set<std::string> ids;
    for (const auto& file : movieFiles()) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(file.c_str())) << file;
        // The query finds placements at any depth, but the param must be a direct child of its
        // place. A param without a "text" attribute adds an empty id, which the ids test then
        // reports unless the texts hold it too.
        for (pugi::xpath_node param : doc.select_nodes("//place[@symbol='LocalTextField']/param[@name='localId']")) {
            ids.insert(param.node().attribute("text").value());
        }
    }
    return ids;
}

// Answers 0 both for null and for an object that is not a MovieClip. A check against a positive
// count thus also proves that the child exists and is a clip.
int framesOf(const pf::DisplayObjectPtr& object)
{
    auto clip = std::dynamic_pointer_cast<pf::MovieClip>(object);
    return clip ? clip->totalFrames() : 0;
}

// Draws the object at a quarter of its size and answers the number of pixels it covered.
int renderCoverage(const pf::DisplayObject& object)
{
    // A new cairo image surface starts fully transparent, so a pixel with alpha afterwards was
    // touched by the drawing.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 200);
    cairo_t* cr = cairo_create(surface);
    pf::Renderer renderer;
    // The scale of 0.25 and the offset (30, 20) put the object's origin at pixel (30, 20). The 300
    // by 200 image then shows x from -120 to 1080 and y from -80 to 720 of the object; what it
    // draws outside that is not counted.
    renderer.render(object, cr, pf::Matrix{0.25, 0, 0, 0.25, 30, 20}, pf::RenderQuality::Low);
    // Cairo may hold drawing back, so the surface must be flushed before its bytes are read
    // directly.
    cairo_surface_flush(surface);
    int covered = 0;
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            // ARGB32 keeps alpha in the top byte of a native 32-bit pixel, which is byte 3 on a
            // little-endian machine. Rows lie `stride` bytes apart: with a stride of 1200, the
            // alpha of x = 2, y = 1 is at 1200 + 8 + 3 = 1211. Even the faintest alpha counts as
            // covered.
            covered += pixels[y * stride + x * 4 + 3] != 0 ? 1 : 0;
        }
    }
    // The pixel pointer belongs to the surface, so the count has to be finished before the surface
    // is destroyed.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return covered;
}

// The button itself comes first, so that a missing button is reported as such and not only through
// its two children.
std::vector<std::string> buttonStates(const std::string& button)
{
    return {button, button + "/mcUp", button + "/mcHit"};
}

} // namespace

// Gathers the wanted ids from two sources, the code's list and the placeholders in the movies,
// then holds each language against both and against the English set.
TEST(DataTexts, EveryLanguageHoldsTheSameIdsOnceAndEveryIdTheAppAsksFor)
{
    std::vector<std::string> askedList = idsAskedByCode();
    std::set<std::string> asked(askedList.begin(), askedList.end());
    std::set<std::string> placeholders = placeholderIds();
    // Guards the placeholder checks below: had the scan found nothing, their loop would run zero
    // times and pass without testing a thing. One known id shows that the query still matches the
    // movies.
    EXPECT_TRUE(placeholders.contains("screen_btCredits"));
    std::set<std::string> english;
    for (const std::string& lang : Languages) {
        std::set<std::string> duplicates;
        auto texts = readTexts(lang, duplicates);
        // gtest evaluates the streamed message only when the check fails, so begin() is
        // dereferenced only when the set holds an id.
        EXPECT_TRUE(duplicates.empty()) << lang << ": " << *duplicates.begin();
        std::set<std::string> ids;
        for (const auto& [id, text] : texts) {
            ids.insert(id);
            EXPECT_FALSE(text.empty()) << lang << ": " << id;
        }
        // Must come before the comparison below; English is then compared with itself, and the
        // later languages with the set kept here.
        if (lang == "en") {
            english = ids;
        }
        // Comparing whole sets catches an id missing from this language as well as one that
        // English lacks.
        EXPECT_EQ(ids, english) << lang << " and en hold different ids";
        for (const std::string& id : asked) {
            EXPECT_TRUE(ids.contains(id)) << lang << " lacks " << id;
        }
        for (const std::string& id : placeholders) {
            // main_FX_100 is the one id a placeholder may carry without a text. The check after
            // this loop demands the reverse, that no language file defines it.
            EXPECT_TRUE(ids.contains(id) || id == "main_FX_100") << lang << " lacks the placeholder's " << id;
        }
        EXPECT_FALSE(ids.contains("main_FX_100")) << "main_FX_100 is computed";
    }
}

// Checks the shape of the texts that are used as HTML or as addresses in each language, then the
// exact wording of three English ones.
TEST(DataTexts, HtmlTextsAndAddressesHaveTheirForm)
{
    for (const std::string& lang : Languages) {
        std::set<std::string> duplicates;
        std::map<std::string, std::string> texts;
        for (auto& [id, text] : readTexts(lang, duplicates)) {
            // emplace() keeps the first text of a repeated id; duplicates are left to the ids
            // test, and the set is only passed because readTexts() needs it.
            texts.emplace(id, text);
        }
        for (const char* id : {"alert_net", "confidentialite_content", "control_content",
                               "screen_Gameover_messageStep0", "screen_Gameover_messageStep4"}) {
            // operator[] adds an empty text for an id that is missing, so a missing id fails the
            // check instead of throwing.
            EXPECT_TRUE(texts[id].starts_with("<html>") && texts[id].ends_with("</html>")) << lang << ": " << id;
        }
        EXPECT_TRUE(texts["screen_Gameover_messageStep3"].starts_with("<html><font size='62'>")) << lang;
        for (const char* id : {"moreApps_url_ios", "moreApps_url_android", "moreApps_url_vignette", "contact_url"}) {
            const std::string& url = texts[id];
            // The slash at the end of each prefix closes the host name, so a longer host that
            // merely begins the same way does not pass.
            bool reserved = url.starts_with("https://apps.example.com/") || url.starts_with("https://www.example.org/");
            EXPECT_TRUE(reserved) << lang << ": " << id << " = " << url;
        }
        // With "=" last, appending a version such as 2.1 ends the address in "=2.1"; anything
        // after the sign would run into the number.
        EXPECT_TRUE(texts["moreApps_url_ios"].ends_with("=")) << "the version number is appended directly";
    }
    std::set<std::string> duplicates;
    auto english = readTexts("en", duplicates);
    // Looks the id up in the list in file order and answers an empty string when it is absent, so
    // the comparisons below fail with a readable difference.
    auto text = [&english](const std::string& id) {
        auto it = std::find_if(english.begin(), english.end(), [&id](const auto& entry) { return entry.first == id; });
        return it == english.end() ? std::string() : it->second;
    };
    EXPECT_EQ(text("screen_Gameover_score"), "Score : ");
    EXPECT_EQ(text("screen_Gameover_messageStep0"), "<html><font size='62'>You lose!</font></html>");
    EXPECT_EQ(text("screen_Gameover_messageStep4"), "<html><font size='62'>BEST SCORE!!!</font></html>");
}

TEST(DataSounds, EverySoundTheShellPlaysDecodesAtItsLength)
{
    // One sound with the range its length must fall in, in milliseconds and with both ends
    // included. A range lets a file be encoded again with slightly different padding, yet still
    // catches a truncated or swapped one.
    struct Case {
        const char* file;
        double minMs;
        double maxMs;
    };
    const Case cases[] = {{"Musique1.mp3", 8000, 60000},         {"Musique2.mp3", 8000, 60000},
                          {"Musique3.mp3", 8000, 60000},         {"Musique4.mp3", 8000, 60000},
                          {"JingleGagne.mp3", 800, 4000},        {"JinglePerdu.mp3", 800, 4000},
                          {"PL04_B3_Clic.mp3", 20, 400},         {"PelApp05_B00_Jeu.mp3", 100, 1500},
                          {"PelApp05_B01_Badge.mp3", 100, 1500}, {"PelApp05_B02_Point.mp3", 100, 1500},
                          {"PelApp05_B03_Vie.mp3", 100, 1500},   {"TicTacShort.mp3", 100, 1500},
                          {"game2_sound_fly.mp3", 800, 1500},    {"game4_sound_rail.mp3", 1500, 2500}};
    for (const Case& c : cases) {
        auto sound = pf::Mp3Decoder::decodeFile(Data / c.file);
        // Must be fatal, since the decoded sound is dereferenced next; the files after a broken
        // one are then not tried.
        ASSERT_TRUE(sound) << sound.error();
        EXPECT_GE((*sound)->lengthMs(), c.minMs) << c.file;
        EXPECT_LE((*sound)->lengthMs(), c.maxMs) << c.file;
    }
}

// Sets the framework up on the shipped catalogue instead of a small made-up one. The constructor
// runs for each test, so the descriptors are ready when a test body starts, but no file is loaded
// until loadAndAllocate() is called.
class DataCatalogue : public FrameworkFixture {
protected:
    DataCatalogue()
    {
        RundelLoaderMgr::getInstance().setDataFolder(Data);
        // The art binds symbols to these class names, so they are registered before a test loads a
        // movie into this space.
        registerArtClasses(ApplicationDomainMgr::getInstance().space(""));
        build(readFile(Data / "assets.xml"));
    }
    AssetsMgr& mgr() { return AssetsMgr::getInstance(); }

    // Loads the files of the groups and allocates their assets at once.
    void loadAndAllocate(const std::vector<std::string>& groups)
    {
        // The same patterns drive both the loading and the allocation, so what is allocated
        // belongs to the groups whose files were loaded. Each one selects by group name, with
        // MATCH_ALL.
        std::vector<PatternAsset> patterns;
        for (const std::string& group : groups) {
            patterns.emplace_back(group, PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL);
        }
        auto loader = RundelLoader::create();
        mgr().loadAssets(*loader, patterns);
        bool done = false;
        std::vector<std::string> errors;
        // The callbacks hold references to `done` and `errors`, which are locals; the load is
        // therefore driven to its end inside this function.
        loader->load(std::make_shared<RundelLoaderListener>(
            [&done](RundelLoader&) { done = true; }, nullptr, nullptr,
            [&errors](RundelLoader& l) { errors.push_back(l.getCurLoadingFile()->id()); }));
        // Loading moves on with the ticks of the fixture. The limit of 200 turns a load that never
        // ends into a failed check instead of a hang.
        for (int i = 0; i < 200 && !done; ++i) {
            t.tick();
        }
        // A fatal check leaves only this function. The calling test goes on and stops at its own
        // checks of the instances.
        ASSERT_TRUE(done);
        EXPECT_TRUE(errors.empty()) << errors.front();
        mgr().mallocAssets(nullptr, patterns);
    }
};

TEST_F(DataCatalogue, VariablesExpandIntoTheShippedAssets)
{
    // Pairs each catalogue variable with the number of values it must hold; a list that gained or
    // lost an entry shows up here by name.
    for (const auto& [var, count] : std::vector<std::pair<std::string, int>>{{"#PROFILE_VIGNETTE#", 10},
                                                                             {"#GAME_ID#", 9},
                                                                             {"#TYPE_HUD#", 3},
                                                                             {"#GAME5_CIRCLE#", 3},
                                                                             {"#GAME9_PATTERN_EASY#", 9},
                                                                             {"#GAME9_PATTERN_MEDIUM#", 18},
                                                                             {"#GAME9_PATTERN_HARD#", 13},
                                                                             {"#BT_STATE_FULL#", 6}}) {
        auto desc = mgr().getVar(var);
        ASSERT_TRUE(desc) << var;
        EXPECT_EQ(desc->length(), count) << var;
    }
    EXPECT_EQ(mgr().getVar("#GAME5_CIRCLE#")->getVal(0), "");
    // Values are counted from 0, so index 3 is the fourth one.
    EXPECT_EQ(mgr().getVar("#GAME9_PATTERN_EASY#")->getVal(3), "24");
    for (int n = 1; n <= 9; ++n) {
        auto tuto = mgr().getAssetDescById("tuto" + std::to_string(n));
        ASSERT_TRUE(tuto) << n;
        // value_or() turns a missing export into an empty string, which fails the comparison
        // instead of reading an empty optional.
        EXPECT_EQ(tuto->export_.value_or(""), "TIMELINE");
        EXPECT_EQ(tuto->file()->realName(), "tuto" + std::to_string(n) + ".movie");
    }
    for (int i = 0; i <= 9; ++i) {
        EXPECT_TRUE(mgr().getAssetDescById("main_profile_picto_" + std::to_string(i))) << i;
    }
    for (const char* id :
         {"main_HUD_score_time_life", "main_HUD_score_life", "main_HUD_score_time",
          "main_HUD_score_time_life_counters_bg", "main_btMenu_up", "main_btPlayStatic_up", "screenKiwop"}) {
        EXPECT_TRUE(mgr().getAssetDescById(id)) << id;
    }
    EXPECT_EQ(mgr().getAssetDescById("main_counter_digits")->instanceCount(), 8);
    EXPECT_EQ(mgr().getAssetDescById("main_counter_life")->instanceCount(), 5);
    EXPECT_EQ(mgr().getAssetDescById("screenKiwop")->instanceCount(), 0);
    // Asks by group, the way loadAndAllocate() selects, to prove that the button is not only in
    // the catalogue but also comes along when the HUD group is requested.
    auto hud = mgr().getAssetDescs(PatternAsset("HUD", PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL));
    EXPECT_TRUE(std::any_of(hud.begin(), hud.end(), [](const auto& d) { return d->id == "main_btMenu_up"; }));
    EXPECT_FALSE(traced("WARNING"));
}

TEST_F(DataCatalogue, EveryFileExistsAndEveryExportIsInItsMovie)
{
    // Symbol names by movie file name, read straight from the XML so that the check doesn't depend
    // on the movie parser.
    std::map<std::string, std::set<std::string>> symbols;
    for (const auto& file : movieFiles()) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        for (pugi::xml_node symbol : doc.document_element().children("symbol")) {
            symbols[file.filename().string()].insert(symbol.attribute("name").value());
        }
    }
    // Without this an empty catalogue would pass, since the loop below would have nothing to
    // check.
    ASSERT_FALSE(mgr().assets().empty());
    for (const auto& asset : mgr().assets()) {
        auto file = asset->file();
        ASSERT_TRUE(file) << asset->id;
        std::string name = file->realName();
        EXPECT_TRUE(std::filesystem::exists(Data / name)) << asset->id << ": " << name;
        // Exports are looked up in movies only; for another kind of file, existence is the whole
        // check.
        if (!name.ends_with(".movie")) {
            continue;
        }
        ASSERT_TRUE(asset->hasExport()) << asset->id;
        if (asset->export_) {
            // A movie name unknown to the map gives an empty set here, so an asset that points at
            // a missing movie fails this check as well.
            EXPECT_TRUE(symbols[name].contains(*asset->export_)) << asset->id << ": " << *asset->export_;
        }
        if (asset->exportTemplate) {
            const auto templateFile = asset->templateFile();
            // A template may live in a movie of its own. When the asset names no template file,
            // the symbol is sought in the asset's own movie.
            const std::string templateName = templateFile ? templateFile->realName() : name;
            EXPECT_TRUE(symbols[templateName].contains(*asset->exportTemplate))
                << asset->id << ": template " << *asset->exportTemplate;
        }
    }
}

TEST_F(DataCatalogue, EveryMovieParsesWithoutProblems)
{
    for (const auto& file : movieFiles()) {
        // A fresh space for each movie keeps the symbols of one file from standing in for those
        // another one lacks.
        auto space = pf::ClassSpace::createApplication();
        registerArtClasses(space);
        auto movie = pf::Movie::loadFile(file.string(), space);
        ASSERT_TRUE(movie) << movie.error();
        // A movie can load and still report problems. Each is added as a failure of its own, so
        // one run lists them all for this file.
        for (const std::string& problem : (*movie)->problems()) {
            ADD_FAILURE() << problem;
        }
        auto root = (*movie)->rootContent();
        if (file.filename().string().starts_with("tuto")) {
            ASSERT_TRUE(root) << file;
            // The render test below takes 30 frames as one second, so 60 frames are two seconds.
            // The root was checked first because framesOf() answers 0 for null and would hide the
            // cause.
            EXPECT_GE(framesOf(root), 60) << file << ": a tutorial loops over a few seconds";
        }
    }
}

// The shipped art leaves room under the movie limits: every file reads within half of each one.
TEST_F(DataCatalogue, EveryMovieStaysWithinHalfTheLimits)
{
    // Both objects start from the default limits, and each field is then halved by hand. A limit
    // added to the struct needs its own line here, or it would be tested at its full value.
    const pf::MovieParser::Limits full;
    pf::MovieParser::Limits half;
    half.maxBytes = full.maxBytes / 2;
    half.maxSymbols = full.maxSymbols / 2;
    half.maxFrames = full.maxFrames / 2;
    half.maxStates = full.maxStates / 2;
    half.maxPathCommands = full.maxPathCommands / 2;
    half.maxObjects = full.maxObjects / 2;
    half.maxShapePathCommands = full.maxShapePathCommands / 2;
    half.maxGradientStops = full.maxGradientStops / 2;
    half.maxStrokeWidth = full.maxStrokeWidth / 2;
    half.maxTextBytes = full.maxTextBytes / 2;
    half.maxFilters = full.maxFilters / 2;
    half.maxFilterPasses = full.maxFilterPasses / 2;
    half.maxBlurReach = full.maxBlurReach / 2;
    half.maxFramePathCommands = full.maxFramePathCommands / 2;
    half.maxFrameTextBytes = full.maxFrameTextBytes / 2;
    half.maxFrameFilterPasses = full.maxFrameFilterPasses / 2;
    half.maxFrameGradientFills = full.maxFrameGradientFills / 2;
    half.maxFrameStrokeWork = full.maxFrameStrokeWork / 2;
    half.maxFrameStageAreas = full.maxFrameStageAreas / 2;
    for (const auto& file : movieFiles()) {
        // Parses the text directly, without a class space, because only the limits matter here.
        // Both ways of reporting count as failures: the error of a refused file and the problems
        // of an accepted one.
        const auto parsed = pf::MovieParser::parse(readFile(file), file.string(), half);
        ASSERT_TRUE(parsed) << parsed.error();
        for (const std::string& problem : (*parsed)->problems) {
            ADD_FAILURE() << problem;
        }
    }
}

TEST_F(DataCatalogue, EverySymbolRendersAtFrameOneAndTutorialsOverTheirFirstSecond)
{
    for (const auto& file : movieFiles()) {
        auto space = pf::ClassSpace::createApplication();
        registerArtClasses(space);
        auto movie = pf::Movie::loadFile(file.string(), space);
        ASSERT_TRUE(movie) << movie.error();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(file.c_str()));
        for (pugi::xml_node symbol : doc.document_element().children("symbol")) {
            std::string name = symbol.attribute("name").value();
            // The root symbol is the timeline of the movie itself, so it is taken from
            // rootContent() and stepped through its frames; other symbols are created by name and
            // drawn once.
            if (name == pf::Movie::RootSymbol) {
                auto root = std::dynamic_pointer_cast<pf::MovieClip>((*movie)->rootContent());
                ASSERT_TRUE(root) << file;
                for (int frame = 1; frame <= 30; ++frame) {
                    // Frames are numbered from 1. Stopping at each one makes the picture depend on
                    // the frame number alone and not on time passing.
                    root->gotoAndStop(frame);
                    // The image has 300 × 200 = 60000 pixels, so more than 1000 means over 1.6
                    // percent covered: enough to tell a picture from a nearly blank frame.
                    EXPECT_GT(renderCoverage(*root), 1000) << file << " frame " << frame;
                }
                continue;
            }
            auto object = space->create(name);
            ASSERT_TRUE(object) << file << ": " << name;
            // Done for each symbol, even those whose count is not checked below, because drawing
            // can also log warnings, which the last check of this test looks for.
            int covered = renderCoverage(*object);
            // Markers and hit zones are invisible on purpose.
            bool marker =
                name == "main_screen_GameMenu_sizer" || name == "main_screen_Aide_content" || name.ends_with("_mcHit");
            if (auto* box = dynamic_cast<pf::DisplayObjectContainer*>(object.get())) {
                // An invisible hit zone has to take the pointer all the same, so it is tested for
                // that and not for its pixels.
                if (auto hit = box->getChildByName("mcHit")) {
                    EXPECT_TRUE(hit->isInteractive()) << file << ": the hit zone of " << name << " takes no pointer";
                }
            }
            // Only screen and HUD symbols must leave at least one pixel; the others need only be
            // created and drawn, since some may be empty at frame one.
            if ((name.starts_with("main_screen_") || name.starts_with("main_HUD_")) && !marker) {
                EXPECT_GT(covered, 0) << file << ": " << name << " draws nothing";
            }
        }
    }
    EXPECT_FALSE(t.logContains("warning ")) << t.logLines().front();
}

// Loads the shell's groups as the app would, then looks up by path the children that the screens
// fetch by name. Renaming a child in the art breaks such a lookup without any compile error, so a
// path needed by new screen code belongs in the table below.
TEST_F(DataCatalogue, ShellGroupsAllocateWithEveryChildTheScreensRead)
{
    loadAndAllocate({"mini", "main", "GameMenu", "tuto"});
    // Paths inside one mission item. The loop further down repeats these 11 for mcItem0 to
    // mcItem8, which adds 99 paths to main_screen_GameMenu.
    std::vector<std::string> gameMenuItem = {"txtMissionNum", "txtMissionNumBG", "txtMissionTitle", "txtMissionTitleBG",
                                             "mcVignette",    "mcStar0",         "mcStar1",         "mcStar2",
                                             "mcBadge",       "mcScore/mc0",     "mcScoreBG/mc0"};
    std::map<std::string, std::vector<std::string>> children = {
        {"screenMainMenu",
         {"btPlay", "btPlay/mcUp", "mcLogo", "mcButtons/btCredits/mcHit", "mcButtons/btCredits/mcUp/txt",
          "mcButtons/btContact/mcHit", "mcButtons/btContact/mcUp/txt", "mcHit"}},
        {"main_screen_Alert", {"txt", "btClose", "mcHit"}},
        {"main_screen_Aide",
         {"txtNumMission", "txtTitle", "txtContent", "mcLeft", "mcWait", "mcBoard", "mcContent", "btMenu", "btPlay",
          "mcHit"}},
        {"main_screen_Gameover",
         {"txtMessage", "txtScore", "mcScore/mc0", "mcScore/mc5", "mcPictos", "mcStar0", "mcStar1", "mcStar2", "btMenu",
          "btPlayAgain"}},
        {"screenCredits",
         {"btBack",
          "btControl/mcUp/txt",
          "btControl/mcUp/txtSingle",
          "btConfidentialite/mcUp/txt",
          "btConfidentialite/mcUp/txtSingle",
          "mcHit",
          "txtTitle",
          "txtSubTitle",
          "txtBloc",
          "txtRights",
          "txtJobCDP",
          "txtNameCDP",
          "txtJobDirArt",
          "txtNameDirArt",
          "txtJobDirEdit",
          "txtNameDirEdit",
          "txtJobDev",
          "txtNameDev",
          "txtJobSound",
          "txtNameSound",
          "txtJobCom",
          "txtNameCom",
          "txtJobAdmin",
          "txtNameAdmin"}},
        {"main_screen_Credits_ScrollContent", {"txt", "mcSlider", "btBack", "btClose", "mcHit"}},
        {"main_screen_MoreApps", {"mcTop/btClose", "mcTop/mcTopWebView", "mcTop/txtUp"}},
        {"main_screen_parentalGate", {"btClose", "mcHit", "mcHitZone", "mcToken", "txtTitle", "txtSub"}},
        {"screenChoixJoueur",
         {"btBack", "mcTitle/txtTitleTop", "mcTitle/txtTitleBot", "mcProfiles/mc0", "mcProfiles/mc1",
          "mcProfiles/mc2"}},
        {"main_screen_ChoixJoueur_profiles_profileFree", {"mcDigit", "mcHit"}},
        {"main_screen_ChoixJoueur_profiles_profileDefined", {"btMod", "btDel", "mcVignette/mcMask", "mcHit"}},
        {"main_screen_SelectChar", {"mcPicto0", "mcPicto9", "btClose", "mcHit"}},
        {"main_screen_ConfirmDelChar",
         {"btClose", "btYes", "btNo", "mcHit", "mcVignette/mcMask", "txtContent", "txtYes", "txtNo"}},
        {"main_screen_GameMenu",
         {"btBack", "mcScroll/mcContent/mcSizer", "mcScroll/mcContent/mcItem0", "mcScroll/mcContent/mcItem8"}},
        {"main_screen_AllBadges", {"mcAnim", "btClose", "mcHit", "txtTitle", "txtTitle_sub", "txtSub", "txtSub_sub"}},
    };
    for (const char* hud : {"main_HUD_score_time_life", "main_HUD_score_life", "main_HUD_score_time"}) {
        // The assignment replaces the whole list, so the counters that only some HUDs have must be
        // pushed after this loop.
        children[hud] = {"btMenu", "btHelp", "mcCounters", "mcCounters/mcScore/mc4"};
    }
    children["main_HUD_score_time_life"].push_back("mcCounters/mcLife/mc4");
    children["main_HUD_score_time_life"].push_back("mcCounters/mcTime/mc2");
    children["main_HUD_score_time_life"].push_back("mcCounters/mcTimeWarnPilot/mcModel");
    children["main_HUD_score_life"].push_back("mcCounters/mcLife/mc4");
    children["main_HUD_score_time"].push_back("mcCounters/mcTime/mc2");
    for (int k = 0; k < 9; ++k) {
        for (const std::string& child : gameMenuItem) {
            children["main_screen_GameMenu"].push_back("mcScroll/mcContent/mcItem" + std::to_string(k) + "/" + child);
        }
    }
    for (const char* button : {"btPlay", "btMenu"}) {
        // Adds btPlay, btPlay/mcUp and btPlay/mcHit, and the same for btMenu. The bare names
        // already stand in the table; checking them twice changes nothing.
        for (const std::string& path : buttonStates(button)) {
            children["main_screen_Aide"].push_back(path);
        }
    }
    for (const auto& [id, paths] : children) {
        auto instance = mgr().getAssetInstance(id);
        // Fatal, because no path can be followed without content. The paths themselves use EXPECT,
        // so one run names each missing child of the asset.
        ASSERT_TRUE(instance && instance->content()) << id;
        for (const std::string& path : paths) {
            EXPECT_TRUE(childAt(instance->content(), path)) << id << " lacks " << path;
        }
    }

    auto hud = mgr().getAssetInstance("main_HUD_score_time_life")->content();
    // className() tells which symbol was placed. The HUDs share the child name mcCounters, but
    // each has its own layout behind it, so the name alone would not reveal a mix-up.
    EXPECT_EQ(childAt(hud, "mcCounters")->className(), "main_HUD_score_time_life_counters_62");
    EXPECT_EQ(childAt(mgr().getAssetInstance("main_HUD_score_time")->content(), "mcCounters")->className(),
              "main_HUD_score_time_counters_53");
    EXPECT_EQ(childAt(hud, "mcCounters/mcScore/mc0")->className(), "main_counter_digits");
    EXPECT_EQ(framesOf(childAt(hud, "mcCounters/mcScore/mc0")), 11);
    EXPECT_EQ(framesOf(childAt(hud, "mcCounters/mcLife/mc0")), 2);
    EXPECT_EQ(childAt(hud, "btMenu/mcUp")->className(), "main_btMenu_up");
    EXPECT_EQ(childAt(hud, "btHelp/mcUp")->className(), "main_btHelp_up");
    auto gameover = mgr().getAssetInstance("main_screen_Gameover")->content();
    EXPECT_EQ(framesOf(childAt(gameover, "mcPictos")), 4);
    EXPECT_EQ(framesOf(childAt(gameover, "mcScore/mc0")), 11);
    auto menu = mgr().getAssetInstance("screenMainMenu")->content();
    EXPECT_EQ(childAt(menu, "mcButtons/btContact/mcUp")->className(), "BtnContact_214");
    auto item = childAt(mgr().getAssetInstance("main_screen_GameMenu")->content(), "mcScroll/mcContent/mcItem0");
    // As many frames as there are items, mcItem0 to mcItem8.
    EXPECT_EQ(framesOf(childAt(item, "mcVignette")), 9);
    auto badge = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(childAt(item, "mcBadge"));
    // The frames of the badge sit on its first child and not on mcBadge itself, so that child must
    // exist before getChildAt(0) is asked for it.
    ASSERT_TRUE(badge && badge->numChildren() > 0);
    EXPECT_EQ(framesOf(badge->getChildAt(0)), 9);
    auto free = mgr().getAssetInstance("main_screen_ChoixJoueur_profiles_profileFree")->content();
    EXPECT_GE(framesOf(childAt(free, "mcDigit")), 3);
    for (int n = 1; n <= 9; ++n) {
        auto tuto = mgr().getAssetInstance("tuto" + std::to_string(n));
        ASSERT_TRUE(tuto && tuto->content()) << n;
    }
    auto splash = mgr().getAssetInstance("screenKiwop");
    ASSERT_TRUE(splash && splash->content());
    t.stage().addChild(splash->content());
    t.tick();
    // Measured in the splash's own coordinates, so neither its position nor a scale set on it
    // changes the expected 1136 by 720.
    auto bounds = splash->content()->getBounds(splash->content().get());
    EXPECT_EQ(bounds.width, 1136);
    EXPECT_EQ(bounds.height, 720);
    EXPECT_FALSE(traced("WARNING"));
    // Placed last so that it covers loading, allocation and the tick with the splash on the stage.
    EXPECT_FALSE(t.logContains("warning ")) << "a movie or image of the data is faulty";
}
