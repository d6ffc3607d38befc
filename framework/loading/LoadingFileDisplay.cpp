/*
 * Serves display content either from the table of embedded content or through a transfer.
 * startTransfer derives m_embedName from the address, and getLoadedContent builds its lookup key
 * from that name, so the embedded entry is found only once a transfer has been started.
 */
#include "framework/loading/LoadingFileDisplay.hpp"

#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "platform/loading/Loader.hpp"

pf::DisplayObjectPtr LoadingFileDisplay::getLoadedContent(const std::optional<std::string>& className)
{
    RundelLoaderMgr& registry = RundelLoaderMgr::getInstance();
    std::string key = className ? m_embedName + "_" + *className : m_embedName;
    // An embedded entry with a make function wins over the transfer and the class space; for
    // m_embedName "img/a_png" and class "Hero" the key is "img/a_png_Hero".
    if (const RundelLoaderMgr::EmbedEntry* entry = registry.getEmbedContent(key); entry && entry->make) {
        return entry->make();
    }
    if (!className) {
        return m_transfer ? m_transfer->content() : nullptr;
    }
    const std::optional<std::string>& spaceId = file() ? file()->applicationDomainId : std::nullopt;
    return ApplicationDomainMgr::getInstance().createObject(spaceId.value_or(""), *className);
}

void LoadingFileDisplay::startTransfer(const std::string& address)
{
    RundelLoaderMgr& registry = RundelLoaderMgr::getInstance();
    m_embedName = MyFile::embedName(address);
    // Looked up before the address rules, so embedded content is reported complete, with 0, even
    // for an address that would be refused below.
    if (registry.getEmbedContent(m_embedName)) {
        onTransferComplete(0);
        return;
    }
    if (pf::Loader::isWebAddress(address) && (!pf::Loader::isHttpAddress(address) || !file()->isIMG())) {
        onTransferError("remote address refused: " + address);
        return;
    }
    if (!openTransfer()) {
        return;
    }
    const std::optional<std::string>& spaceId = file()->applicationDomainId;
    if (spaceId && !spaceId->empty()) {
        ApplicationDomainMgr::getInstance().createDomain(*spaceId);
    }
    m_transfer->loadDisplay(address, spaceId.value_or(""));
}
