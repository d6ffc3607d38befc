#include "framework/loading/ApplicationDomainMgr.hpp"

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

std::shared_ptr<ApplicationDomainMgr::MyApplicationDomain> ApplicationDomainMgr::createDomain(const std::string& id)
{
    if (id.empty()) {
        return nullptr;
    }
    auto& domain = m_domains[id];
    if (!domain) {
        domain = std::make_shared<MyApplicationDomain>();
        domain->id = id;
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
    m_domains.erase(id);
}

void ApplicationDomainMgr::registerClass(const std::string& spaceId, const std::string& className, Maker maker)
{
    MyApplicationDomain& domain = spaceId.empty() ? *m_main : *createDomain(spaceId);
    domain.classes[className] = std::move(maker);
}

const ApplicationDomainMgr::Maker* ApplicationDomainMgr::findClass(const std::string& spaceId,
                                                                   const std::string& className) const
{
    if (auto domain = getDomain(spaceId)) {
        if (auto it = domain->classes.find(className); it != domain->classes.end()) {
            return &it->second;
        }
    }
    auto it = m_main->classes.find(className);
    return it == m_main->classes.end() ? nullptr : &it->second;
}

pf::DisplayObjectPtr ApplicationDomainMgr::createObject(const std::string& spaceId, const std::string& className) const
{
    const Maker* maker = findClass(spaceId, className);
    return maker ? (*maker)() : nullptr;
}

bool ApplicationDomainMgr::hasClass(const std::string& spaceId, const std::string& className) const
{
    return findClass(spaceId, className) != nullptr;
}
