/*
 * Exercises the SQLite-backed store on real files: plain reading and writing, names and keys with
 * awkward characters, and then the ways a file can fail underneath it. Failures come from a faulty
 * SQLite file layer, from a second connection holding locks, from damaged or replaced files, and
 * from killing a writing process. Each test has its own folder, and opening another store on that
 * folder shows what really reached the disk. Where retry or log timing matters, the test supplies
 * the clock and moves it by hand.
 */
#include "platform/store/LocalStore.hpp"

#include "platform/core/Log.hpp"
#include "tests/support/FaultyVfs.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pf {
namespace {

// A fresh folder under the temporary directory, removed afterwards.
class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() writes the chosen name over the X characters, so it needs a modifiable buffer.
        // If it fails, the assertion returns before m_folder is set.
        std::string pattern = (std::filesystem::temp_directory_path() / "pelmo-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    LocalStore makeStore() { return LocalStore(LocalStore::Settings{.folder = m_folder}); }

    // Uses EXPECT because ASSERT works only in functions returning void. A failed open therefore
    // yields null, and callers check the pointer before using it.
    std::shared_ptr<StoreDatabase> openStore(LocalStore& store, std::string_view name)
    {
        auto opened = store.open(name);
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
        return opened.ok() ? *opened : nullptr;
    }

    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The error lines of the log while the capture lives.
    struct ErrorLines {
        // Declared before the capture, so it is built first and destroyed last, and the callback
        // never writes to a dead vector. The callback holds this object's address, so the object
        // must stay where it was created.
        std::vector<std::string> lines;
        LogCapture capture{[this](Level level, std::string_view, std::string_view message) {
                               if (level == Level::Error) {
                                   lines.emplace_back(message);
                               }
                           },
                           nullptr};
    };

    std::filesystem::path m_folder;
};

TEST_F(LocalStoreTest, WritesAreSeenByAnotherStoreOnTheSameFolder)
{
    LocalStore first = makeStore();
    auto db = openStore(first, "2013PelmoQuorvinGuide");
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->set("global", "idClient:0123456789ab"));
    EXPECT_TRUE(db->set("0", "char:0"));
    EXPECT_TRUE(db->set("0", "char:2;game1:stars=1#bestScore=840"));

    // A second connection while the first is open, then a fresh one after it is gone.
    LocalStore second = makeStore();
    auto other = openStore(second, "2013PelmoQuorvinGuide");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->get("0"), "char:2;game1:stars=1#bestScore=840");
    EXPECT_TRUE(other->remove("global"));
    // The removal went through the other connection, so this read shows that the first one does
    // not answer from a stale copy.
    EXPECT_EQ(db->get("global"), std::nullopt);
    db.reset();
    other.reset();

    LocalStore third = makeStore();
    auto reopened = openStore(third, "2013PelmoQuorvinGuide");
    ASSERT_TRUE(reopened);
    // The removed key stays gone after reopening, and the later of the two writes to "0" is the
    // one kept.
    EXPECT_EQ(reopened->keys(), std::vector<std::string>{"0"});
    EXPECT_EQ(reopened->get("0"), "char:2;game1:stars=1#bestScore=840");
}

TEST_F(LocalStoreTest, OpenByNameReturnsTheSameDatabase)
{
    LocalStore store = makeStore();
    auto a = openStore(store, "saves");
    auto b = openStore(store, "saves");
    auto c = openStore(store, "other");
    // Compares the pointers: one store hands out a single shared database for each name while it
    // is in use.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_TRUE(a->set("k", "in saves"));
    EXPECT_EQ(c->get("k"), std::nullopt);
}

TEST_F(LocalStoreTest, DeleteAndListKeys)
{
    LocalStore store = makeStore();
    auto db = openStore(store, "saves");
    ASSERT_TRUE(db);
    EXPECT_EQ(db->keys(), std::vector<std::string>{});
    for (const char* key : {"3", "global", "0", "10", "1"}) {
        EXPECT_TRUE(db->set(key, "x"));
    }
    // Keys come back in text order, not numeric order, so "10" stands before "3".
    EXPECT_EQ(db->keys(), (std::vector<std::string>{"0", "1", "10", "3", "global"}));

    EXPECT_TRUE(db->remove("10"));
    // Removing a key that does not exist counts as success, so callers need not look it up first.
    EXPECT_TRUE(db->remove("never there"));
    EXPECT_EQ(db->get("10"), std::nullopt);
    EXPECT_EQ(db->keys(), (std::vector<std::string>{"0", "1", "3", "global"}));
}

