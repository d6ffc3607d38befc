/*
 * Keeps embedded text apart from transferred text, the embedded copy taking precedence.
 */
#pragma once

#include "framework/loading/LoadingFile.hpp"

#include <string>

// A text file, decoded as UTF-8.
class LoadingFileTxt : public LoadingFile {
public:
    using LoadingFile::LoadingFile;

    std::string getLoadedText() const override;
    void free() override;

protected:
    void startTransfer(const std::string& address) override;

private:
    // Set only when the address had an embedded entry; an empty text still counts as set.
    std::optional<std::string> m_embedded;
};
