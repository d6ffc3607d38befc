#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// A record of text keys and text values with a one-line text form: entries "key" STO "value" joined by SEP,
// nothing escaped, in no fixed order. A text holding a key twice keeps the later entry.
class SavedDatas {
public:
    // Empty when text is empty.
    explicit SavedDatas(std::string_view text = {}, std::string sep = "#", std::string sto = "=");

    void setKeyValue(const std::string& key, std::string value);
    // None when the key is missing or was read without a value.
    std::optional<std::string> getKeyValue(std::string_view key) const;
    std::string getDatas() const;
    // Replaces every entry by those of text. Each piece between two SEPs is split at every STO: the first part is
    // the key, the second the value, and any further part is dropped. Empty pieces are skipped, and a piece without
    // STO is a key without value, written back as the bare key.
    void setDatas(std::string_view text);
    // Adds the entries of other whose key this record lacks; the entries it has stay as they are.
    void addMissingEntries(const SavedDatas& other);

    // The decimal integer the text begins with (an optional '-' or '+', then digits); none when it begins with no
    // digit or does not fit an int.
    static std::optional<int> leadingInt(std::string_view text);

protected:
    void removeKeyValue(std::string_view key);

    std::string SEP;
    std::string STO;

private:
    std::map<std::string, std::optional<std::string>, std::less<>> datas;
};
