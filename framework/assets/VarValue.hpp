#pragma once

#include "platform/core/Result.hpp"

#include <cstdint>
#include <string>

// One item of a variable's value list: a single text, a range of integers or a range of characters.
class VarValue {
public:
    // The most values one range may give.
    static constexpr std::int64_t MAX_RANGE = 100000;

    // Reads one item of the grammar; a range with an empty bound or wider than MAX_RANGE is an error. A range whose
    // end lies below its start reads as a reversed item without values: the catalogue that holds it is rejected.
    static pf::Result<VarValue> parse(const std::string& item);

    bool isReversed() const { return m_kind == Kind::Reversed; }
    // The item as written in the catalogue, for a single value or a reversed range.
    const std::string& text() const { return m_text; }
    std::int64_t length() const { return m_length; }
    // Index 0 .. length - 1.
    std::string getVal(std::int64_t index) const;

private:
    enum class Kind { Single, Numbers, Characters, Reversed };
    VarValue(Kind kind, std::string text, std::int64_t start, std::int64_t length);

    Kind m_kind;
    std::string m_text;
    std::int64_t m_start;
    std::int64_t m_length;
};
