#pragma once

#include "platform/core/Result.hpp"
#include "platform/core/Service.hpp"
#include "platform/store/StoreDatabase.hpp"
#include "platform/store/StoreFailureLog.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pf {

// The local stores of one folder, one database file per store name. Opening is cheap after the first time:
// the open database is kept by name for the life of this object, until its file is deleted or replaced: the next
// open then says so and opens the path again. A store that fails to open is tried again at the first open
// RetryOpenAfter later; the opens before fail at once with the same error. Every failure is said in the log
// (StoreFailureLog).
class LocalStore : public Service {
public:
    static constexpr Duration RetryOpenAfter = std::chrono::seconds(2);

    struct Settings {
        // Empty: defaultFolder().
        std::filesystem::path folder;
        // The SQLite VFS the files are opened through; empty: the default one.
        std::string vfs{};
        // The clock that spaces repeated failure lines and retried opens; empty: the steady clock.
        StoreFailureLog::Now now{};
    };

    LocalStore();
    explicit LocalStore(Settings settings);

    // The store of that name, created when missing. Fails when the name is empty or too long, or when the
    // folder or the file cannot be made.
    Result<std::shared_ptr<StoreDatabase>> open(std::string_view name);

    const std::filesystem::path& folder() const { return m_folder; }

    // $XDG_DATA_HOME/pelmo, or ~/.local/share/pelmo.
    static std::filesystem::path defaultFolder();
    // The file name of a store: letters, digits, '_' and '-' as they stand, every other byte as %XX, then ".sqlite".
    // So no name can leave the folder or name a hidden file.
    static std::string fileNameFor(std::string_view name);

private:
    struct FailedOpen {
        TimePoint at;
        std::string error;
    };

    Result<std::shared_ptr<StoreDatabase>> openFile(std::string_view name, const std::string& fileName);
    // The open database of that name, unless its file has moved (then it is closed, and that is said).
    std::shared_ptr<StoreDatabase> stillOpen(std::string_view name);

    std::filesystem::path m_folder;
    std::string m_vfs;
    std::shared_ptr<StoreFailureLog> m_failures;
    std::map<std::string, FailedOpen, std::less<>> m_failedOpens;
    std::map<std::string, std::shared_ptr<StoreDatabase>, std::less<>> m_open;
};

} // namespace pf
