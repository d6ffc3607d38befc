/*
 * Turns the attributes of a render element into options, keeping the defaults for a missing snap,
 * parse mode or step.
 */
#include "framework/assets/AssetRender.hpp"

#include "framework/assets/AssetsSharedProperties.hpp"
#include "framework/assets/detail/CatalogueXml.hpp"
#include "framework/shell/MySystem.hpp"

AssetRender::AssetRender(std::string kind, const pugi::xml_node& element)
    : render(std::move(kind))
{
    if (!element) {
        return;
    }
    if (pugi::xml_attribute a = element.attribute("snap")) {
        snap = a.value();
    }
    // Only the exact text "true" turns a flag on; "TRUE", "1" or a missing attribute gives false.
    smooth = std::string(element.attribute("smooth").value()) == "true";
    stabil = std::string(element.attribute("stabil").value()) == "true";
    if (pugi::xml_attribute a = element.attribute("parse_mode")) {
        bmpParseMode = a.value();
    }
    if (pugi::xml_attribute a = element.attribute("step")) {
        std::optional<long long> step = catalogue_xml::readInt(a.value());
        // The upper bound keeps the cast to int in range. A step of 4 is kept, while 0 or 2000000
        // is traced and leaves the default of 1.
        if (step && *step >= 1 && *step <= 1000000) {
            bmpStepParse = static_cast<int>(*step);
        } else {
            MySystem::traceDebug(std::string("ERROR : AssetRender::AssetRender : step invalide '") + a.value() +
                                 "', 1 retenu");
        }
    }
    ignoreParseBmp = std::string(element.attribute("ignoreParseBmp").value()) == "true";
    bmpTrans = AssetsSharedProperties::parseTrans(element);
}
