#pragma once

#include "platform/core/Fwd.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class AssetInstance;

// Shows a non-negative integer on the digit clips "mc0" (units), "mc1", ... of a container: digit d is frame 1 + d
// and frame 11 is blank. A value wider than the clips shows its lowest digits. Digit clips whose class names a
// catalogue asset are shown through a pooled instance of it; destroy() puts the editor digits back.
class MyCounter {
public:
    static constexpr std::string_view DIGIT_RADIX = "mc";
    static constexpr int BLANK_FRAME = 11;

    explicit MyCounter(pf::DisplayObjectContainerPtr container, std::int32_t value = 0);
    MyCounter(const MyCounter&) = delete;
    MyCounter& operator=(const MyCounter&) = delete;

    // Nothing happens when v is the value shown. A negative value shows, and is kept, as 0.
    void setValue(std::int32_t v);
    std::int32_t getValue() const { return value; }
    void destroy();

private:
    void initDigit(const pf::DisplayObjectPtr& clip);

    pf::DisplayObjectContainerPtr container;
    // Per digit: the editor clip, and the pooled instance shown instead of it (or null).
    std::vector<pf::DisplayObjectPtr> editors;
    std::vector<std::shared_ptr<AssetInstance>> pooled;
    std::vector<pf::DisplayObjectPtr> digits;
    std::int32_t value = -1;
};
