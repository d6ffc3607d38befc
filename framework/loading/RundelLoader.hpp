#pragma once

#include "framework/loading/file/MyFile.hpp"
#include "platform/core/Connection.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class IRundelLoaderListener;
class LoadingFile;

// A queue of files fetched strictly one after the other; files registered already are skipped. Ends destroyed:
// after onLoadComplete, or by destroy() from any callback.
class RundelLoader : public std::enable_shared_from_this<RundelLoader> {
public:
    static std::shared_ptr<RundelLoader> create(std::optional<std::string> defaultVersion = std::nullopt)
    {
        return std::make_shared<RundelLoader>(std::move(defaultVersion));
    }
    explicit RundelLoader(std::optional<std::string> defaultVersion = std::nullopt);
    ~RundelLoader();
    RundelLoader(const RundelLoader&) = delete;
    RundelLoader& operator=(const RundelLoader&) = delete;

    void addTxtFile(std::shared_ptr<const MyFile> file);
    void addDisplayFile(std::shared_ptr<const MyFile> file);
    // Starts the queue; a queue whose files all complete at once ends inside this call.
    void load(std::shared_ptr<IRundelLoaderListener> listener, std::int32_t totalSize = -1);
    // 0..1; 1 for an empty queue and past the last file.
    double getProgressRate() const;
    std::shared_ptr<LoadingFile> getCurLoadingFile() const;
    const std::optional<std::string>& defaultVersion() const { return m_defaultVersion; }
    bool isDestroyed() const { return m_destroyed; }

    void onCurFileLoaded();
    void onCurFileError();
    void destroy();

private:
    // Steps through the queue until a transfer has to be waited for.
    void run();

    std::vector<std::shared_ptr<LoadingFile>> m_queue;
    std::shared_ptr<IRundelLoaderListener> m_listener;
    std::int32_t m_totalSize = -1;
    std::int64_t m_bytesDone = 0;
    int m_currentIndex = 0;
    std::optional<std::string> m_defaultVersion;
    bool m_destroyed = false;
    bool m_running = false;
    bool m_advance = false;
    pf::Connection m_tick;
};
