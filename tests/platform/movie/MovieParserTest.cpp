/*
 * Feeds movie texts to MovieParser and checks the three possible outcomes: an error that refuses
 * the file, a list of problems with the bad elements left out, or the parsed symbols. The helper
 * functions in the middle build XML of an exact size, so that a limit can be tried at its value
 * and just past it. They nest: gradientRect or stroked makes a shape's element, shapeWith or
 * places wraps it in placements, symbolOf makes a file of them, and withIds adds the ids last. The
 * closing cases check what tweens, matrices and path data become.
 */
#include "platform/movie/MovieParser.hpp"

#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace pf {
namespace {

// Ends every line with a newline, the last one too. An empty list gives an empty string, which is
// how the limit cases check that there were no problems.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

TEST(MovieParser, FatalErrorsNameTheFileAndPlace)
{
    struct Case {
        const char* name;
        const char* xml;
        const char* expected;
    };
    // The expected texts are fragments. For the broken XML only the line is given, since the
    // column depends on where the XML reader gives up.
    const Case cases[] = {
        {"not xml", "<movie>\n<symbol name=", "bad.movie:2:"},
        {"not xml at all", "\x01\x02 garbage", "not a movie"},
        {"empty", "", "not a movie"},
        {"wrong root", "<film/>", "bad.movie:1:1: the root element must be <movie>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = MovieParser::parse(c.xml, "bad.movie");
        // An ASSERT, because error() below is read only when the parse has failed.
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().find(c.expected), std::string::npos) << parsed.error();
    }
}

TEST(MovieParser, BadElementsAreSkippedAndListedWithTheirPlace)
{
    struct Case {
        const char* name;
        const char* body;
        const char* expected;
    };
    // Each body goes inside symbol T and breaks one rule. Coordinates are tried as an attribute, a
    // matrix entry, path data, a size and a filter value, because the same bound of 1000000 has to
    // hold in each of these places. T has no labels, so "nowhere" cannot name a frame.
    const Case cases[] = {
        {"bad number", R"(<place id="a" x="1e" symbol="S"/>)", "bad number in x=\"1e\""},
        {"nan", R"(<place id="a" y="nan" symbol="S"/>)", "bad number in y=\"nan\""},
        {"coordinate beyond the renderer", R"(<place id="a" x="-1000001" symbol="S"/>)",
         "number out of range (want a value within ±1000000) in x=\"-1000001\""},
        {"matrix beyond the renderer", R"(<place id="a" matrix="1 0 0 1 2e9 0" symbol="S"/>)",
         "number out of range (want a value within ±1000000) in matrix="},
        {"path beyond the renderer", R"(<place id="a"><shape><path d="M 0 0 L 1e7 4"/></shape></place>)",
         "bad path data: number out of range (want a value within ±1000000) in path data"},
        {"size beyond the renderer", R"(<place id="a"><shape><rect width="1e300" height="1"/></shape></place>)",
         "number out of range (want a value within ±1000000) in width=\"1e300\""},
        {"filter beyond the renderer", R"(<place id="a" symbol="S"><filter kind="blur" blurX="5e6"/></place>)",
         "bad blurX=\"5e6\" (want a number within ±1000000)"},
        {"bad colour", R"(<place id="a"><shape><rect width="1" height="1" fill="red"/></shape></place>)",
         "bad colour in fill=\"red\""},
        {"unknown command", R"(<script frame="1"><jump/></script>)", "unknown command <jump>"},
        {"unknown label", R"(<script frame="nowhere"><stop/></script>)", "unknown frame or label 'nowhere'"},
        {"bad path", R"(<place id="a"><shape><path d="M 0 0 X 4 4"/></shape></place>)",
         "bad path data: unknown path command 'X'"},
        {"bad path number", R"(<place id="a"><shape><path d="M 0 0 L 4"/></shape></place>)",
         "bad path data: bad number"},
        {"bad range", R"(<place id="a" frames="3-1" symbol="S"/>)", "bad frames=\"3-1\""},
        {"duplicate id", R"(<place id="a" symbol="S"/><place id="a" symbol="S"/>)", "duplicate placement id 'a'"},
        {"empty placement", R"(<place id="a"/>)", "placement 'a' shows nothing"},
        {"two contents", R"(<place id="a" symbol="S"><text>x</text></place>)", "shows one thing"},
        {"unknown filter", R"(<place id="a" symbol="S"><filter kind="sepia"/></place>)", "unknown filter kind 'sepia'"},
        {"image outside", R"(<place id="a"><bitmap src="../../etc/passwd"/></place>)", "bad image src"},
        {"unknown mask", R"(<place id="a" symbol="S" mask="zz"/>)", "unknown mask 'zz'"},
        {"places itself", R"(<place id="a" symbol="T"/>)", "symbol 'T' places itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = std::string("<movie>\n<symbol name=\"S\"/>\n<symbol name=\"T\" frames=\"2\">\n") + c.body +
                          "\n</symbol>\n</movie>";
        auto parsed = MovieParser::parse(xml, "m.movie");
        // A bad element does not fail the parse as a fatal error does: the file is accepted and
        // the fault is only listed.
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        std::string problems = joined((*parsed)->problems);
        EXPECT_NE(problems.find(c.expected), std::string::npos) << problems;
        EXPECT_NE(problems.find("m.movie:4:"), std::string::npos) << problems;
        // The rest of the file still loads.
        EXPECT_NE((*parsed)->findSymbol("S"), nullptr);
        EXPECT_NE((*parsed)->findSymbol("T"), nullptr);
    }
}

TEST(MovieParser, SpaceReportsMissingSymbolsAndUnknownClasses)
{
    test::TestRuntime t;
    auto space = ClassSpace::createApplication();
    // Missing symbols and unknown classes depend on what a space knows, so this goes through
    // Movie::fromText instead of the parser alone.
    auto movie = Movie::fromText(R"(<movie>
<symbol name="A" class="game::Unknown"/>
<symbol name="B"><place id="p" symbol="Nope"/></symbol>
</movie>)",
                                 "m.movie", {}, space);
    ASSERT_TRUE(movie.ok());
    std::string problems = joined((*movie)->problems());
    EXPECT_NE(problems.find("m.movie:2:1: unknown class 'game::Unknown' for symbol 'A'"), std::string::npos)
        << problems;
    // The placement starts at column 18, after the 17 characters of <symbol name="B">.
    EXPECT_NE(problems.find("m.movie:3:18: missing symbol 'Nope'"), std::string::npos) << problems;
    EXPECT_TRUE(t.logContains("missing symbol 'Nope'"));
    // Both still build: A as a plain clip, B without the missing child.
    EXPECT_NE(space->create("A"), nullptr);
    auto b = std::dynamic_pointer_cast<DisplayObjectContainer>(space->create("B"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->numChildren(), 0);
}

TEST(MovieParser, LimitsStopOversizedFiles)
{
    MovieParser::Limits limits;
    // Lowered so that a short text passes it. A placement without a frames attribute lasts as long
    // as its symbol, so 200 frames make 200 states against a limit of 100.
    limits.maxStates = 100;
    auto parsed = MovieParser::parse(
        R"(<movie><symbol name="S" frames="200"><place id="a"><shape/></place></symbol></movie>)", "big.movie", limits);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("more than 100 placement frames"), std::string::npos) << parsed.error();

