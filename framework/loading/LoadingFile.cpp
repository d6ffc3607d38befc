/*
 * Runs the transfer of one queued file and reports its outcome to the loader that started it.
 * load() remembers the loader and hands the address to startTransfer, which subclasses supply;
 * openTransfer gives them a platform loader already wired to the two outcome methods. Either
 * outcome ends the listening and passes control back to the loader. The object must be owned by a
 * shared_ptr for the event handlers to act.
 */
#include "framework/loading/LoadingFile.hpp"

#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/loading/Loader.hpp"

#include <chrono>

LoadingFile::LoadingFile(std::shared_ptr<const MyFile> file)
    : m_file(std::move(file))
    , m_id(m_file ? m_file->id() : std::string())
{
}

LoadingFile::~LoadingFile() = default;

void LoadingFile::load(RundelLoader& loader)
{
    // Held weakly, so a file that outlives its loader neither keeps it alive nor calls it once it
    // is gone.
    m_loader = loader.weak_from_this();
    m_defaultVersion = loader.defaultVersion();
    // The file is null after free(); reporting an error here still gives the loader an outcome for
    // this entry.
    if (!m_file) {
        onTransferError("freed before its transfer");
        return;
    }
    auto nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    startTransfer(m_file->address(m_defaultVersion, nowMs));
}

pf::DisplayObjectPtr LoadingFile::getLoadedContent(const std::optional<std::string>& /*className*/)
{
    return nullptr;
}

void LoadingFile::onTransferComplete(std::uint32_t bytes)
{
    m_onComplete.disconnect();
    m_onError.disconnect();
    m_bytesLoaded = bytes;
    if (auto loader = m_loader.lock()) {
        // Forgotten before the call, so the loader hears of one outcome per load. The local
        // pointer keeps the loader alive until the call returns, even if its other owners let go
        // meanwhile.
        m_loader.reset();
        loader->onCurFileLoaded();
    }
}

void LoadingFile::onTransferError(const std::string& /*reason*/)
{
    MySystem::traceDebug("WARNING : LoadingFile::onLoadIOError : " + id());
    m_onComplete.disconnect();
    m_onError.disconnect();
    if (auto loader = m_loader.lock()) {
        m_loader.reset();
        loader->onCurFileError();
    }
}

void LoadingFile::free()
{
    // Disconnected before unloading, so nothing the transfer still sends can reach this object.
    m_onComplete.disconnect();
    m_onError.disconnect();
    if (m_transfer) {
        m_transfer->unload();
        m_transfer.reset();
    }
    m_loader.reset();
    m_file.reset();
}

bool LoadingFile::openTransfer()
{
    pf::Runtime* runtime = pf::Runtime::current();
    if (!runtime) {
        onTransferError("no runtime");
        return false;
    }
    m_transfer = pf::Loader::create(*runtime, RundelLoaderMgr::getInstance().dataFolder());
    std::weak_ptr<LoadingFile> weak = weak_from_this();
    m_onComplete = m_transfer->addEventListener(pf::EventType::Complete, [this, weak](pf::Event&) {
        // Locking proves the object still exists before its members are touched, and keeps it
        // alive until the handler ends.
        if (auto self = weak.lock()) {
            onTransferComplete(m_transfer->bytesLoaded());
        }
    });
    m_onError = m_transfer->addEventListener(pf::EventType::IoError, [this, weak](pf::Event&) {
        if (auto self = weak.lock()) {
            onTransferError(m_transfer->errorText());
        }
    });
    return true;
}
