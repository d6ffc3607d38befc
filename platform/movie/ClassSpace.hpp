#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/movie/ClassDef.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// A space of classes by name: registered C++ classes and the symbols of the movies loaded into it. The
// application's space has no parent; a child space sees its parent's classes, its own coming first, so that
// same-named classes of two child spaces do not clash. Within one space the first definition of a name wins (a
// later one is traced and ignored). A child space keeps its parent alive; dropping the last holder of a child
// space destroys it, while live instances keep their symbols' data.
class ClassSpace : public std::enable_shared_from_this<ClassSpace> {
    struct Passkey {};

public:
    static std::shared_ptr<ClassSpace> createApplication();
    ClassSpace(Passkey, std::shared_ptr<ClassSpace> parent);
    ~ClassSpace();

    std::shared_ptr<ClassSpace> createChild();
    const std::shared_ptr<ClassSpace>& parent() const { return m_parent; }

    // A C++ class, by qualified name ("pkg::Name"); symbols naming it in their class attribute are built by it.
    // Movies bind their symbols' classes when they join a space: register classes before loading movies.
    void registerClass(std::string name, ClassFactory factory);
    // The factory of that name here or in a parent space, or null.
    const ClassFactory* findFactory(std::string_view name) const;

    // Enters the movie's symbols and binds their C++ classes; returns the problems found (unknown classes,
    // duplicate names, placed symbols that resolve nowhere), each naming the file and place.
    std::vector<std::string> addLibrary(const std::shared_ptr<MovieLibrary>& library);
    // Forgets the symbols that this movie entered.
    void removeLibrary(const MovieLibrary& library);

    // The class of that name: symbols of this space, then its C++ classes, then the parent's. Null when unknown.
    ClassDefPtr findClass(std::string_view name) const;
    // A new object of the class, built and at its frame 1 (its frame-1 script has run); null with a trace when
    // the class is unknown.
    DisplayObjectPtr create(std::string_view name) const;

private:
    std::shared_ptr<ClassSpace> m_parent;
    std::map<std::string, ClassFactory, std::less<>> m_factories;
    std::map<std::string, ClassDefPtr, std::less<>> m_symbols;
};

} // namespace pf