    // Each level places the one below twice: 2^30 objects from a few lines.
    std::string bomb = "<movie><symbol name=\"L0\"><place id=\"s\"><shape/></place></symbol>";
    // L1 holds two of L0, L2 holds two of L1, and so on up to L30. The text grows by one line's
    // worth per level while the number of objects doubles, so the total has to be worked out from
    // the symbols before anything is built.
    for (int i = 1; i <= 30; ++i) {
        std::string below = "L" + std::to_string(i - 1);
        bomb += "<symbol name=\"L" + std::to_string(i) + "\"><place id=\"a\" symbol=\"" + below +
                "\"/><place id=\"b\" symbol=\"" + below + "\"/></symbol>";
    }
    // Parsed without the limits argument, so the default of 5000 objects applies.
    parsed = MovieParser::parse(bomb + "</movie>", "bomb.movie");
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("would build more than 5000 objects"), std::string::npos) << parsed.error();

    // Clears the lowered maxStates, so that only the byte limit can refuse the next text, which
    // has 15 bytes against a limit of 10.
    limits = {};
    limits.maxBytes = 10;
    EXPECT_FALSE(MovieParser::parse("<movie></movie>", "big.movie", limits).ok());

    // A clip longer than the frame limit is refused; the rest of the file loads.
    parsed = MovieParser::parse(R"(<movie><symbol name="Long" frames="301"/><symbol name="S" frames="300"/></movie>)",
                                "long.movie");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ((*parsed)->findSymbol("Long"), nullptr);
    // 300 frames are accepted and 301 are not, so the upper end of the range is allowed.
    EXPECT_NE((*parsed)->findSymbol("S"), nullptr);
    EXPECT_NE(joined((*parsed)->problems).find("long.movie:1:8: frames=\"301\" out of range (from 1 to 300)"),
              std::string::npos)
        << joined((*parsed)->problems);
}

