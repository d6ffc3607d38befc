/*
 * Delivers text from the embedded entry of an address if there is one, otherwise from a transfer.
 */
#include "framework/loading/LoadingFileTxt.hpp"

#include "framework/loading/RundelLoaderMgr.hpp"
#include "platform/loading/Loader.hpp"

std::string LoadingFileTxt::getLoadedText() const
{
    if (m_embedded) {
        return *m_embedded;
    }
    return m_transfer ? m_transfer->text() : std::string();
}

void LoadingFileTxt::free()
{
    // Without this copy getLoadedText falls back to the transfer, or to an empty string if there
    // is none.
    m_embedded.reset();
    LoadingFile::free();
}

void LoadingFileTxt::startTransfer(const std::string& address)
{
    RundelLoaderMgr& registry = RundelLoaderMgr::getInstance();
    if (const RundelLoaderMgr::EmbedEntry* entry = registry.getEmbedContent(MyFile::embedName(address))) {
        // A copy, so the text does not depend on the table staying in place.
        m_embedded = entry->bytes;
        onTransferComplete(0);
        return;
    }
    if (!openTransfer()) {
        return;
    }
    m_transfer->loadText(address);
}
