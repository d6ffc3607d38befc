#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/core/Result.hpp"
#include "platform/movie/MovieLibrary.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class ClassSpace;

// A loaded .movie: its symbols entered into a class space, its images decoded, its root timeline.
class Movie {
public:
    // The symbol that is the movie's root content.
    static constexpr std::string_view RootSymbol = "TIMELINE";

    // Reads the file and the images beside it, now, and enters its symbols into the space. Problems inside the
    // file (bad elements, missing symbols or images, unknown classes) are logged as warnings and kept in
    // problems(); only an unreadable file or one that is not a movie fails.
    static Result<std::shared_ptr<Movie>> loadFile(const std::string& path, const std::shared_ptr<ClassSpace>& space);
    // The same for the text of the file at path, already read; the images are read from beside it.
    static Result<std::shared_ptr<Movie>> fromFileText(std::string_view text, const std::string& path,
                                                       const std::shared_ptr<ClassSpace>& space);
    // The same from text already read, with the images already decoded (by source as the movie names them).
    static Result<std::shared_ptr<Movie>> fromText(std::string_view xml, std::string_view fileName,
                                                   MovieLibrary::Images images,
                                                   const std::shared_ptr<ClassSpace>& space);

    Movie(std::shared_ptr<MovieLibrary> library, std::shared_ptr<ClassSpace> space, std::vector<std::string> problems);
    ~Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    const MovieData& data() const { return m_library->data(); }
    const std::shared_ptr<MovieLibrary>& library() const { return m_library; }
    const std::shared_ptr<ClassSpace>& space() const { return m_space; }
    const std::vector<std::string>& problems() const { return m_problems; }

    // The root timeline: built on the first call, the same object on every call; null when the movie has no
    // "TIMELINE" symbol or was unloaded.
    DisplayObjectPtr rootContent();
    // A new object of the class of that name found in the movie's class space; null with a trace when unknown.
    DisplayObjectPtr create(std::string_view className) const;
    // Removes the symbols from the space and stops the root timeline; instances built before keep working.
    void unload();

private:
    std::shared_ptr<MovieLibrary> m_library;
    std::shared_ptr<ClassSpace> m_space;
    std::vector<std::string> m_problems;
    DisplayObjectPtr m_root;
    bool m_unloaded = false;
};

} // namespace pf
