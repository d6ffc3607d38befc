#pragma once

namespace pf {
class KeyEvent;
}

// The receiver of the device manager's background, foreground and key notices (the shell).
class IDeviceCurRenderMgr {
public:
    virtual ~IDeviceCurRenderMgr() = default;

    virtual void onBrowseDeactivate() = 0;
    virtual void onBrowseReactivate() = 0;
    // A key went down while input is unlocked; the receiver may stop its default action and its delivery.
    virtual void onBrowseBack(pf::KeyEvent& event) = 0;
};
