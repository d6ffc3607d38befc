#pragma once

#include "framework/loading/IRundelLoaderListener.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/EventDispatcher.hpp"

#include <memory>
#include <string_view>

class MyButton;
class MyFile;
class RundelLoader;

// The more-apps thumbnail: an image fetched from the address of the text "moreApps_url_vignette", shown with its
// bottom-right corner at the sprite's origin and made a button once it has arrived. A failed fetch shows nothing.
class MyBtVignette : public pf::Sprite, public IRundelLoaderListener {
public:
    static constexpr std::string_view VIGNETTE_LOC = "moreApps_url_vignette";

    MyBtVignette();
    ~MyBtVignette() override;

    // Starts the fetch; listener hears events of type `type` on the button once the picture is shown.
    void init(pf::EventType type, pf::Listener listener);
    // Drops the button and the picture and stops a fetch under way (its later completion has no effect).
    void destroy();
    bool isShown() const { return vignette != nullptr; }

    void onLoadProgress(RundelLoader& /*loader*/) override {}
    void onLoadComplete(RundelLoader& loader) override;
    void onCurrentFileLoaded(RundelLoader& /*loader*/) override {}
    void onLoadError(RundelLoader& loader) override;

private:
    std::shared_ptr<MyFile> VIGNETTE_FILE;
    pf::EventType listenerType = pf::EventType::Click;
    pf::Listener listener;
    std::shared_ptr<RundelLoader> loader;
    pf::DisplayObjectPtr vignette;
    std::unique_ptr<MyButton> btVignette;
    pf::Connection m_click;
};