// The opening "M0 0" is itself a command, which is why the loop starts at 1: pathOf(3) gives "M0
// 0l1 0l1 0". A count below 1 still gives that one command.
std::string pathOf(int commands)
{
    std::string d = "M0 0";
    for (int i = 1; i < commands; ++i) {
        d += "l1 0";
    }
    return d;
}

std::string times(int count, const std::string& text)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

// One symbol S whose placements are `before`, then on line 2 `last`.
std::string symbolOf(const std::string& before, const std::string& last)
{
    return "<movie><symbol name=\"S\">" + before + "\n" + last + "</symbol></movie>";
}

std::string shapeWith(const std::string& element)
{
    return "<place><shape>\n" + element + "</shape></place>";
}

// The filters start a new line for the same reason as in shapeWith, so a fault in the first one is
// reported at column 1.
std::string filtered(const std::string& filters)
{
    return "<place><shape/>\n" + filters + "</place>";
}

// A colour matrix costs one filter and one pass, which makes it the smallest unit for counting
// either of them.
std::string colorMatrices(int count)
{
    return times(count, "<filter kind=\"colorMatrix\"/>");
}

// The stops share one ratio and colour, since only their number matters here.
std::string gradientRect(int stops)
{
    return "<rect width=\"9\" height=\"9\"><linearGradient>" + times(stops, "<stop ratio=\"0\" color=\"#ff0000\"/>") +
           "</linearGradient></rect>";
}

std::string stroked(double width, const std::string& d)
{
    // A stream writes 100 as "100" and 100.5 as "100.5", where std::to_string would pad both with
    // zeros.
    std::ostringstream path;
    path << "<path stroke=\"#000000\" strokeWidth=\"" << width << "\" d=\"" << d << "\"/>";
    return path.str();
}

// The three lists must have the same number of entries, so they are built from one count.
std::string gradientGlow(int entries)
{
    return "<filter kind=\"gradientGlow\" colors=\"" + times(entries, "#ff0000 ") + "\" alphas=\"" +
           times(entries, "1 ") + "\" ratios=\"" + times(entries, "0 ") + "\"/>";
}

std::string textOf(int bytes)
{
    return "<place><text>" + std::string(static_cast<std::size_t>(bytes), 'x') + "</text></place>";
}

std::string places(int count, const std::string& content)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += "<place>" + content + "</place>";
    }
    return out;
}

// Symbols of one shape each, `commands` path commands over all of them.
std::string fileOfPaths(int commands)
{
    std::string xml = "<movie>";
    for (int i = 0; commands > 0; ++i) {
        const int here = std::min(commands, 20000);
        xml += "\n<symbol name=\"S" + std::to_string(i) + "\"><place><shape><path d=\"" + pathOf(here) +
               "\"/></shape></place></symbol>";
        commands -= here;
    }
    return xml + "</movie>";
}

