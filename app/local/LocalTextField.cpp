/*
 * An invisible component that writes a localized text into a text field placed beside it. Its
 * parameters name the field and the text, and componentInspectorSetting() uses them, so they must
 * be set before that call and a LocalMgr must exist by then.
 */
#include "app/local/LocalTextField.hpp"

#include "app/local/LocalMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/text/TextField.hpp"

LocalTextField::LocalTextField()
{
    setVisible(false);
}

void LocalTextField::registerClasses(pf::ClassSpace& space)
{
    // Both names create the same class, so art may use either.
    for (const char* name : {"LocalTextField", "LocalTextFieldComponent"}) {
        space.registerClass(name, [] { return std::make_shared<LocalTextField>(); });
    }
}

void LocalTextField::onComponentParameter(const std::string& name, const pf::Value& value)
{
    // A known name with a value of another type is not converted: it goes to the base class and
    // the member keeps its value.
    if (name == "targetName" && std::holds_alternative<std::string>(value)) {
        targetName = std::get<std::string>(value);
    } else if (name == "localId" && std::holds_alternative<std::string>(value)) {
        localId = std::get<std::string>(value);
    } else if (name == "isHtml" && std::holds_alternative<bool>(value)) {
        isHtml = std::get<bool>(value);
    } else {
        MovieClip::onComponentParameter(name, value);
    }
}

void LocalTextField::componentInspectorSetting(bool flag)
{
    // The builder applies the placement's visibility after the constructor: hide again.
    setVisible(false);
    if (flag) {
        return;
    }
    // Only a direct child of the same parent is found.
    const auto target =
        parent() != nullptr ? std::dynamic_pointer_cast<pf::TextField>(parent()->getChildByName(targetName)) : nullptr;
    const LocalMgr* local = LocalMgr::getInstance();
    if (!target || local == nullptr) {
        MySystem::traceDebug("WARNING : LocalTextField::componentInspectorSetting : pas de champ '" + targetName +
                             "' ou pas de textes pour '" + localId + "'");
        return;
    }
    // An unknown id makes the field show "undefined".
    const std::string text = local->getLocalTxt(localId);
    if (isHtml) {
        target->setHtmlText(text);
    } else {
        target->setText(text);
    }
}
