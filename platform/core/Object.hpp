#pragma once

#include "platform/core/Value.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

// Base of every runtime object: shared ownership, a class name, and named properties added at run time.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The qualified class name ("pkg::Class"); empty means the C++ class's own kind name.
    const std::string& className() const { return m_className; }
    void setClassName(std::string name) { m_className = std::move(name); }

    bool hasProperty(std::string_view name) const { return findProperty(name) != nullptr; }
    // Null when absent.
    const Value* property(std::string_view name) const { return findProperty(name); }
    void setProperty(std::string_view name, Value value);
    void clearProperty(std::string_view name);
    // Helpers for the common readings: a number (0 for anything else), "set and not 0", a text ("" otherwise).
    double numberProperty(std::string_view name) const;
    bool isPropertySetAndNonZero(std::string_view name) const;
    std::string textProperty(std::string_view name) const;
    std::shared_ptr<Object> objectProperty(std::string_view name) const;

private:
    const Value* findProperty(std::string_view name) const;

    std::string m_className;
    std::vector<std::pair<std::string, Value>> m_properties;
};

} // namespace pf
