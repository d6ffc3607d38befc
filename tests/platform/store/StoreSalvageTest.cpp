/*
 * Builds real store files in a temporary folder, damages their bytes or the files beside them, and
 * opens them again to see which records come back and what is logged. The fixture's open() stands
 * for one start of the app; write() and stored() go through it, so each of them is a start too.
 * Order matters for that reason: a start that finds entries brings the backup up to date before
 * the test writes anything new. Most damage is done by querying the layout while the file is
 * readable, changing a copy of its bytes, writing it back and calling stored(), which sets off the
 * salvage.
 */
#include "platform/core/Log.hpp"
#include "platform/store/StoreBackup.hpp"
#include "platform/store/StoreDatabase.hpp"
#include "platform/store/StoreSwap.hpp"
#include "tests/support/FaultyVfs.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace pf {
namespace {

// Together with "global" this makes 61 entries, the number the least counts below are set against.
// Keys run from "0" to "59", and some tests add "60" as a player that cannot exist yet, so a
// larger number would break them.
constexpr int kPlayers = 60;

// Each slot and round gives a text found nowhere else, so a test can search the raw file for it.
// Slot 45 in round "one" starts with "char:3;marker:<45>" (45 % 7 = 3), has scores 45001 to 45009
// and is 298 bytes long. Rounds "one" and "two" give equal lengths, which the log test relies on.
std::string playerRecord(int slot, std::string_view round)
{
    std::string value = "char:" + std::to_string(slot % 7) + ";marker:<" + std::to_string(slot) + ">";
    for (int game = 1; game <= 9; ++game) {
        value += ";game" + std::to_string(game) + ":stars=2#bestScore=" + std::to_string(1000 * slot + game);
    }
    // The round comes last, so a record cut short does not match the whole text.
    return value + ";round:" + std::string(round);
}

// 60 players and the global record, as a child's long use of the app leaves them.
StoreDatabase::Changes players(std::string_view round)
{
    StoreDatabase::Changes entries{{"global", "idClient:0123456789ab"}};
    for (int slot = 0; slot < kPlayers; ++slot) {
        entries.emplace(std::to_string(slot), playerRecord(slot, round));
    }
    return entries;
}

// Gives each test its own folder and store path, and collects the error lines logged while it
// runs.
class StoreSalvageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a string that can be
        // changed, and afterwards it holds the folder's real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "pelmo-salvage-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_store = m_folder / "saves.sqlite";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // An empty folder and no error lines, for the next case of a table.
    void startOver()
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directory(m_folder);
        m_errors.clear();
    }

    // A start: the store is opened and read whole, as the app's saves do.
    std::shared_ptr<StoreDatabase> open()
    {
        // The empty vfs means the default one; the test with failing writes calls
        // StoreDatabase::open itself because it needs another.
        auto opened = StoreDatabase::open(m_store, {.name = "saves", .vfs = {}, .failures = {}});
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
        if (!opened.ok()) {
            return nullptr;
        }
        // Reading the whole store belongs to a start: the backup tests expect the copy to exist
        // once this has returned.
        EXPECT_TRUE((*opened)->readWhole());
        return *opened;
    }

    // The store is opened before the changes go in, so a backup made here holds the state before
    // them, and a first write into an empty folder leaves no backup. A failed ASSERT returns from
    // this helper only: the calling test goes on, marked as failed.
    void write(const StoreDatabase::Changes& changes)
    {
        auto db = open();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->write(changes));
    }

    // Every entry the store holds now.
    StoreDatabase::Changes stored()
    {
        StoreDatabase::Changes entries;
        auto db = open();
        // A store that cannot be opened or listed gives an empty map rather than a crash; the
        // failed open has already been recorded by open().
        for (const auto& key : db ? db->keys().value_or(std::vector<std::string>{}) : std::vector<std::string>{}) {
            entries.emplace(key, db->get(key));
        }
        return entries;
    }

    // A missing file reads as an empty string.
    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // The first column of the first row of sql on the store file, read as a number.
    std::size_t queryNumber(const char* sql) const
    {
        // Needs a file SQLite can still read, so tests ask for the page size and root before they
        // write the damage back. If opening or preparing fails, the statement stays null, the step
        // does not return a row, and the result is 0.
        sqlite3* db = nullptr;
        sqlite3_open_v2(m_store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        const std::size_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        sqlite3_finalize(statement);
        sqlite3_close_v2(db);
        return value;
    }

    std::vector<std::filesystem::path> filesNamed(std::string_view prefix) const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            // Journal files are left out so that the counts are of database files: a damaged file
            // moved aside with its -wal still counts as one.
            if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // Gives the matching lines joined, each with a newline, so comparing with "" asks whether
    // there was such a line.
    std::string errorsContaining(std::string_view part) const
    {
        std::string found;
        for (const auto& line : m_errors) {
            found += line.find(part) != std::string::npos ? line + "\n" : "";
        }
        return found;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_store;
    std::vector<std::string> m_errors;
    // Declared after m_errors on purpose: members are destroyed in reverse order, so the callback
    // is gone before the list it appends to.
    LogCapture m_capture{[this](Level level, std::string_view, std::string_view message) {
                             if (level == Level::Error) {
                                 m_errors.emplace_back(message);
                             }
                         },
                         nullptr};
};

// How many of the entries came back, each with its own value: a wrong value kept would be worse than a loss.
std::size_t countKept(const StoreDatabase::Changes& kept, const StoreDatabase::Changes& written)
{
    std::size_t count = 0;
    for (const auto& [key, value] : kept) {
        const auto original = written.find(key);
        EXPECT_TRUE(original != written.end() && original->second == value) << "key " << key << " = " << *value;
        // A wrong entry is counted too; the EXPECT above has already failed the test, and the
        // number has to match the one in the log line.
        ++count;
    }
    return count;
}

// Damage where the b-tree cannot be walked at all: the scan of the pages finds the records still whole.
TEST_F(StoreSalvageTest, RecordsAreFoundWhereverThePageHit)
{
    struct Case {
        const char* damage;
        std::function<void(std::string&, std::size_t pageSize, std::size_t root)> apply;
        // A lower bound on the entries that come back. It is 61 where only the header or page 1 is
        // hit, because page 1 holds the schema and no records. It is 56 for the root, which holds
        // some records itself, so losing it may cost up to five.
        std::size_t least;
    };
    const std::vector<Case> cases = {
        {"zeroed header", [](std::string& bytes, std::size_t, std::size_t) { std::fill_n(bytes.begin(), 100, '\0'); },
         61},
        {"damaged page 1",
         [](std::string& bytes, std::size_t pageSize, std::size_t) { std::fill_n(bytes.begin(), pageSize, '\xA5'); },
         61},
        {"damaged root page",
         [](std::string& bytes, std::size_t pageSize, std::size_t root) {
             // SQLite numbers pages from 1 while offsets start at 0, so with 4096-byte pages root
             // 2 begins at byte 4096.
             std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>((root - 1) * pageSize), pageSize, '\xA5');
         },
         56},
        {"truncated file", [](std::string& bytes, std::size_t, std::size_t) { bytes.resize(bytes.size() / 2); }, 20},
        {"two damaged leaves, the first and the last",
         [](std::string& bytes, std::size_t pageSize, std::size_t) {
             std::vector<std::size_t> leaves;
             for (std::size_t page = 1; (page + 1) * pageSize <= bytes.size(); ++page) {
                 // The first byte of a b-tree page tells its kind, and 0x0a marks a leaf of an
                 // index b-tree, where this table's records lie. The loop starts at the second
                 // page, since page 1 has the file header in front, and takes whole pages only.
                 if (bytes[page * pageSize] == 0x0a) {
                     leaves.push_back(page);
                 }
             }
             for (std::size_t page : {leaves.front(), leaves.back()}) {
                 std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page * pageSize), pageSize, '\xA5');
             }
         },
         35},
    };
    const auto written = players("one");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        // Without a fresh folder the files moved aside and the error lines of earlier cases would
        // spoil the counts of one below.
        startOver();
        write(written);
        std::string bytes = readFile(m_store);
        const std::size_t pageSize = queryNumber("PRAGMA page_size");
        const std::size_t root = queryNumber("SELECT rootpage FROM sqlite_schema WHERE name = 'entries'");
        // Were the root on page 1, the page 1 case would destroy records as well and its 61 could
        // not hold.
        ASSERT_GT(root, 1u);
        c.apply(bytes, pageSize, root);
        writeFile(m_store, bytes);

        // This open does the salvage, so the log and the file kept aside can be checked only after
        // it. The single write() began with an empty store and left no backup, hence the "0 from
        // the backup" expected below.
        const std::size_t kept = countKept(stored(), written);
        EXPECT_GE(kept, c.least);
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_NE(m_errors[0].find("kept " + std::to_string(kept) + " entries ("), std::string::npos) << m_errors[0];
        EXPECT_NE(m_errors[0].find("found by a scan of the pages, 0 from the backup"), std::string::npos)
            << m_errors[0];
        ASSERT_EQ(filesNamed("saves.sqlite.corrupt-").size(), 1u);
        EXPECT_EQ(readFile(filesNamed("saves.sqlite.corrupt-")[0]), bytes) << "the damaged file is kept as it was";
    }
}

