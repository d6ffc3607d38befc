#pragma once

#include "platform/core/Service.hpp"
#include "platform/movie/ClassSpace.hpp"

#include <memory>

namespace pf {

// The runtime's application class space: `runtime.service<ClassSpaces>().application()`.
class ClassSpaces : public Service {
public:
    ClassSpaces();

    const std::shared_ptr<ClassSpace>& application() const { return m_application; }

private:
    std::shared_ptr<ClassSpace> m_application;
};

} // namespace pf
