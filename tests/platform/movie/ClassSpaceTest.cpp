/*
 * Checks how a ClassSpace maps names to classes and what happens when create() builds an object
 * from a name. Names come from two sources: registerClass adds factories written in code, and
 * Movie::fromText adds the symbols of an XML text to the space it is given. Marker and Cell write
 * their construction steps into one shared Journal, so a single comparison checks the order across
 * parent and children. The remaining cases cover lookup between parent and child spaces, names
 * defined twice, unloading, the root timeline and classes that have no symbol.
 */
#include "platform/movie/ClassSpace.hpp"

#include "platform/movie/ClassSpaces.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/movie/ScriptHookEvent.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

namespace pf {
namespace {

using Journal = std::vector<std::string>;

// A component that writes each step of its construction into a journal.
class Marker : public MovieClip {
public:
    explicit Marker(Journal& journal)
        : m_journal(journal)
    {
    }

protected:
    // Called twice around the parameters, with true before the first and false after the last.
    void onComponentInspectorSetting(bool on) override
    {
        m_journal.push_back(name() + (on ? " setting:true" : " setting:false"));
    }
    void onComponentParameter(const std::string& param, const Value& value) override
    {
        // std::get throws if the parameter is not a number, so the movie must give it as
        // number="...". The cast to int makes the line read "index=1" instead of "index=1.000000".
        m_journal.push_back(name() + " " + param + "=" + std::to_string(static_cast<int>(std::get<double>(value))));
        // Cell's registerArrow handler reads the index back with numberProperty, so it has to be
        // stored before the marker's frame-1 script runs.
        setProperty(param, value);
    }
    void onConstruct() override { m_journal.push_back(name() + " construct"); }

private:
    // The journal belongs to the test and must outlive the markers that write to it.
    Journal& m_journal;
};

// A cell that collects its markers through the registerArrow hook, as game code does.
class Cell : public MovieClip {
public:
    explicit Cell(Journal& journal)
        : m_journal(journal)
    {
        // Added in the constructor because the markers call the hook from their frame-1 scripts,
        // which run before the cell's own onConstruct. A listener added there would miss both of
        // them.
        m_hook = addEventListener("registerArrow", [this](Event& e) {
            // source() is the marker that made the call, not the cell that hears it.
            auto& marker = static_cast<ScriptHookEvent&>(e).source();
            m_journal.push_back("register " + marker.name() + " index " +
                                std::to_string(static_cast<int>(marker.numberProperty("index"))));
        });
    }

protected:
    void onConstruct() override { m_journal.push_back("cell construct"); }

private:
    Journal& m_journal;
    Connection m_hook;
};

// up="1" sends the hook from the marker to its parent, the cell. The cell's own script only sets a
// flag, which shows later that it ran.
constexpr const char* CellMovie = R"(<movie>
  <symbol name="TrackMarker" class="TrackMarker">
    <script frame="1"><hide/><call hook="registerArrow" up="1"/><stop/></script>
    <place id="s"><shape><ellipse rx="2" ry="2" fill="#00ff00"/></shape></place>
  </symbol>
  <symbol name="game4_Cell" class="game4_Cell" frames="2">
    <script frame="1"><set name="cellScript" bool="true"/></script>
    <place id="m1" depth="1" name="mcM1" symbol="TrackMarker"><param name="index" number="1"/></place>
    <place id="m2" depth="2" name="mcM2" symbol="TrackMarker"><param name="index" number="2"/></place>
  </symbol>
</movie>)";

TEST(ClassSpace, RegisteredClassesAreBuiltInConstructionOrder)
{
    test::TestRuntime t;
    Journal journal;
    auto space = t.runtime().service<ClassSpaces>().application();
    // Both factories are registered before the movie is read, because a symbol whose class is
    // unknown at that point is listed as a problem.
    space->registerClass("TrackMarker", [&journal] { return std::make_shared<Marker>(journal); });
    space->registerClass("game4_Cell", [&journal] { return std::make_shared<Cell>(journal); });
    auto movie = Movie::fromText(CellMovie, "cell.movie", {}, space);
    ASSERT_TRUE(movie.ok());
    EXPECT_TRUE((*movie)->problems().empty());

    // The cast gives null if the symbol was built as a plain MovieClip, so it proves that the
    // registered factory was used.
    auto cell = std::dynamic_pointer_cast<Cell>(space->create("game4_Cell"));
    ASSERT_NE(cell, nullptr);
    // Children, then their component set-up once all siblings exist, then their frame-1 scripts, then the
    // cell's own construction hook and frame-1 script.
    const Journal expected{"mcM1 construct",        "mcM2 construct",        "mcM1 setting:true", "mcM1 index=1",
                           "mcM1 setting:false",    "mcM2 setting:true",     "mcM2 index=2",      "mcM2 setting:false",
                           "register mcM1 index 1", "register mcM2 index 2", "cell construct"};
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(cell->hasProperty("cellScript"));
    auto marker = cell->findChild<Marker>("mcM1");
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->visible());
    EXPECT_EQ(marker->className(), "TrackMarker");
    // The marker hid itself: the timeline leaves its visibility alone from then on.
    cell->gotoAndStop(2);
    EXPECT_FALSE(marker->visible());

