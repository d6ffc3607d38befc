#pragma once

#include "platform/core/Service.hpp"
#include "platform/movie/ClassSpace.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pf {

// The runtime's application class space: `runtime.service<ClassSpaces>().application()`.
class ClassSpaces : public Service {
public:
    ClassSpaces();

    const std::shared_ptr<ClassSpace>& application() const { return m_application; }
    // The space of that id: the application's for an empty id, else a child of it made on first use.
    std::shared_ptr<ClassSpace> space(std::string_view id);
    // Forgets the child space of that id: the next space(id) is a new one.
    void release(std::string_view id);

private:
    std::shared_ptr<ClassSpace> m_application;
    std::map<std::string, std::shared_ptr<ClassSpace>, std::less<>> m_children;
};

} // namespace pf
