/*
 * Checks the store of player records, in which the keys "0", "1" and so on hold profiles and
 * "global" holds data shared by all players. A profile is one text such as
 * "char:1;game5:lastPlayedCard=3". The first fixture works on a healthy store, the failure tests
 * break opening or writing and then repair it, and StoreComeBackTest lets the runtime's timers do
 * the retry. Results are mostly read back through a second LocalStore on the same folder, which
 * shows what is on the disk and not what the session holds in memory.
 */
#include "app/shell/datas/SavedDatasStore.hpp"

#include "app/shell/xiti/XitiMgr.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/store/LocalStore.hpp"
#include "tests/app/AppTestSupport.hpp"
#include "tests/support/FaultyVfs.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Gives each test an empty folder and a store on it. The members depend on the ones above them:
// stores needs the folder and store needs stores, so their order matters.
class SavedDatasStoreTest : public ::testing::Test {
protected:
    // Every key and value of the app's store, read through a store object of its own.
    std::map<std::string, std::string> contents() const
    {
        pf::LocalStore fresh({folder.path});
        auto db = *fresh.open("2013PelmoQuorvinGuide");
        std::map<std::string, std::string> all;
        // A failed read of the keys gives an empty map, the same as an empty store, while a key
        // whose value cannot be read shows up as "?".
        const auto stored = db->keys().value_or(std::vector<std::string>{});
        for (const auto& key : stored) {
            all[key] = db->get(key).value_or("?");
        }
        return all;
    }
    // Writes raw text past the record classes, so a test can store what they would not produce
    // themselves.
    void put(const std::string& key, const std::string& value)
    {
        ASSERT_TRUE((*stores.open("2013PelmoQuorvinGuide"))->set(key, value));
    }

    apptest::Traces traces;
    apptest::TempFolder folder;
    pf::LocalStore stores{{folder.path}};
    SavedDatasStore store{stores};
};

