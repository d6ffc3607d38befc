/*
 * Forwards the loader's events to the stored functions, passing the loader on so that they can
 * query or destroy it.
 */
#include "framework/loading/RundelLoaderListener.hpp"

RundelLoaderListener::RundelLoaderListener(Fn onComplete, Fn onProgress, Fn onFileLoaded, Fn onError)
    : m_complete(std::move(onComplete))
    , m_progress(std::move(onProgress))
    , m_fileLoaded(std::move(onFileLoaded))
    , m_error(std::move(onError))
{
}

void RundelLoaderListener::onLoadProgress(RundelLoader& loader)
{
    // Calling an empty std::function throws std::bad_function_call, so each handler tests its
    // function first.
    if (m_progress) {
        m_progress(loader);
    }
}

void RundelLoaderListener::onLoadComplete(RundelLoader& loader)
{
    if (m_complete) {
        m_complete(loader);
    }
}

void RundelLoaderListener::onCurrentFileLoaded(RundelLoader& loader)
{
    if (m_fileLoaded) {
        m_fileLoaded(loader);
    }
}

void RundelLoaderListener::onLoadError(RundelLoader& loader)
{
    if (m_error) {
        m_error(loader);
    }
}
