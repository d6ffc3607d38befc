/*
 * Finds a movie's images and symbols by name and hands symbols out as class definitions. The
 * constructor indexes the symbols, bind later fills in their C++ factories, and resolve asks the
 * movie before the class space. m_factories runs parallel to the movie's symbols, so one index
 * serves both.
 */
#include "platform/movie/MovieLibrary.hpp"

#include "platform/movie/ClassSpace.hpp"

namespace pf {

MovieLibrary::MovieLibrary(std::shared_ptr<const MovieData> data, Images images)
    : m_data(std::move(data))
    , m_images(std::move(images))
    , m_factories(m_data->symbols.size())
{
    for (std::size_t i = 0; i < m_data->symbols.size(); ++i) {
        // emplace keeps an existing entry, so a duplicate name stays with the earlier symbol.
        m_index.emplace(m_data->symbols[i].name, i);
    }
}

MovieLibrary::~MovieLibrary() = default;

std::shared_ptr<BitmapData> MovieLibrary::image(std::string_view source) const
{
    auto it = m_images.find(source);
    return it == m_images.end() ? nullptr : it->second;
}

ClassDefPtr MovieLibrary::findSymbol(std::string_view name) const
{
    auto it = m_index.find(name);
    if (it == m_index.end()) {
        return nullptr;
    }
    auto def = std::make_shared<ClassDef>();
    def->name = it->first;
    def->library = shared_from_this();
    // Points into m_data, which the definition keeps alive through its library reference. The
    // factory is copied, so a definition made before bind does not gain one later.
    def->symbol = &m_data->symbols[it->second];
    def->factory = m_factories[it->second];
    return def;
}

ClassDefPtr MovieLibrary::resolve(std::string_view name) const
{
    if (ClassDefPtr own = findSymbol(name)) {
        return own;
    }
    std::shared_ptr<ClassSpace> space = m_space.lock();
    return space ? space->findClass(name) : nullptr;
}

std::vector<std::string> MovieLibrary::bind(const std::shared_ptr<ClassSpace>& space)
{
    m_space = space;
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < m_data->symbols.size(); ++i) {
        const SymbolData& symbol = m_data->symbols[i];
        if (symbol.className.empty()) {
            continue;
        }
        if (const ClassFactory* factory = space->findFactory(symbol.className)) {
            m_factories[i] = *factory;
        } else {
            problems.push_back(symbol.where + ": unknown class '" + symbol.className + "' for symbol '" + symbol.name +
                               "' (built as a plain clip)");
        }
    }
    return problems;
}

} // namespace pf
