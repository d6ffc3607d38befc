/*
 * Keeps loaded files by id so that different loaders can share them, and answers lookups in the
 * embedded content. The instance is made on first use and lives in a function-local slot.
 */
#include "framework/loading/RundelLoaderMgr.hpp"

#include "framework/loading/LoadingFile.hpp"
#include "framework/shell/MySystem.hpp"

namespace {

std::unique_ptr<RundelLoaderMgr>& instanceSlot()
{
    static std::unique_ptr<RundelLoaderMgr> instance;
    return instance;
}

} // namespace

RundelLoaderMgr& RundelLoaderMgr::getInstance()
{
    if (!instanceSlot()) {
        instanceSlot() = std::make_unique<RundelLoaderMgr>();
    }
    return *instanceSlot();
}

// Files are freed explicitly because other owners may still hold them. The next getInstance()
// starts with no files, no embedded table and the default data folder.
void RundelLoaderMgr::resetForTests()
{
    if (instanceSlot()) {
        for (auto& [id, file] : instanceSlot()->m_files) {
            file->free();
        }
    }
    instanceSlot().reset();
}

void RundelLoaderMgr::regLoadedFile(const std::shared_ptr<LoadingFile>& file)
{
    auto [it, added] = m_files.emplace(file->id(), file);
    // Registering the same object twice must not free it, hence the comparison.
    if (!added && it->second != file) {
        file->free();
    }
}

bool RundelLoaderMgr::isAlreadyLoaded(const std::string& id) const
{
    return m_files.contains(id);
}

std::shared_ptr<LoadingFile> RundelLoaderMgr::getLoadingFile(const std::string& id) const
{
    auto it = m_files.find(id);
    return it == m_files.end() ? nullptr : it->second;
}

std::uint32_t RundelLoaderMgr::getFileLoadedSize(const std::string& id) const
{
    auto it = m_files.find(id);
    return it == m_files.end() ? 0 : it->second->bytesLoaded();
}

void RundelLoaderMgr::freeLoadedFileMem(const MyFile& file)
{
    auto it = m_files.find(file.id());
    if (it == m_files.end()) {
        return;
    }
    // Taken out of the map before free(), so the registry no longer lists the id while its content
    // goes away.
    std::shared_ptr<LoadingFile> entry = std::move(it->second);
    m_files.erase(it);
    entry->free();
    MySystem::gc();
}

// The pointer refers into the table itself: it is valid only until setEmbed replaces the table or
// the registry is reset.
const RundelLoaderMgr::EmbedEntry* RundelLoaderMgr::getEmbedContent(const std::string& embedName) const
{
    if (!m_embed) {
        return nullptr;
    }
    auto it = m_embed->find(embedName);
    return it == m_embed->end() ? nullptr : &it->second;
}