TEST_F(SavedDatasStoreTest, InitProfilesCreatesSlotZeroOnlyWhenNoKeyIsANumber)
{
    struct Case {
        std::vector<std::string> keys;
        bool created;
    };
    // A key counts as a number when it starts with one, sign included: "12abc" and "-1" prevent
    // the new profile, while "x1" and a lone "+" do not.
    const std::vector<Case> cases = {
        {{}, true},     {{"global"}, true}, {{"3"}, false}, {{"12abc"}, false},
        {{"x1"}, true}, {{"-1"}, false},    {{"+"}, true},  {{"global", "7"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        // A folder for each case, so that keys of an earlier case do not count in a later one.
        apptest::TempFolder own;
        pf::LocalStore ownStores({own.path});
        auto db = *ownStores.open("2013PelmoQuorvinGuide");
        std::map<std::string, std::string> expected;
        for (const auto& key : c.keys) {
            ASSERT_TRUE(db->set(key, "v"));
            expected[key] = "v";
        }
        // Existing keys must keep their value "v" in both outcomes; the new profile is the one
        // permitted change.
        if (c.created) {
            expected["0"] = "char:0";
        }
        SavedDatasStore(ownStores).initProfiles();
        std::map<std::string, std::string> actual;
        const auto stored = db->keys().value_or(std::vector<std::string>{});
        for (const auto& key : stored) {
            actual[key] = db->get(key).value_or("?");
        }
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(SavedDatasStoreTest, ProfilesAreCreatedChangedDeletedAndKeptAcrossRestarts)
{
    EXPECT_EQ(store.getSavedDatas("1"), std::nullopt);
    // The second argument asks for an empty record when the slot has none. It exists only in the
    // caller's hands until setSavedDatas is called.
    auto created = store.getSavedDatas("1", true);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->getDatas(), "");
    EXPECT_TRUE(contents().empty()) << "reading never writes";

    created->setCharIndex("4");
    SavedDatasPelmoGame game;
    game.setNbStars(2);
    created->setGameDatas("6", game);
    EXPECT_TRUE(store.setSavedDatas("1", &*created));
    SavedDatasPelmoProfile global;
    global.setKeyValue("idClient", "0a1b2c3d4e5f");
    // No slot means the "global" key, as the comparison of the whole contents further down shows.
    EXPECT_TRUE(store.setSavedDatas(std::nullopt, &global));

    // A new store object on the same folder, as after a restart.
    {
        pf::LocalStore restarted({folder.path});
        SavedDatasStore again(restarted);
        const auto read = again.getSavedDatas("1");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getCharIndex(), "4");
        EXPECT_EQ(again.getGameSavedDatas(1, "6").getNbStars(), 2);
        EXPECT_EQ(again.getSavedDatas()->getKeyValue("idClient"), "0a1b2c3d4e5f");
    }

    // A new picture keeps the game records.
    auto changed = *store.getSavedDatas("1");
    // setSavedDatas replaces the whole profile. The games survive because the record was read from
    // the store before its picture was changed; a newly built record would have dropped them.
    changed.setCharIndex("2");
    store.setSavedDatas("1", &changed);
    EXPECT_EQ(store.getGameSavedDatas(1, "6").getNbStars(), 2);

    // A null record deletes the slot. Asking for it again with the creating flag must give an
    // empty record and not the old one.
    EXPECT_TRUE(store.setSavedDatas("1", nullptr));
    EXPECT_EQ(contents(), (std::map<std::string, std::string>{{"global", "idClient:0a1b2c3d4e5f"}}));
    EXPECT_EQ(store.getSavedDatas("1"), std::nullopt);
    EXPECT_EQ(store.getSavedDatas("1", true)->getDatas(), "");
}

TEST_F(SavedDatasStoreTest, GameRecordsGoIntoTheCurrentProfileOnly)
{
    // Two profiles are stored so that a write to the wrong slot shows. The one in slot 0 already
    // has a game, which must survive when a second game is added.
    put("0", "char:1;game5:lastPlayedCard=3");
    put("1", "char:3");
    SavedDatasPelmoGame game = store.getGameSavedDatas(0, "2");
    EXPECT_EQ(game.getDatas(), "");
    game.setNbStars(1);
    game.setBestScore(840);
    EXPECT_TRUE(store.setGameSavedDatas(0, "2", game));

    const auto profile = store.getCurProfileSavedDatas(0);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->getCharIndex(), "1");
    EXPECT_EQ(profile->getGameDatas("5"), "lastPlayedCard=3");
    EXPECT_EQ(store.getGameSavedDatas(0, "2").getBestScore(), 840);
    EXPECT_EQ(contents()["1"], "char:3");

    // No profile in the slot: nothing is written, and the game reads an empty record.
    EXPECT_FALSE(store.setGameSavedDatas(5, "2", game));
    // A game record has no place without a profile, so the refused write must not create slot 5 as
    // a side effect.
    EXPECT_EQ(traces.count("WARNING : SavedDatasStore::setGameSavedDatas"), 1);
    EXPECT_EQ(contents().count("5"), 0u);
    EXPECT_EQ(store.getGameSavedDatas(5, "2").getDatas(), "");
}

TEST_F(SavedDatasStoreTest, CorruptRecordsReadAsFarAsTheyParseAndStayUntouched)
{
    // Holds a "char" without a colon, a star count that is no number, a "bestScore" without a
    // value, empty parts and a control character after the 3. The broken parts read as missing or
    // 0, while the stars of game 2 still read as 3.
    const std::string corrupt = "char;;game1:stars=zz#bestScore;:;game2:stars=3\x01#=";
    put("0", corrupt);
    const auto profile = store.getSavedDatas("0");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->getCharIndex(), std::nullopt);
    EXPECT_EQ(store.getGameSavedDatas(0, "1").getNbStars(), 0);
    EXPECT_EQ(store.getGameSavedDatas(0, "1").getBestScore(), 0);
    EXPECT_EQ(store.getGameSavedDatas(0, "2").getNbStars(), 3);
    EXPECT_FALSE(profile->hasAllBadges());
    // The key "0" is a number however bad its value is, so no first profile is written over the
    // damaged one.
    store.initProfiles();
    EXPECT_EQ(contents(), (std::map<std::string, std::string>{{"0", corrupt}}));
}

// The error lines of the log while it lives.
struct ErrorLog {
    int count(const std::string& part) const
    {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const auto& line) { return line.find(part) != std::string::npos; }));
    }
    std::vector<std::string> lines;
    // Declared after lines, so the capture ends before the vector it fills is destroyed. The
    // callback holds this, so the object has to stay where it was made.
    pf::LogCapture capture{[this](pf::Level level, std::string_view, std::string_view message) {
                               if (level == pf::Level::Error) {
                                   lines.emplace_back(message);
                               }
                           },
                           nullptr};
};

