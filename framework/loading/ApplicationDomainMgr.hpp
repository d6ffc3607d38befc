#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/movie/ClassDef.hpp"

#include <map>
#include <memory>
#include <string>

namespace pf {
class ClassSpace;
}

// The one registry of class spaces by id, over the running runtime's class spaces (the ones its loader fills).
// The main space (id "") is the application space: the app's own classes and every movie loaded without an id.
// A space created for an id is the runtime's child space of that id: it sees the main space's classes, its own
// coming first.
class ApplicationDomainMgr {
public:
    using Maker = pf::ClassFactory;
    struct MyApplicationDomain {
        std::string id;
        std::shared_ptr<pf::ClassSpace> space;
    };

    static ApplicationDomainMgr& getInstance();
    static void resetForTests();

    // None for an empty id; else the space of that id, made on the first request.
    std::shared_ptr<MyApplicationDomain> createDomain(const std::string& id);
    // The space of that id, or none when it was never created.
    std::shared_ptr<MyApplicationDomain> getDomain(const std::string& id) const;
    void destroyDomain(const std::string& id);
    // The class space of an id: the main space for "" or an id never created.
    std::shared_ptr<pf::ClassSpace> space(const std::string& id) const;

    // Registers a class in a space ("" is the main space); within one space the first definition of a name wins.
    void registerClass(const std::string& spaceId, const std::string& className, Maker maker);
    // A new object of the class, looked up in the space and then in the main space; null when not found.
    pf::DisplayObjectPtr createObject(const std::string& spaceId, const std::string& className) const;
    bool hasClass(const std::string& spaceId, const std::string& className) const;

private:
    std::shared_ptr<pf::ClassSpace> mainSpace() const;

    std::map<std::string, std::shared_ptr<MyApplicationDomain>> m_domains;
    mutable std::shared_ptr<pf::ClassSpace> m_detachedMain;
};