TEST_F(LocalStoreTest, UnusualKeysAndValuesRoundTrip)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"quote'", "it's \"quoted\""},
        {"sql", "x'); DROP TABLE entries; --"},
        {"robert'); DELETE FROM entries; --", "key is SQL"},
        {"unicode", "Pelmo \xC3\xA9t\xC3\xA9 \xE2\x98\x83 \xE6\x97\xA5\xE6\x9C\xAC"},
        {"empty", ""},
        {"", "empty key"},
        {"zero", std::string("a\0b", 3)},
        {"separators", "char:2;game1:stars=1#bestScore=840"},
        {"long", std::string(100'000, 'z')},
        {"?1 ?2 :name @x $y", "placeholders"},
    };
    {
        LocalStore store = makeStore();
        auto db = openStore(store, "saves");
        ASSERT_TRUE(db);
        for (const auto& [key, value] : cases) {
            EXPECT_TRUE(db->set(key, value));
        }
    }
    // The first store is closed by now, so the values are read back through a fresh connection.
    LocalStore store = makeStore();
    auto db = openStore(store, "saves");
    ASSERT_TRUE(db);
    // The keys are distinct, so a lower count would mean that two of them were merged, or that one
    // was cut short.
    EXPECT_EQ(db->keys().value_or(std::vector<std::string>{}).size(), cases.size());
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(db->get(key), value);
    }
}

TEST_F(LocalStoreTest, StoreNamesStayInsideTheFolder)
{
    struct Case {
        std::string name;
        std::string fileName;
    };
    // Letters and digits stay, and the other bytes used here become a percent sign and two hex
    // digits. The percent sign is escaped too, so "%41" becomes "%2541" and cannot be mistaken for
    // an escaped "A".
    const std::vector<Case> cases = {
        {"2013PelmoQuorvinGuide", "2013PelmoQuorvinGuide.sqlite"},
        {"../x", "%2E%2E%2Fx.sqlite"},
        {"..", "%2E%2E.sqlite"},
        {"/etc/passwd", "%2Fetc%2Fpasswd.sqlite"},
        {"a b", "a%20b.sqlite"},
        {"%41", "%2541.sqlite"},
        {"A", "A.sqlite"},
        {"\xC3\xA9", "%C3%A9.sqlite"},
        {std::string("nul\0x", 5), "nul%00x.sqlite"},
    };
    LocalStore store = makeStore();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(LocalStore::fileNameFor(c.name), c.fileName);
        auto db = openStore(store, c.name);
        ASSERT_TRUE(db);
        EXPECT_EQ(db->path(), m_folder / c.fileName);
        EXPECT_TRUE(db->set("name", c.name));
    }
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
        files += entry.path().extension() == ".sqlite" ? 1 : 0;
    }
    // One file for each case shows that no two names share a file, and the next check that "../x"
    // did not climb out of the folder.
    EXPECT_EQ(files, cases.size());
    EXPECT_FALSE(std::filesystem::exists(m_folder.parent_path() / "x.sqlite"));

    EXPECT_FALSE(store.open("").ok());
    // Each dot takes three characters once escaped, so 100 of them make a 307-character file name,
    // over the 255-byte limit of common Linux file systems.
    EXPECT_FALSE(store.open(std::string(100, '.')).ok());
}

