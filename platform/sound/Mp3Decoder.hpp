#pragma once

#include "platform/core/Result.hpp"
#include "platform/sound/Sound.hpp"

#include <atomic>
#include <cstddef>
#include <filesystem>

namespace pf {

// Decodes a whole MP3 file with libmpg123 into a Sound (44.1 kHz stereo float). Safe on any thread.
class Mp3Decoder {
public:
    // A file past this many bytes (about 4 minutes at 64 kbit/s) is refused unread.
    static constexpr std::size_t MaxFileBytes = 2u << 20;
    // A missing, unreadable, not regular, too large or corrupt file, or a decode stopped through cancelled, gives an
    // Error naming the file.
    static Result<SoundPtr> decodeFile(const std::filesystem::path& path, const std::atomic<bool>* cancelled = nullptr);
};

} // namespace pf