// A page the b-tree let go of keeps its old records when deletes do not wipe them (SQLite's secure_delete off):
// neither those stale copies nor deleted players may come back.
TEST_F(StoreSalvageTest, PagesOnTheFreeListAreNotScanned)
{
    write(players("one"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_store.c_str(), &db), SQLITE_OK);
    // The pattern matches the two-character keys "10" to "39", thirty players. They lie close
    // together in text order, so whole pages are emptied and go to the free list. secure_delete
    // belongs to the connection, so it has to be set on the one that deletes.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA secure_delete=OFF; DELETE FROM entries WHERE key GLOB '[1-3]?'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto remaining = players("two");
    // Drops the same thirty keys from the expected map, leaving 31: "global", "0" to "9" and "40"
    // to "59".
    std::erase_if(remaining, [](const auto& entry) { return entry.first.size() == 2 && entry.first[0] <= '3'; });
    write(remaining);
    // The write just above began with a start, which backed up the records of round "one". Left in
    // place, that backup would bring old values back and hide where they came from.
    std::filesystem::remove(StoreBackup::pathFor(m_store));
    // With no free pages there would be nothing to ignore, and the test would pass without showing
    // anything.
    ASSERT_GT(queryNumber("PRAGMA freelist_count"), 0u);

    // The root and the live page of a player whose stale copy is on a freed page go.
    const std::size_t pageSize = queryNumber("PRAGMA page_size");
    const std::size_t root = queryNumber("SELECT rootpage FROM sqlite_schema WHERE name = 'entries'");
    std::string bytes = readFile(m_store);
    const std::string stale = playerRecord(45, "one");
    ASSERT_NE(bytes.find(stale), std::string::npos) << "a freed page holds the old record";
    // Dividing the offset by the page size gives the page counted from 0: offset 21000 with
    // 4096-byte pages is page 5. With this page gone, the stale copy is the only record of player
    // 45 in the file, so a scan that read free pages would bring it back.
    const std::size_t live = bytes.find(*remaining.at("45")) / pageSize;
    for (std::size_t page : {root - 1, live}) {
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page * pageSize), pageSize, '\xA5');
    }
    writeFile(m_store, bytes);

    const auto kept = stored();
    for (const auto& [key, value] : kept) {
        EXPECT_EQ(remaining.count(key), 1u) << "deleted player " << key << " came back";
        EXPECT_EQ(value->find("round:one"), std::string::npos) << "stale record " << key << " came back";
    }
    // Two pages are lost, which may cost up to 15 of the 31 entries, so at least 16 have to come
    // back.
    EXPECT_GE(countKept(kept, remaining), remaining.size() - 15);
}

