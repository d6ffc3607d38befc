#pragma once

#include "framework/loading/file/MyFile.hpp"
#include "platform/display/Sprite.hpp"

#include <memory>
#include <string>
#include <string_view>

class MobileDeviceMgr;
class ShellDefaultRender;
class XitiMgr;

namespace pf {
class ClassSpace;
class Runtime;
} // namespace pf

// The app's entry object and root display object: it fits itself to the screen, draws the border around the
// visible part of the scene, creates the shell, hands it the device's notices and starts it with the catalogue and
// the texts file of the device language, then creates the analytics manager. Everything it creates lives as long
// as it does.
class Main : public pf::Sprite {
public:
    struct Options {
        // The analytics collector and site number; hits are not sent without both.
        std::string collector;
        std::string site;
    };

    static inline const MyFile assetsFile{"assets.xml"};

    // The runtime's stage must be the one Main is then added to; the device, store and HTTP services of the
    // runtime are used as they are (or made with their defaults).
    Main(pf::Runtime& runtime, Options options);
    ~Main() override;

    // The texts file of a device language: Spanish and German by their bare codes, English for anything else.
    static MyFile localFile(std::string_view languageCode);

    const std::shared_ptr<ShellDefaultRender>& shell() const { return _shell; }
    MobileDeviceMgr& device() const { return *m_device; }

private:
    // The C++ classes the artists' clips name: text placeholders, bitmap clips, transform replay.
    static void registerArtClasses(pf::ClassSpace& space);

    std::unique_ptr<MobileDeviceMgr> m_device;
    std::shared_ptr<ShellDefaultRender> _shell;
    std::unique_ptr<XitiMgr> m_xiti;
};