TEST_F(LocalStoreTest, DefaultFolderFollowsXdgDataHome)
{
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copies the value, because the setenv() calls below may invalidate the pointer that getenv()
    // returned.
    const std::string saved = savedXdg != nullptr ? savedXdg : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(LocalStore::defaultFolder(), std::filesystem::path("/data/home/pelmo"));
    // The XDG rules say that a relative path is to be ignored, so the default under "share" is
    // expected instead.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(LocalStore::defaultFolder().filename(), "pelmo");
    EXPECT_EQ(LocalStore::defaultFolder().parent_path().filename(), "share");
    // The environment belongs to the whole process, so the old state is put back, including the
    // case where the variable was not set at all.
    if (savedXdg != nullptr) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(LocalStoreTest, CorruptFileIsMovedAsideAndAnEmptyStoreWorks)
{
    const std::string garbage = "this is not a database, but someone's bytes";
    {
        std::ofstream out(m_folder / "saves.sqlite", std::ios::binary);
        out << garbage;
    }
    std::vector<std::string> errors;
    LogCapture capture(
        [&](Level level, std::string_view, std::string_view message) {
            if (level == Level::Error) {
                errors.emplace_back(message);
            }
        },
        nullptr);

    LocalStore store = makeStore();
    auto db = openStore(store, "saves");
    ASSERT_TRUE(db);
    EXPECT_EQ(db->keys(), std::vector<std::string>{});
    EXPECT_TRUE(db->set("global", "fresh"));
    EXPECT_EQ(db->get("global"), "fresh");

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("moved to"), std::string::npos) << errors[0];
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
        if (entry.path().filename().string().starts_with("saves.sqlite.corrupt-")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    // The unreadable bytes are moved, not deleted, so they can still be examined or rescued by
    // hand.
    EXPECT_EQ(readFile(aside[0]), garbage);
}

TEST_F(LocalStoreTest, UnopenableFileIsAnErrorAndStaysUntouched)
{
    // A directory in the file's place makes opening fail without being a corrupt database, so it
    // must not be moved aside. Its "keep" entry shows that it was left alone.
    std::filesystem::create_directory(m_folder / "saves.sqlite");
    std::filesystem::create_directory(m_folder / "saves.sqlite" / "keep");
    std::filesystem::path blocked = m_folder / "file";
    std::ofstream(blocked) << "a file where the folder should be";

    LocalStore store = makeStore();
    auto opened = store.open("saves");
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(std::filesystem::exists(m_folder / "saves.sqlite" / "keep"));

    // The store's folder would have to be created beneath a regular file, which cannot work, so
    // open() has to report an error.
    LocalStore underFile(LocalStore::Settings{.folder = blocked / "store"});
    EXPECT_FALSE(underFile.open("saves").ok());
}

TEST_F(LocalStoreTest, FailuresAreSaidWithStoreFileAndReasonAndRepeatedAtMostOnceAMinute)
{
    // Declared before the store, so the file layer is still there when the store closes its
    // database.
    test::FaultyVfs vfs;
    TimePoint now{};
    ErrorLines errors;
    LocalStore store(
        LocalStore::Settings{.folder = m_folder, .vfs = test::FaultyVfs::Name, .now = [&] { return now; }});
    auto db = openStore(store, "saves");
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->set("0", "before"));

    vfs.failWrites(true);
    EXPECT_FALSE(db->set("0", "lost"));
    ASSERT_EQ(errors.lines.size(), 1u);
    // The message has to name the store, the file, the operation, the key and SQLite's own reason.
    for (const std::string& part : std::vector<std::string>{"store \"saves\"", (m_folder / "saves.sqlite").string(),
                                                            "write failed", "\"0\"", "database or disk is full"}) {
        EXPECT_NE(errors.lines[0].find(part), std::string::npos) << part << " in " << errors.lines[0];
    }
    now += std::chrono::seconds(59);
    // A remove after a failed set counts as the same failure, so it stays silent at 59 seconds.
    // The next attempt comes at exactly 60 seconds and is logged again.
    EXPECT_FALSE(db->remove("0"));
    EXPECT_EQ(errors.lines.size(), 1u) << "the same failure within a minute is not said again";
    now += std::chrono::seconds(1);
    EXPECT_FALSE(db->set("1", "lost too"));
    EXPECT_EQ(errors.lines.size(), 2u);

    vfs.failWrites(false);
    // Read after writing works again: neither the failed sets nor the failed remove may have
    // touched the stored value.
    EXPECT_EQ(db->get("0"), "before") << "a failed write changes nothing";
    EXPECT_TRUE(db->set("0", "after"));
    EXPECT_EQ(db->get("0"), "after");
    EXPECT_EQ(errors.lines.size(), 2u);
}

