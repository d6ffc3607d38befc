/*
 * Turns environment variables and command-line arguments into one Settings value, driven by a
 * single table of options. parse() walks the table for the variables first and the arguments
 * second, and both call the same apply function of a row, so a value is checked alike wherever it
 * comes from and the later one wins. The first problem ends parsing with an Error that names its
 * source. helpText() prints the same table, so a new row shows up in the help without further
 * work. The seed is settled separately by runtimeSeed(), after parsing.
 */
#include "platform/frontend/Settings.hpp"

#include "platform/core/Log.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string_view>

namespace pf {
namespace {

// The error of a bad value, or none.
using Problem = std::optional<std::string>;

// One row of the table. A null variable means the option is read from the arguments alone, and a
// null help keeps it out of the help text. apply checks the text and stores it; it is a plain
// function pointer, so the lambdas in the table cannot capture anything.
struct Option {
    const char* flag;
    const char* variable;
    const char* valueName; // nullptr: a switch
    const char* help;
    Problem (*apply)(Settings&, const std::string&);
};

// Takes the text as a whole number or real only if every character is used: "30" gives 30, while
// "30s", " 30" and "+30" give none. An overflow gives none as well, through the error code. Unlike
// the stream and strto functions, from_chars ignores the locale, so the decimal sign is always a
// point.
template <typename T>
std::optional<T> parseNumber(std::string_view text)
{
    T value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseReal(std::string_view text)
{
    auto value = parseNumber<double>(text);
    // from_chars accepts "inf" and "nan" as doubles; they are refused here so that callers can
    // compare and calculate with the result.
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> parseSwitch(std::string text)
{
    // Goes through unsigned char because tolower is undefined for negative char values.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "1" || text == "true" || text == "yes" || text == "on") {
        return true;
    }
    if (text == "0" || text == "false" || text == "no" || text == "off") {
        return false;
    }
    return std::nullopt;
}

// Splits at the first 'x', which must be lower case: "960x640" gives 960 and 640. In "1x2x3" the
// height text is "2x3", which parseNumber refuses, and a missing side is an empty text, refused
// too.
std::optional<PixelSize> parseSize(const std::string& text)
{
    // The message in setSize() spells out this limit, so the two have to change together.
    constexpr int Largest = 16384;
    const auto cross = text.find('x');
    if (cross == std::string::npos) {
        return std::nullopt;
    }
    auto width = parseNumber<int>(std::string_view(text).substr(0, cross));
    auto height = parseNumber<int>(std::string_view(text).substr(cross + 1));
    if (!width || !height || *width < 1 || *height < 1 || *width > Largest || *height > Largest) {
        return std::nullopt;
    }
    return PixelSize{*width, *height};
}

Problem needText(const std::string& value, const char* what)
{
    if (value.empty()) {
        return std::string(what) + " must not be empty";
    }
    return std::nullopt;
}

// Writes the target only after the value has passed, so a bad size leaves the earlier one in
// place. The positive-number and switch setters below follow the same rule.
Problem setSize(std::optional<PixelSize>& target, const std::string& value)
{
    auto size = parseSize(value);
    if (!size) {
        return "\"" + value + "\" is not a size WIDTHxHEIGHT of 1 to 16384 pixels";
    }
    target = *size;
    return std::nullopt;
}

Problem setPositiveReal(std::optional<double>& target, const std::string& value)
{
    auto number = parseReal(value);
    if (!number || !(*number > 0.0)) {
        return "\"" + value + "\" is not a positive number";
    }
    target = *number;
    return std::nullopt;
}

Problem setBool(bool& target, const std::string& value)
{
    auto on = parseSwitch(value);
    if (!on) {
        return "\"" + value + "\" is not one of 1, 0, true, false, yes, no, on, off";
    }
    target = *on;
    return std::nullopt;
}

// Order matters to the help text, which lists the rows as they stand, and to the variables, where
// the first bad one is reported. The count must match the rows: one row too many does not compile,
// but one too few leaves a last entry with a null flag, which findOption() would then compare
// against.
const std::array<Option, 23> Options{{
    {"--data", "PELMO_DATA", "DIR", "data folder the app loads from (default: data)",
     [](Settings& s, const std::string& v) -> Problem {
         // Stored before it is checked, which does no harm: on a problem parse() returns the Error
         // and drops the whole Settings.
         s.dataFolder = v;
         return needText(v, "the data folder");
     }},
    {"--store-dir", "PELMO_STORE_DIR", "DIR",
     "local store folder (default: $XDG_DATA_HOME/pelmo or ~/.local/share/pelmo)",
     [](Settings& s, const std::string& v) -> Problem {
         s.storeFolder = v;
         return needText(v, "the store folder");
     }},
    {"--lang", "PELMO_LANG", "CODE", "device language, such as en, es, de (default: the machine's)",
     [](Settings& s, const std::string& v) -> Problem {
         // "en" and "pt-BR" pass, while "en_US.UTF-8" is refused because of its dot.
         const bool plain = !v.empty() && v.size() <= 35 && std::ranges::all_of(v, [](unsigned char c) {
             return std::isalnum(c) || c == '-' || c == '_';
         });
         if (!plain) {
             return "\"" + v + "\" is not a language code (letters, digits, '-' and '_')";
         }
         s.language = v;
         return std::nullopt;
     }},
    {"--os", "PELMO_OS", "TEXT", "simulated operating-system description, such as \"iPad\" (default: the machine's)",
     [](Settings& s, const std::string& v) -> Problem {
         s.os = v;
         return needText(v, "the operating-system description");
     }},
    {"--screen", "PELMO_SCREEN", "WxH", "simulated screen size in pixels, the stage size (default: the drawable size)",
     [](Settings& s, const std::string& v) { return setSize(s.screen, v); }},
    {"--dpi", "PELMO_DPI", "N", "simulated screen density in pixels per inch (default: the machine's)",
     [](Settings& s, const std::string& v) { return setPositiveReal(s.dpi, v); }},
    {"--app-version", "PELMO_APP_VERSION", "TEXT", "the app's version number (default: the build's)",
     [](Settings& s, const std::string& v) -> Problem {
         s.appVersion = v;
         return needText(v, "the app version");
     }},
    {"--collector", "PELMO_COLLECTOR", "URL", "analytics collector address, http or https (default: none)",
     [](Settings& s, const std::string& v) -> Problem {
         if (!v.starts_with("http://") && !v.starts_with("https://")) {
             return "\"" + v + "\" is not an http or https address";
         }
         // Refuses the space, everything below it and DEL, so a line break cannot get into the
         // address. Bytes from 0x80 up pass.
         if (std::ranges::any_of(v, [](unsigned char c) { return c <= ' ' || c == 0x7f; })) {
             return "\"" + v + "\" holds spaces or control characters";
         }
         s.collector = v;
         return std::nullopt;
     }},
    {"--site", "PELMO_SITE", "N", "analytics site number (default: none)",
     [](Settings& s, const std::string& v) -> Problem {
         // Kept as text, so leading zeros survive. Eighteen digits stay below 2^63, so the number
         // also fits a signed 64-bit integer.
         if (v.empty() || v.size() > 18 || !std::ranges::all_of(v, [](unsigned char c) { return std::isdigit(c); })) {
             return "\"" + v + "\" is not a site number";
         }
         s.site = v;
         return std::nullopt;
     }},
    {"--window", "PELMO_WINDOW", "WxH", "window size (default: 960x640)",
     [](Settings& s, const std::string& v) -> Problem {
         // The window has a default and is no optional, so the size is parsed into a local one
         // first and copied when it is good.
         std::optional<PixelSize> size;
         if (auto problem = setSize(size, v)) {
             return problem;
         }
         s.window = *size;
         return std::nullopt;
     }},
    {"--headless", "PELMO_HEADLESS", nullptr, "run without a window, on a virtual clock",
     [](Settings& s, const std::string& v) { return setBool(s.headless, v); }},
    {"--script", "PELMO_SCRIPT", "FILE", "headless: the script of input to play (see docs/settings.md)",
     [](Settings& s, const std::string& v) -> Problem {
         s.script = v;
         return needText(v, "the script file");
     }},
    {"--shots", "PELMO_SHOTS", "DIR", "headless: folder for the script's screenshots",
     [](Settings& s, const std::string& v) -> Problem {
         s.shots = v;
         return needText(v, "the shots folder");
     }},
    {"--frames", "PELMO_FRAMES", "N", "stop after N frames",
     [](Settings& s, const std::string& v) -> Problem {
         auto frames = parseNumber<std::int64_t>(v);
         // Zero is refused, since isLimitReached() would find such a limit met before the first
         // turn.
         if (!frames || *frames < 1) {
             return "\"" + v + "\" is not a positive whole number";
         }
         s.frames = *frames;
         return std::nullopt;
     }},
    {"--max-seconds", "PELMO_MAX_SECONDS", "S", "stop after S seconds of runtime clock",
     [](Settings& s, const std::string& v) -> Problem {
         auto seconds = parseReal(v);
         if (!seconds || !(*seconds > 0.0) || *seconds > 1e9) {
             return "\"" + v + "\" is not a positive number of seconds up to 1e9";
         }
         s.seconds = *seconds;
         return std::nullopt;
     }},
    {"--seed", "PELMO_SEED", "N", "seed of the runtime's random source (default: 1 headless, fresh in a window)",
     [](Settings& s, const std::string& v) -> Problem {
         // An unsigned type makes from_chars refuse a minus sign, so "-1" is an error and does not
         // wrap round to the largest seed.
         auto seed = parseNumber<std::uint64_t>(v);
         if (!seed) {
             return "\"" + v + "\" is not a whole number from 0 to 2^64-1";
         }
         s.seed = *seed;
         return std::nullopt;
     }},
    {"--focus-deactivates", "PELMO_FOCUS_DEACTIVATES", nullptr,
     "window: losing the focus deactivates the app, as minimising does",
     [](Settings& s, const std::string& v) { return setBool(s.focusLossDeactivates, v); }},
    {"--audio", "PELMO_AUDIO", "DEVICE", "audio device, sdl or silent (default: sdl in a window, silent headless)",
     [](Settings& s, const std::string& v) -> Problem {
         if (v != "sdl" && v != "silent") {
             return "\"" + v + "\" is not an audio device (sdl or silent)";
         }
         s.audio = v;
         return std::nullopt;
     }},
    {"--accelerometer", "PELMO_ACCELEROMETER", "MODE",
     "accelerometer, sensor (the machine's, when it has one) or sim (arrow keys, the script's tilt) (default: sensor)",
     [](Settings& s, const std::string& v) -> Problem {
         if (v != "sensor" && v != "sim") {
             return "\"" + v + "\" is not an accelerometer mode (sensor or sim)";
         }
         // Stores true or false, not just true, so that "--accelerometer sensor" can undo a "sim"
         // that came from the variable.
         s.simulateAccelerometer = v == "sim";
         return std::nullopt;
     }},
    {"--full-redraw", "PELMO_FULL_REDRAW", nullptr, "draw the whole stage every frame, not only what changed",
     [](Settings& s, const std::string& v) { return setBool(s.fullRedraw, v); }},
    {"--check-redraw", "PELMO_CHECK_REDRAW", nullptr,
     "headless: draw each frame partly and whole, and stop at the first pixel that differs",
     [](Settings& s, const std::string& v) { return setBool(s.checkRedraw, v); }},
    {"--help", nullptr, nullptr, "print this text and stop",
     [](Settings& s, const std::string& v) { return setBool(s.help, v); }},
    {"-h", nullptr, nullptr, nullptr, [](Settings& s, const std::string& v) { return setBool(s.help, v); }},
}};

// Compares the full flag: abbreviations such as "--head" are not found. The pointer refers to the
// static table and stays valid for the whole run.
const Option* findOption(std::string_view flag)
{
    for (const Option& option : Options) {
        if (flag == option.flag) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace

// Applies the variables, then the arguments in order, to one Settings that starts from the
// defaults. A repeated flag therefore ends with its last value. A bad variable is an error even
// when a flag would have replaced it.
Result<Settings> Settings::parse(const std::vector<std::string>& args, const Environment& environment)
{
    Settings settings;
    for (const Option& option : Options) {
        // An empty environment function is allowed and means that no variables are read.
        if (!option.variable || !environment) {
            continue;
        }
        // A variable that is set but empty still counts as given and goes to apply, where an empty
        // folder, number or switch is refused.
        if (auto value = environment(option.variable)) {
            if (auto problem = option.apply(settings, *value)) {
                return Error{std::string(option.variable) + ": " + *problem};
            }
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto equals = arg.find('=');
        // Without '=' the position is npos and substr returns the whole argument, so both ways of
        // writing a flag share the lookup.
        const std::string flag = arg.substr(0, equals);
        const Option* option = findOption(flag);
        if (!option || !arg.starts_with("-")) {
            return Error{"unknown option \"" + arg + "\" (see --help)"};
        }
        const bool hasInlineValue = equals != std::string::npos;
        // A switch never asks for the next argument, so it may stand last.
        if (!hasInlineValue && option->valueName && i + 1 >= args.size()) {
            return Error{flag + " needs a value " + option->valueName};
        }
        const std::string switchOn = "1";
        // "--frames=30" takes the text after the first '=', "--frames 30" takes the next argument
        // and steps i past it. A bare switch gets "1"; turning one off needs "--headless=no",
        // because in "--headless no" the second word is read as an option of its own and refused.
        const std::string value = hasInlineValue ? arg.substr(equals + 1) : option->valueName ? args[++i] : switchOn;
        if (auto problem = option->apply(settings, value)) {
            return Error{flag + ": " + *problem};
        }
    }
    // Checked after all the sources are in, so the order of the flags does not matter and
    // PELMO_HEADLESS can satisfy a --script flag. A request for help skips these checks, so the
    // text can still be shown.
    if (!settings.help && !settings.headless && (!settings.script.empty() || !settings.shots.empty())) {
        return Error{"--script and --shots need --headless"};
    }
    if (!settings.help && !settings.headless && settings.checkRedraw) {
        return Error{"--check-redraw needs --headless"};
    }
    return settings;
}

Settings::Environment Settings::processEnvironment()
{
    return [](const std::string& name) -> std::optional<std::string> {
        // Copied at once, since the pointer refers to the environment's own memory, which a later
        // change to it may overwrite.
        if (const char* value = std::getenv(name.c_str())) {
            return std::string(value);
        }
        return std::nullopt;
    };
}

std::uint64_t Settings::systemEntropy()
{
    std::random_device device;
    // device() gives an unsigned int, so the first draw is widened to 64 bits before the shift;
    // shifting a 32-bit value by 32 would be undefined. The second draw fills the low half.
    const std::uint64_t high = device();
    return high << 32 | device();
}

std::uint64_t Settings::runtimeSeed(const EntropySource& entropy) const
{
    // Tests whether a seed is present, not its value, so "--seed 0" is honoured. The entropy
    // source is called only when neither this case nor the next applies.
    if (seed) {
        return *seed;
    }
    if (headless) {
        return 1;
    }
    const std::uint64_t drawn = entropy();
    log(Level::Info, "settings",
        "random seed " + std::to_string(drawn) + " (replay with --seed " + std::to_string(drawn) + ")");
    return drawn;
}

std::string Settings::helpText()
{
    std::string text =
        "Usage: pelmo [OPTION]...\n"
        "Each option may also come from its environment variable; the option wins.\n"
        "Values follow the option, or come after '=' (--frames=30). Switches take 1/0, yes/no, on/off.\n\n";
    for (const Option& option : Options) {
        if (!option.help) {
            continue;
        }
        std::string left = std::string("  ") + option.flag;
        if (option.valueName) {
            left += std::string(" ") + option.valueName;
        }
        if (option.variable) {
            left += std::string(", ") + option.variable;
        }
        // Pads to column 44, with at least two spaces before the help: "  --frames N,
        // PELMO_FRAMES" has 26 characters and is filled up to 44, while the 46 of the
        // --focus-deactivates row become 48.
        left.resize(std::max<std::size_t>(left.size() + 2, 44), ' ');
        text += left + option.help + "\n";
    }
    return text;
}

} // namespace pf
