/*
 * Works through a queue of files and reports progress, results and the end to a listener. load()
 * enters run(), which starts the current file; onCurFileLoaded and onCurFileError report to the
 * listener and call run() again for the next one. Loaded files are handed to the RundelLoaderMgr
 * registry, which keeps them alive after the queue is cleared.
 */
#include "framework/loading/RundelLoader.hpp"

#include "framework/loading/IRundelLoaderListener.hpp"
#include "framework/loading/LoadingFileDisplay.hpp"
#include "framework/loading/LoadingFileTxt.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "platform/core/Runtime.hpp"

#include <algorithm>

RundelLoader::RundelLoader(std::optional<std::string> defaultVersion)
    : m_defaultVersion(std::move(defaultVersion))
{
}

RundelLoader::~RundelLoader() = default;

void RundelLoader::addTxtFile(std::shared_ptr<const MyFile> file)
{
    m_queue.push_back(std::make_shared<LoadingFileTxt>(std::move(file)));
}

void RundelLoader::addDisplayFile(std::shared_ptr<const MyFile> file)
{
    m_queue.push_back(std::make_shared<LoadingFileDisplay>(std::move(file)));
}

void RundelLoader::load(std::shared_ptr<IRundelLoaderListener> listener, std::int32_t totalSize)
{
    if (m_destroyed || !listener) {
        return;
    }
    m_listener = std::move(listener);
    m_totalSize = totalSize;
    // run() increments the index before using it, so -1 makes the first file number 0.
    m_currentIndex = -1;
    m_bytesDone = 0;
    if (pf::Runtime* runtime = pf::Runtime::current()) {
        m_tick = runtime->onEnterFrame([this] {
            if (!m_destroyed && m_listener) {
                // The callback may drop the last outside reference to the loader or call
                // destroy(), which empties m_listener; the two local pointers keep both objects
                // alive until it returns.
                auto guard = weak_from_this().lock();
                std::shared_ptr<IRundelLoaderListener> listener = m_listener;
                listener->onLoadProgress(*this);
            }
        });
    }
    run();
}

// A call made while the loop is active, as when a file completes inside its own load(), only sets
// m_advance and returns. The outer loop then takes the next file, so a long run of instant files
// does not deepen the stack. If nothing sets m_advance, the loop ends and a later result starts it
// again.
void RundelLoader::run()
{
    m_advance = true;
    if (m_running) {
        return;
    }
    auto guard = weak_from_this().lock();
    m_running = true;
    while (m_advance && !m_destroyed) {
        m_advance = false;
        ++m_currentIndex;
        if (m_currentIndex >= static_cast<int>(m_queue.size())) {
            std::shared_ptr<IRundelLoaderListener> listener = m_listener;
            listener->onLoadComplete(*this);
            destroy();
            break;
        }
        std::shared_ptr<LoadingFile> file = m_queue[static_cast<std::size_t>(m_currentIndex)];
        RundelLoaderMgr& registry = RundelLoaderMgr::getInstance();
        if (registry.isAlreadyLoaded(file->id())) {
            // A skipped file still adds its size, so the byte progress can reach the total.
            m_bytesDone += registry.getFileLoadedSize(file->id());
            std::shared_ptr<IRundelLoaderListener> listener = m_listener;
            listener->onCurrentFileLoaded(*this);
            m_advance = true;
            continue;
        }
        file->load(*this);
    }
    m_running = false;
}

void RundelLoader::onCurFileLoaded()
{
    std::shared_ptr<LoadingFile> file = getCurLoadingFile();
    if (m_destroyed || !file) {
        return;
    }
    auto guard = weak_from_this().lock();
    m_bytesDone += file->bytesLoaded();
    RundelLoaderMgr::getInstance().regLoadedFile(file);
    std::shared_ptr<IRundelLoaderListener> listener = m_listener;
    listener->onCurrentFileLoaded(*this);
    run();
}

// A failed file adds no bytes and is not registered, but the queue goes on with the next one.
void RundelLoader::onCurFileError()
{
    if (m_destroyed) {
        return;
    }
    auto guard = weak_from_this().lock();
    std::shared_ptr<IRundelLoaderListener> listener = m_listener;
    listener->onLoadError(*this);
    run();
}

double RundelLoader::getProgressRate() const
{
    int count = static_cast<int>(m_queue.size());
    bool within = m_currentIndex >= 0 && m_currentIndex < count;
    if (m_totalSize > 0) {
        if (!within) {
            return m_currentIndex < 0 ? 0.0 : 1.0;
        }
        // With a total of 1000, 300 bytes done and 200 of the current file loaded, the rate is
        // 0.5. The cap covers a total that was given too small.
        double done =
            static_cast<double>(m_bytesDone + m_queue[static_cast<std::size_t>(m_currentIndex)]->bytesLoaded());
        return std::min(1.0, done / m_totalSize);
    }
    if (count == 0 || m_currentIndex >= count) {
        return 1.0;
    }
    // Without a total size files count equally: at index 1 of 4 the rate is 0.25.
    return std::max(0, m_currentIndex) / static_cast<double>(count);
}

std::shared_ptr<LoadingFile> RundelLoader::getCurLoadingFile() const
{
    if (m_destroyed || m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_queue.size())) {
        return nullptr;
    }
    return m_queue[static_cast<std::size_t>(m_currentIndex)];
}

void RundelLoader::destroy()
{
    if (m_destroyed) {
        return;
    }
    // Set first, so that a nested destroy() returns at once and run() leaves its loop.
    m_destroyed = true;
    m_tick.disconnect();
    auto registry = &RundelLoaderMgr::getInstance();
    for (const auto& file : m_queue) {
        // A file is spared only if the registry holds this very object; one that never loaded, or
        // whose id belongs to another object, is freed here.
        if (!registry->isAlreadyLoaded(file->id()) || registry->getLoadingFile(file->id()) != file) {
            file->free();
        }
    }
    m_queue.clear();
    // Hands the last reference held here to the runtime for a later release; without a runtime the
    // reset below drops it directly.
    if (pf::Runtime* runtime = pf::Runtime::current(); runtime && m_listener) {
        runtime->releaseLater(std::move(m_listener));
    }
    m_listener.reset();
}