// A nested clip at its heaviest frame counts: Inner shows one filtered object on frame 1 and `second` on frame 2,
// and Outer places it twice.
std::string nestedFiltered(int second)
{
    // With second = 1 either frame of Inner costs one pass, and Outer's two copies cost 2, within
    // the limit of 3. With second = 2 the copies cost 4 on frame 2. Counting only frame 1 would
    // still give 2 and miss it.
    const std::string filter = "<filter kind=\"colorMatrix\"/>";
    std::string xml = "<movie><symbol name=\"Inner\" frames=\"2\"><place frames=\"1\"><shape/>" + filter + "</place>";
    for (int i = 0; i < second; ++i) {
        xml += "<place frames=\"2\"><shape/>" + filter + "</place>";
    }
    return xml +
           "</symbol>\n<symbol name=\"Outer\"><place symbol=\"Inner\"/><place symbol=\"Inner\"/></symbol></movie>";
}

std::string rectOf(const std::string& width, const std::string& height)
{
    return "<shape><rect width=\"" + width + "\" height=\"" + height + "\" fill=\"#000000\"/></shape>";
}

// One stage area is 960 x 640 = 614400 square units, the measure for the drawn area in the cases
// below.
const std::string stageRect = rectOf("960", "640");

// A nested clip counts at its heaviest frame through the placement's matrix at each frame: Inner's second frame is
// one stage area, and Outer shows it ten times as wide and high, then as `lastKey` says on its second frame.
std::string nestedStage(const std::string& lastKey)
{
    // The scale of 10 by 10 makes Inner's second frame cover exactly 100 stage areas, which is the
    // limit. A key with scaleY 10.001 makes it 100.01. Inner's first frame is only a unit square,
    // so a count that looked at that frame alone would let both files through.
    return "<movie><symbol name=\"Inner\" frames=\"2\"><place frames=\"1\">" + rectOf("1", "1") +
           "</place><place frames=\"2\">" + stageRect +
           "</place></symbol>\n<symbol name=\"Outer\" frames=\"2\"><place symbol=\"Inner\" scaleX=\"10\" "
           "scaleY=\"10\">" +
           lastKey + "</place></symbol></movie>";
}

// Gives every placement an id of its own.
std::string withIds(const std::string& xml)
{
    // Copies the text up to and including each "<place" and adds an id there, so "<place><shape/>"
    // becomes "<place id="p0"><shape/>". Closing tags do not match, as they have a slash after the
    // bracket. The ids must differ, because a repeated one is listed as a problem and the files at
    // the limit must have none.
    std::string out;
    int id = 0;
    for (std::size_t at = 0, next = 0; at < xml.size(); at = next) {
        next = xml.find("<place", at);
        if (next == std::string::npos) {
            return out + xml.substr(at);
        }
        // Steps over the six characters of "<place", so that the id lands right behind the name
        // and the next search does not find the same tag again.
        next += 6;
        out += xml.substr(at, next - at) + " id=\"p" + std::to_string(id++) + "\"";
    }
    return out;
}

