#pragma once

#include "platform/core/Result.hpp"

#include <filesystem>
#include <optional>

namespace pf {

// Puts a salvaged store in the place of a damaged one so that a kill at any moment loses neither. The salvage is
// built at buildPath(store); once it is complete it is synced and renamed to "<store>.salvaged-<epoch ms>", which
// decides the swap. Finishing it moves the damaged file (with its -wal and -shm files) to "<store>.corrupt-<same
// ms>" and the salvage to the store's name, then syncs the folder. An open that finds a salvage so decided finishes
// it first (resume), whatever step the kill stopped at.
class StoreSwap {
public:
    // Where a salvage is built; what is found there is a salvage a kill interrupted, to be made again.
    static std::filesystem::path buildPath(const std::filesystem::path& store);
    // Swaps the complete salvage at buildPath in; returns where the damaged file went.
    static Result<std::filesystem::path> swap(const std::filesystem::path& store);
    // Finishes a swap a kill interrupted: returns where the damaged file went, or none when no swap was left.
    static Result<std::optional<std::filesystem::path>> resume(const std::filesystem::path& store);

private:
    static Result<std::filesystem::path> finish(const std::filesystem::path& store, const std::string& stamp);
};

} // namespace pf
