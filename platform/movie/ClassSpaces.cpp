#include "platform/movie/ClassSpaces.hpp"

namespace pf {

ClassSpaces::ClassSpaces()
    : m_application(ClassSpace::createApplication())
{
}

} // namespace pf