TEST_F(LocalStoreTest, AStoreThatCannotOpenIsSaidLeftAsItIsAndTriedAgainOnSchedule)
{
    {
        // The file is created through the normal file layer and closed, so the bytes read next are
        // a settled picture to compare with.
        LocalStore earlier = makeStore();
        ASSERT_TRUE(openStore(earlier, "saves")->set("0", "char:1"));
    }
    const std::string before = readFile(m_folder / "saves.sqlite");
    test::FaultyVfs vfs;
    ErrorLines errors;
    TimePoint now{};
    LocalStore store(
        LocalStore::Settings{.folder = m_folder, .vfs = test::FaultyVfs::Name, .now = [&] { return now; }});

    vfs.failOpens(true);
    EXPECT_FALSE(store.open("saves").ok());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("store \"saves\": cannot open: " + (m_folder / "saves.sqlite").string()),
              std::string::npos)
        << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("unable to open database file"), std::string::npos) << errors.lines[0];
    // The same failure at the same moment is returned to the caller again but not logged twice.
    EXPECT_FALSE(store.open("saves").ok());
    EXPECT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(readFile(m_folder / "saves.sqlite"), before);
    // A single directory entry means that the failure neither moved the file aside nor left
    // anything beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), std::filesystem::directory_iterator()), 1);

    vfs.failOpens(false);
    // Opening would succeed again from here on, so an error one millisecond before the retry time
    // can only be the remembered one.
    now += LocalStore::RetryOpenAfter - std::chrono::milliseconds(1);
    const auto remembered = store.open("saves");
    ASSERT_FALSE(remembered.ok()) << "not tried again before its time";
    EXPECT_NE(remembered.error().find("unable to open database file"), std::string::npos) << remembered.error();
    now += std::chrono::milliseconds(1);
    auto db = openStore(store, "saves");
    ASSERT_TRUE(db);
    EXPECT_EQ(db->get("0"), "char:1");
}

// Another connection holding the file in exclusive locking mode, or a write transaction: nothing waits for it.
TEST_F(LocalStoreTest, ALockHeldElsewhereFailsAtOnceAndTheStoreWorksOnceItIsReleased)
{
    const auto path = m_folder / "saves.sqlite";
    {
        LocalStore earlier = makeStore();
        ASSERT_TRUE(openStore(earlier, "saves")->set("0", "char:1"));
    }
    // Opens a plain SQLite connection outside the store and runs the SQL on it. The lock lasts as
    // long as the connection or its transaction, so the caller has to close the returned handle.
    const auto holdLock = [&](const char* sql) {
        sqlite3* holder = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(holder, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(holder);
        return holder;
    };
    ErrorLines errors;
    TimePoint now{};
    LocalStore store(LocalStore::Settings{.folder = m_folder, .now = [&] { return now; }});

    // In exclusive locking mode SQLite keeps the file lock after the insert has committed, until
    // the connection closes. That is why the row "9" is there to read later, although the store
    // could not open the file meanwhile.
    sqlite3* holder = holdLock("PRAGMA locking_mode=EXCLUSIVE; INSERT OR REPLACE INTO entries VALUES ('9', 'x')");
    EXPECT_FALSE(store.open("saves").ok());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("database is locked"), std::string::npos) << errors.lines[0];
    sqlite3_close(holder);
    // The failed open is remembered, so releasing the lock is not enough: the clock must also
    // reach the retry time.
    now += LocalStore::RetryOpenAfter;
    auto db = openStore(store, "saves");
    ASSERT_TRUE(db);
    EXPECT_EQ(db->get("9"), "x");

    // BEGIN IMMEDIATE takes the write lock at once and keeps it until the rollback. The store is
    // already open here, so the write is what fails.
    holder = holdLock("BEGIN IMMEDIATE; INSERT OR REPLACE INTO entries VALUES ('9', 'y')");
    EXPECT_FALSE(db->set("0", "char:2"));
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_NE(errors.lines[1].find("write failed"), std::string::npos) << errors.lines[1];
    EXPECT_NE(errors.lines[1].find("database is locked"), std::string::npos) << errors.lines[1];
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // A failed write has no waiting time, so the same set succeeds as soon as the lock is gone,
    // without moving the clock.
    EXPECT_TRUE(db->set("0", "char:2"));
    EXPECT_EQ(db->get("0"), "char:2");
}

