#pragma once

#include "platform/movie/ClassDef.hpp"
#include "platform/movie/MovieData.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class BitmapData;
class ClassSpace;

// The symbols of one loaded movie with its decoded images, shared by every instance built from it. Bound to the
// class space it joins: the C++ classes its symbols name are resolved there once.
class MovieLibrary : public std::enable_shared_from_this<MovieLibrary> {
public:
    using Images = std::map<std::string, std::shared_ptr<BitmapData>, std::less<>>;

    MovieLibrary(std::shared_ptr<const MovieData> data, Images images);
    ~MovieLibrary();

    const MovieData& data() const { return *m_data; }
    const std::string& fileName() const { return m_data->fileName; }
    // Null when the movie has no image of that source (or it failed to decode).
    std::shared_ptr<BitmapData> image(std::string_view source) const;

    // The class of a symbol of this movie, or null.
    ClassDefPtr findSymbol(std::string_view name) const;
    // A symbol of this movie first, then the class space; null when neither has it.
    ClassDefPtr resolve(std::string_view name) const;
    std::shared_ptr<ClassSpace> space() const { return m_space.lock(); }

    // Resolves the symbols' C++ classes in the space; returns a problem line per class the space lacks.
    std::vector<std::string> bind(const std::shared_ptr<ClassSpace>& space);

private:
    std::shared_ptr<const MovieData> m_data;
    Images m_images;
    std::map<std::string, std::size_t, std::less<>> m_index;
    std::vector<ClassFactory> m_factories;
    std::weak_ptr<ClassSpace> m_space;
};

} // namespace pf
