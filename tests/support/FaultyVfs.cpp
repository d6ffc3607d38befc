/*
 * Puts a VFS in front of SQLite's default one and passes file calls on to it, except that two
 * switches make opens and writes fail. The first FaultyVfs object registers the wrapper, and later
 * ones reuse it. SQLite then calls xOpen, which opens the real file and installs kMethods, and
 * through that table later calls reach the real file. The switches are global, so they act on
 * every file opened under this VFS name, whichever object set them.
 */
#include "tests/support/FaultyVfs.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace pf::test {
namespace {

struct Faults {
    bool opens = false;
    bool writes = false;
};
Faults g_faults;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// The wrapper's file: the real file's state follows it in the same allocation.
struct FaultyFile {
    // Must stay first: SQLite passes a sqlite3_file pointer, which real() casts back to
    // FaultyFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* file)
{
    return reinterpret_cast<FaultyFile*>(file)->real;
}

int xClose(sqlite3_file* f)
{
    return real(f)->pMethods->xClose(real(f));
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    // Fails before the real file is touched, so its content stays as it was.
    return g_faults.writes ? SQLITE_FULL : real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

// Filled by position, so the order must match sqlite3_io_methods; 3 is the table version that has
// xFetch and xUnfetch.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    // SQLite calls xClose even after a failed open if pMethods is set, so null here means there is
    // nothing to close.
    faulty->base.pMethods = nullptr;
    if (g_faults.opens) {
        return SQLITE_CANTOPEN;
    }
    // The real file starts right behind the wrapper, in the space szOsFile reserves.
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    const int rc = g_real->xOpen(g_real, name, faulty->real, flags, outFlags);
    // Follows the real VFS rather than rc: when a failed open still sets its methods, SQLite must
    // reach the real xClose.
    if (faulty->real->pMethods != nullptr) {
        faulty->base.pMethods = &kMethods;
    }
    return rc;
}

void registerOnce()
{
    if (g_real != nullptr) {
        return;
    }
    g_real = sqlite3_vfs_find(nullptr);
    if (g_real == nullptr) {
        throw std::runtime_error("no default SQLite VFS");
    }
    // The copy keeps the default VFS's other calls, such as deleting files, so the switches do not
    // affect them.
    g_vfs = *g_real;
    g_vfs.zName = FaultyVfs::Name;
    // SQLite allocates this many bytes per file: with a 16-byte wrapper and a real size of 120,
    // that is 136.
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + g_real->szOsFile;
    g_vfs.pNext = nullptr;
    g_vfs.xOpen = xOpen;
    // The 0 leaves the default VFS as it was, so only connections that ask for this name get the
    // faults.
    if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK) {
        throw std::runtime_error("cannot register the faulty SQLite VFS");
    }
}

} // namespace

FaultyVfs::FaultyVfs()
{
    registerOnce();
    g_faults = {};
}

FaultyVfs::~FaultyVfs()
{
    g_faults = {};
}

void FaultyVfs::failOpens(bool fail)
{
    g_faults.opens = fail;
}

void FaultyVfs::failWrites(bool fail)
{
    g_faults.writes = fail;
}

} // namespace pf::test
