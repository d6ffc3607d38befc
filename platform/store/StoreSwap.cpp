/*
 * Replaces a damaged database with its salvage by a series of renames that can be taken up again.
 * The rename to the stamped name is the turning point: before it resume finds nothing to finish,
 * after it the stamp in the file name is all that finish needs. Both swap and resume end in
 * finish.
 */
#include "platform/store/StoreSwap.hpp"

#include "platform/store/detail/FileSync.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

namespace pf {
namespace {

using detail::withSuffix;

constexpr std::string_view kDecided = ".salvaged-";
constexpr std::string_view kAside = ".corrupt-";

// Digits only, so a name that goes on after the stamp, such as one ending in -wal, is not taken
// for a decided swap.
bool isStamp(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isPresent(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

} // namespace

std::filesystem::path StoreSwap::buildPath(const std::filesystem::path& store)
{
    return withSuffix(store, ".salvage");
}

Result<std::filesystem::path> StoreSwap::swap(const std::filesystem::path& store)
{
    const std::string stamp = std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const auto built = buildPath(store);
    std::string error;
    // The bytes must be on the disk before the deciding name is, and that name before the damaged
    // file is touched.
    if (!detail::syncFile(built, error) ||
        !detail::renameFile(built, withSuffix(store, std::string(kDecided) + stamp), error) ||
        !detail::syncFolder(store.parent_path(), error)) {
        return Error{error};
    }
    return finish(store, stamp);
}

Result<std::optional<std::filesystem::path>> StoreSwap::resume(const std::filesystem::path& store)
{
    const std::string prefix = store.filename().string() + std::string(kDecided);
    std::string newest;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(store.parent_path(), code)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && isStamp(std::string_view(name).substr(prefix.size()))) {
            const std::string stamp = name.substr(prefix.size());
            // Compares the stamps as numbers without parsing them: the longer is larger, so 1000
            // beats 999, and equal lengths compare digit by digit.
            if (stamp.size() > newest.size() || (stamp.size() == newest.size() && stamp > newest)) {
                newest = stamp;
            }
        }
    }
    if (newest.empty()) {
        return std::optional<std::filesystem::path>();
    }
    auto aside = finish(store, newest);
    if (!aside) {
        return Error{aside.error()};
    }
    return std::optional(*aside);
}

Result<std::filesystem::path> StoreSwap::finish(const std::filesystem::path& store, const std::string& stamp)
{
    const auto aside = withSuffix(store, std::string(kAside) + stamp);
    std::string error;
    // Every part goes aside before the salvage comes in: a -wal left beside it would be played into it.
    for (const char* part : detail::DatabaseFileParts) {
        // A part that an interrupted run already moved is absent here and passed over, so the loop
        // can be repeated.
        if (const auto damaged = withSuffix(store, part);
            isPresent(damaged) && !detail::renameFile(damaged, withSuffix(aside, part), error)) {
            return Error{error};
        }
    }
    // This removes the name resume looks for, so it comes last: a kill before it leaves the swap
    // to be finished.
    if (!detail::renameFile(withSuffix(store, std::string(kDecided) + stamp), store, error) ||
        !detail::syncFolder(store.parent_path(), error)) {
        return Error{error};
    }
    return aside;
}

} // namespace pf
