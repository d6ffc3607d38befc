/*
 * Loads one text or display object at a time, from the data folder or over HTTP, and reports the
 * outcome by events. start cancels the previous load, then makes a web request, posts a local read
 * or posts a failure; the paths meet in finish or fail, which set the state before dispatching.
 * m_generation ties this together: cancel raises it, each job carries the value it began with, and
 * finish and fail ignore a stale one. Jobs hold weak references, so a pending load does not keep
 * its loader alive.
 */
#include "platform/loading/Loader.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/RegularFile.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/events/IoErrorEvent.hpp"
#include "platform/events/ProgressEvent.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "platform/graphics/ImageDecoder.hpp"
#include "platform/movie/ClassSpaces.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/movie/MovieParser.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/sound/Mixer.hpp"
#include "platform/sound/Mp3Decoder.hpp"

#include <algorithm>
#include <cctype>
#include <limits>

namespace pf {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool isMovieAddress(std::string_view address)
{
    const std::string_view name = address.substr(0, address.find('?'));
    // More than six characters asks for a name before the extension: "a.MOVIE?x" counts, ".movie"
    // alone does not.
    return name.size() > 6 && startsWithNoCase(name.substr(name.size() - 6), ".movie");
}

std::uint32_t saturate(std::size_t bytes)
{
    // Caps the size instead of wrapping; exactly 4 GiB would otherwise become 0.
    return static_cast<std::uint32_t>(std::min<std::size_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

std::shared_ptr<Loader> Loader::create(Runtime& runtime, std::filesystem::path dataFolder)
{
    // The loader must be owned by a shared_ptr, because start and postFailure rely on
    // weak_from_this.
    return std::make_shared<Loader>(Passkey{}, runtime, std::move(dataFolder));
}

Loader::Loader(Passkey, Runtime& runtime, std::filesystem::path dataFolder)
    : m_runtime(runtime)
    , m_dataFolder(std::move(dataFolder))
{
}

Loader::~Loader() = default;

bool Loader::isWebAddress(std::string_view address)
{
    return address.find("://") != std::string_view::npos;
}

bool Loader::isHttpAddress(std::string_view address)
{
    // The length checks refuse a bare scheme with nothing after it.
    return (startsWithNoCase(address, "http://") && address.size() > 7) ||
           (startsWithNoCase(address, "https://") && address.size() > 8);
}

Result<std::filesystem::path> Loader::resolveLocal(const std::filesystem::path& dataFolder, std::string_view address)
{
    // The query is dropped before the checks, so "art/a.png?v=2" gives art/a.png under the data
    // folder.
    const std::string_view name = address.substr(0, address.find('?'));
    if (name.empty()) {
        return Error{"empty file name"};
    }
    // Joining paths with / lets an absolute right-hand side replace the data folder altogether.
    if (name.front() == '/') {
        return Error{"absolute path refused: " + std::string(address)};
    }
    if (name.find('\0') != std::string_view::npos) {
        return Error{"file name holds a NUL character"};
    }
    std::filesystem::path relative(name);
    for (const auto& part : relative) {
        // Each component is compared, so "a/../b" is refused although it would stay inside, while
        // a name such as "a..b" passes.
        if (part == "..") {
            return Error{"path leaving the data folder refused: " + std::string(address)};
        }
    }
    return dataFolder / relative;
}

void Loader::loadText(std::string address)
{
    start(Kind::Text, std::move(address), {});
}

void Loader::loadDisplay(std::string address, std::string spaceId)
{
    start(Kind::Display, std::move(address), std::move(spaceId));
}

void Loader::start(Kind kind, std::string address, std::string spaceId)
{
    // Must come before the generation is read below, since cancel raises it and clears the
    // previous result.
    cancel();
    m_kind = kind;
    m_address = std::move(address);
    m_spaceId = std::move(spaceId);
    m_state = State::Loading;
    const std::uint64_t generation = m_generation;
    std::weak_ptr<Object> weak = weak_from_this();

    if (isWebAddress(m_address)) {
        if (!isHttpAddress(m_address)) {
            // Even a failure known at once goes through m_runtime.post, the same way as a local
            // read, instead of being dispatched from here.
            postFailure(generation, "only http and https addresses load: " + m_address);
            return;
        }
        if (kind != Kind::Display) {
            postFailure(generation, "only images load from a web address: " + m_address);
            return;
        }
        m_request = m_runtime.service<HttpClient>(m_runtime).get(
            m_address, [weak, generation](const HttpClient::Response& response) {
                auto self = std::static_pointer_cast<Loader>(weak.lock());
                if (!self) {
                    return;
                }
                if (!response.ok()) {
                    const std::string reason =
                        response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error;
                    // Copied out first: once self has been moved into the parameter of fail,
                    // reading m_address through it would go through a null pointer.
                    const std::string address = self->m_address;
                    fail(std::move(self), generation, reason + ": " + address);
                    return;
                }
                finish(std::move(self), generation, response.body);
            });
        return;
    }

    auto path = resolveLocal(m_dataFolder, m_address);
    if (!path) {
        postFailure(generation, path.error());
        return;
    }
    // A non-empty local path is also what lets decodeDisplay treat the content as a movie; for a
    // web address it stays empty.
    m_localPath = *path;
    m_runtime.post(
        [weak, generation, file = *path] {
            if (auto self = std::static_pointer_cast<Loader>(weak.lock())) {
                readLocal(std::move(self), generation, file);
            }
        },
        weak);
}

void Loader::cancel()
{
    // Raised first, so a job that is already queued and cannot be recalled finds itself stale. The
    // kind, address and space id are left as they were.
    ++m_generation;
    m_request.disconnect();
    m_state = State::Idle;
    m_bytesLoaded = 0;
    m_text.clear();
    m_content.reset();
    if (m_movie) {
        m_movie->unload();
        m_movie.reset();
    }
    m_localPath.clear();
    m_error.clear();
}

void Loader::unload()
{
    cancel();
}

std::size_t Loader::maxFileBytes() const
{
    if (m_kind == Kind::Text) {
        return MaxTextBytes;
    }
    // Applies to local reads only; a web body meets the image limit later, in decodeImage.
    return isMovieAddress(m_address) ? MovieParser::Limits{}.maxBytes : ImageLimits{}.maxBytes;
}

void Loader::readLocal(std::shared_ptr<Loader> self, std::uint64_t generation, const std::filesystem::path& path)
{
    // Another load or an unload may have come between the post and this call, in which case the
    // file is not even read.
    if (generation != self->m_generation) {
        return;
    }
    auto bytes = RegularFile::read(path, self->maxFileBytes());
    if (!bytes) {
        fail(std::move(self), generation, bytes.error());
        return;
    }
    finish(std::move(self), generation, std::move(*bytes));
}

void Loader::finish(std::shared_ptr<Loader> self, std::uint64_t generation, std::string bytes)
{
    // The reference stays usable after self is moved from, as in the releaseLater call at the end.
    Loader& loader = *self;
    if (generation != loader.m_generation) {
        return;
    }
    loader.m_request.disconnect();
    // Taken now because bytes may be moved into m_text below.
    const std::uint32_t size = saturate(bytes.size());
    if (loader.m_kind == Kind::Display) {
        auto decoded = loader.decodeDisplay(bytes);
        if (!decoded) {
            fail(std::move(self), generation, decoded.error());
            return;
        }
        loader.m_content = std::move(*decoded);
    } else {
        loader.m_text = std::move(bytes);
    }
    loader.m_bytesLoaded = size;
    loader.m_state = State::Loaded;

    // A handler may unload, load again or drop the loader: the rest is skipped, and a dropped loader lives to the
    // end of the turn.
    ProgressEvent progress(size, size);
    loader.dispatchEvent(progress);
    // self is one owner, so a count above 1 means that someone else still holds the loader. This
    // works only because callers move their pointer in; a copy kept by a caller would hide a
    // dropped loader.
    if (generation == loader.m_generation && self.use_count() > 1) {
        Event complete(EventType::Complete);
        loader.dispatchEvent(complete);
    }
    if (self.use_count() == 1) {
        loader.m_runtime.releaseLater(std::move(self));
    }
}

void Loader::fail(std::shared_ptr<Loader> self, std::uint64_t generation, std::string reason)
{
    Loader& loader = *self;
    // Checked here as well, because a posted failure may arrive after a newer load has begun.
    if (generation != loader.m_generation) {
        return;
    }
    loader.m_request.disconnect();
    loader.m_state = State::Failed;
    loader.m_error = std::move(reason);
    log(Level::Warning, "loader", loader.m_error);
    IoErrorEvent event(loader.m_error);
    loader.dispatchEvent(event);
    // The handler may have dropped the last outside reference, so the loader is handed to the
    // runtime instead of being destroyed in the middle of this call.
    if (self.use_count() == 1) {
        loader.m_runtime.releaseLater(std::move(self));
    }
}

void Loader::postFailure(std::uint64_t generation, std::string reason)
{
    std::weak_ptr<Object> weak = weak_from_this();
    m_runtime.post(
        [weak, generation, reason = std::move(reason)]() mutable {
            if (auto self = std::static_pointer_cast<Loader>(weak.lock())) {
                fail(std::move(self), generation, std::move(reason));
            }
        },
        weak);
}

// Decodes the sounds that the movie names, relative to the movie's own folder, and adds them to
// the mixer under their link names. m_movie and m_localPath must be set. A sound that fails is
// logged and skipped, so the movie still loads.
void Loader::linkMovieSounds() const
{
    Mixer* mixer = m_runtime.findService<Mixer>();
    if (mixer == nullptr) {
        return;
    }
    for (const SoundLink& link : m_movie->data().sounds) {
        auto sound = Mp3Decoder::decodeFile(m_localPath.parent_path() / link.source);
        if (!sound) {
            log(Level::Warning, "loading", sound.error());
            continue;
        }
        mixer->library().add(link.name, *sound);
    }
}

Result<DisplayObjectPtr> Loader::decodeDisplay(const std::string& bytes)
{
    // Only a local file can be a movie; anything else goes to the image decoder, which judges it
    // by content and uses the address just to name errors.
    if (isMovieAddress(m_address) && !m_localPath.empty()) {
        auto space = m_runtime.service<ClassSpaces>().space(m_spaceId);
        auto movie = Movie::fromFileText(bytes, m_localPath.string(), space);
        if (!movie) {
            return Error{movie.error()};
        }
        // Stored before linkMovieSounds, which reads the movie from this member.
        m_movie = *movie;
        linkMovieSounds();
        DisplayObjectPtr root = m_movie->rootContent();
        // A movie without root content yields an empty clip, so a successful load still has
        // something to show.
        return root ? root : std::make_shared<MovieClip>();
    }
    auto image = decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), m_address);
    if (!image) {
        return Error{image.error()};
    }
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->setBitmapData(*image);
    return DisplayObjectPtr(bitmap);
}

} // namespace pf