// Each drawing limit: a file at the limit reads, one just beyond is refused at the element that passes it.
TEST(MovieParser, DrawingLimitsRefuseTheFileJustBeyond)
{
    // Quality 3 makes this blur take three passes, the most one placement may have. Adding a
    // single colour matrix then breaks the pass limit while staying within the limit of three
    // filters.
    const std::string blur = "<filter kind=\"blur\" blurX=\"10\" blurY=\"10\" quality=\"3\"/>";
    const std::string onePath = "<place><shape><path d=\"M0 0\"/></shape></place>";
    struct Case {
        const char* name;
        // Must parse with no problems at all, so this text may not come near any limit other than
        // the one its case is about.
        std::string atLimit;
        std::string beyond;
        // The complete message, position included. Columns count the ids that withIds adds: in the
        // file of paths the last path starts at column 43 only after id="p25" has been put in.
        const char* error;
    };
    // The totals behind the pairs: 5 shapes of 20000 commands make 100000, and onePath adds one
    // more. 4 texts of 16384 bytes make 65536. A stroke of width 100 over 10000 commands makes
    // 1000000 stroke units. Blur 85 at quality 3 makes 255, while 85.5 makes 256.5. A text of 9600
    // x 6400 covers 100 stage areas. Limits on a single element report that element's place;
    // limits on a frame report the symbol's, which is 1:8 for S.
    const Case cases[] = {
        {"path commands in a shape", symbolOf("", shapeWith("<path d=\"" + pathOf(20000) + "\"/>")),
         symbolOf("", shapeWith("<path d=\"" + pathOf(20001) + "\"/>")),
         "t.movie:3:1: more than 20000 path commands in a shape"},
        {"path commands in a file", fileOfPaths(500000), fileOfPaths(500001),
         "t.movie:27:43: more than 500000 path commands"},
        {"gradient stops", symbolOf("", shapeWith(gradientRect(16))), symbolOf("", shapeWith("\n" + gradientRect(17))),
         "t.movie:4:28: more than 16 gradient stops"},
        {"stroke width", symbolOf("", shapeWith(stroked(100, "M0 0L9 9"))),
         symbolOf("", shapeWith(stroked(100.5, "M0 0L9 9"))), "t.movie:3:1: a stroke wider than 100"},
        {"text bytes", symbolOf("", textOf(16384)),
         symbolOf("", "<place>\n<text>" + std::string(16385, 'x') + "</text></place>"),
         "t.movie:3:1: a text of more than 16384 bytes"},
        {"filters on a placement", symbolOf("", filtered(colorMatrices(3))),
         symbolOf("", filtered(colorMatrices(3) + "\n<filter kind=\"colorMatrix\"/>")),
         "t.movie:4:1: more than 3 filters"},
        {"filter passes", symbolOf("", filtered(blur)), symbolOf("", filtered(blur + "\n" + colorMatrices(1))),
         "t.movie:4:1: the filters take more than 3 passes"},
        {"blur times quality", symbolOf("", filtered("<filter kind=\"blur\" blurX=\"85\" quality=\"3\"/>")),
         symbolOf("", filtered("<filter kind=\"blur\" blurY=\"85.5\" quality=\"3\"/>")),
         "t.movie:3:1: the filters' blur times quality, summed, is more than 255"},
        {"gradient entries in a filter", symbolOf("", filtered(gradientGlow(16))),
         symbolOf("", filtered(gradientGlow(17))), "t.movie:3:1: more than 16 gradient entries in a filter"},
        {"path commands in a frame", symbolOf(places(5, "<shape><path d=\"" + pathOf(20000) + "\"/></shape>"), ""),
         symbolOf(places(5, "<shape><path d=\"" + pathOf(20000) + "\"/></shape>"), onePath),
         "t.movie:1:8: an instance of 'S' would draw more than 100000 path commands in a frame"},
        {"text in a frame", symbolOf(times(4, textOf(16384)), ""), symbolOf(times(4, textOf(16384)), textOf(1)),
         "t.movie:1:8: an instance of 'S' would draw more than 65536 bytes of text in a frame"},
        {"filter passes in a frame", symbolOf(times(3, filtered(colorMatrices(1))), ""),
         symbolOf(times(4, filtered(colorMatrices(1))), ""),
         "t.movie:1:8: an instance of 'S' would draw more than 3 filter passes in a frame"},
        {"filter passes of nested clips", nestedFiltered(1), nestedFiltered(2),
         "t.movie:2:1: an instance of 'Outer' would draw more than 3 filter passes in a frame"},
        {"gradient fills in a frame", symbolOf(places(12, "<shape>" + gradientRect(1) + "</shape>"), ""),
         symbolOf(places(13, "<shape>" + gradientRect(1) + "</shape>"), ""),
         "t.movie:1:8: an instance of 'S' would draw more than 12 gradient fills in a frame"},
        {"stroke work in a frame", symbolOf(places(1, "<shape>" + stroked(100, pathOf(10000)) + "</shape>"), ""),
         symbolOf(places(1, "<shape>" + stroked(100, pathOf(10000)) + "</shape>"),
                  places(1, "<shape>" + stroked(1, "M0 0") + "</shape>")),
         "t.movie:1:8: an instance of 'S' would draw more than 1000000 stroke units (path commands times stroke "
         "width) in a frame"},
        {"drawn area in a frame", symbolOf(places(100, stageRect), ""),
         symbolOf(places(100, stageRect), places(1, rectOf("1", "1"))),
         "t.movie:1:8: an instance of 'S' would draw more than 100 stage areas (960 x 640 units) in a frame"},
        {"drawn area of texts", symbolOf(places(1, "<text width=\"9600\" height=\"6400\"/>"), ""),
         symbolOf(places(1, "<text width=\"9600\" height=\"6401\"/>"), ""),
         "t.movie:1:8: an instance of 'S' would draw more than 100 stage areas (960 x 640 units) in a frame"},
        {"drawn area of bitmaps, each the largest image", symbolOf(places(14, "<bitmap src=\"a.png\"/>"), ""),
         symbolOf(places(15, "<bitmap src=\"a.png\"/>"), ""),
         "t.movie:1:8: an instance of 'S' would draw more than 100 stage areas (960 x 640 units) in a frame"},
        {"drawn area of nested clips", nestedStage(""), nestedStage("<key frame=\"2\" scaleY=\"10.001\"/>"),
         "t.movie:2:1: an instance of 'Outer' would draw more than 100 stage areas (960 x 640 units) in a frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ids are added here and not in the helpers, so that they stay unique however the
        // pieces were combined.
        auto atLimit = MovieParser::parse(withIds(c.atLimit), "t.movie");
        ASSERT_TRUE(atLimit.ok()) << atLimit.error();
        // Reaching a limit must not be listed as a problem either.
        EXPECT_EQ(joined((*atLimit)->problems), "");
        auto beyond = MovieParser::parse(withIds(c.beyond), "t.movie");
        ASSERT_FALSE(beyond.ok());
        // Passing one of these limits refuses the whole file, unlike a bad element, which is
        // skipped.
        EXPECT_EQ(beyond.error(), c.error);
    }
}

TEST(MovieParser, TweenedPlacementIsSampledAtEveryFrame)
{
    auto parsed = MovieParser::parse(R"(<movie><symbol name="S" frames="6">
  <place id="a" frames="1-6" x="0" y="10" rotation="170" alpha="1" name="wave">
    <shape/>
    <key frame="5" x="40" rotation="-170" alpha="0" tween="true"/>
  </place>
  <place id="b" frames="1-4" x="0"><shape/><key frame="3" x="30"/></place>
</symbol></movie>)",
                                     "t.movie");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // Tracks follow the order of the placements in the text, so index 0 is "a". This is a
    // reference into the parsed result, which must stay alive while it is used.
    const TrackData& a = (*parsed)->symbols[0].tracks[0];
    ASSERT_EQ(a.states.size(), 6u);
    struct Row {
        int frame;
        double x;
        double rotation;
        double alpha;
    };
    // Rotation turns the short way through 180.
    const Row rows[] = {{1, 0, 170, 1}, {2, 10, 175, 0.75}, {3, 20, 180, 0.5}, {5, 40, -170, 0}, {6, 40, -170, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        const PlacementState& s = a.stateAt(r.frame);
        EXPECT_NEAR(s.matrix.tx, r.x, 1e-9);
        EXPECT_NEAR(s.matrix.ty, 10, 1e-9);
        // Comparing cosine and sine instead of the angle makes -170 and 190 degrees equal, so the
        // test does not care which of the two the parser ends up with.
        EXPECT_NEAR(s.matrix.a, std::cos(r.rotation * M_PI / 180), 1e-9);
        EXPECT_NEAR(s.matrix.b, std::sin(r.rotation * M_PI / 180), 1e-9);
        EXPECT_NEAR(s.alpha, r.alpha, 1e-9);
    }
    // Without tween the key holds until it is reached.
    const TrackData& b = (*parsed)->symbols[0].tracks[1];
    // Frame 2 still shows the start value 0. With a tween it would be 15, halfway to the key on
    // frame 3.
    EXPECT_EQ(b.stateAt(2).matrix.tx, 0);
    EXPECT_EQ(b.stateAt(3).matrix.tx, 30);
    EXPECT_EQ(b.stateAt(4).matrix.tx, 30);
}

TEST(MovieParser, MatrixAttributeRoundTripsThroughTheDecomposition)
{
    auto parsed = MovieParser::parse(
        R"(<movie><symbol name="S"><place id="a" matrix="0 2 -3 0.5 7 8"><shape/></place></symbol></movie>)",
        "m.movie");
    ASSERT_TRUE(parsed.ok());
    // The matrix needs a skew: its axes (0, 2) and (-3, 0.5) are not perpendicular, so rotation
    // and scale alone could not rebuild it. The four axis values are compared with a tolerance
    // because they are recomputed, while the offsets must come through unchanged.
    const Matrix& m = (*parsed)->symbols[0].tracks[0].stateAt(1).matrix;
    EXPECT_NEAR(m.a, 0, 1e-9);
    EXPECT_NEAR(m.b, 2, 1e-9);
    EXPECT_NEAR(m.c, -3, 1e-9);
    EXPECT_NEAR(m.d, 0.5, 1e-9);
    EXPECT_EQ(m.tx, 7);
    EXPECT_EQ(m.ty, 8);
}

TEST(MovieParser, PathDataCoversTheSvgCommands)
{
    // The path uses relative and absolute commands and both smooth ones. After Z the pen is back
    // at (10, 10), so "m40 0" starts at (50, 10). The two cubics lead to (50, 30) and q returns to
    // (50, 10) with its control point at (45, 25). For t that point is mirrored to (55, -5), and
    // the curve ends at (60, 10).
    auto parsed = MovieParser::parse(R"(<movie><symbol name="S"><place id="a"><shape>
  <path d="M10 10 h20 v20 H10 Z m40 0 c5 0 10 5 10 10 s-5 10 -10 10 q-5 -5 0 -20 t10 0 A 5 5 0 0 1 70 10 z"
        fill="#336699" stroke="#000000" strokeWidth="2"/>
</shape></place></symbol></movie>)",
                                     "p.movie");
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE((*parsed)->problems.empty()) << joined((*parsed)->problems);
    const Graphics& g = std::get<Graphics>((*parsed)->symbols[0].tracks[0].content);
    // Counts the paths that hold commands, so that the checks inside the loop cannot pass merely
    // because there was nothing to look at.
    int drawn = 0;
    for (const GraphicsPath& path : g.paths()) {
        if (!path.commands.empty()) {
            ++drawn;
            EXPECT_EQ(path.fill.color, 0x336699u);
            EXPECT_EQ(path.fill.rule, FillRule::NonZero);
            EXPECT_EQ(path.line.thickness, 2);
        }
    }
    EXPECT_GT(drawn, 0);
    auto bounds = g.bounds();
    ASSERT_TRUE(bounds.has_value());
    // The smooth quadratic dips to y 2.5; the arc ends the path at x 70; the stroke adds 1 on each side.
    EXPECT_NEAR(bounds->x, 9, 1e-6);
    // The t curve runs through the heights 10, -5 and 10, so its highest point is 0.25 * 10 + 0.5
    // * -5 + 0.25 * 10 = 2.5. Half the stroke width of 2 takes off another 1. A control point that
    // was not mirrored would move this edge.
    EXPECT_NEAR(bounds->y, 1.5, 1e-6);
    EXPECT_NEAR(bounds->x + bounds->width, 71, 1e-6);
}

