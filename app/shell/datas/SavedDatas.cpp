/*
 * Parses a separated text into a sorted map of keys with optional values, and writes the map back
 * as text. The constructor and setDatas fill the map, and getDatas builds the text afresh at each
 * call, so a change to an entry shows in the text only when getDatas is called again. Subclasses
 * pick their separators through the constructor, which stores them before parsing.
 */
#include "app/shell/datas/SavedDatas.hpp"

#include <cctype>
#include <charconv>
#include <limits>

SavedDatas::SavedDatas(std::string_view text, std::string sep, std::string sto)
    : SEP(std::move(sep))
    , STO(std::move(sto))
{
    setDatas(text);
}

void SavedDatas::setKeyValue(const std::string& key, std::string value)
{
    datas[key] = std::move(value);
}

void SavedDatas::removeKeyValue(std::string_view key)
{
    if (const auto found = datas.find(key); found != datas.end()) {
        datas.erase(found);
    }
}

std::optional<std::string> SavedDatas::getKeyValue(std::string_view key) const
{
    const auto found = datas.find(key);
    if (found == datas.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string SavedDatas::getDatas() const
{
    std::string text;
    for (const auto& [key, value] : datas) {
        // Entries come out in key order, so "b=1#a" is written back as "a#b=1".
        if (!text.empty()) {
            text += SEP;
        }
        text += key;
        if (value) {
            text += STO + *value;
        }
    }
    return text;
}

void SavedDatas::setDatas(std::string_view text)
{
    datas.clear();
    // With the default separators "a=1=2##b" gives "a" the value "1", skips the empty piece and
    // leaves "b" without a value.
    while (!text.empty()) {
        const std::size_t end = text.find(SEP);
        const std::string_view piece = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + SEP.size());
        if (piece.empty()) {
            continue;
        }
        const std::size_t split = piece.find(STO);
        if (split == std::string_view::npos) {
            datas[std::string(piece)] = std::nullopt;
        } else {
            // A piece ending in STO, such as "a=", gets an empty value, which is not the same as
            // none.
            const std::string_view rest = piece.substr(split + STO.size());
            datas[std::string(piece.substr(0, split))] = std::string(rest.substr(0, rest.find(STO)));
        }
    }
}

void SavedDatas::addMissingEntries(const SavedDatas& other)
{
    // A map insert skips keys already there, so a key held here without a value also keeps its
    // place.
    datas.insert(other.datas.begin(), other.datas.end());
}

std::optional<int> SavedDatas::leadingInt(std::string_view text)
{
    bool negative = false;
    // from_chars takes no '+', so the sign is read by hand. The digit test below then refuses a
    // second sign, as in "--5".
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    // The wider type holds 2147483648, so "-2147483648" can be negated before the int range is
    // tested.
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (error != std::errc{}) {
        return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}
