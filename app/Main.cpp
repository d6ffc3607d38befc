/*
 * Builds the application in one constructor whose steps depend on their order: the stage is handed
 * to MySystem, the device manager fits this object to the screen, the art classes are registered,
 * and only then is the shell created, connected to the device notices and started. The scene root
 * is added before the border sprite, so the border covers whatever the scene draws outside the
 * visible rectangle.
 */
#include "app/Main.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/local/LocalTextField.hpp"
#include "app/shell/MyShell.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "framework/bitmap/BitmapMovieClip.hpp"
#include "framework/bitmap/BitmapMovieClipMgr.hpp"
#include "framework/display/InterpoPiloter.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/display/Stage.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/store/LocalStore.hpp"

Main::Main(pf::Runtime& runtime, Options options)
{
    auto root = std::make_shared<pf::Sprite>();
    addChild(root);
    runtime.stage().setQuality(pf::RenderQuality::Low);
    MySystem::setStage(runtime.stagePtr());
    m_device = std::make_unique<MobileDeviceMgr>(runtime.stage(), 960, 640, 1136, 720);
    m_device->matchMobileFullscreen(*this);
    auto border = std::make_shared<pf::Sprite>();
    addChild(border);
    m_device->drawMobileBorder(*border, 0x000000);
    BitmapMovieClipMgr::setBaseScale(m_device->baseScale());
    MySystem::traceDebug(pf::DeviceServices::runtimeVersion());
    registerArtClasses(*ApplicationDomainMgr::getInstance().space(""));
    auto shell = std::make_shared<MyShell>(runtime, runtime.service<pf::LocalStore>());
    // The member keeps the shell as its base type and is its owner here, while the local pointer
    // keeps the derived type that savedDatasStore needs below.
    _shell = shell;
    m_device->setDeviceCurRenderMgr(_shell);
    _shell->initShell(root, assetsFile, localFile(runtime.service<pf::DeviceServices>(runtime).languageCode()));
    m_xiti = std::make_unique<XitiMgr>(
        runtime, shell->savedDatasStore(),
        XitiMgr::Settings{.collector = std::move(options.collector), .site = std::move(options.site)});
}

// Defaulted here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
Main::~Main() = default;

void Main::registerArtClasses(pf::ClassSpace& space)
{
    LocalTextField::registerClasses(space);
    space.registerClass("BitmapMovieClip", [] { return std::make_shared<BitmapMovieClip>(); });
    space.registerClass("InterpoPiloter", [] { return std::make_shared<InterpoPiloter>(); });
}

MyFile Main::localFile(std::string_view languageCode)
{
    return MyFile(LocalMgr::localFileName(languageCode));
}
