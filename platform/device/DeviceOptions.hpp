#pragma once

#include <optional>
#include <string>

namespace pf {

// Overrides of what the device reports, so that a phone or a tablet can be simulated on the desktop. The front
// end fills it from its settings; an empty field means the real value.
struct DeviceOptions {
    // A bare two-letter language ("es").
    std::optional<std::string> language;
    // As the system gives it: "Linux 6.1", "iPhone OS 6.1 iPad3,1", "Android 4.2".
    std::optional<std::string> osDescription;
    // Screen size in pixels; both must be above 0 to apply.
    std::optional<int> screenWidth;
    std::optional<int> screenHeight;
    // Pixels per inch.
    std::optional<double> dpi;
    std::optional<std::string> appVersion;
    // The accelerometer is simulated (arrow keys, scripted values) when the device has none.
    bool simulateAccelerometer = false;
};

} // namespace pf
