/*
 * Turns a movie file or its text into a Movie whose symbols stand in a class space. loadFile()
 * reads the bytes for fromFileText(), which parses them and loads the images, while fromText() is
 * given its images. Both end in the constructor, which joins the library to the space and gathers
 * the problems of all stages. The root is built on demand, and unload() ends that for good.
 */
#include "platform/movie/Movie.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/RegularFile.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/MovieBuilder.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/movie/MovieParser.hpp"
#include "platform/movie/detail/ImageFiles.hpp"

#include <filesystem>

namespace pf {

Result<std::shared_ptr<Movie>> Movie::loadFile(const std::string& path, const std::shared_ptr<ClassSpace>& space)
{
    const auto text = RegularFile::read(path, MovieParser::Limits{}.maxBytes);
    if (!text) {
        return Error{text.error()};
    }
    return fromFileText(*text, path, space);
}

Result<std::shared_ptr<Movie>> Movie::fromFileText(std::string_view text, const std::string& path,
                                                   const std::shared_ptr<ClassSpace>& space)
{
    Result<std::shared_ptr<const MovieData>> parsed = MovieParser::parse(text, path);
    if (!parsed) {
        return Error{parsed.error()};
    }
    std::vector<std::string> problems;
    // For "movies/a.movie" this is "movies"; for a bare "a.movie" it is empty.
    std::string folder = std::filesystem::path(path).parent_path().string();
    MovieLibrary::Images images = detail::loadImages(**parsed, folder, problems);
    auto library = std::make_shared<MovieLibrary>(*parsed, std::move(images));
    return std::make_shared<Movie>(std::move(library), space, std::move(problems));
}

Result<std::shared_ptr<Movie>> Movie::fromText(std::string_view xml, std::string_view fileName,
                                               MovieLibrary::Images images, const std::shared_ptr<ClassSpace>& space)
{
    Result<std::shared_ptr<const MovieData>> parsed = MovieParser::parse(xml, fileName);
    if (!parsed) {
        return Error{parsed.error()};
    }
    std::vector<std::string> problems;
    // An image that was not supplied is reported without failing the load. The check has to
    // precede the move of the images into the library.
    for (const std::string& source : (*parsed)->images) {
        if (!images.contains(source)) {
            problems.push_back(std::string(fileName) + ": missing image '" + source + "'");
        }
    }
    auto library = std::make_shared<MovieLibrary>(*parsed, std::move(images));
    return std::make_shared<Movie>(std::move(library), space, std::move(problems));
}

Movie::Movie(std::shared_ptr<MovieLibrary> library, std::shared_ptr<ClassSpace> space,
             std::vector<std::string> problems)
    : m_library(std::move(library))
    , m_space(std::move(space))
{
    // The list runs in order of stages: parsing, images, then the space. Logging waits until here,
    // so each entry is logged once, whichever way the movie was loaded.
    m_problems = m_library->data().problems;
    m_problems.insert(m_problems.end(), problems.begin(), problems.end());
    std::vector<std::string> spaceProblems = m_space->addLibrary(m_library);
    m_problems.insert(m_problems.end(), spaceProblems.begin(), spaceProblems.end());
    for (const std::string& problem : m_problems) {
        log(Level::Warning, "movie", problem);
    }
}

Movie::~Movie() = default;

DisplayObjectPtr Movie::rootContent()
{
    // The unloaded flag keeps a later call from building a new root after unload() has dropped the
    // old one.
    if (!m_root && !m_unloaded) {
        if (ClassDefPtr def = m_library->findSymbol(RootSymbol)) {
            m_root = MovieBuilder::create(def);
        }
    }
    return m_root;
}

DisplayObjectPtr Movie::create(std::string_view className) const
{
    // Searches the whole space and its parents, so a name that another movie entered first gives
    // that movie's class.
    return m_space->create(className);
}

void Movie::unload()
{
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    m_space->removeLibrary(*m_library);
    // Stopped before the reference goes, because a display list may still hold the clip and it
    // would play on.
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(m_root)) {
        clip->stop();
    }
    m_root.reset();
}

} // namespace pf
