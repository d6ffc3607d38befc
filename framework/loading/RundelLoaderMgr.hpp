#pragma once

#include "framework/loading/file/MyFile.hpp"
#include "platform/core/Fwd.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class LoadingFile;

// The one registry of loaded files by file id, and the optional table of content built into the app.
class RundelLoaderMgr {
public:
    struct EmbedEntry {
        std::string bytes;
        std::function<pf::DisplayObjectPtr()> make;
    };
    using EmbedTable = std::map<std::string, EmbedEntry>;

    static RundelLoaderMgr& getInstance();
    static void resetForTests();

    // When the id is registered already, the registered entry stays and the newcomer is freed.
    void regLoadedFile(const std::shared_ptr<LoadingFile>& file);
    bool isAlreadyLoaded(const std::string& id) const;
    std::shared_ptr<LoadingFile> getLoadingFile(const std::string& id) const;
    // 0 for an id that is not registered.
    std::uint32_t getFileLoadedSize(const std::string& id) const;
    // Frees and forgets the entry of the file's id; a file that is not registered is skipped.
    void freeLoadedFileMem(const MyFile& file);

    void setEmbed(std::optional<EmbedTable> table) { m_embed = std::move(table); }
    const EmbedEntry* getEmbedContent(const std::string& embedName) const;

    // The folder that relative addresses are read from.
    const std::filesystem::path& dataFolder() const { return m_dataFolder; }
    void setDataFolder(std::filesystem::path folder) { m_dataFolder = std::move(folder); }

private:
    std::map<std::string, std::shared_ptr<LoadingFile>> m_files;
    std::optional<EmbedTable> m_embed;
    std::filesystem::path m_dataFolder = ".";
};
