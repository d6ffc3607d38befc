/*
 * Lets a caller follow a loader with lambdas instead of a class of its own.
 */
#pragma once

#include "framework/loading/IRundelLoaderListener.hpp"

#include <functional>
#include <memory>

// A loader listener made of plain functions; an unset function is skipped.
class RundelLoaderListener : public IRundelLoaderListener {
public:
    using Fn = std::function<void(RundelLoader&)>;

    // Only the completion function has no default, though it too may be empty.
    explicit RundelLoaderListener(Fn onComplete, Fn onProgress = nullptr, Fn onFileLoaded = nullptr,
                                  Fn onError = nullptr);
    static std::shared_ptr<RundelLoaderListener> create(Fn onComplete, Fn onProgress = nullptr,
                                                        Fn onFileLoaded = nullptr, Fn onError = nullptr)
    {
        return std::make_shared<RundelLoaderListener>(std::move(onComplete), std::move(onProgress),
                                                      std::move(onFileLoaded), std::move(onError));
    }

    void onLoadProgress(RundelLoader& loader) override;
    void onLoadComplete(RundelLoader& loader) override;
    void onCurrentFileLoaded(RundelLoader& loader) override;
    void onLoadError(RundelLoader& loader) override;

private:
    // The loader shares ownership of its listener until destroy(), so whatever these functions
    // capture lives at least that long. A function that captures a shared_ptr to its own loader
    // forms a cycle, which lasts until destroy() lets go of the listener.
    Fn m_complete;
    Fn m_progress;
    Fn m_fileLoaded;
    Fn m_error;
};
