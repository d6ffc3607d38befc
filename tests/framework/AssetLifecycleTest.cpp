/*
 * Takes assets through their life: a catalogue is built from XML, assets are allocated by pattern,
 * instances are handed out and given back, and the assets are freed or unloaded. The fixture
 * registers the classes the catalogue exports and builds it before each test. Allocation without a
 * notifier is finished when the call returns, while allocation with one waits for ticks of the
 * test clock, which the slow class moves forward itself.
 */
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/NotifyMallocAssets.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/framework/FrameworkFixture.hpp"

namespace {

// The variable #N# runs from 1 to 3, so the last entry but one stands for three assets, slow1 to
// slow3.
const char* const kCatalogue = R"(<xml>
    <assets>
        <asset><id>unlocked</id><export>Piece</export><instance>1</instance></asset>
        <asset><id>locked</id><export>Piece</export><instance>0</instance><lock_instance/></asset>
        <asset><id>templated</id><export>Piece</export><export_template>Frame</export_template>
            <template_alpha>0.5</template_alpha></asset>
        <asset><id>hidden</id><export>Piece</export><export_template>Frame</export_template></asset>
        <asset><id>missing</id><export>Nope</export><export_template>Frame</export_template></asset>
        <asset><id>slow#N#</id><export>Slow</export></asset>
        <asset><id>shared</id><export>Shared</export><instance>0</instance><lock_instance/></asset>
    </assets>
    <vars><var><id>#N#</id><value>1..3</value></var></vars>
</xml>)";

} // namespace

class AssetLifecycleTest : public FrameworkFixture {
protected:
    AssetLifecycleTest()
    {
        ApplicationDomainMgr& domains = ApplicationDomainMgr::getInstance();
        domains.registerClass("", "Piece", [] { return std::make_shared<pf::Sprite>(); });
        domains.registerClass("", "Frame", [] { return std::make_shared<pf::Sprite>(); });
        domains.registerClass("", "Shared", [this] { return sharedContent; });
        domains.registerClass("", "Slow", [this] {
            // Building one costs 300 ms of the test clock, so the time budget of a pass can be
            // used up without any real waiting.
            t.clock().advance(pf::Duration(std::chrono::milliseconds(300)));
            return std::make_shared<pf::Sprite>();
        });
        build(kCatalogue);
    }
    AssetsMgr& mgr() { return AssetsMgr::getInstance(); }
    // One object for every instance, as a movie's root timeline is.
    pf::SpritePtr sharedContent = std::make_shared<pf::Sprite>();
    // Selects by id in matchAll mode. The test of the passes leaves the mode at its default
    // instead, so that "slow" picks the three numbered assets.
    PatternAsset id(const std::string& text) { return PatternAsset(text, PatternAsset::FIND_ON_ID, "matchAll"); }
};

TEST_F(AssetLifecycleTest, UnlockedPoolGrowsAndHandsOutTheLastGivenBack)
{
    mgr().mallocAssets(nullptr, id("unlocked"));
    auto first = mgr().getAssetInstance("unlocked");
    // The catalogue asks for one instance, which is already out, so this request makes the pool
    // grow to two.
    auto second = mgr().getAssetInstance("unlocked");
    ASSERT_TRUE(first && second);
    first->free();
    second->free();
    // Giving back the same instance twice must not put it in the pool twice: if it did, first
    // would be the last given back and would be handed out below instead of second.
    first->free();
    auto desc = mgr().getAssetDescById("unlocked");
    EXPECT_EQ(desc->instanceEffectiveCount(), 2u);
    EXPECT_EQ(mgr().getAssetInstance("unlocked"), second);

    // Allocating an asset that is allocated already adds its declared instance to those it has: 2
    // + 1 = 3.
    mgr().mallocAssets(nullptr, id("unlocked"));
    EXPECT_EQ(desc->instanceEffectiveCount(), 3u);
    mgr().freeAssets(id("unlocked"));
    // An instance may come back after its asset was freed; that must not bring the pool to life
    // again.
    first->free();
    EXPECT_FALSE(desc->isMalloc());
    EXPECT_EQ(mgr().getAssetInstance("unlocked"), nullptr);
}

TEST_F(AssetLifecycleTest, LockedAndVoidAssetsBuildNewInstancesEveryTime)
{
    mgr().mallocAssets(nullptr, id("locked"));
    auto a = mgr().getAssetInstance("locked");
    a->free();
    // The freed instance is still held by a, so the new one cannot have the same address by chance
    // and the comparison is sound.
    EXPECT_NE(mgr().getAssetInstance("locked"), a);
    EXPECT_EQ(mgr().getAssetDescById("locked")->instanceEffectiveCount(), 0u);
    // The catalogue does not list asset_vide, yet it yields instances with contents of their own,
    // where an unknown id such as "nothing" yields null.
    auto v1 = mgr().getAssetInstance("asset_vide");
    auto v2 = mgr().getAssetInstance("asset_vide");
    ASSERT_TRUE(v1 && v2);
    EXPECT_NE(v1->content(), v2->content());
    EXPECT_EQ(mgr().getAssetInstance("nothing"), nullptr);
}

