#pragma once

#include "platform/core/Service.hpp"
#include "platform/device/DeviceOptions.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pf {

class Accelerometer;
class Runtime;

// What the app asks of the device: quitting, keeping the screen awake, language, system description, screen size
// and density, app version, audio mode, and the default action of the back key. Every reading can be overridden
// by DeviceOptions to simulate another device.
class DeviceServices : public Service {
public:
    // The project version, used when the options give none.
    static constexpr std::string_view BuildVersion = PELMO_VERSION;

    explicit DeviceServices(Runtime& runtime, DeviceOptions options = {});
    // Lets the screen sleep again if it was kept awake.
    ~DeviceServices() override;
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

    const DeviceOptions& options() const { return m_options; }

    // The front end ends its loop when told; exit() calls the handler (once per request) from the current dispatch.
    void setExitHandler(std::function<void()> handler) { m_exitHandler = std::move(handler); }
    void exit();
    bool isExitRequested() const { return m_exitRequested; }

    // Keeps the screen from dimming or sleeping (the SDL screensaver switch when video runs).
    void setKeepAwake(bool on);
    bool isKeepAwake() const { return m_keepAwake; }

    // A bare lower-case language ("es"): the setting, else the first preferred locale, else "en".
    std::string languageCode() const;
    // The setting, else the kernel's name and version ("Linux 6.1").
    std::string osDescription() const;
    // The simulated system is Android (its back key quits by default).
    bool isAndroid() const;
    // The forced size, else the stage's size in pixels, read on every call.
    int screenWidth() const;
    int screenHeight() const;
    // Pixels per inch: the setting, else the display's diagonal density, else 96.
    double screenDpi() const;
    std::string appVersion() const;
    // The SDL version, for the start-up trace ("SDL 2.26.5").
    static std::string runtimeVersion();

    // Sound mixes with other apps' audio and follows the silent switch (iOS); stored only on the desktop.
    void setAmbientAudio();
    bool isAmbientAudio() const { return m_ambientAudio; }

    // The device's one accelerometer, made on first use: the sensor, or simulated when the options say so.
    // Null when there is neither.
    std::shared_ptr<Accelerometer> accelerometer();

    // A native key press: dispatched through the stage, then its default action unless a listener prevented it
    // (Back quits on Android; Menu has none). Returns whether the default action ran.
    bool keyDown(std::uint32_t keyCode);

    // "es_ES.UTF-8" -> "es"; empty when the text holds no language.
    static std::string bareLanguage(std::string_view locale);
    // ("Linux", "6.1.0-13-amd64") -> "Linux 6.1".
    static std::string describeKernel(std::string_view sysname, std::string_view release);

private:
    Runtime& m_runtime;
    DeviceOptions m_options;
    std::function<void()> m_exitHandler;
    bool m_exitRequested = false;
    bool m_keepAwake = false;
    bool m_ambientAudio = false;
    std::shared_ptr<Accelerometer> m_accelerometer;
    bool m_accelerometerMade = false;
};

} // namespace pf
