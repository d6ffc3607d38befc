/*
 * Exercises the statistics manager against real loopback sockets: the address of a hit, the client
 * id and its storage, the settings and page names that send nothing, and collectors that refuse or
 * stay silent. Each test makes a Fixture with a runtime, a store and a device, then builds an
 * XitiMgr on it. sendStat() only starts a request, so the tests turn the runtime until the answer
 * or the error has come through. Results are read from the server's request list, the captured
 * traces and the stored entries.
 */
#include "app/shell/xiti/XitiMgr.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/shell/datas/SavedDatasStore.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/store/LocalStore.hpp"
#include "tests/app/AppTestSupport.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// The defaults describe an Android phone set to English, so a row can name just the field it
// changes: {.language = "es"} keeps the system and the screen.
struct Device {
    const char* os = "Android 4.2";
    int width = 1136;
    int height = 640;
    double dpi = 326;
    const char* language = "en";
};

// A runtime on a device, a store in a fresh folder and the device manager the hits read their platform from.
struct Fixture {
    // The services are first asked for here, with their options, and only then is the device
    // manager made. http() later asks for the client without settings and counts on this earlier
    // call.
    explicit Fixture(Device d = {})
    {
        pf::DeviceOptions options;
        options.osDescription = d.os;
        options.screenWidth = d.width;
        options.screenHeight = d.height;
        options.dpi = d.dpi;
        options.language = d.language;
        t.runtime().service<pf::DeviceServices>(t.runtime(), options);
        pf::HttpClient::Settings quick;
        quick.exitGrace = pf::Duration::zero();
        t.runtime().service<pf::HttpClient>(t.runtime(), quick);
        device = std::make_unique<MobileDeviceMgr>(t.stage(), 960, 640, 1136, 720);
    }
    pf::HttpClient& http() { return t.runtime().service<pf::HttpClient>(t.runtime()); }
    // Reads the store back through its own handle, so a test sees what was really written and not
    // what a manager remembers. A listed key that cannot be read shows as "?", and a failing key
    // list gives an empty map.
    std::map<std::string, std::string> contents()
    {
        auto db = *stores.open("2013PelmoQuorvinGuide");
        std::map<std::string, std::string> all;
        const auto stored = db->keys().value_or(std::vector<std::string>{});
        for (const auto& key : stored) {
            all[key] = db->get(key).value_or("?");
        }
        return all;
    }

    // Members are built from top to bottom and destroyed in reverse, and the order matters: stores
    // takes its path from folder, store refers to stores, and the device manager goes before the
    // runtime whose stage it was given.
    apptest::Traces traces;
    apptest::TempFolder folder;
    pf::test::TestRuntime t;
    pf::LocalStore stores{{folder.path}};
    SavedDatasStore store{stores};
    std::unique_ptr<MobileDeviceMgr> device;
};

