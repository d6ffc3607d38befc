/*
 * Hands out child spaces of one application space by id; release() drops only this map's hold, so
 * a movie that still holds the space keeps it alive.
 */
#include "platform/movie/ClassSpaces.hpp"

namespace pf {

ClassSpaces::ClassSpaces()
    : m_application(ClassSpace::createApplication())
{
}

std::shared_ptr<ClassSpace> ClassSpaces::space(std::string_view id)
{
    if (id.empty()) {
        return m_application;
    }
    auto found = m_children.find(id);
    if (found == m_children.end()) {
        found = m_children.emplace(std::string(id), m_application->createChild()).first;
    }
    return found->second;
}

void ClassSpaces::release(std::string_view id)
{
    if (auto found = m_children.find(id); found != m_children.end()) {
        m_children.erase(found);
    }
}

} // namespace pf