// A run killed before its log was played into the file leaves its progress in the -wal file: that is newer, and
// the open that finds the damage plays it into the file before the pages are scanned.
TEST_F(StoreSalvageTest, TheLogsPagesAreNewerThanTheFilesOwn)
{
    write(players("one"));
    std::filesystem::remove(StoreBackup::pathFor(m_store));
    const std::size_t pageSize = queryNumber("PRAGMA page_size");
    const std::size_t root = queryNumber("SELECT rootpage FROM sqlite_schema WHERE name = 'entries'");
    const std::string rootBytes = readFile(m_store).substr((root - 1) * pageSize, pageSize);
    // The players the root holds are left as they are, so that the root stays in the file alone; they go with it.
    auto written = players("two");
    // Changing a record in the root would put a new copy of the root into the log, and playing the
    // log would then mend the damaged page, leaving nothing to salvage. The new values are as long
    // as the old ones, so the updates have no need to move records between pages.
    std::erase_if(written, [&](const auto& entry) {
        return rootBytes.find(*players("one").at(entry.first)) != std::string::npos;
    });
    // Makes sure the root did hold at least one record, so that its loss shows in the result.
    ASSERT_LT(written.size(), players("two").size());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_store.c_str(), &db), SQLITE_OK);
    // Closing the last connection would normally play the log into the file and delete it.
    // Switching that off leaves the files as a kill would.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto& [key, value] : written) {
        const std::string sql = "UPDATE entries SET value = '" + *value + "' WHERE key = '" + key + "'";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_GT(std::filesystem::file_size(m_store.string() + "-wal"), 0u);
    std::string bytes = readFile(m_store);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>((root - 1) * pageSize), pageSize, '\xA5');
    // Only the main file is replaced; the log beside it stays whole.
    writeFile(m_store, bytes);

    // An exact match shows both halves: the values are those of round "two", found only in the
    // log, and the root's own records are gone with it, as no backup is there to supply them.
    EXPECT_EQ(stored(), written);
    EXPECT_NE(errorsContaining("found by a scan of the pages"), "");
}

