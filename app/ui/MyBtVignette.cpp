/*
 * Fetches one picture and turns the sprite into a button around it. init starts a loader with this
 * object as its listener, and onLoadComplete places the picture, builds the button and connects
 * the stored handler. The loader member is set only while a fetch is under way, and the callbacks
 * use it to tell whether they still matter.
 */
#include "app/ui/MyBtVignette.hpp"

#include "app/local/LocalMgr.hpp"
#include "app/ui/MyButton.hpp"
#include "framework/loading/LoadingFile.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/loading/file/MyFile.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/graphics/Bitmap.hpp"

MyBtVignette::MyBtVignette() = default;

MyBtVignette::~MyBtVignette() = default;

void MyBtVignette::init(pf::EventType type, pf::Listener handler)
{
    listenerType = type;
    listener = std::move(handler);
    const LocalMgr* texts = LocalMgr::getInstance();
    VIGNETTE_FILE = std::make_shared<MyFile>(texts ? texts->getLocalTxt(VIGNETTE_LOC) : std::string("undefined"));
    loader = RundelLoader::create();
    loader->addDisplayFile(VIGNETTE_FILE);
    // The sprite must already be held by a shared pointer when init is called, because
    // shared_from_this needs an owner.
    loader->load(std::static_pointer_cast<MyBtVignette>(shared_from_this()));
}

void MyBtVignette::onLoadComplete(RundelLoader& /*done*/)
{
    // destroy() and onLoadError clear the loader, so a completion that arrives after either of
    // them stops here.
    if (!loader || !VIGNETTE_FILE) {
        return;
    }
    loader.reset();
    auto file = RundelLoaderMgr::getInstance().getLoadingFile(VIGNETTE_FILE->id());
    pf::DisplayObjectPtr picture = file ? file->getLoadedContent() : nullptr;
    if (!picture) {
        MySystem::traceDebug("WARNING : MyBtVignette::onLoadComplete : pas de contenu : " + VIGNETTE_FILE->id());
        return;
    }
    if (auto* bitmap = dynamic_cast<pf::Bitmap*>(picture.get())) {
        bitmap->setSmoothing(true);
    }
    // A picture 100 wide and 60 high goes to (-100, -60), which brings its bottom-right corner to
    // the origin.
    picture->setX(-picture->width());
    picture->setY(-picture->height());
    addChild(picture);
    vignette = picture;
    btVignette = std::make_unique<MyButton>(std::static_pointer_cast<pf::DisplayObjectContainer>(shared_from_this()));
    m_click = btVignette->addEventListener(listenerType, listener);
    MySystem::traceDebug("INFO : MyBtVignette::onLoadComplete");
}

void MyBtVignette::onLoadError(RundelLoader& /*failed*/)
{
    MySystem::traceDebug("WARNING : MyBtVignette::onLoadError : " + (VIGNETTE_FILE ? VIGNETTE_FILE->id() : ""));
    if (loader) {
        // The member is emptied before destroy() runs, so a callback made during it finds no
        // loader.
        auto failed = std::move(loader);
        failed->destroy();
    }
}

void MyBtVignette::destroy()
{
    m_click.disconnect();
    if (btVignette) {
        // The button goes before the picture, as it works on this sprite and its children.
        btVignette->destroy();
        btVignette.reset();
    }
    if (vignette) {
        removeChild(vignette);
        vignette.reset();
        if (VIGNETTE_FILE) {
            // The file's memory is released only after the picture has left the display list.
            RundelLoaderMgr::getInstance().freeLoadedFileMem(*VIGNETTE_FILE);
        }
    }
    if (loader) {
        auto running = std::move(loader);
        running->destroy();
    }
    listener = nullptr;
}
