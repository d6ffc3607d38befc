#pragma once

#include "platform/core/Result.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pf {

// A width and a height in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The settings of one run, from command-line flags and PELMO_* environment variables: a flag beats its variable,
// a variable beats the built-in default. Empty or absent values mean "ask the machine".
struct Settings {
    std::filesystem::path dataFolder = "data";
    // Empty: the local store's default folder ($XDG_DATA_HOME/pelmo, or ~/.local/share/pelmo).
    std::filesystem::path storeFolder;
    // Language code as the device would report it ("en", "es", "de"); empty: the machine's.
    std::string language;
    // Simulated device: operating-system description, screen size in pixels, density in pixels per inch.
    std::string os;
    std::optional<PixelSize> screen;
    std::optional<double> dpi;
    // Empty: the build's version.
    std::string appVersion;
    // Analytics collector address (http or https) and site number; empty when not given.
    std::string collector;
    std::string site;
    PixelSize window{960, 640};
    bool headless = false;
    std::filesystem::path script;
    std::filesystem::path shots;
    // Stop after that many frames, or that many seconds of runtime clock.
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    // None: chosen by runtimeSeed.
    std::optional<std::uint64_t> seed;
    bool focusLossDeactivates = false;
    // "sdl" or "silent"; empty: sdl in a window, silent headless.
    std::string audio;
    // The accelerometer is simulated (arrow keys, the script's tilt) instead of the machine's sensor.
    bool simulateAccelerometer = false;
    // Every frame draws the whole stage, not only what changed.
    bool fullRedraw = false;
    // Headless: each frame is drawn both ways; the first differing pixel stops the run.
    bool checkRedraw = false;
    bool help = false;

    // Looks up an environment variable; none when unset.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // args are the arguments after the program name. A bad value or an unknown flag gives an Error naming it.
    static Result<Settings> parse(const std::vector<std::string>& args, const Environment& environment);
    static Environment processEnvironment();

    // Gives 64 random bits.
    using EntropySource = std::function<std::uint64_t()>;
    // 64 bits from the system's entropy (std::random_device).
    static std::uint64_t systemEntropy();

    // The seed of the runtime's random source: --seed when given; else 1 headless, so that runs replay; else one
    // drawn from the entropy, logged at info level so that a run can be replayed with --seed.
    std::uint64_t runtimeSeed(const EntropySource& entropy = systemEntropy) const;

    // The text of --help: every flag with its variable and default.
    static std::string helpText();
};

} // namespace pf
