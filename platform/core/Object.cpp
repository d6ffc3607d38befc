/*
 * Stores an object's run-time properties as name and value pairs in a vector, searched from the
 * front. Each typed reader goes through findProperty and falls back to a neutral value when the
 * name is absent or holds another type, so callers that must tell these cases apart need
 * property() or hasProperty().
 */
#include "platform/core/Object.hpp"

#include <algorithm>

namespace pf {

const Value* Object::findProperty(std::string_view name) const
{
    for (const auto& [key, value] : m_properties) {
        if (key == name) {
            // Points into the vector: adding or erasing a property can make it invalid.
            return &value;
        }
    }
    return nullptr;
}

void Object::setProperty(std::string_view name, Value value)
{
    for (auto& [key, existing] : m_properties) {
        if (key == name) {
            // Replaced in place, which keeps names unique and the order of first insertion.
            existing = std::move(value);
            return;
        }
    }
    m_properties.emplace_back(std::string(name), std::move(value));
}

void Object::clearProperty(std::string_view name)
{
    // Afterwards hasProperty is false, unlike after storing a null value; an absent name changes
    // nothing.
    std::erase_if(m_properties, [&](const auto& entry) { return entry.first == name; });
}

double Object::numberProperty(std::string_view name) const
{
    const Value* value = findProperty(name);
    if (value == nullptr) {
        return 0.0;
    }
    // No text is parsed: the number 12 gives 12, true gives 1, and the text "12" gives 0.
    if (const double* number = std::get_if<double>(value)) {
        return *number;
    }
    if (const bool* flag = std::get_if<bool>(value)) {
        return *flag ? 1.0 : 0.0;
    }
    return 0.0;
}

bool Object::isPropertySetAndNonZero(std::string_view name) const
{
    const Value* value = findProperty(name);
    if (value == nullptr) {
        return false;
    }
    return std::visit(
        [](const auto& v) -> bool {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::nullptr_t>) {
                return false;
            } else if constexpr (std::is_same_v<V, double>) {
                // NaN counts as set, because it compares unequal to 0.
                return v != 0.0;
            } else if constexpr (std::is_same_v<V, bool>) {
                return v;
            } else if constexpr (std::is_same_v<V, std::string>) {
                // Any text with characters counts as set, even "0".
                return !v.empty();
            } else {
                return v != nullptr;
            }
        },
        *value);
}

std::string Object::textProperty(std::string_view name) const
{
    const Value* value = findProperty(name);
    if (value == nullptr) {
        return {};
    }
    if (const auto* text = std::get_if<std::string>(value)) {
        return *text;
    }
    return {};
}

std::shared_ptr<Object> Object::objectProperty(std::string_view name) const
{
    const Value* value = findProperty(name);
    if (value == nullptr) {
        return nullptr;
    }
    // A stored null pointer reads the same as an absent property.
    if (const auto* object = std::get_if<std::shared_ptr<Object>>(value)) {
        return *object;
    }
    return nullptr;
}

} // namespace pf
