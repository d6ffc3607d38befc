/*
 * Loads the text and catalogue XML from the data folder, then works out from the catalogue which
 * movies and images have to load as well. What is loaded is thrown away: success is silent, and
 * the first failure ends the check with an exception. The catalogue text must pass checkXml before
 * checkGroupFiles parses it again, because the result of that second parse is not tested. No state
 * is kept between calls.
 */
#include "app/shell/StartUpFiles.hpp"

#include "app/shell/MyShell.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/PatternAsset.hpp"
#include "framework/loading/file/MyFile.hpp"
#include "platform/core/RegularFile.hpp"
#include "platform/graphics/ImageDecoder.hpp"
#include "platform/loading/Loader.hpp"
#include "platform/movie/MovieParser.hpp"

#include <pugixml.hpp>

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Only builds the exception; the caller throws it.
std::runtime_error bad(const std::filesystem::path& path, const std::string& what)
{
    return std::runtime_error("bad data file " + path.string() + ": " + what);
}

void checkXml(const std::filesystem::path& path, const std::string& text)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed || !doc.document_element()) {
        throw bad(path, std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset));
    }
}

std::filesystem::path localPath(const std::filesystem::path& dataFolder, const MyFile& file)
{
    auto path = pf::Loader::resolveLocal(dataFolder, file.address(std::nullopt, 0));
    if (!path) {
        // No resolved path exists at this point, so the message is given the folder joined with
        // the file's own name.
        throw bad(dataFolder / file.name, path.error());
    }
    return *path;
}

} // namespace

void StartUpFiles::check(const std::filesystem::path& dataFolder, const MyFile& texts, const MyFile& catalogue)
{
    const auto textsPath = localPath(dataFolder, texts);
    checkXml(textsPath, read(textsPath, pf::Loader::MaxTextBytes));
    const auto cataloguePath = localPath(dataFolder, catalogue);
    const std::string catalogueText = read(cataloguePath, pf::Loader::MaxTextBytes);
    checkXml(cataloguePath, catalogueText);
    // A logic_error raised in here concerns the catalogue's content and gets the catalogue's path
    // added. The runtime_errors built for a single movie or image are no logic_error, so they pass
    // through unchanged and are not blamed on the catalogue.
    try {
        checkGroupFiles(dataFolder, catalogueText);
    } catch (const std::logic_error& error) {
        throw bad(cataloguePath, error.what());
    }
}

std::string StartUpFiles::read(const std::filesystem::path& path, std::size_t maxBytes)
{
    auto bytes = pf::RegularFile::read(path, maxBytes);
    if (!bytes) {
        throw std::runtime_error("bad data file " + bytes.error());
    }
    return std::move(*bytes);
}

// The exports each file must hold, by file, for the assets of the groups loaded before the main menu.
void StartUpFiles::checkGroupFiles(const std::filesystem::path& dataFolder, const std::string& catalogueText)
{
    pugi::xml_document doc;
    doc.load_buffer(catalogueText.data(), catalogueText.size());
    const AssetsMgr catalogue(doc);
    if (catalogue.rejection()) {
        throw std::logic_error(*catalogue.rejection());
    }
    const AssetSelectors groups{
        PatternAsset(std::string(MyShell::ASSET_GROUP_MIN), PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL),
        PatternAsset(std::string(MyShell::ASSET_GROUP_MAIN), PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL)};
    std::map<std::filesystem::path, std::vector<std::string>> exportsByFile;
    const auto need = [&](const std::shared_ptr<const MyFile>& file, const std::optional<std::string>& name) {
        if (!file) {
            return;
        }
        // The lookup creates the entry, so a file whose asset names no export is still checked,
        // with an empty list. Assets sharing a file share its entry, and the file is read once.
        auto& exports = exportsByFile[localPath(dataFolder, *file)];
        if (name) {
            exports.push_back(*name);
        }
    };
    for (const auto& asset : catalogue.getAssetDescs(groups)) {
        need(asset->file(), asset->export_);
        // Without a template file the template export is expected in the asset's own file: file A
        // with export x and template y makes A need both x and y.
        need(asset->templateFile() ? asset->templateFile() : asset->file(), asset->exportTemplate);
    }
    // The map is sorted by path, so among several bad files the one reported is the first by path,
    // not by place in the catalogue.
    for (const auto& [path, exports] : exportsByFile) {
        // An image has no symbols to look up, so export names collected for it are not used.
        if (pf::isImagePath(path.string())) {
            checkImage(path, read(path, pf::ImageLimits{}.maxBytes));
        } else {
            checkMovie(path, read(path, pf::MovieParser::Limits{}.maxBytes), exports);
        }
    }
}

void StartUpFiles::checkMovie(const std::filesystem::path& path, const std::string& text,
                              const std::vector<std::string>& exports)
{
    const auto movie = pf::MovieParser::parse(text, path.string());
    if (!movie) {
        throw std::runtime_error("bad data file " + movie.error());
    }
    for (const std::string& name : exports) {
        if (!(*movie)->findSymbol(name)) {
            throw bad(path, "no symbol '" + name + "'");
        }
    }
}

void StartUpFiles::checkImage(const std::filesystem::path& path, const std::string& bytes)
{
    // The span only views the bytes, which the caller keeps alive during the call.
    const auto image =
        pf::decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), path.string());
    if (!image) {
        throw bad(path, image.error());
    }
}
