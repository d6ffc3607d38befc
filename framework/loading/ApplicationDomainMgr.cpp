/*
 * Maps ids to class spaces and routes class registration, lookup and object creation to the right
 * one. With a running runtime the spaces come from its ClassSpaces service; without one, they hang
 * off a private main space kept here. Registering under an id creates its space when needed, while
 * lookups create no entry and fall back to the main space.
 */
#include "framework/loading/ApplicationDomainMgr.hpp"

#include "platform/core/Runtime.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/ClassSpaces.hpp"

namespace {

std::unique_ptr<ApplicationDomainMgr>& instanceSlot()
{
    static std::unique_ptr<ApplicationDomainMgr> instance;
    return instance;
}

} // namespace

ApplicationDomainMgr& ApplicationDomainMgr::getInstance()
{
    if (!instanceSlot()) {
        instanceSlot() = std::make_unique<ApplicationDomainMgr>();
    }
    return *instanceSlot();
}

void ApplicationDomainMgr::resetForTests()
{
    instanceSlot().reset();
}

// The runtime's application space is asked for anew on each call and not kept. Only without a
// runtime is the detached space made, once, and reused by later calls.
std::shared_ptr<pf::ClassSpace> ApplicationDomainMgr::mainSpace() const
{
    if (pf::Runtime* runtime = pf::Runtime::current()) {
        return runtime->service<pf::ClassSpaces>().application();
    }
    if (!m_detachedMain) {
        m_detachedMain = pf::ClassSpace::createApplication();
    }
    return m_detachedMain;
}

std::shared_ptr<ApplicationDomainMgr::MyApplicationDomain> ApplicationDomainMgr::createDomain(const std::string& id)
{
    if (id.empty()) {
        return nullptr;
    }
    // Inserts an empty entry for a new id, filled in just below; a later call with the same id
    // returns the same object.
    auto& domain = m_domains[id];
    if (!domain) {
        domain = std::make_shared<MyApplicationDomain>();
        domain->id = id;
        pf::Runtime* runtime = pf::Runtime::current();
        domain->space = runtime ? runtime->service<pf::ClassSpaces>().space(id) : mainSpace()->createChild();
    }
    return domain;
}

std::shared_ptr<ApplicationDomainMgr::MyApplicationDomain> ApplicationDomainMgr::getDomain(const std::string& id) const
{
    auto it = m_domains.find(id);
    return it == m_domains.end() ? nullptr : it->second;
}

void ApplicationDomainMgr::destroyDomain(const std::string& id)
{
    // An id not registered here leaves the runtime's spaces untouched. Otherwise the runtime is
    // told to release its space too.
    if (m_domains.erase(id) == 0) {
        return;
    }
    if (pf::Runtime* runtime = pf::Runtime::current()) {
        runtime->service<pf::ClassSpaces>().release(id);
    }
}

std::shared_ptr<pf::ClassSpace> ApplicationDomainMgr::space(const std::string& id) const
{
    std::shared_ptr<MyApplicationDomain> domain = getDomain(id);
    return domain ? domain->space : mainSpace();
}

void ApplicationDomainMgr::registerClass(const std::string& spaceId, const std::string& className, Maker maker)
{
    // createDomain returns null only for an empty id, which the first branch has already handled,
    // so the result can be used directly.
    std::shared_ptr<pf::ClassSpace> target = spaceId.empty() ? mainSpace() : createDomain(spaceId)->space;
    target->registerClass(className, std::move(maker));
}

pf::DisplayObjectPtr ApplicationDomainMgr::createObject(const std::string& spaceId, const std::string& className) const
{
    std::shared_ptr<pf::ClassSpace> target = space(spaceId);
    // The class is looked up first, so create is called only for a name that was found.
    return target->findClass(className) ? target->create(className) : nullptr;
}

bool ApplicationDomainMgr::hasClass(const std::string& spaceId, const std::string& className) const
{
    return space(spaceId)->findClass(className) != nullptr;
}
