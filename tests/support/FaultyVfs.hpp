#pragma once

namespace pf::test {

// A SQLite VFS over the default one that fails on demand, for the store's failure paths: opening a file fails as
// when the system refuses access (also under root, which file permissions do not stop), writing fails as on a
// full disk. Open stores with the VFS name Name; faults are off when an object is made and when it goes.
class FaultyVfs {
public:
    static constexpr const char* Name = "pelmo-faulty";

    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    void failOpens(bool fail);
    void failWrites(bool fail);
};

} // namespace pf::test