// A value longer than a page is read from its overflow pages.
TEST_F(StoreSalvageTest, LongValuesAreReadFromTheirOverflowPages)
{
    const StoreDatabase::Changes written = {
        {"global", "idClient:0123456789ab"}, {"0", std::string(20'000, 'p')}, {"1", "char:1"}};
    write(written);
    std::string bytes = readFile(m_store);
    // The file header occupies the first 100 bytes and includes the page size, so the scan cannot
    // read it from there.
    std::fill_n(bytes.begin(), 100, '\0');
    writeFile(m_store, bytes);
    EXPECT_EQ(stored(), written);
}

// Records carry no time. The damaged file is newer than its backup, which was made at the start of the session
// that wrote it: what the file still holds wins, and the backup gives back only what the damage took.
TEST_F(StoreSalvageTest, TheBackupGivesBackWhatTheDamageTook)
{
    write(players("old"));
    auto written = players("new");
    // In the file but not in the backup, so it is the one player that nothing can bring back if
    // its page is lost.
    written.emplace("60", playerRecord(60, "made after the backup"));
    {
        // This start backs up the "old" values before the write replaces them in the store. The
        // block ends the session before the file's bytes are read and changed.
        auto db = open();
        ASSERT_TRUE(db);
        ASSERT_TRUE(std::filesystem::exists(StoreBackup::pathFor(m_store)));
        ASSERT_TRUE(db->write(written));
    }
    // The root and one leaf go: the scan finds the rest, the backup those two held.
    std::string bytes = readFile(m_store);
    const std::size_t pageSize = queryNumber("PRAGMA page_size");
    const std::size_t root = queryNumber("SELECT rootpage FROM sqlite_schema WHERE name = 'entries'");
    std::vector<std::size_t> leaves;
    for (std::size_t page = 1; (page + 1) * pageSize <= bytes.size(); ++page) {
        if (bytes[page * pageSize] == 0x0a) {
            leaves.push_back(page);
        }
    }
    // With three or more leaves the middle one is neither the first nor the last, and others
    // remain for the scan to find.
    ASSERT_GE(leaves.size(), 3u);
    for (std::size_t page : {root - 1, leaves[leaves.size() / 2]}) {
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page * pageSize), pageSize, '\xA5');
    }
    writeFile(m_store, bytes);

    const auto backup = players("old");
    const auto kept = stored();
    std::size_t fromBackup = 0;
    for (const auto& [key, value] : written) {
        SCOPED_TRACE(key);
        // The damaged bytes decide what to expect of each key: a record still in them must come
        // back new, one missing from them must come back as the backup has it, and one in neither
        // must be absent.
        if (bytes.find(*value) != std::string::npos) {
            EXPECT_EQ(kept.at(key), value) << "the file's record wins over the backup's";
        } else if (const auto old = backup.find(key); old != backup.end()) {
            EXPECT_EQ(kept.at(key), old->second);
            ++fromBackup;
        } else {
            EXPECT_EQ(kept.count(key), 0u);
        }
    }
    // At least five must come from the backup, so the test cannot pass on the scan alone.
    EXPECT_GT(fromBackup, 4u);
    EXPECT_NE(errorsContaining(std::to_string(fromBackup) + " from the backup"), "") << m_errors.front();
}

// Walks through three starts: on an empty folder, on a store still empty, and on a store with one
// entry. Only the third makes a backup, and later changes in that same session leave it as it was.
TEST_F(StoreSalvageTest, TheBackupIsMadeOnceASessionOfAStoreWithEntries)
{
    const auto backup = StoreBackup::pathFor(m_store);
    write({});
    EXPECT_FALSE(std::filesystem::exists(backup)) << "an empty store never replaces a backup";
    // The entry is written after the start has read the store, which was empty at that moment, so
    // there is still nothing to back up.
    write({{"0", "char:1"}});
    EXPECT_FALSE(std::filesystem::exists(backup));
    auto db = open();
    ASSERT_TRUE(db);
    ASSERT_TRUE(std::filesystem::exists(backup));
    EXPECT_EQ(StoreBackup::read(m_store, {}), (StoreDatabase::Changes{{"0", "char:1"}}));
    ASSERT_TRUE(db->set("0", "char:2"));
    // Reading whole a second time in one session must not refresh the copy: it keeps "char:1"
    // although the store now has "char:2".
    ASSERT_TRUE(db->readWhole());
    EXPECT_EQ(StoreBackup::read(m_store, {}), (StoreDatabase::Changes{{"0", "char:1"}}));
    EXPECT_TRUE(filesNamed("saves.sqlite.backup-").empty()) << "the copy is made under another name and renamed";
    EXPECT_FALSE(std::filesystem::exists(backup.string() + "-wal")) << "the backup reads without journal files";
    EXPECT_FALSE(std::filesystem::exists(backup.string() + "-shm"));
}

// A start whose store holds what its backup holds leaves the backup file alone; any other backup is written anew.
TEST_F(StoreSalvageTest, TheBackupIsWrittenOnlyWhenItDiffersFromTheStore)
{
    struct Case {
        const char* between;
        std::function<void()> change;
        // Whether the start after the change must replace the backup file.
        bool rewritten;
    };
    const auto backup = StoreBackup::pathFor(m_store);
    const std::vector<Case> cases = {
        {"a start that changed nothing", [this] { open(); }, false},
        {"a changed record",
         [this] {
             // write() opens first, when store and backup still agree, and changes the store
             // afterwards; the difference is therefore left for the next start to find.
             write({{"7", "char:3"}});
         },
         true},
        {"a deleted record",
         [this] {
             write({{"7", std::nullopt}});
         },
         true},
        {"an added record",
         [this] {
             write({{"60", "char:3"}});
         },
         true},
        {"a backup holding other bytes", [&] { writeFile(backup, "not a database"); }, true},
        {"a truncated backup", [&] { writeFile(backup, readFile(backup).substr(0, readFile(backup).size() / 2)); },
         true},
        {"a missing backup", [&] { std::filesystem::remove(backup); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        startOver();
        write(players("one"));
        // The first write left no backup, so this start makes the one the case then works on.
        ASSERT_TRUE(open());
        c.change();
        struct stat before = {};
        const bool existed = ::stat(backup.c_str(), &before) == 0;
        const std::string bytes = readFile(backup);

        ASSERT_TRUE(open());
        struct stat after = {};
        ASSERT_EQ(::stat(backup.c_str(), &after), 0);
        // A file replaced by a rename shows in the inode, one written in place in the time or the
        // bytes. A missing backup makes stat fail, so existed is false and the case counts as
        // rewritten.
        const bool sameFile = existed && after.st_ino == before.st_ino &&
                              after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                              after.st_mtim.tv_nsec == before.st_mtim.tv_nsec && readFile(backup) == bytes;
        EXPECT_EQ(sameFile, !c.rewritten);
        // Read before stored() is called, because that is another start and could itself bring a
        // stale backup up to date.
        const auto backedUp = StoreBackup::read(m_store, {});
        EXPECT_EQ(backedUp, stored());
        // A damaged or missing backup is replaced without an error line as long as the store
        // itself is whole.
        EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    }
}

TEST_F(StoreSalvageTest, ABackupThatCannotBeWrittenIsSaidAndTheStoreWorksOn)
{
    write({{"0", "char:1"}});
    // Declared before the store, so the store is destroyed first, while this object still exists.
    test::FaultyVfs vfs;
    // Writes fail from before the open until the whole read is over, which is when the backup
    // would be made. The entry was put in earlier through the default vfs.
    vfs.failWrites(true);
    auto opened = StoreDatabase::open(m_store, {.name = "saves", .vfs = test::FaultyVfs::Name, .failures = {}});
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_TRUE((*opened)->readWhole());
    vfs.failWrites(false);
    EXPECT_EQ((*opened)->get("0"), "char:1");
    EXPECT_NE(errorsContaining("store \"saves\": " + m_store.string() + ": backup failed"), "")
        << (m_errors.empty() ? "no error line" : m_errors.front());
    EXPECT_FALSE(std::filesystem::exists(StoreBackup::pathFor(m_store)));
}

// A kill while the damaged and the salvaged files change places: the next open finishes the swap.
TEST_F(StoreSalvageTest, ASwapAKillInterruptedIsFinishedAtTheNextOpen)
{
    struct Case {
        const char* stoppedAfter;
        // False leaves the damaged file under the store's name; true has it already moved, with
        // only its journal still under the old name.
        bool damagedMoved;
    };
    const std::vector<Case> cases = {{"the salvage was complete", false}, {"the damaged file was moved", true}};
    const auto salvaged = players("salvaged");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stoppedAfter);
        startOver();
        const std::string damaged = "the damaged store's bytes";
        writeFile(m_store, damaged);
        writeFile(m_store.string() + "-wal", "its journal");
        {
            auto built =
                StoreDatabase::open(StoreSwap::buildPath(m_store), {.name = "saves", .vfs = {}, .failures = {}});
            ASSERT_TRUE(built.ok());
            ASSERT_TRUE((*built)->write(salvaged));
        }
        // Done after the block has let go of the new store. The number ties the files together:
        // the damaged one is expected under .corrupt-1234 even in the case where no file had that
        // name yet.
        std::filesystem::rename(StoreSwap::buildPath(m_store), m_store.string() + ".salvaged-1234");
        if (c.damagedMoved) {
            std::filesystem::rename(m_store, m_store.string() + ".corrupt-1234");
        }

        EXPECT_EQ(stored(), salvaged);
        EXPECT_EQ(readFile(m_store.string() + ".corrupt-1234"), damaged);
        // The journal has to follow the damaged file; left behind, it would lie beside the
        // salvaged store as if it were that store's own.
        EXPECT_EQ(readFile(m_store.string() + ".corrupt-1234-wal"), "its journal");
        EXPECT_TRUE(filesNamed("saves.sqlite.salvage").empty());
        EXPECT_NE(errorsContaining("finished the salvage an interrupted run left"), "");
    }
}

// A file whose entries table is not the store's is salvaged into one that is; the file is kept aside.
TEST_F(StoreSalvageTest, AForeignEntriesTableIsSalvagedIntoTheStoresOwn)
{
    struct Case {
        const char* schema;
        StoreDatabase::Changes kept;
        // False only for the last schema, whose table already has a unique text key and two
        // columns that cannot be null; that file is used where it is.
        bool movedAside;
    };
    const std::vector<Case> cases = {
        {"CREATE TABLE entries (key TEXT, value TEXT);"
         "INSERT INTO entries VALUES ('0', 'char:1'), ('1', 'char:2'), ('0', 'char:3;game1:stars=1')",
         {{"0", "char:3;game1:stars=1"}, {"1", "char:2"}},
         true},
        {"CREATE TABLE entries (key TEXT PRIMARY KEY, value TEXT, extra INTEGER);"
         "INSERT INTO entries VALUES ('0', 'char:1', 7)",
         {{"0", "char:1"}},
         true},
        {"CREATE TABLE entries (key INTEGER PRIMARY KEY, value TEXT); INSERT INTO entries VALUES (4, 'char:4')",
         {{"4", "char:4"}},
         true},
        {"CREATE TABLE other (x); INSERT INTO other VALUES ('someone else''s')", {}, true},
        {"CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
         "INSERT INTO entries VALUES ('0', 'char:5')",
         {{"0", "char:5"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        startOver();
        sqlite3* db = nullptr;
        sqlite3_open(m_store.c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, c.schema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Taken after the connection is closed and before the first start, so it is what the file
        // kept aside must equal.
        const std::string before = readFile(m_store);

        EXPECT_EQ(stored(), c.kept);
        {
            // A second start on the salvaged store. The count of files aside below stays at one,
            // so a store already salvaged is not salvaged again.
            auto store = open();
            ASSERT_TRUE(store);
            ASSERT_TRUE(store->set("0", "char:6"));
            EXPECT_EQ(store->get("0"), "char:6") << "a write replaces the record";
        }
        const auto aside = filesNamed("saves.sqlite.corrupt-");
        ASSERT_EQ(aside.size(), c.movedAside ? 1u : 0u);
        if (c.movedAside) {
            EXPECT_EQ(readFile(aside[0]), before);
        }
    }
}

} // namespace
} // namespace pf
