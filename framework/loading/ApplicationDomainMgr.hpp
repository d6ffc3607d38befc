#pragma once

#include "platform/core/Fwd.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// The one registry of class spaces by id. The main space (id "") holds the app's own classes; a space created for
// an id sees the main space's classes, and its own classes come first.
class ApplicationDomainMgr {
public:
    using Maker = std::function<pf::DisplayObjectPtr()>;
    struct MyApplicationDomain {
        std::string id;
        std::map<std::string, Maker> classes;
    };

    static ApplicationDomainMgr& getInstance();
    static void resetForTests();

    // None for an empty id; else the space of that id, made on the first request.
    std::shared_ptr<MyApplicationDomain> createDomain(const std::string& id);
    // The space of that id, or none when it was never created.
    std::shared_ptr<MyApplicationDomain> getDomain(const std::string& id) const;
    void destroyDomain(const std::string& id);
    MyApplicationDomain& mainDomain() { return *m_main; }

    // Registers a class in a space ("" is the main space), replacing one of the same name.
    void registerClass(const std::string& spaceId, const std::string& className, Maker maker);
    // A new object of the class, looked up in the space and then in the main space; null when not found.
    pf::DisplayObjectPtr createObject(const std::string& spaceId, const std::string& className) const;
    bool hasClass(const std::string& spaceId, const std::string& className) const;

private:
    const Maker* findClass(const std::string& spaceId, const std::string& className) const;

    std::shared_ptr<MyApplicationDomain> m_main = std::make_shared<MyApplicationDomain>();
    std::map<std::string, std::shared_ptr<MyApplicationDomain>> m_domains;
};
