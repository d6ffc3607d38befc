#pragma once

#include "platform/display/Matrix.hpp"

#include <pugixml.hpp>

#include <optional>
#include <string>

// The render options of an asset: drawn into bitmaps or shown as vectors, with the bitmap options.
class AssetRender {
public:
    static constexpr const char* RENDER_VECTO = "vecto";
    static constexpr const char* RENDER_BITMAP = "bitmap";
    static constexpr const char* PARSE_IN_DEPTH = "in-depth";
    static constexpr const char* PARSE_IN_LENGTH = "in-length";

    // Without an element every option keeps its default. A step below 1 is traced and read as 1.
    explicit AssetRender(std::string kind, const pugi::xml_node& element = pugi::xml_node());

    bool isBitmap() const { return render == RENDER_BITMAP; }

    std::string render;
    std::string snap = "never";
    bool smooth = false;
    bool stabil = false;
    std::optional<std::string> bmpParseMode;
    int bmpStepParse = 1;
    bool ignoreParseBmp = false;
    std::optional<pf::Matrix> bmpTrans;
};