TEST_F(AssetLifecycleTest, TemplateSitsAboveAndMissingClassesAreDropped)
{
    mgr().mallocAssets(nullptr, std::vector<PatternAsset>{id("templated"), id("hidden"), id("missing")});
    auto shown = mgr().getAssetInstance("templated");
    EXPECT_EQ(shown->getChildAt(0), shown->export_);
    EXPECT_EQ(shown->getChildAt(1), shown->template_);
    EXPECT_EQ(shown->template_->alpha(), 0.5);
    auto hidden = mgr().getAssetInstance("hidden");
    // Without a template_alpha the template is hidden by its visible flag and its alpha stays at
    // 1.
    EXPECT_FALSE(hidden->template_->visible());
    EXPECT_EQ(hidden->template_->alpha(), 1.0);
    auto missing = mgr().getAssetInstance("missing");
    // The class Nope is registered nowhere, so the instance does without its export and the
    // template becomes its content; the description drops the export as well.
    EXPECT_EQ(missing->export_, nullptr);
    EXPECT_EQ(missing->content(), missing->template_);
    EXPECT_FALSE(mgr().getAssetDescById("missing")->export_);
}

TEST_F(AssetLifecycleTest, ASharedContentMovesToTheNewestInstanceEvenFromTheStage)
{
    mgr().mallocAssets(nullptr, id("shared"));
    auto first = mgr().getAssetInstance("shared");
    ASSERT_TRUE(first);
    t.stage().addChild(first);
    std::shared_ptr<AssetInstance> second;
    // A display object has one parent at a time, so building the second instance pulls the content
    // out of the first, which is on the stage and stays there empty.
    EXPECT_NO_THROW(second = mgr().getAssetInstance("shared"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->content(), sharedContent);
    EXPECT_EQ(sharedContent->parent(), second.get());
    EXPECT_EQ(first->numChildren(), 0);
    t.stage().removeChild(first.get());
}

TEST_F(AssetLifecycleTest, AllocationRunsInPassesWithinTheBudgetFromTheNextTick)
{
    std::vector<std::pair<int, int>> progress;
    int ends = 0;
    mgr().mallocAssets(
        NotifyMallocAssets::create([&] { ++ends; }, [&](int done, int total) { progress.emplace_back(done, total); }),
        PatternAsset("slow"));
    EXPECT_TRUE(progress.empty());
    t.tick();
    // Two steps of 300 ms pass the 500 ms budget.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}}));
    // The first pass stopped with work left. These ticks finish it, and the end must be told once
    // however the rest is split between them.
    t.tick();
    t.tick();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(progress.back(), std::make_pair(3, 3));
    EXPECT_FALSE(mgr().isMallocRunning());
}

TEST_F(AssetLifecycleTest, EmptySelectionEndsAtTheFirstTickAndOverlappingRequestsEachEndOnce)
{
    std::vector<std::string> log;
    // An empty list selects nothing, which differs from a null pattern; the request still reports
    // 0/0 and ends.
    mgr().mallocAssets(
        NotifyMallocAssets::create([&] { log.push_back("end1"); },
                                   [&](int d, int n) { log.push_back(std::to_string(d) + "/" + std::to_string(n)); }),
        std::vector<PatternAsset>{});
    // This request arrives while the first still waits. It is traced as a warning but kept, and it
    // ends after the first one.
    mgr().mallocAssets(NotifyMallocAssets::create([&] {
                           log.push_back("end2");
                           // A request made from inside an end callback must be neither lost nor
                           // run ahead of its turn: end3 comes last.
                           mgr().mallocAssets(NotifyMallocAssets::create([&] { log.push_back("end3"); }),
                                              id("unlocked"));
                       }),
                       id("locked"));
    EXPECT_TRUE(traced("WARNING : AssetsMgr::mallocAssets"));
    EXPECT_TRUE(log.empty());
    t.tick(4);
    EXPECT_EQ(log, (std::vector<std::string>{"0/0", "end1", "end2", "end3"}));
    EXPECT_TRUE(mgr().getAssetDescById("unlocked")->isMalloc());
}

TEST_F(AssetLifecycleTest, UnloadKeepsWhatAllocatedAssetsUseAndSkipsUnregisteredFiles)
{
    // The fixture has already built its own catalogue, so the manager is reset before another
    // takes its place.
    AssetsMgr::resetForTests();
    build(R"(<xml><groups>
        <group><id>g1</id><assets><asset><id>a</id><file><name>shared.movie</name><domain>d1</domain></file></asset>
            <asset><id>b</id><file><name>own.movie</name><domain>d2</domain></file></asset></assets></group>
        <group><id>g2</id><assets><asset><id>c</id><file><name>shared.movie</name><domain>d1</domain></file>
            </asset></assets></group></groups></xml>)");
    ApplicationDomainMgr::getInstance().createDomain("d1");
    ApplicationDomainMgr::getInstance().createDomain("d2");
    // Asset c of g2 uses the same file and domain as asset a of g1. Since c is allocated,
    // unloading g1 must leave d1 alone, while d2, which b alone uses, goes.
    mgr().mallocAssets(nullptr, PatternAsset("g2", PatternAsset::FIND_ON_GROUP, "matchAll"));
    AssetsMgr::FilesToKeep kept;
    mgr().unloadAssets(&kept, nullptr, PatternAsset("g1", PatternAsset::FIND_ON_GROUP, "matchAll"));
    EXPECT_TRUE(ApplicationDomainMgr::getInstance().getDomain("d1"));
    EXPECT_FALSE(ApplicationDomainMgr::getInstance().getDomain("d2"));
    EXPECT_TRUE(kept.contains("shared.movie"));
    // The set names files and not domains: own.movie is in it although d2 is gone.
    EXPECT_TRUE(kept.contains("own.movie"));
}