    // A new instance of an instance's class is built by the same factory.
    journal.clear();
    auto copy = std::dynamic_pointer_cast<Cell>(cell->newInstance());
    ASSERT_NE(copy, nullptr);
    // Only the number of steps is compared, 11 as in the first run. Anything less would mean that
    // the copy skipped part of its construction.
    EXPECT_EQ(journal.size(), expected.size());
}

TEST(ClassSpace, ChildSpacesSeeTheApplicationAndDoNotClash)
{
    test::TestRuntime t;
    auto app = ClassSpace::createApplication();
    // Two siblings under one parent: both define "Same" below, with 3 and 5 frames, so the frame
    // count tells which definition was found.
    auto one = app->createChild();
    auto two = app->createChild();
    auto shared = Movie::fromText(R"(<movie><symbol name="AppSymbol" frames="2"/></movie>)", "app.movie", {}, app);
    auto first = Movie::fromText(R"(<movie><symbol name="Same" frames="3"/>
        <symbol name="UsesApp"><place id="a" name="mcApp" symbol="AppSymbol"/></symbol></movie>)",
                                 "one.movie", {}, one);
    auto second = Movie::fromText(R"(<movie><symbol name="Same" frames="5"/></movie>)", "two.movie", {}, two);
    ASSERT_TRUE(shared.ok() && first.ok() && second.ok());
    EXPECT_TRUE((*first)->problems().empty());

    auto a = std::dynamic_pointer_cast<MovieClip>(one->create("Same"));
    auto b = std::dynamic_pointer_cast<MovieClip>(two->create("Same"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->totalFrames(), 3);
    EXPECT_EQ(b->totalFrames(), 5);
    // Lookup goes from the child up to the application and never down, so the application does not
    // know "Same".
    EXPECT_NE(one->findClass("AppSymbol"), nullptr);
    EXPECT_EQ(app->findClass("Same"), nullptr);
    auto user = std::dynamic_pointer_cast<DisplayObjectContainer>(one->create("UsesApp"));
    ASSERT_NE(user, nullptr);
    // The placement's symbol was found in the parent space, since "one" has no AppSymbol of its
    // own.
    EXPECT_NE(user->getChildByName("mcApp"), nullptr);

    // A second movie defining an existing name in the same space: the first stays, the second is reported.
    auto again = Movie::fromText(R"(<movie><symbol name="AppSymbol" frames="9"/></movie>)", "again.movie", {}, app);
    ASSERT_TRUE(again.ok());
    // Column 8 is where the symbol starts, right after the seven characters of "<movie>".
    EXPECT_TRUE(t.logContains("again.movie:1:8: class 'AppSymbol' is defined already in this space"));
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(app->create("AppSymbol"))->totalFrames(), 2);

    // Unloading unregisters the symbols; live instances keep working, also once the space is gone.
    (*first)->unload();
    EXPECT_EQ(one->findClass("Same"), nullptr);
    EXPECT_EQ(one->create("Same"), nullptr);
    // Assigning an error replaces the movie held in the result, which releases it.
    first = Error{"dropped"};
    one.reset();
    a->gotoAndStop(3);
    EXPECT_EQ(a->currentFrame(), 3);
    // With the movie unloaded and the child space released, the instance must itself hold what it
    // needs to go to a frame and to make another of its kind.
    EXPECT_NE(a->newInstance(), nullptr);
}

TEST(ClassSpace, RootTimelineIsOneObjectPerLoad)
{
    test::TestRuntime t;
    auto space = ClassSpace::createApplication();
    auto movie = Movie::fromText(R"(<movie><symbol name="TIMELINE" frames="2"/></movie>)", "root.movie", {}, space);
    ASSERT_TRUE(movie.ok());
    // The symbol named TIMELINE supplies the root. It is built once per movie, and a movie without
    // one has a null root.
    auto root = (*movie)->rootContent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ((*movie)->rootContent(), root);
    EXPECT_EQ(root->className(), "TIMELINE");
    auto none = Movie::fromText(R"(<movie/>)", "empty.movie", {}, space);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ((*none)->rootContent(), nullptr);
}

TEST(ClassSpace, CodeOnlyClassesAreFoundAndMade)
{
    test::TestRuntime t;
    auto app = ClassSpace::createApplication();
    // Counts the runs of the first factory, so the test can tell which of the two registrations is
    // in use.
    int made = 0;
    app->registerClass("pkg::Thing", [&made] {
        ++made;
        return std::make_shared<MovieClip>();
    });
    // The first registration stays. Had this one replaced it, the cast to MovieClip below would
    // give null, since the factory returns a plain Sprite.
    app->registerClass("pkg::Thing", [] { return std::make_shared<Sprite>(); });
    EXPECT_TRUE(t.logContains("class 'pkg::Thing' is registered already"));
    auto child = app->createChild();
    auto thing = std::dynamic_pointer_cast<MovieClip>(child->create("pkg::Thing"));
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->className(), "pkg::Thing");
    EXPECT_NE(thing->newInstance(), nullptr);
    // One run for create() and one for newInstance(), which goes through the same factory.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(child->create("pkg::Missing"), nullptr);
    EXPECT_TRUE(t.logContains("no class 'pkg::Missing'"));
}

} // namespace
} // namespace pf