TEST(MovieParser, ArcsBendTheWayTheirFlagsSay)
{
    struct Case {
        const char* d;
        double top;
        double bottom;
    };
    // A half circle of radius 10 from (0, 0) to (20, 0): sweep 1 bends up (y down), sweep 0 down.
    const Case cases[] = {{"M 0 0 A 10 10 0 0 1 20 0", -10, 0},
                          {"M 0 0 A 10 10 0 0 0 20 0", 0, 10},
                          {"M 0 0 a 10 10 0 1 1 20 0", -10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        std::string xml = std::string(R"(<movie><symbol name="S"><place id="a"><shape><path fill="#000000" d=")") +
                          c.d + R"("/></shape></place></symbol></movie>)";
        auto parsed = MovieParser::parse(xml, "a.movie");
        ASSERT_TRUE(parsed.ok());
        // The path has a fill but no stroke, so the bounds are those of the curve itself, with
        // nothing added for a line width.
        auto bounds = std::get<Graphics>((*parsed)->symbols[0].tracks[0].content).bounds();
        ASSERT_TRUE(bounds.has_value());
        EXPECT_NEAR(bounds->y, c.top, 0.05);
        EXPECT_NEAR(bounds->y + bounds->height, c.bottom, 0.05);
        EXPECT_NEAR(bounds->width, 20, 0.05);
    }
}

} // namespace
} // namespace pf