TEST(XitiMgr, HitAddressesCarryPlatformPageLanguageAndClient)
{
    struct Case {
        Device device;
        const char* page;
        const char* expected;
    };
    // The language suffix is not the device's code as it stands: "es" becomes "esp", "de" stays,
    // and "fr" as well as "es_ES" fall back to "en". The platform tag comes from the system text
    // together with the screen.
    const std::vector<Case> cases = {
        {{.language = "es"}, "game_menu", "/hit.xiti?s=123&mfmd=[google]-[android]&p=game_menu_esp&idclient="},
        {{"iPhone OS 6.1 iPad3,1", 2048, 1536, 264, "de"},
         "page_aide_jeu3",
         "/hit.xiti?s=123&mfmd=[apple]-[ipad]&p=page_aide_jeu3_de&idclient="},
        {{"iPhone OS 6 iPhone5,1", 1136, 640, 326, "fr"},
         "accueil",
         "/hit.xiti?s=123&mfmd=[apple]-[iphone]&p=accueil_en&idclient="},
        {{"iPad", 2048, 1536, 264, "es_ES"},
         "jeu1_taupe",
         "/hit.xiti?s=123&mfmd=[apple]-[ipad]&p=jeu1_taupe_en&idclient="},
        // A tablet that is not iOS has the Android tag.
        {{"Linux 6.1", 2048, 1536, 132, "en"},
         "btn_consigne_jeu9",
         "/hit.xiti?s=123&mfmd=[google]-[android]&p=btn_consigne_jeu9_en&idclient="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        Fixture f(c.device);
        pf::test::LoopbackHttpServer server;
        // The collector's address ends in a slash here, yet the expected path starts with a single
        // one, so joining the two must not double it.
        XitiMgr xiti(f.t.runtime(), f.store, {server.url("/"), "123"});
        xiti.sendStat(c.page);
        // The same page is sent twice on purpose: a repeated page is a hit of its own, with the
        // same address and the same client id, and is traced again.
        xiti.sendStat(c.page);
        ASSERT_TRUE(apptest::turnUntil(f.t.runtime(), [&] { return server.requests().size() == 2; }));
        const std::string path = c.expected + xiti.getIdClient() + "&";
        EXPECT_EQ(server.requests(), (std::vector<std::string>{path, path}));
        EXPECT_EQ(f.traces.count(server.url(path)), 2);
        // A 404 answer is no input/output error.
        EXPECT_EQ(f.traces.count("ERROR"), 0);
    }
}

TEST(XitiMgr, TheClientIdIsMadeOnceAndKept)
{
    Fixture f;
    std::string id;
    {
        // The inner block ends the first manager, after which getInstance() must give null and not
        // a dangling pointer. The store lives on, which is what the second manager below depends
        // on.
        XitiMgr first(f.t.runtime(), f.store, {});
        id = first.getIdClient();
        EXPECT_EQ(XitiMgr::getInstance(), &first);
    }
    EXPECT_EQ(XitiMgr::getInstance(), nullptr);
    ASSERT_EQ(id.size(), 12u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(f.traces.lines, (std::vector<std::string>{"1", id})) << "the base scale, then the bare id";
    // Creating the profiles adds entry "0" and must leave the "global" entry, which already holds
    // the client id, untouched.
    f.store.initProfiles();
    EXPECT_EQ(f.contents(), (std::map<std::string, std::string>{{"global", "idClient:" + id}, {"0", "char:0"}}));

    // A second manager on the same store has to find the stored id and neither make nor write a
    // new one.
    XitiMgr again(f.t.runtime(), f.store, {});
    EXPECT_EQ(again.getIdClient(), id);
    EXPECT_EQ(f.contents()["global"], "idClient:" + id);
}

// A stored id is taken only when it is exactly 12 lower-case hexadecimal digits: anything else would go into every
// hit's query as it stands. Another value is replaced by a new id, which is stored and sent.
TEST(XitiMgr, AStoredClientIdThatIsNotTwelveHexDigitsIsReplaced)
{
    struct Case {
        std::string stored;
        bool kept;
    };
    // The refused values cover upper case, one digit too few or too many, a query separator, a
    // line end and a space. The last row passes the count 12 because a string built from the
    // literal alone would end at the NUL. It then has the right length and fails only on its last
    // character.
    const std::vector<Case> cases = {
        {"0123456789ab", true},
        {"ffffffffffff", true},
        {"0123456789AB", false},
        {"0123456789a", false},
        {"0123456789abc", false},
        {"", false},
        {"0123456789a&", false},
        {"x&p=admin#00", false},
        {"0123456789a\n", false},
        {"01234 6789ab", false},
        {std::string("0123456789a\0", 12), false},
    };
    for (const auto& c : cases) {
        // PrintToString escapes the line end and the NUL byte, which would otherwise garble the
        // trace of a failing row.
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        Fixture f;
        SavedDatasPelmoProfile global;
        global.setKeyValue(std::string(XitiMgr::DATA_ID_CLIENT), c.stored);
        // Without a profile index it is the global record that gets stored. This has to happen
        // before the manager is built, since the id is already settled when getIdClient() is asked
        // below.
        ASSERT_TRUE(f.store.setSavedDatas(std::nullopt, &global));
        pf::test::LoopbackHttpServer server;
        XitiMgr xiti(f.t.runtime(), f.store, {server.url("/"), "123"});
        const std::string id = xiti.getIdClient();
        ASSERT_EQ(id.size(), 12u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        // A new id cannot equal a refused value by chance: the checks above hold it to 12
        // lower-case hexadecimal digits, and no refused row has that shape.
        EXPECT_EQ(id == c.stored, c.kept);
        EXPECT_EQ(f.contents()["global"], "idClient:" + id);
        xiti.sendStat("accueil");
        ASSERT_TRUE(apptest::turnUntil(f.t.runtime(), [&] { return server.requests().size() == 1; }));
        EXPECT_EQ(server.requests()[0], "/hit.xiti?s=123&mfmd=[google]-[android]&p=accueil_en&idclient=" + id + "&");
    }
}

TEST(XitiMgr, WithoutACollectorNothingIsSentAndThatIsTracedOnce)
{
    // One usable half is not enough: the rows lack the collector, the site or both, or give a
    // scheme that is not HTTP or a site that is not a plain number.
    const std::vector<XitiMgr::Settings> cases = {
        {"", ""}, {"http://127.0.0.1:9", ""}, {"", "123"}, {"ftp://127.0.0.1", "123"}, {"http://127.0.0.1:9", "12a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collector + " " + c.site);
        Fixture f;
        XitiMgr xiti(f.t.runtime(), f.store, c);
        xiti.sendStat("accueil");
        xiti.sendStat("game_menu");
        xiti.sendStat("accueil");
        // No turn is needed before this check, because a hit must not even reach the HTTP client.
        // Three calls leave one trace, so the message does not repeat with every page.
        EXPECT_EQ(f.http().inFlight(), 0u);
        EXPECT_EQ(f.traces.count("XitiMgr::sendStat : pas de collecteur"), 1);
        EXPECT_EQ(f.traces.count("hit.xiti"), 0);
    }
}

TEST(XitiMgr, PageNamesOutsideTheirAlphabetAreNotSent)
{
    Fixture f;
    pf::test::LoopbackHttpServer server;
    XitiMgr xiti(f.t.runtime(), f.store, {server.url(""), "7"});
    // The three refused names hold a capital letter, an '&' that would add a second "s" parameter
    // to the query, and nothing at all. Unlike a lacking collector, each refusal is traced.
    xiti.sendStat("Accueil");
    xiti.sendStat("a&s=8");
    xiti.sendStat("");
    xiti.sendStat("game_menu");
    ASSERT_TRUE(apptest::turnUntil(f.t.runtime(), [&] { return server.requests().size() == 1; }));
    EXPECT_EQ(f.traces.count("WARNING : XitiMgr::sendStat : nom de page refusé"), 3);
    // The valid page was sent last, so finding it as the first request shows that none of the
    // refused names went out ahead of it.
    EXPECT_NE(server.requests()[0].find("&p=game_menu_en&"), std::string::npos);
}

// A socket on 127.0.0.1 that is bound; listening when asked (it then accepts connections into its backlog and
// never answers), refusing connections otherwise.
class DeadCollector {
public:
    explicit DeadCollector(bool listening)
        : m_socket(pf::test::openLoopbackSocket(m_port, listening))
    {
        // A constructor cannot use the ASSERT macros, which return a value, so the failure is
        // recorded and the object stays with a negative socket that the destructor skips.
        if (m_socket < 0) {
            ADD_FAILURE() << "cannot make the socket";
        }
    }
    ~DeadCollector()
    {
        if (m_socket >= 0) {
            close(m_socket);
        }
    }
    // The object owns its descriptor. A copy would close the same number a second time, by when it
    // may belong to another socket.
    DeadCollector(const DeadCollector&) = delete;
    DeadCollector& operator=(const DeadCollector&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    // Must stay declared before m_socket: opening the socket fills in the port, and with the order
    // reversed this initialiser would run afterwards and set it back to 0.
    int m_port = 0;
    int m_socket;
};

TEST(XitiMgr, AFailedHitIsTracedOnALaterTurnUnlessTheManagerIsGone)
{
    Fixture f;
    DeadCollector refusing(false);
    {
        XitiMgr xiti(f.t.runtime(), f.store, {refusing.url(), "1"});
        xiti.sendStat("accueil");
        // A refused connection must not be reported from inside sendStat(). The error is traced
        // only once the runtime has turned.
        EXPECT_EQ(f.traces.count("ERROR"), 0);
        ASSERT_TRUE(
            apptest::turnUntil(f.t.runtime(), [&] { return f.traces.count("ERROR : XitiMgr::onError : ") == 1; }));

        // This hit is still under way when the block ends and destroys the manager, so its error
        // arrives with nobody left to report it.
        xiti.sendStat("accueil");
    }
    ASSERT_TRUE(apptest::turnUntil(f.t.runtime(), [&] { return f.http().inFlight() == 0; }));
    // The request has ended, but its callback may still be waiting for a turn. Two more turns give
    // it the chance to run, and the count must stay at the one error from before.
    f.t.turn();
    f.t.turn();
    EXPECT_EQ(f.traces.count("ERROR : XitiMgr::onError : "), 1);
}

TEST(XitiMgr, ACollectorThatNeverAnswersCostsNoFrame)
{
    Fixture f;
    DeadCollector silent(true);
    XitiMgr xiti(f.t.runtime(), f.store, {silent.url(), "1"});
    xiti.sendStat("accueil");
    const auto frames = f.t.runtime().frameCount();
    // Thirty ticks must give exactly thirty frames while the request stays in flight, which shows
    // that waiting for the collector does not hold up the main loop.
    f.t.tick(30);
    EXPECT_EQ(f.t.runtime().frameCount(), frames + 30);
    EXPECT_EQ(f.http().inFlight(), 1u);
    EXPECT_EQ(f.traces.count("ERROR"), 0);
}

} // namespace
