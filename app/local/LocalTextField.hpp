#pragma once

#include "platform/movie/MovieClip.hpp"

#include <memory>
#include <string>

namespace pf {
class ClassSpace;
}

// An invisible text placeholder of the artists' clips. When its clip is built, it writes the text of localId into
// the sibling text field named targetName, as HTML when isHtml, else as plain text (markup then shows as written).
class LocalTextField : public pf::MovieClip {
public:
    LocalTextField();

    // The clip's set-up sets it to true, applies the settings, then sets it to false, which writes the text.
    void componentInspectorSetting(bool flag);

    // Builds placements of "LocalTextField" and "LocalTextFieldComponent" (the same placeholder) in that space.
    static void registerClasses(pf::ClassSpace& space);

    std::string targetName;
    std::string localId;
    bool isHtml = false;

protected:
    void onComponentInspectorSetting(bool on) override { componentInspectorSetting(on); }
    void onComponentParameter(const std::string& name, const pf::Value& value) override;
};
