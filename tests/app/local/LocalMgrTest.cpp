/*
 * Checks a lookup of texts by id in an XML file and the choice of that file by language code. The
 * manager is a singleton whose constructor registers the instance and whose end clears it, so each
 * test keeps its own in a local scope. Lookups never fail hard: an id without a text gives
 * "undefined".
 */
#include "app/local/LocalMgr.hpp"

#include "tests/app/AppTestSupport.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Besides plain entries it holds a repeated id, an id with a capital, a line break, markup, an
// empty text and an id whose answer does not come from the file.
const char* const texts = R"(<?xml version="1.0" encoding="utf-8"?>
<xml>
  <local id="mission_1"><![CDATA[Mission 1]]></local>
  <local id="dup"><![CDATA[first]]></local>
  <local id="dup"><![CDATA[second]]></local>
  <local id="Title">upper</local>
  <local id="lines"><![CDATA[one
two]]></local>
  <local id="screen_Gameover_messageStep0"><![CDATA[<html><font size='30'>Bravo</font></html>]]></local>
  <local id="main_FX_100"><![CDATA[from the file]]></local>
  <local id="empty"></local>
</xml>
)";

TEST(LocalMgr, TextsByIdOrUndefined)
{
    apptest::Traces traces;
    const LocalMgr local{std::string_view(texts)};
    EXPECT_EQ(LocalMgr::getInstance(), &local);
    struct Case {
        const char* id;
        const char* text;
    };
    // The first of two equal ids wins, ids are case-sensitive, and an empty text stays empty
    // instead of becoming "undefined". "main_FX_100" gives "+100" even though the file has its own
    // text for it.
    const std::vector<Case> cases = {
        {"mission_1", "Mission 1"},
        {"main_FX_100", "+100"},
        {"dup", "first"},
        {"title", "undefined"},
        {"Title", "upper"},
        {"lines", "one\ntwo"},
        {"screen_Gameover_messageStep0", "<html><font size='30'>Bravo</font></html>"},
        {"empty", ""},
        {"missing", "undefined"},
        {"", "undefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(local.getLocalTxt(c.id), c.text);
    }
    // Unknown ids are answered without a trace.
    EXPECT_TRUE(traces.lines.empty());
}

TEST(LocalMgr, ASecondInstanceThrowsAndTheFirstStays)
{
    const LocalMgr first{std::string_view(texts)};
    try {
        const LocalMgr second{std::string_view("<xml/>")};
        FAIL() << "no throw";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "LocalMgr::LocalMgr : il y a déjà une instance de déclarée en singleton");
    }
    EXPECT_EQ(LocalMgr::getInstance(), &first);
    EXPECT_EQ(LocalMgr::getInstance()->getLocalTxt("mission_1"), "Mission 1");
}

TEST(LocalMgr, AnUnreadableFileIsTracedAndHoldsNoText)
{
    apptest::Traces traces;
    {
        // The mismatched closing tag loses the whole file, even the entry before it, but "+100" is
        // still answered.
        const LocalMgr local{std::string_view("<xml><local id=\"a\">unclosed</xml>")};
        EXPECT_EQ(local.getLocalTxt("a"), "undefined");
        EXPECT_EQ(local.getLocalTxt("main_FX_100"), "+100");
        EXPECT_EQ(traces.count("ERROR : LocalMgr::LocalMgr : "), 1);
    }
    EXPECT_EQ(LocalMgr::getInstance(), nullptr);
}

TEST(LocalMgr, TheLanguageCodeChoosesTheFileAsAWhole)
{
    struct Case {
        const char* code;
        const char* file;
    };
    // Just the exact codes "es" and "de" have a file of their own; a region suffix, capitals or an
    // empty code lead to the English one.
    const std::vector<Case> cases = {
        {"es", "local_es.xml"},    {"de", "local_de.xml"}, {"en", "local_en.xml"},
        {"fr", "local_en.xml"},    {"it", "local_en.xml"}, {"es_ES", "local_en.xml"},
        {"de-AT", "local_en.xml"}, {"ES", "local_en.xml"}, {"", "local_en.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LocalMgr::localFileName(c.code), c.file);
    }
}

} // namespace
