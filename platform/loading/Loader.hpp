#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Fwd.hpp"
#include "platform/core/Result.hpp"
#include "platform/events/EventDispatcher.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pf {

class Movie;

// Loads one file at a time: a text, or display content (an image, or a movie whose root clip it keeps), by an
// address relative to the data folder; an image also by an http or https address. Progress, Complete and IoError
// events come on a later turn of the loop, never inside the load call. A new load or unload() cancels the one
// running: nothing of it is delivered. The loader may be dropped or unloaded from inside any of its handlers.
class Loader : public EventDispatcher {
    struct Passkey {};

public:
    enum class State { Idle, Loading, Loaded, Failed };
    // A text file (the texts, the catalogue) past this many bytes is refused unread; a movie or an image file past
    // its parser's size limit too.
    static constexpr std::size_t MaxTextBytes = 4u << 20;

    static std::shared_ptr<Loader> create(Runtime& runtime, std::filesystem::path dataFolder);
    Loader(Passkey, Runtime& runtime, std::filesystem::path dataFolder);
    ~Loader() override;
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // The file's bytes, taken as UTF-8 text.
    void loadText(std::string address);
    // An image (png, jpg, jpeg, gif; any web address) or a movie (.movie) whose symbols go into the class space
    // of spaceId (empty: the application's).
    void loadDisplay(std::string address, std::string spaceId = {});
    // Cancels a running load, or drops the content: the image's pixels are released, the movie's timelines and
    // sounds stop. Idempotent.
    void unload();

    State state() const { return m_state; }
    const std::string& address() const { return m_address; }
    std::uint32_t bytesLoaded() const { return m_bytesLoaded; }
    const std::string& text() const { return m_text; }
    // The root object of loaded display content, the same on every call; null before completion.
    const DisplayObjectPtr& content() const { return m_content; }
    // The loaded movie (for new objects of its classes), null for texts and images.
    const std::shared_ptr<Movie>& movie() const { return m_movie; }
    // Why the last load failed.
    const std::string& errorText() const { return m_error; }

    // The file under dataFolder that a relative address names, its "?query" dropped. Absolute paths, empty names
    // and ".." steps are refused.
    static Result<std::filesystem::path> resolveLocal(const std::filesystem::path& dataFolder,
                                                      std::string_view address);
    // The address holds "://".
    static bool isWebAddress(std::string_view address);
    // http:// or https://, any case.
    static bool isHttpAddress(std::string_view address);

private:
    enum class Kind { Text, Display };

    void start(Kind kind, std::string address, std::string spaceId);
    void cancel();
    // These take the only reference the delivery holds, so that they can tell whether a handler dropped the loader.
    static void readLocal(std::shared_ptr<Loader> self, std::uint64_t generation, const std::filesystem::path& path);
    static void finish(std::shared_ptr<Loader> self, std::uint64_t generation, std::string bytes);
    static void fail(std::shared_ptr<Loader> self, std::uint64_t generation, std::string reason);
    void postFailure(std::uint64_t generation, std::string reason);
    std::size_t maxFileBytes() const;
    Result<DisplayObjectPtr> decodeDisplay(const std::string& bytes);
    // The sounds a movie links become linked sounds of the mixer, when there is one.
    void linkMovieSounds() const;

    Runtime& m_runtime;
    std::filesystem::path m_dataFolder;
    State m_state = State::Idle;
    Kind m_kind = Kind::Text;
    std::string m_address;
    std::string m_spaceId;
    std::uint64_t m_generation = 0;
    std::uint32_t m_bytesLoaded = 0;
    std::string m_text;
    DisplayObjectPtr m_content;
    std::shared_ptr<Movie> m_movie;
    std::filesystem::path m_localPath;
    std::string m_error;
    Connection m_request;
};

} // namespace pf
