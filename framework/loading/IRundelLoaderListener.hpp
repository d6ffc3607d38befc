#pragma once

class RundelLoader;

// What a loader reports; each call gets the loader. The listener may destroy the loader in any of them.
class IRundelLoaderListener {
public:
    virtual ~IRundelLoaderListener() = default;
    // Once per display frame while the queue runs.
    virtual void onLoadProgress(RundelLoader& loader) = 0;
    // Once, after the last file; the loader destroys itself right after.
    virtual void onLoadComplete(RundelLoader& loader) = 0;
    // After each file loaded, or skipped because it was registered already.
    virtual void onCurrentFileLoaded(RundelLoader& loader) = 0;
    // After each file that failed.
    virtual void onLoadError(RundelLoader& loader) = 0;
};
