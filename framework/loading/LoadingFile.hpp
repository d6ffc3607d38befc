#pragma once

#include "framework/loading/file/MyFile.hpp"
#include "platform/core/Connection.hpp"
#include "platform/core/Fwd.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class Loader;
}
class RundelLoader;

// One file of a loader's queue and, once loaded, the registry's entry for its id. Text and display files differ
// in how they fetch and what content they give.
class LoadingFile : public std::enable_shared_from_this<LoadingFile> {
public:
    explicit LoadingFile(std::shared_ptr<const MyFile> file);
    virtual ~LoadingFile();
    LoadingFile(const LoadingFile&) = delete;
    LoadingFile& operator=(const LoadingFile&) = delete;

    // The file's id; it stays after free.
    const std::string& id() const { return m_id; }
    const std::shared_ptr<const MyFile>& file() const { return m_file; }
    std::uint32_t bytesLoaded() const { return m_bytesLoaded; }

    // Starts the transfer; the outcome reaches the loader on a later turn, or at once for built-in content.
    void load(RundelLoader& loader);
    // The text of a text file; empty for a display file.
    virtual std::string getLoadedText() const { return {}; }
    // A display file's root content (same object each call) or, with a class name, a new object of that class
    // from the file's class space. Null for a text file, or when the class is not found.
    virtual pf::DisplayObjectPtr getLoadedContent(const std::optional<std::string>& className = std::nullopt);
    // Releases the content and forgets the file and the loader; idempotent.
    virtual void free();

protected:
    // Starts the platform transfer of the address, or completes at once from built-in content.
    virtual void startTransfer(const std::string& address) = 0;
    void onTransferComplete(std::uint32_t bytes);
    void onTransferError(const std::string& reason);
    // Makes the platform loader whose completion and error reach onTransferComplete and onTransferError; false
    // (and the error reported) without a runtime.
    bool openTransfer();
    std::shared_ptr<pf::Loader> m_transfer;
    pf::Connection m_onComplete;
    pf::Connection m_onError;

private:
    std::shared_ptr<const MyFile> m_file;
    std::string m_id;
    std::weak_ptr<RundelLoader> m_loader;
    std::optional<std::string> m_defaultVersion;
    std::uint32_t m_bytesLoaded = 0;
};
