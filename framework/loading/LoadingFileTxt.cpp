#include "framework/loading/LoadingFileTxt.hpp"

#include "framework/loading/RundelLoaderMgr.hpp"
#include "platform/core/Runtime.hpp"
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
    m_embedded.reset();
    LoadingFile::free();
}

void LoadingFileTxt::startTransfer(const std::string& address)
{
    RundelLoaderMgr& registry = RundelLoaderMgr::getInstance();
    if (const RundelLoaderMgr::EmbedEntry* entry = registry.getEmbedContent(MyFile::embedName(address))) {
        m_embedded = entry->bytes;
        onTransferComplete(0);
        return;
    }
    pf::Runtime* runtime = pf::Runtime::current();
    if (!runtime) {
        onTransferError("no runtime");
        return;
    }
    m_transfer = pf::Loader::create(*runtime, registry.dataFolder());
    std::weak_ptr<LoadingFile> weak = weak_from_this();
    m_onComplete = m_transfer->addEventListener(pf::EventType::Complete, [this, weak](pf::Event&) {
        if (auto self = weak.lock()) {
            onTransferComplete(m_transfer->bytesLoaded());
        }
    });
    m_onError = m_transfer->addEventListener(pf::EventType::IoError, [this, weak](pf::Event&) {
        if (auto self = weak.lock()) {
            onTransferError(m_transfer->errorText());
        }
    });
    m_transfer->loadText(address);
}
