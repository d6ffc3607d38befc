/*
 * Answers queries about the device, such as language, system, screen and versions, and carries out
 * requests such as exit and keeping the screen awake. Most queries take a usable override from the
 * options first, then ask SDL, the system or the stage, and some end in a fixed default. In
 * keyDown() the stage sees the key first, and a Back key may then lead to exit() when the system
 * description says Android.
 */
#include "platform/device/DeviceServices.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/device/Accelerometer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"

#include <SDL.h>

#include <cctype>
#include <sys/utsname.h>

namespace pf {

DeviceServices::DeviceServices(Runtime& runtime, DeviceOptions options)
    : m_runtime(runtime)
    , m_options(std::move(options))
{
}

DeviceServices::~DeviceServices()
{
    if (m_keepAwake) {
        setKeepAwake(false);
    }
}

void DeviceServices::exit()
{
    if (m_exitRequested) {
        return;
    }
    // Set before the handler runs, so a handler that calls exit() again returns at once.
    m_exitRequested = true;
    log(Level::Info, "device", "exit requested");
    if (m_exitHandler) {
        m_exitHandler();
    }
}

void DeviceServices::setKeepAwake(bool on)
{
    // The wish is recorded even when SDL video is not running, in which case the screen saver is
    // left alone.
    m_keepAwake = on;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (on) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

std::string DeviceServices::bareLanguage(std::string_view locale)
{
    std::string language;
    for (char c : locale) {
        // The cast matters: passing a negative char to the ctype functions is undefined. Reading
        // stops at the first non-letter, so "en_US" gives "en".
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            break;
        }
        language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // Language codes have two or three letters. A locale such as "C" gives an empty string, which
    // languageCode() replaces with "en".
    if (language.size() < 2 || language.size() > 3) {
        return {};
    }
    return language;
}

std::string DeviceServices::languageCode() const
{
    if (m_options.language) {
        // An override is returned as it stands, without going through bareLanguage().
        return *m_options.language;
    }
    std::string language;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL lists the most preferred locale first and ends the list with a null language, so
        // this also covers an empty list.
        if (locales[0].language != nullptr) {
            language = bareLanguage(locales[0].language);
        }
        SDL_free(locales);
    }
    return language.empty() ? std::string("en") : language;
}

std::string DeviceServices::describeKernel(std::string_view sysname, std::string_view release)
{
    std::string version;
    int dots = 0;
    for (char c : release) {
        if (c == '.') {
            // Keeps at most major and minor: "6.1.0-13-amd64" gives "6.1". A release like "5.x"
            // stops after "5.", and the trailing dot is removed below.
            if (++dots == 2) {
                break;
            }
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            break;
        }
        version.push_back(c);
    }
    if (!version.empty() && version.back() == '.') {
        version.pop_back();
    }
    std::string description(sysname);
    if (!version.empty()) {
        description += " " + version;
    }
    return description;
}

std::string DeviceServices::osDescription() const
{
    if (m_options.osDescription) {
        return *m_options.osDescription;
    }
    utsname names{};
    if (uname(&names) != 0) {
        return SDL_GetPlatform();
    }
    return describeKernel(names.sysname, names.release);
}

bool DeviceServices::isAndroid() const
{
    // Goes by the text of the description, so an override naming Android also turns this on in a
    // desktop run.
    return osDescription().find("Android") != std::string::npos;
}

int DeviceServices::screenWidth() const
{
    // Both overrides are required, here and in screenHeight(), so that the two sizes come from the
    // same source. A width of 800 without a height gives the stage's size.
    if (m_options.screenWidth.value_or(0) > 0 && m_options.screenHeight.value_or(0) > 0) {
        return *m_options.screenWidth;
    }
    return m_runtime.stage().stageWidth();
}

int DeviceServices::screenHeight() const
{
    if (m_options.screenWidth.value_or(0) > 0 && m_options.screenHeight.value_or(0) > 0) {
        return *m_options.screenHeight;
    }
    return m_runtime.stage().stageHeight();
}

double DeviceServices::screenDpi() const
{
    if (m_options.dpi && *m_options.dpi > 0.0) {
        return *m_options.dpi;
    }
    float diagonal = 0.0F;
    // The display can be asked only while SDL video is running; a failed query or a zero result
    // falls through to the default.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0 && diagonal > 0.0F) {
        return diagonal;
    }
    return 96.0;
}

std::string DeviceServices::appVersion() const
{
    return m_options.appVersion ? *m_options.appVersion : std::string(BuildVersion);
}

std::string DeviceServices::runtimeVersion()
{
    SDL_version version;
    // Reports the SDL library loaded at run time, which can differ from the headers used for the
    // build.
    SDL_GetVersion(&version);
    return "SDL " + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.patch);
}

std::shared_ptr<Accelerometer> DeviceServices::accelerometer()
{
    if (!m_accelerometerMade) {
        // Remembers the attempt, not its success: if the device proves unsupported, the object is
        // dropped and later calls return null without trying again.
        m_accelerometerMade = true;
        auto made = Accelerometer::create(m_runtime, {.simulate = m_options.simulateAccelerometer});
        if (made->isSupported()) {
            m_accelerometer = std::move(made);
        }
    }
    return m_accelerometer;
}

void DeviceServices::setAmbientAudio()
{
    m_ambientAudio = true;
    // The hint has to be set before the audio device is opened.
    SDL_SetHint(SDL_HINT_AUDIO_CATEGORY, "ambient");
}

bool DeviceServices::keyDown(std::uint32_t keyCode)
{
    // When the stage returns false, Back does not exit. The result is true only when Back was
    // handled here.
    if (!m_runtime.stage().keyDown(keyCode)) {
        return false;
    }
    if (keyCode == Keys::Back && isAndroid()) {
        exit();
        return true;
    }
    return false;
}

} // namespace pf