// The file deleted or replaced under an open store: writes to the old file fail, and the next open says so and
// opens what the path now holds.
TEST_F(LocalStoreTest, AStoreWhoseFileIsDeletedOrReplacedIsOpenedAgain)
{
    const auto path = m_folder / "saves.sqlite";
    const auto removeStoreFiles = [&] {
        // SQLite may keep a write-ahead log and its index beside the database. They go too, since
        // a leftover log must not be paired with a different file. Removing a missing file is not
        // an error.
        for (const char* part : {"", "-wal", "-shm"}) {
            std::filesystem::remove(path.string() + part);
        }
    };
    struct Case {
        const char* name;
        bool replaced;
        std::vector<std::string> keysAfter;
    };
    for (const Case& c : {Case{"deleted", false, {}}, Case{"replaced", true, {"other"}}}) {
        SCOPED_TRACE(c.name);
        removeStoreFiles();
        ErrorLines errors;
        LocalStore store = makeStore();
        auto db = openStore(store, "saves");
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->set("0", "char:1"));
        EXPECT_FALSE(db->hasMoved());
        if (c.replaced) {
            // The replacement is a real database built in another folder. It is closed at the end
            // of this block, before the rename, so its content is complete in the one file that is
            // moved.
            LocalStore elsewhere(LocalStore::Settings{.folder = m_folder / "elsewhere"});
            ASSERT_TRUE(openStore(elsewhere, "saves")->set("other", "kept"));
        }
        // The store still has the file open. Unlinking takes away just the name, so a write
        // through the old handle could otherwise succeed and be lost.
        removeStoreFiles();
        if (c.replaced) {
            std::filesystem::rename(m_folder / "elsewhere" / "saves.sqlite", path);
        }
        EXPECT_TRUE(db->hasMoved());
        EXPECT_FALSE(db->set("0", "char:2")) << "nothing goes into a file that left the path";
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("deleted or replaced"), std::string::npos) << errors.lines[0];
        // Lets go of the stale handle, so the open below has to look at the path again.
        db.reset();

        auto again = openStore(store, "saves");
        ASSERT_TRUE(again);
        ASSERT_EQ(errors.lines.size(), 2u);
        EXPECT_NE(errors.lines[1].find("the file was deleted or replaced while open; opening the path again"),
                  std::string::npos)
            << errors.lines[1];
        EXPECT_FALSE(again->hasMoved());
        EXPECT_EQ(again->keys(), c.keysAfter);
        EXPECT_TRUE(again->set("0", "char:2"));
        // Reads through an independent store, to show that the write went into the file now at the
        // path.
        EXPECT_EQ(LocalStore(LocalStore::Settings{.folder = m_folder}).open("saves").value()->get("0"), "char:2");
    }
}

TEST_F(LocalStoreTest, ABatchOfChangesIsWrittenWholeOrNotAtAll)
{
    test::FaultyVfs vfs;
    ErrorLines errors;
    LocalStore store(LocalStore::Settings{.folder = m_folder, .vfs = test::FaultyVfs::Name});
    auto db = openStore(store, "saves");
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->set("gone", "x"));
    // A value sets its key and an empty optional removes it, so this batch mixes two inserts with
    // one deletion.
    const StoreDatabase::Changes changes = {{"0", "char:0"}, {"1", "char:1"}, {"gone", std::nullopt}};
    vfs.failWrites(true);
    EXPECT_FALSE(db->write(changes));
    // Neither new key is present and "gone" has not been removed, so no part of the failed batch
    // was applied.
    EXPECT_EQ(db->keys(), std::vector<std::string>{"gone"});
    vfs.failWrites(false);
    EXPECT_TRUE(db->write(changes));
    EXPECT_EQ(db->keys(), (std::vector<std::string>{"0", "1"}));
}

