#pragma once

#include "platform/core/Object.hpp"

#include <memory>
#include <vector>

class mcToBitmap;

// The converters attached to a loader clip (its vConversionList property), the running one first.
class ConversionList : public pf::Object {
public:
    std::vector<std::shared_ptr<mcToBitmap>> converters;
};
