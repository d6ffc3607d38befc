#pragma once

#include "framework/assets/AssetRender.hpp"
#include "framework/loading/file/MyFile.hpp"
#include "platform/display/Matrix.hpp"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>

// The properties a catalogue level (root, group or asset) may set for the assets below it.
class AssetsSharedProperties {
public:
    static constexpr const char* LOCKER_LOCKED = "lock_instance";
    static constexpr const char* LOCKER_UNLOCKED = "unlock_instance";
    static constexpr const char* LOCKER_UNDEFINED = "lock_undefined";

    // With no element every property is unset. Missing required children and bad numbers are traced; the
    // property concerned stays unset (or takes its default) and the rest is read.
    explicit AssetsSharedProperties(const pugi::xml_node& element = pugi::xml_node());

    // The transform of the element's first <transform>: rotation, then the scales, then the translation.
    static std::optional<pf::Matrix> parseTrans(const pugi::xml_node& element);
    // The file of a <file> or <file_template> element, or none when it is absent or empty.
    static std::shared_ptr<const MyFile> parseFile(const pugi::xml_node& element);

    std::optional<pf::Matrix> trans;
    std::shared_ptr<const MyFile> file;
    std::shared_ptr<const MyFile> templateFile;
    std::optional<AssetRender> render;
    int instanceCount = -1;
    double templateAlpha = -1;
    std::string lockInstance = LOCKER_UNDEFINED;
    std::map<std::string, std::string> datas;
};
