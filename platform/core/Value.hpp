#pragma once

#include <memory>
#include <string>
#include <variant>

namespace pf {

class Object;

// A named run-time property: null, number, bool, text or an object reference. Null is a value, not absence.
using Value = std::variant<std::nullptr_t, double, bool, std::string, std::shared_ptr<Object>>;

} // namespace pf
