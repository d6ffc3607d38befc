#include "platform/store/StoreBackup.hpp"
#include "platform/store/StoreDatabase.hpp"
#include "platform/store/detail/StorePageScanner.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A folder holding a store of 60 players and the global record, removed afterwards.
struct StoreFolder {
    StoreFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelmo-store-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern)
                                                    : std::filesystem::temp_directory_path();
        store = folder / "saves.sqlite";
        pf::StoreDatabase::Changes entries{{"global", "idClient:0123456789ab"}};
        for (int slot = 0; slot < 60; ++slot) {
            std::string value = "char:" + std::to_string(slot % 7);
            for (int game = 1; game <= 9; ++game) {
                value += ";game" + std::to_string(game) + ":stars=2#bestScore=" + std::to_string(1000 * slot + game);
            }
            entries.emplace(std::to_string(slot), value);
        }
        auto db = pf::StoreDatabase::open(store, {.name = "bench", .vfs = {}, .failures = {}});
        if (db.ok() && (*db)->write(entries)) {
            ready = true;
        }
    }
    ~StoreFolder() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::filesystem::path store;
    bool ready = false;
};

// The open at start: the checks and the backup of a sound store.
void BM_OpenSoundStore(benchmark::State& state)
{
    StoreFolder folder;
    for (auto _ : state) {
        auto db = pf::StoreDatabase::open(folder.store, {.name = "bench", .vfs = {}, .failures = {}});
        benchmark::DoNotOptimize(db.ok());
    }
    state.counters["ready"] = folder.ready ? 1 : 0;
}
BENCHMARK(BM_OpenSoundStore)->Unit(benchmark::kMillisecond);

// One record written, as at the end of a mission: the cost a backup is measured against.
void BM_WriteOneRecord(benchmark::State& state)
{
    StoreFolder folder;
    auto db = pf::StoreDatabase::open(folder.store, {.name = "bench", .vfs = {}, .failures = {}});
    int round = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.ok() &&
                                 (*db)->set("0", "char:1;game1:stars=3#bestScore=" + std::to_string(++round)));
    }
}
BENCHMARK(BM_WriteOneRecord)->Unit(benchmark::kMillisecond);

// The backup alone, on an open connection.
void BM_BackupStore(benchmark::State& state)
{
    StoreFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open_v2(folder.store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pf::StoreBackup::write(db, folder.store, {}).ok());
    }
    sqlite3_close_v2(db);
}
BENCHMARK(BM_BackupStore)->Unit(benchmark::kMillisecond);

// The scan of the store's bytes with a zeroed header: the page size is guessed.
void BM_ScanDamagedStore(benchmark::State& state)
{
    StoreFolder folder;
    std::ifstream in(folder.store, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::fill_n(bytes.begin(), std::min<std::size_t>(100, bytes.size()), '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(pf::detail::StorePageScanner::scan(bytes).entries.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ScanDamagedStore)->Unit(benchmark::kMicrosecond);

} // namespace
