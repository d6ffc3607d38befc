#pragma once

#include "framework/loading/LoadingFile.hpp"

#include <string>

// An image or a movie. Web addresses are taken only for images over http or https; a movie is never built from
// a remote file.
class LoadingFileDisplay : public LoadingFile {
public:
    using LoadingFile::LoadingFile;

    pf::DisplayObjectPtr getLoadedContent(const std::optional<std::string>& className = std::nullopt) override;

protected:
    void startTransfer(const std::string& address) override;

private:
    std::string m_embedName;
};
