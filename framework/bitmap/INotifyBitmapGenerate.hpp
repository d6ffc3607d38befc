#pragma once

#include <string>

// Told when a rendering cut into slices has drawn its last frame.
class INotifyBitmapGenerate {
public:
    virtual ~INotifyBitmapGenerate() = default;
    virtual void onBitmapGenerateComplete(const std::string& bmpId) = 0;
};
