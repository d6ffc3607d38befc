/*
 * Feeds XML catalogues to AssetsMgr through the fixture's build() and checks what comes back:
 * variables expanded into ids, values inherited through groups, patterns matched against several
 * fields, and input that must be refused. Lookups return shared asset descriptions, which the
 * helpers below reduce to id lists so that a whole result can be compared at once. AssetsMgr is a
 * singleton, so a test that builds several catalogues calls resetForTests() before each further
 * build.
 */
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/PatternAsset.hpp"
#include "tests/framework/FrameworkFixture.hpp"

#include <fstream>
#include <sstream>

namespace {

// Keeps the order of the lookup result, so comparing with a literal vector checks order and
// duplicates as well as membership.
std::vector<std::string> ids(const std::vector<std::shared_ptr<AssetDesc>>& assets)
{
    std::vector<std::string> result;
    for (const auto& a : assets) {
        result.push_back(a->id);
    }
    return result;
}

// A file that cannot be opened gives an empty string rather than an error here, so a wrong fixture
// path shows up later as failed catalogue checks.
std::string readFixture(const std::string& name)
{
    std::ifstream in(std::string(PELMO_FIXTURES) + "/framework/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// MATCH_ALL needs the whole group name to match; a part of the name is not enough.
PatternAsset group(const std::string& id)
{
    return PatternAsset(id, PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL);
}

} // namespace

using CatalogueTest = FrameworkFixture;

TEST_F(CatalogueTest, VariableValuesFollowTheGrammar)
{
    struct Case {
        const char* value;
        std::vector<std::string> expected;
    };
    // Both ends of a range are included, so "0..2,24..29" gives 3 + 6 = 9 values. A leading comma
    // yields an empty first value. In "07..9..x" the ends are read as numbers, which loses the
    // leading zero, and the part after the second ".." is ignored.
    const Case cases[] = {
        {"0..2,24..29", {"0", "1", "2", "24", "25", "26", "27", "28", "29"}},
        {",Big,Small", {"", "Big", "Small"}},
        {"a..c", {"a", "b", "c"}},
        {"07..9..x", {"7", "8", "9"}},
        {"FR", {"FR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto var = AssetVarDesc::parse("#V#", c.value);
        // An assertion, not an expectation, because the loop below dereferences the result.
        ASSERT_TRUE(var);
        std::vector<std::string> values;
        for (std::int64_t i = 0; i < (*var)->length(); ++i) {
            values.push_back((*var)->getVal(i));
        }
        EXPECT_EQ(values, c.expected);
    }
}

TEST_F(CatalogueTest, ShippedStyleCatalogueExpandsAndCascades)
{
    AssetsMgr& mgr = build(readFixture("catalogue.xml"));
    EXPECT_EQ(mgr.getAssetDescs(PatternAsset("tuto", PatternAsset::FIND_ON_ID)).size(), 9u);
    EXPECT_EQ(mgr.getAssetDescs(PatternAsset("hud_", PatternAsset::FIND_ON_ID)).size(), 27u);
    EXPECT_EQ(ids(mgr.getAssetDescs(PatternAsset("circle", PatternAsset::FIND_ON_ID))),
              (std::vector<std::string>{"circle", "circleBig", "circleSmall"}));
    // The last combination wins for variables absent from the id.
    EXPECT_EQ(mgr.getAssetDescById("same")->getData("k"), "3");

    auto tuto = mgr.getAssetDescById("tuto4");
    ASSERT_TRUE(tuto);
    EXPECT_EQ(tuto->file()->name, "tuto4.movie");
    EXPECT_EQ(tuto->export_, "TIMELINE");
    EXPECT_EQ(tuto->render().render, "vecto");
    EXPECT_FALSE(tuto->render().smooth);
    EXPECT_EQ(mgr.getAssetDescById("screenKiwop")->render().render, "bitmap");
    EXPECT_TRUE(mgr.getAssetDescById("screenKiwop")->render().smooth);
    EXPECT_EQ(mgr.getAssetDescById("screenKiwop")->instanceCount(), 0);
    EXPECT_EQ(tuto->lockInstance(), "lock_instance");

    // Cascade: own, enclosing group chain, then added groups, then the root.
    auto added = mgr.getAssetDescById("added");
    EXPECT_EQ(added->getData("from"), "extra");
    EXPECT_EQ(added->getData("empty"), "group");
    EXPECT_EQ(added->instanceCount(), 4);
    EXPECT_EQ(mgr.getAssetDescById("emptyCount")->instanceCount(), 0);
    // 1 is also the count of an asset that declares none, as RootDefaultsAndTransformMatrix shows,
    // whereas emptyCount gives 0.
    EXPECT_EQ(mgr.getAssetDescById("negCount")->instanceCount(), 1);

    // An <add_group> before the group's declaration joins the declared group, which is nested in "main".
    auto hudAssets = ids(mgr.getAssetDescs(group("HUD")));
    EXPECT_NE(std::find(hudAssets.begin(), hudAssets.end(), "main_btMenu_up"), hudAssets.end());
    auto mainAssets = ids(mgr.getAssetDescs(group("main")));
    EXPECT_NE(std::find(mainAssets.begin(), mainAssets.end(), "hud_1_score_time"), mainAssets.end());
    // Passing the same pattern both alone and in the list must neither lose an asset nor count one
    // twice.
    EXPECT_EQ(mgr.getAssetDescs(group("HUD"), std::vector<PatternAsset>{group("HUD")}).size(), hudAssets.size());

    EXPECT_EQ(mgr.getAssetDescById("asset_vide"), nullptr);
    // No argument and an empty list both select nothing, while a null pointer selects the whole
    // catalogue. Callers must not treat the three as equivalent.
    EXPECT_TRUE(mgr.getAssetDescs().empty());
    EXPECT_TRUE(mgr.getAssetDescs(std::vector<PatternAsset>{}).empty());
    EXPECT_EQ(mgr.getAssetDescs(nullptr).size(), mgr.assets().size());
}

TEST_F(CatalogueTest, RootDefaultsAndTransformMatrix)
{
    AssetsMgr& mgr = build(R"(<xml><assets><asset><id>a</id>
        <transform><scalex>2</scalex><scaley>3</scaley><rotation>90</rotation><dx>5</dx></transform>
        </asset></assets></xml>)");
    auto a = mgr.getAssetDescById("a");
    // The asset sets none of these four values, so they are the defaults that apply when no group
    // or root supplies one.
    EXPECT_EQ(a->render().render, "vecto");
    EXPECT_EQ(a->instanceCount(), 1);
    EXPECT_EQ(a->templateAlpha(), 0);
    EXPECT_EQ(a->lockInstance(), "unlock_instance");
    // The rotation comes before the scale: b = sin 90° × scaley = 3 and c = -sin 90° × scalex =
    // -2. Scaling first would give b = 2 and c = -3. The tolerance absorbs the rounding of cos
    // 90°, while dx reaches tx untouched and can be compared exactly.
    pf::Matrix m = *a->trans();
    EXPECT_NEAR(m.a, 0, 1e-9);
    EXPECT_NEAR(m.b, 3, 1e-9);
    EXPECT_NEAR(m.c, -2, 1e-9);
    EXPECT_NEAR(m.d, 0, 1e-9);
    EXPECT_EQ(m.tx, 5);
}

TEST_F(CatalogueTest, PatternsFindAssetsByIdDomainFileAndExport)
{
    // The two assets differ in what they declare: x_HUD has a class, a file and a domain, y just
    // an export template. Each pattern below can therefore be told apart by which id it returns.
    AssetsMgr& mgr = build(R"(<xml><assets>
        <asset><id>x_HUD</id><export>Cls</export><file><name>f.movie</name><domain>d</domain></file></asset>
        <asset><id>y</id><export_template>Tpl</export_template></asset>
        </assets></xml>)");
    struct Case {
        PatternAsset pattern;
        std::vector<std::string> expected;
    };
    // Without MATCH_ALL a part of the text is enough, so "HUD" finds x_HUD and an empty text finds
    // both ids; with it, "x" finds nothing. "Tpl" finds y, which shows that FIND_ON_EXPORT also
    // looks at <export_template>. An unknown mode gives an empty result instead of an error.
    const Case cases[] = {
        {PatternAsset("HUD"), {"x_HUD"}},
        {PatternAsset("", PatternAsset::FIND_ON_ID), {"x_HUD", "y"}},
        {PatternAsset("x", PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL), {}},
        {PatternAsset("d", PatternAsset::FIND_ON_DOMAIN, PatternAsset::MATCH_ALL), {"x_HUD"}},
        {PatternAsset("f.movie", PatternAsset::FIND_ON_FILE), {"x_HUD"}},
        {PatternAsset("Tpl", PatternAsset::FIND_ON_EXPORT), {"y"}},
        {PatternAsset("x", "unknownMode"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.findMode + ":" + c.pattern.text.value_or("none"));
        EXPECT_EQ(ids(mgr.getAssetDescs(c.pattern)), c.expected);
    }
}

TEST_F(CatalogueTest, BadInputIsTracedAndTheRestLoads)
{
    struct Case {
        const char* body;
        const char* trace;
    };
    // Each body holds one faulty element that must be traced and skipped. The widest range spans
    // 2^64 values, a count that does not fit in the 64-bit index taken by getVal(), so it has to
    // be refused rather than expanded.
    const Case cases[] = {
        {"<vars><var><id>#R#</id><value>..1</value></var></vars>", "variable #R# rejetée"},
        {"<vars><var><id>#R#</id><value>1..99999999999</value></var></vars>", "variable #R# rejetée"},
        {"<vars><var><id>#R#</id><value>-9223372036854775808..9223372036854775807</value></var></vars>",
         "variable #R# rejetée"},
        {"<vars><var><id>#R#</id></var></vars>", "<var> sans <id> ou <value>"},
        {"<assets><asset><export>E</export></asset></assets>", "<asset> sans <id>"},
        {"<groups><group><assets/></group></groups>", "<group> sans <id>"},
        {"<assets><asset><id>b</id><file><path>p</path></file></asset></assets>", "sans <name>"},
        {"<assets><asset><id>b</id><transform><scalex>abc</scalex></transform></asset></assets>",
         "nombre invalide pour scalex"},
        {"<assets><asset><id>b</id><template_alpha>x</template_alpha></asset></assets>", "template_alpha"},
        {"<assets><asset><id>b</id><bitmap step=\"0\"/></asset></assets>", "step invalide"},
        {"<assets><asset><id>b</id><datas><data><id>k</id></data></datas></asset></assets>", "<data> sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Without the reset the earlier catalogue would still be in place, and without clearing
        // the traces a message from an earlier case could satisfy this one.
        AssetsMgr::resetForTests();
        traces.clear();
        // The good asset comes after the faulty part, so finding it proves that loading went on.
        // Its id keeps the literal text #R#, since no case leaves a usable variable of that name.
        AssetsMgr& mgr = build(std::string("<xml>") + c.body + "<assets><asset><id>ok#R#</id></asset></assets></xml>");
        EXPECT_TRUE(traced(c.trace));
        EXPECT_TRUE(mgr.getAssetDescById("ok#R#"));
    }
    AssetsMgr::resetForTests();
    // Text that is not XML still yields a manager, with no assets in it.
    AssetsMgr& empty = build("not xml <<");
    EXPECT_TRUE(traced("ERROR : AssetsMgr::parseCatalogue"));
    EXPECT_TRUE(empty.assets().empty());
}

TEST_F(CatalogueTest, RangeEndingBelowItsStartRejectsTheWholeCatalogue)
{
    // Falling ranges are covered for numbers and for letters, before or after valid parts of the
    // list. Unlike the faults in the previous test, one of them discards everything.
    for (const char* value : {"a,9..1", "z..a", "1..3,c..b"}) {
        SCOPED_TRACE(value);
        AssetsMgr::resetForTests();
        t.clearLog();
        // #N#, the asset and the group are all valid, and #N# is even declared before the faulty
        // variable. The checks below confirm that none of them survives.
        AssetsMgr& mgr = build(std::string("<xml><vars><var><id>#N#</id><value>1..2</value></var>"
                                           "<var><id>#R#</id><value>") +
                               value +
                               "</value></var></vars><assets><asset><id>ok#N#</id></asset></assets>"
                               "<groups><group><id>g</id><assets><asset><id>in_g</id></asset></assets></group>"
                               "</groups></xml>");
        EXPECT_TRUE(t.logContains("error assets: catalogue rejected: variable #R#"));
        EXPECT_TRUE(mgr.assets().empty());
        EXPECT_EQ(mgr.getGroup("g"), nullptr);
        EXPECT_EQ(mgr.getVar("#N#"), nullptr);
        // The void asset must still give an instance when the catalogue is empty.
        EXPECT_TRUE(mgr.getAssetInstance(AssetsMgr::VOID_ASSET));
    }
}

TEST_F(CatalogueTest, FirstGetInstanceWithoutCatalogueThrows)
{
    // Relies on the fixture's reset: an instance left by an earlier test would be returned instead
    // of the exception.
    EXPECT_THROW(AssetsMgr::getInstance(), std::logic_error);
}

TEST_F(CatalogueTest, GroupDeclaredInsideItselfKeepsNoLoop)
{
    // Putting the inner A under B would close the loop A, B, A, so that link is refused and
    // traced. B remains a child of A, which is why z, added to B, is found once through A.
    AssetsMgr& mgr = build(R"(<xml><groups>
        <group><id>A</id><groups><group><id>B</id><groups><group><id>A</id></group></groups></group></groups></group>
        </groups><assets><asset><id>z</id><add_groups><add_group>B</add_group></add_groups></asset></assets></xml>)");
    EXPECT_TRUE(traced("serait son propre parent"));
    EXPECT_EQ(mgr.getAssetDescs(group("A")).size(), 1u);
}
