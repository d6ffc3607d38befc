/*
 * Drives the catalogue reader and the asset manager with generated input. The results are thrown
 * away: what counts is that each call returns, whatever the asset definitions contain or refer to.
 */
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/PatternAsset.hpp"
#include "framework/shell/MySystem.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads arbitrary bytes as a catalogue, builds the manager and walks every cascade and selection.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The size travels with the pointer because the bytes have no terminating zero. The document
    // is declared before the manager and so outlives it.
    std::unique_ptr<pugi::xml_document> document =
        AssetsMgr::parseCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));
    AssetsMgr manager(*document);
    for (const auto& asset : manager.assets()) {
        asset->trans();
        asset->file();
        asset->render();
        asset->instanceCount();
        asset->lockInstance();
        asset->templateAlpha();
        asset->getData("min");
    }
    manager.getAssetDescs(PatternAsset("a", PatternAsset::FIND_ON_GROUP), PatternAsset("", PatternAsset::FIND_ON_FILE),
                          PatternAsset("x", PatternAsset::FIND_ON_EXPORT));
    return 0;
}