// Each way the store fails: the failure is said, the session goes on with its records in memory, the players on
// the disk are left alone, and the first write that works saves the whole session. A store that could not be read
// at start is read first when it comes back, and a stored player the session never read is kept.
TEST(SavedDatasStoreFailureTest, TheSessionKeepsItsRecordsUntilAWriteWorks)
{
    // The first two faults keep the store from being opened at all. The third lets the session
    // read it and then refuses its writes.
    enum class Fault { FolderIsAFile, NoPermission, WriteFailsMidSession };
    struct Case {
        const char* name;
        Fault fault;
        const char* said;
        // Tells whether player "2" is still there after recovery. In the permission case the
        // session never read that player, so its deletion does not reach the disk. In the
        // mid-session case it was read, so it does. In the first case no player was stored.
        bool storedPlayerKept;
    };
    const std::vector<Case> cases = {
        {"a file where the folder goes", Fault::FolderIsAFile, "cannot create store folder", false},
        {"a folder without permission", Fault::NoPermission, "unable to open database file", true},
        {"a write that fails mid-session", Fault::WriteFailsMidSession, "database or disk is full", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::TempFolder root;
        const auto folder = c.fault == Fault::FolderIsAFile ? root.path / "saves" : root.path;
        if (c.fault == Fault::FolderIsAFile) {
            std::ofstream(folder) << "not a folder";
        } else {
            // Player "2" is stored before any fault is set, as if by an earlier run.
            pf::LocalStore earlier({folder});
            ASSERT_TRUE((*earlier.open("2013PelmoQuorvinGuide"))->set("2", "char:5;game1:stars=3"));
        }
        pf::test::FaultyVfs vfs;
        ErrorLog errors;
        pf::TimePoint now{};
        // The store takes its time from now, which the test moves by hand, so the wait before a
        // new attempt to open costs no real time.
        pf::LocalStore stores({folder, pf::test::FaultyVfs::Name, [&] { return now; }});
        SavedDatasStore store(stores);
        // The store object already exists here. The fault still takes effect because the database
        // is not opened before its first use.
        if (c.fault == Fault::NoPermission) {
            vfs.failOpens(true);
        }
        if (c.fault == Fault::WriteFailsMidSession) {
            // This read makes player "2" known to the session, which is what later lets the
            // deletion reach the disk.
            ASSERT_TRUE(store.getSavedDatas("2"));
            vfs.failWrites(true);
        }

        store.initProfiles();
        SavedDatasPelmoProfile created;
        created.setCharIndex("1");
        // False means not on the disk. The record is still held in memory, and the reads below
        // must return it.
        EXPECT_FALSE(store.setSavedDatas("0", &created));
        SavedDatasPelmoGame game;
        game.setNbStars(1);
        EXPECT_FALSE(store.setGameSavedDatas(0, "4", game));
        EXPECT_FALSE(store.setSavedDatas("2", nullptr));
        EXPECT_TRUE(store.hasUnsavedRecords());

        EXPECT_GE(errors.count("store \"2013PelmoQuorvinGuide\""), 1);
        EXPECT_GE(errors.count(c.said), 1);
        // Three writes have failed by now, but the player is told of it once and not for each of
        // them.
        EXPECT_EQ(errors.count("progress not saved"), 1) << "said once while the records are held";
        EXPECT_EQ(store.getSavedDatas("0")->getCharIndex(), "1");
        EXPECT_EQ(store.getGameSavedDatas(0, "4").getNbStars(), 1);
        EXPECT_EQ(store.getSavedDatas("2"), std::nullopt);
        if (c.fault != Fault::FolderIsAFile) {
            vfs.failOpens(false);
            vfs.failWrites(false);
            pf::LocalStore onDisk({folder});
            // Neither the new profile nor the deletion may have reached the disk, so the earlier
            // player is the only key.
            EXPECT_EQ((*onDisk.open("2013PelmoQuorvinGuide"))->keys(), std::vector<std::string>{"2"})
                << "the store on the disk is neither replaced nor moved";
        }

        vfs.failOpens(false);
        vfs.failWrites(false);
        if (c.fault == Fault::FolderIsAFile) {
            // The folder can be created only once the file that takes its path is gone.
            std::filesystem::remove(folder);
        }
        // Lets the waiting time pass, so that the next use may try to open the store again.
        now += pf::LocalStore::RetryOpenAfter;
        SavedDatasPelmoProfile global;
        global.setKeyValue("idClient", "0123456789ab");
        // The record written here has nothing to do with the held ones. Its success must carry
        // them along: profile "0", its game 4 and the deletion of "2".
        EXPECT_TRUE(store.setSavedDatas(std::nullopt, &global));
        EXPECT_FALSE(store.hasUnsavedRecords());
        EXPECT_EQ(store.getSavedDatas("2").has_value(), c.storedPlayerKept);

        // Reads through new objects, so the answers come from the disk and not from the session's
        // memory.
        pf::LocalStore restarted({folder});
        SavedDatasStore again(restarted);
        EXPECT_EQ(again.getSavedDatas("0")->getCharIndex(), "1");
        EXPECT_EQ(again.getGameSavedDatas(0, "4").getNbStars(), 1);
        EXPECT_EQ(again.getSavedDatas("2").has_value(), c.storedPlayerKept)
            << "a deletion reaches only a player the session has read";
        EXPECT_EQ(again.getSavedDatas()->getKeyValue("idClient"), "0123456789ab");
    }
}

TEST(SavedDatasStoreFailureTest, NoFirstProfileIsMadeWhileTheStoreCannotBeRead)
{
    apptest::TempFolder root;
    {
        pf::LocalStore earlier({root.path});
        ASSERT_TRUE((*earlier.open("2013PelmoQuorvinGuide"))->set("0", "char:4"));
    }
    pf::test::FaultyVfs vfs;
    ErrorLog errors;
    pf::TimePoint now{};
    pf::LocalStore stores({root.path, pf::test::FaultyVfs::Name, [&] { return now; }});
    SavedDatasStore store(stores);
    vfs.failOpens(true);
    // A store that cannot be read is not an empty one. Making a first profile here would compete
    // with the stored player, so nothing may be created or held for later.
    store.initProfiles();
    EXPECT_FALSE(store.hasUnsavedRecords());
    EXPECT_EQ(errors.count("no first profile is made"), 1);
    vfs.failOpens(false);
    now += pf::LocalStore::RetryOpenAfter;
    SavedDatasPelmoProfile global;
    // Even an empty global record makes the session open and read the store again, after which the
    // stored player with picture 4 must appear unchanged.
    EXPECT_TRUE(store.setSavedDatas(std::nullopt, &global));
    EXPECT_EQ(store.getSavedDatas("0")->getCharIndex(), "4");
}

// A store that cannot be opened at start (locked, no access) and comes back while the app runs, with the shell's
// use of it: the player it plays, the client id, the retries on the runtime's timers.
class StoreComeBackTest : public ::testing::Test {
protected:
    StoreComeBackTest()
    {
        pf::HttpClient::Settings quick;
        quick.exitGrace = pf::Duration::zero();
        t.runtime().service<pf::HttpClient>(t.runtime(), quick);
        // Stands in for the shell: it notes each move and lets the current player follow when its
        // own slot is the one that moved. Without this, later plays would go to the stored player.
        store.onSlotMoved([this](int from, int to) {
            moves.emplace_back(from, to);
            if (profileIndex == from) {
                profileIndex = to;
            }
        });
    }
    // Fills the folder through a store of its own that does not use the faulty file layer, before
    // the session under test first opens it.
    void stored(const pf::StoreDatabase::Entries& records)
    {
        pf::LocalStore earlier({folder.path});
        auto db = *earlier.open("2013PelmoQuorvinGuide");
        for (const auto& [key, text] : records) {
            ASSERT_TRUE(db->set(key, text));
        }
    }
    // Works even while opens fail, because the fault strikes only stores that name the faulty
    // layer. A failed read gives an empty list.
    pf::StoreDatabase::Entries contents() const
    {
        pf::LocalStore fresh({folder.path});
        return (*fresh.open("2013PelmoQuorvinGuide"))->readWhole().value_or(pf::StoreDatabase::Entries{});
    }
    // A child makes a player on the first slot the choice shows free and plays mission 1.
    void makePlayerAndPlay(std::string picture, int bestScore)
    {
        // Both writes are expected to fail, so this may be called only while the store is
        // unreachable. The profile goes to slot 0 and the game to profileIndex, which is still 0
        // at that point.
        SavedDatasPelmoProfile made;
        made.setCharIndex(std::move(picture));
        EXPECT_FALSE(store.setSavedDatas("0", &made));
        SavedDatasPelmoGame game;
        game.setNbStars(1);
        game.setBestScore(bestScore);
        EXPECT_FALSE(store.setGameSavedDatas(profileIndex, "1", game));
    }
    // Repairs the store and moves the runtime's clock by RetryAfter. The retry then runs from a
    // timer, without any write by the test.
    void comeBack()
    {
        vfs.failOpens(false);
        t.advance(std::chrono::duration_cast<std::chrono::milliseconds>(SavedDatasStore::RetryAfter).count());
    }

    static constexpr const char* kStoredPlayer = "char:4;game1:stars=3#bestScore=5000;game2:stars=2";
    apptest::Traces traces;
    apptest::TempFolder folder;
    pf::test::TestRuntime t;
    pf::test::FaultyVfs vfs;
    ErrorLog errors;
    // The store reads the same clock that the test advances, so its waiting time and the retry
    // timer move together. The runtime and the faulty layer are declared earlier because this
    // member uses them.
    pf::LocalStore stores{{folder.path, pf::test::FaultyVfs::Name, [this] { return t.runtime().now(); }}};
    SavedDatasStore store{stores, &t.runtime()};
    int profileIndex = 0;
    std::vector<std::pair<int, int>> moves;
};

TEST_F(StoreComeBackTest, TheStoredPlayerAndClientIdStayAndThePlayerMadeMeanwhileGoesToAFreeSlot)
{
    const pf::StoreDatabase::Entries before = {{"0", kStoredPlayer}, {"global", "idClient:0123456789ab"}};
    stored(before);
    vfs.failOpens(true);
    store.initProfiles();
    XitiMgr xiti(t.runtime(), store, {});
    // With the stored id out of reach a new one is made for the session. It must give way once the
    // store has been read.
    const std::string madeId = xiti.getIdClient();
    EXPECT_NE(madeId, "0123456789ab") << "the stored id cannot be read yet";
    EXPECT_EQ(store.getSavedDatas("0"), std::nullopt) << "the choice shows slot 0 free";
    makePlayerAndPlay("0", 1297);
    // Gives the timers ten seconds in which they could write; the disk must still hold exactly the
    // records from before.
    t.advance(10000);
    EXPECT_EQ(contents(), before) << "nothing is written before the store is read";

    comeBack();
    EXPECT_FALSE(store.hasUnsavedRecords());
    // Slot 0 belongs to the stored player, so the one made meanwhile goes to slot 1, the first
    // free one.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(store.getSavedDatas("0")->getDatas(), kStoredPlayer) << "the screens show what is stored";
    EXPECT_EQ(store.getGameSavedDatas(1, "1").getBestScore(), 1297);
    // The stored id wins over the one made while the store was away, and the global record holds
    // nothing else.
    EXPECT_EQ(xiti.getIdClient(), "0123456789ab");
    EXPECT_EQ(store.getSavedDatas()->getDatas(), "idClient:0123456789ab");

    // The session's next play goes to the moved player.
    SavedDatasPelmoGame game = store.getGameSavedDatas(profileIndex, "2");
    game.setNbStars(1);
    // profileIndex is 1 by now, so this play must add to the moved player and leave the two stars
    // stored for the same game in slot 0.
    EXPECT_TRUE(store.setGameSavedDatas(profileIndex, "2", game));

    pf::LocalStore restarted({folder.path});
    SavedDatasStore again(restarted);
    EXPECT_EQ(again.getSavedDatas("0")->getDatas(), kStoredPlayer);
    EXPECT_EQ(again.getSavedDatas("1")->getCharIndex(), "0");
    EXPECT_EQ(again.getGameSavedDatas(1, "1").getBestScore(), 1297);
    EXPECT_EQ(again.getGameSavedDatas(1, "2").getNbStars(), 1);
    EXPECT_EQ(again.getSavedDatas()->getKeyValue("idClient"), "0123456789ab");
    EXPECT_EQ(errors.count("progress not saved"), 1);
}

TEST_F(StoreComeBackTest, WithEverySlotTakenThePlayerMadeMeanwhileStaysInMemory)
{
    // Players in slots 0, 1 and 2 leave no free slot for the one made meanwhile.
    const pf::StoreDatabase::Entries before = {{"0", kStoredPlayer}, {"1", "char:1"}, {"2", "char:2"}};
    stored(before);
    vfs.failOpens(true);
    store.initProfiles();
    makePlayerAndPlay("5", 800);

    comeBack();
    // NB_SLOTS serves as the index of a player who has no slot on the disk. The session goes on
    // using it like any other index.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, SavedDatasStore::NB_SLOTS}}));
    EXPECT_EQ(errors.count("the player with picture 5 made in slot 0 is not saved"), 1);
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(store.hasUnsavedRecords());
    EXPECT_EQ(store.getSavedDatas("0")->getDatas(), kStoredPlayer);

    SavedDatasPelmoGame game = store.getGameSavedDatas(profileIndex, "1");
    EXPECT_EQ(game.getBestScore(), 800) << "the session goes on with its player";
    game.setBestScore(900);
    // The write still returns false, since this player stays in memory only, but the new best of
    // 900 must be there for the next read.
    EXPECT_FALSE(store.setGameSavedDatas(profileIndex, "1", game));
    EXPECT_EQ(store.getGameSavedDatas(profileIndex, "1").getBestScore(), 900);
    EXPECT_EQ(contents(), before);
}

// The store file deleted or replaced by another while the app runs: the session's records go into what the path
// now holds, and the players of a replacement are kept.
TEST_F(StoreComeBackTest, AFileDeletedOrReplacedWhileTheAppRunsGetsTheSessionsRecords)
{
    const auto path = folder.path / "2013PelmoQuorvinGuide.sqlite";
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        // Both passes share the fixture's folder, so the second one starts from an empty folder
        // again.
        std::filesystem::remove_all(folder.path);
        std::filesystem::create_directories(folder.path);
        pf::LocalStore sessionStores({folder.path});
        SavedDatasStore session(sessionStores);
        session.initProfiles();
        SavedDatasPelmoGame game;
        game.setBestScore(1200);
        // This first write has to work, so that the session has the file open and its player on
        // the disk before the file is taken away.
        ASSERT_TRUE(session.setGameSavedDatas(0, "3", game));
        if (replaced) {
            // The replacement is built in a subfolder, so the rename below stays on one file
            // system. The block closes its store before the file is moved.
            pf::LocalStore elsewhere({folder.path / "elsewhere"});
            ASSERT_TRUE((*elsewhere.open("2013PelmoQuorvinGuide"))->set("0", "char:7"));
        }
        // SQLite keeps recent changes in the files ending in -wal and -shm. Left behind, they
        // would belong to a database that is no longer there. Removing a file that does not exist
        // is no error.
        for (const char* part : {"", "-wal", "-shm"}) {
            std::filesystem::remove(path.string() + part);
        }
        if (replaced) {
            std::filesystem::rename(folder.path / "elsewhere" / "2013PelmoQuorvinGuide.sqlite", path);
        }

        game.setBestScore(1500);
        // The log covers both passes, so the count is compared with its value before the write and
        // not with a fixed number.
        int errorsBefore = errors.count("deleted or replaced");
        EXPECT_TRUE(session.setGameSavedDatas(0, "3", game));
        EXPECT_GT(errors.count("deleted or replaced"), errorsBefore);
        const std::string played = "char:0;game3:bestScore=1500";
        // A replacement keeps its own player in slot 0, and the session's player goes to slot 1
        // although the write named slot 0. After a plain deletion slot 0 is free, so the session's
        // player stays there.
        const pf::StoreDatabase::Entries expected = replaced
                                                        ? pf::StoreDatabase::Entries{{"0", "char:7"}, {"1", played}}
                                                        : pf::StoreDatabase::Entries{{"0", played}};
        EXPECT_EQ(contents(), expected);
    }
}

} // namespace
