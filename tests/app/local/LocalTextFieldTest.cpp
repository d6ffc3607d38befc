/*
 * Builds a clip from a movie text and checks that placeholder components inside it write localised
 * texts into the text fields they name. The manager and the component classes must both be in
 * place before the clip is created, because the filling happens during that creation.
 */
#include "app/local/LocalTextField.hpp"

#include "app/local/LocalMgr.hpp"
#include "platform/movie/ClassSpaces.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/text/TextField.hpp"
#include "tests/app/AppTestSupport.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const texts = R"(<xml>
  <local id="subLogoLine1"><![CDATA[<u>Pelmo</u> & friends]]></local>
  <local id="subLogoLine2"><![CDATA[<u>Nine</u> missions]]></local>
</xml>)";

// The placeholders lie above their fields and use two class names for the same component. The
// third one names a field that does not exist.
const char* const movie = R"(<movie>
  <symbol name="logo_sub_mask">
    <place id="t1" depth="1" name="txtLine1"><text width="200" height="20">artist text</text></place>
    <place id="t2" depth="2" name="txtLine2"><text width="200" height="20" html="true">artist text</text></place>
    <place id="p1" depth="3" symbol="LocalTextField">
      <param name="targetName" text="txtLine1"/><param name="localId" text="subLogoLine1"/>
    </place>
    <place id="p2" depth="4" symbol="LocalTextFieldComponent">
      <param name="targetName" text="txtLine2"/><param name="localId" text="subLogoLine2"/>
      <param name="isHtml" bool="true"/>
    </place>
    <place id="p3" depth="5" symbol="LocalTextField">
      <param name="targetName" text="txtNone"/><param name="localId" text="subLogoLine1"/>
    </place>
  </symbol>
</movie>)";

TEST(LocalTextField, PlaceholdersFillTheirSiblingWhileTheClipIsBuilt)
{
    apptest::Traces traces;
    pf::test::TestRuntime t;
    const LocalMgr local{std::string_view(texts)};
    auto space = t.runtime().service<pf::ClassSpaces>().application();
    LocalTextField::registerClasses(*space);
    auto loaded = pf::Movie::fromText(movie, "logo.movie", {}, space);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_TRUE((*loaded)->problems().empty());

    const auto clip = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(space->create("logo_sub_mask"));
    ASSERT_NE(clip, nullptr);
    const auto plain = clip->findChild<pf::TextField>("txtLine1");
    const auto html = clip->findChild<pf::TextField>("txtLine2");
    ASSERT_TRUE(plain && html);
    // Without isHtml the tags are shown as typed; with it they are parsed, so "<u>Nine</u>
    // missions" reads "Nine missions".
    EXPECT_EQ(plain->text(), "<u>Pelmo</u> & friends");
    EXPECT_EQ(html->text(), "Nine missions");
    // Children 0 and 1 are the text fields; the placeholders after them must not be seen.
    for (int i = 2; i < clip->numChildren(); ++i) {
        EXPECT_FALSE(clip->getChildAt(i)->visible());
    }
    // A missing field costs one warning, and the rest of the clip is still built.
    EXPECT_EQ(traces.count("WARNING : LocalTextField::componentInspectorSetting : pas de champ 'txtNone'"), 1);
}

} // namespace
