#pragma once

#include "platform/core/Result.hpp"

#include <cstdint>
#include <string>

// One item of a variable's value list: a single text, a range of integers or a range of characters.
class VarValue {
public:
    // The most values one range may give.
    static constexpr std::int64_t MAX_RANGE = 100000;

    // Reads one item of the grammar; a range whose end lies below its start, with an empty bound or wider than
    // MAX_RANGE is an error.
    static pf::Result<VarValue> parse(const std::string& item);

    std::int64_t length() const { return m_length; }
    // Index 0 .. length - 1.
    std::string getVal(std::int64_t index) const;

private:
    enum class Kind { Single, Numbers, Characters };
    VarValue(Kind kind, std::string text, std::int64_t start, std::int64_t length);

    Kind m_kind;
    std::string m_text;
    std::int64_t m_start;
    std::int64_t m_length;
};