// Many profiles spread over several pages; one page is overwritten. Every entry held elsewhere must come back.
TEST_F(LocalStoreTest, ADamagedPageCostsOnlyItsOwnEntries)
{
    constexpr int kProfiles = 60;
    // The angle brackets keep a search for slot 1 from matching slot 11. A value runs to roughly
    // 280 bytes, so 60 of them come to about 16 KB and spread over several pages of the usual 4096
    // bytes.
    const auto valueOf = [](int slot) {
        std::string value = "char:" + std::to_string(slot % 7) + ";marker:<" + std::to_string(slot) + ">";
        for (int game = 1; game <= 9; ++game) {
            value += ";game" + std::to_string(game) + ":stars=2#bestScore=" + std::to_string(1000 * slot + game);
        }
        return value;
    };
    {
        LocalStore store = makeStore();
        auto db = openStore(store, "saves");
        ASSERT_TRUE(db);
        for (int slot = 0; slot < kProfiles; ++slot) {
            ASSERT_TRUE(db->set(std::to_string(slot), valueOf(slot)));
        }
    }
    const auto file = m_folder / "saves.sqlite";
    std::string bytes = readFile(file);
    ASSERT_GE(bytes.size(), 100u);
    // SQLite stores the page size as two bytes, high one first, at offset 16 of the file: 0x10
    // 0x00 gives 4096.
    const std::size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    ASSERT_GT(pageSize, 0u);
    // The leaf pages of the table; the one damaged is a middle one, so both ends hold survivors.
    std::vector<std::size_t> leaves;
    // Starts at index 1 because the first page holds the file header and the schema, and damage
    // there would cost more than some entries.
    for (std::size_t page = 1; (page + 1) * pageSize <= bytes.size(); ++page) {
        // In SQLite's file format the first byte of a b-tree page gives its kind, and 0x0a marks a
        // leaf of an index b-tree, the form in which a WITHOUT ROWID table keeps its rows.
        if (bytes[page * pageSize] == 0x0a) {
            leaves.push_back(page);
        }
    }
    ASSERT_GE(leaves.size(), 3u) << "the profiles must span several pages";
    const std::size_t damaged = leaves[leaves.size() / 2];
    const std::string_view page(bytes.data() + damaged * pageSize, pageSize);
    std::vector<int> onPage;
    // Finds the entries on the chosen page by searching its bytes for their markers, so the
    // expected loss is taken from the file itself and not from assumptions about its layout.
    for (int slot = 0; slot < kProfiles; ++slot) {
        if (page.find("<" + std::to_string(slot) + ">") != std::string_view::npos) {
            onPage.push_back(slot);
        }
    }
    ASSERT_FALSE(onPage.empty());
    // Makes sure that more than half of the profiles lie elsewhere, so the test cannot pass with
    // almost nothing recovered.
    ASSERT_LT(onPage.size(), static_cast<std::size_t>(kProfiles) / 2);
    // Overwrites the whole page, its kind byte included, so it no longer reads as part of the
    // tree.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(damaged * pageSize), pageSize, '\xA5');
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    ErrorLines errors;
    LocalStore store = makeStore();
    auto db = openStore(store, "saves");
    ASSERT_TRUE(db);
    for (int slot = 0; slot < kProfiles; ++slot) {
        SCOPED_TRACE(slot);
        const bool lost = std::find(onPage.begin(), onPage.end(), slot) != onPage.end();
        // Checks both directions: entries elsewhere come back complete, and those on the damaged
        // page are absent, not returned as garbage.
        EXPECT_EQ(db->get(std::to_string(slot)), lost ? std::nullopt : std::optional(valueOf(slot)));
    }
    const std::size_t kept = kProfiles - onPage.size();
    ASSERT_EQ(errors.lines.size(), 1u);
    // If 14 profiles were on the damaged page, the log has to say that 46 entries were kept.
    EXPECT_NE(errors.lines[0].find("kept " + std::to_string(kept) + " entries"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("lost those of the pages that no longer read"), std::string::npos)
        << errors.lines[0];
    EXPECT_TRUE(db->set("new", "works"));

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
        const std::string name = entry.path().filename().string();
        // SQLite's side files may have been moved along with the database, so they are skipped to
        // count copies of the database alone.
        if (name.starts_with("saves.sqlite.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), bytes) << "the damaged copy is kept as it was";
}

// A child process writes rounds of values and is killed at random moments; every key must then hold
// a whole old or new value, and every write the child had seen return must be there.
TEST_F(LocalStoreTest, WritesSurviveSigkillWhole)
{
    constexpr int kKeys = 8;
    constexpr int kRounds = 100;
    // Round and key are part of the text, so each value is unique and a torn or misplaced one
    // cannot pass. Lengths run from 500 to 6482 bytes, so some values exceed a 4096-byte page:
    // round 1, key 2 gives 500 + 997 * 3 = 3491 filler letters "b".
    const auto valueOf = [](int round, int key) {
        return "round " + std::to_string(round) + " key " + std::to_string(key) + " " +
               std::string(static_cast<std::size_t>(500 + 997 * ((round + key) % 7)),
                           static_cast<char>('a' + round % 26));
    };
    // Holds what the file contained after the last check, which is the "old" value allowed in the
    // next round.
    std::vector<std::string> current(kKeys);
    {
        LocalStore store = makeStore();
        auto db = openStore(store, "saves");
        ASSERT_TRUE(db);
        for (int key = 0; key < kKeys; ++key) {
            current[key] = valueOf(0, key);
            ASSERT_TRUE(db->set(std::to_string(key), current[key]));
        }
    }
    // The fixed seed repeats the same waits on each run, though process scheduling still varies
    // the exact moment of the kill.
    std::mt19937 random(20130);
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        // No database is open at this point, in the first round or later, which matters because an
        // SQLite connection must not be carried across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            LocalStore store = makeStore();
            auto opened = store.open("saves");
            if (!opened.ok()) {
                // Leaves with _exit() so that the child does not run the test framework or
                // TearDown(), which would delete the folder the parent is using.
                _exit(2);
            }
            // Never ends by itself, so the child is still busy writing whenever the kill comes.
            // Later passes write the same values again, so the set of allowed results does not
            // grow.
            for (int pass = 0;; ++pass) {
                for (int key = 0; key < kKeys; ++key) {
                    if (!(*opened)->set(std::to_string(key), valueOf(round, key))) {
                        _exit(3);
                    }
                    // The byte is sent after set() has returned, so each one stands for a finished
                    // write. Sending in the first pass alone keeps it to eight bytes, which cannot
                    // fill the pipe and block the child.
                    if (pass == 0 && write(acks[1], "k", 1) != 1) {
                        _exit(4);
                    }
                }
            }
        }
        // With the parent's copy of the write end closed, read() reports the end of the pipe if
        // the child exits early, instead of waiting forever.
        close(acks[1]);
        // Both bounds are included, so the kill may come before any acknowledgement or after all
        // eight keys.
        const int waitFor = std::uniform_int_distribution<int>(0, kKeys)(random);
        int acknowledged = 0;
        char byte = 0;
        while (acknowledged < waitFor && read(acks[0], &byte, 1) == 1) {
            ++acknowledged;
        }
        // Adds a short random delay so that the kill can land in the middle of a write. Without
        // volatile the compiler could remove the loop.
        volatile int spin = 0;
        for (int i = std::uniform_int_distribution<int>(0, 20'000)(random); i > 0; --i) {
            spin = spin + 1;
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so its file locks are released before the parent
        // opens the store, and no zombie is left behind.
        waitpid(child, &status, 0);
        close(acks[0]);
        ASSERT_EQ(acknowledged, waitFor) << "the writer stopped early";
        // Confirms that the signal ended the child and not one of its own error exits.
        ASSERT_TRUE(WIFSIGNALED(status));

        LocalStore store = makeStore();
        auto db = openStore(store, "saves");
        ASSERT_TRUE(db);
        for (int key = 0; key < kKeys; ++key) {
            SCOPED_TRACE(key);
            const auto value = db->get(std::to_string(key));
            ASSERT_TRUE(value.has_value());
            // The child writes keys in ascending order, so three acknowledgements mean that keys
            // 0, 1 and 2 must hold the new value. A later key may hold either one, since its write
            // may have finished without its byte being read.
            if (key < acknowledged) {
                EXPECT_EQ(*value, valueOf(round, key));
            } else {
                EXPECT_TRUE(*value == valueOf(round, key) || *value == current[key]);
            }
            // Takes over what was actually found, because after a kill some keys are in the new
            // round and others are still in an older one.
            current[key] = *value;
        }
    }
}

} // namespace
} // namespace pf
