/*
 * Finds classes by name along a chain of spaces, from the one asked up to the one without a
 * parent, so the nearest definition wins. Each space keeps two maps, movie symbols and registered
 * factories, and findClass() tries the symbols first. addLibrary() fills the symbol map from a
 * movie, and removeLibrary() takes the same entries out by their owner. create() hands the
 * definition it finds to MovieBuilder.
 */
#include "platform/movie/ClassSpace.hpp"

#include "platform/core/Log.hpp"
#include "platform/movie/MovieBuilder.hpp"
#include "platform/movie/MovieLibrary.hpp"

namespace pf {

std::shared_ptr<ClassSpace> ClassSpace::createApplication()
{
    return std::make_shared<ClassSpace>(Passkey{}, nullptr);
}

ClassSpace::ClassSpace(Passkey, std::shared_ptr<ClassSpace> parent)
    : m_parent(std::move(parent))
{
}

ClassSpace::~ClassSpace() = default;

std::shared_ptr<ClassSpace> ClassSpace::createChild()
{
    return std::make_shared<ClassSpace>(Passkey{}, shared_from_this());
}

void ClassSpace::registerClass(std::string name, ClassFactory factory)
{
    if (m_factories.contains(name)) {
        log(Level::Warning, "movie", "class '" + name + "' is registered already; the first stays");
        return;
    }
    m_factories.emplace(std::move(name), std::move(factory));
}

const ClassFactory* ClassSpace::findFactory(std::string_view name) const
{
    for (const ClassSpace* space = this; space != nullptr; space = space->m_parent.get()) {
        auto it = space->m_factories.find(name);
        if (it != space->m_factories.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

std::vector<std::string> ClassSpace::addLibrary(const std::shared_ptr<MovieLibrary>& library)
{
    std::vector<std::string> problems = library->bind(shared_from_this());
    for (const SymbolData& symbol : library->data().symbols) {
        // The refused symbol is not kept for later: when the movie owning the entry is removed,
        // the name falls to a factory here or to the parent.
        if (m_symbols.contains(symbol.name)) {
            problems.push_back(symbol.where + ": class '" + symbol.name + "' is defined already in this space");
            continue;
        }
        m_symbols.emplace(symbol.name, library->findSymbol(symbol.name));
    }
    // A second pass, so that every name of the movie is entered or refused before a reference is
    // judged.
    for (const SymbolData& symbol : library->data().symbols) {
        for (const TrackData& track : symbol.tracks) {
            const auto* ref = std::get_if<SymbolRef>(&track.content);
            if (ref != nullptr && !ref->name.empty() && !library->resolve(ref->name)) {
                problems.push_back(track.where + ": missing symbol '" + ref->name + "'");
            }
        }
    }
    return problems;
}

void ClassSpace::removeLibrary(const MovieLibrary& library)
{
    // Compares the owning library, not names, so a name this movie was refused stays with its
    // first owner.
    std::erase_if(m_symbols, [&](const auto& entry) { return entry.second->library.get() == &library; });
}

ClassDefPtr ClassSpace::findClass(std::string_view name) const
{
    for (const ClassSpace* space = this; space != nullptr; space = space->m_parent.get()) {
        if (auto it = space->m_symbols.find(name); it != space->m_symbols.end()) {
            return it->second;
        }
        if (auto it = space->m_factories.find(name); it != space->m_factories.end()) {
            // Made anew on each call, with null library and symbol; compare such classes by name,
            // not by pointer.
            auto def = std::make_shared<ClassDef>();
            def->name = it->first;
            def->factory = it->second;
            return def;
        }
    }
    return nullptr;
}

DisplayObjectPtr ClassSpace::create(std::string_view name) const
{
    ClassDefPtr def = findClass(name);
    if (!def) {
        log(Level::Warning, "movie", "no class '" + std::string(name) + "' in this class space");
        return nullptr;
    }
    return MovieBuilder::create(def);
}

} // namespace pf
