/*
 * Decodes a whole file through mpg123 into stereo float samples in memory, then has
 * Sound::fromSamples build the sound from them and the stream's rate. The output format is fixed
 * before the stream is opened and checked before the first block is read. Failures and cancelling
 * come back as errors, and the handle's deleter closes the decoder on each of those paths.
 */
#include "platform/sound/Mp3Decoder.hpp"

#include "platform/core/RegularFile.hpp"

#include <mpg123.h>

#include <memory>
#include <string>
#include <vector>

namespace pf {
namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

Error failure(const std::filesystem::path& path, const std::string& why)
{
    return Error{path.string() + ": " + why};
}

} // namespace

Result<SoundPtr> Mp3Decoder::decodeFile(const std::filesystem::path& path, const std::atomic<bool>* cancelled)
{
    const auto file = RegularFile::open(path, MaxFileBytes);
    if (!file) {
        return Error{file.error()};
    }
    int err = MPG123_OK;
    // Declared after file, so it is destroyed first: mpg123 reads from a descriptor that file
    // still owns.
    Handle handle(mpg123_new(nullptr, &err));
    if (!handle) {
        return failure(path, std::string("cannot start the decoder: ") + mpg123_plain_strerror(err));
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_FORCE_STEREO | MPG123_QUIET, 0.0);
    // Clears the formats allowed by default, so that only stereo float remains, at each rate
    // mpg123 lists.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle.get(), rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    if (mpg123_open_fd(handle.get(), file->descriptor()) != MPG123_OK) {
        return failure(path, mpg123_strerror(handle.get()));
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) {
        return failure(path, mpg123_strerror(handle.get()));
    }
    // The loop below reads the block as floats, so other encodings would be misread.
    if (encoding != MPG123_ENC_FLOAT_32 || channels != 2 || rate <= 0) {
        return failure(path, "unexpected decoder output format");
    }

    std::vector<float> samples;
    std::vector<unsigned char> block(mpg123_outblock(handle.get()));
    for (;;) {
        // Only the flag's own value matters here, so relaxed order is enough. It is checked once a
        // block; null means the decode cannot be cancelled.
        if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed)) {
            return failure(path, "cancelled");
        }
        std::size_t done = 0;
        const int status = mpg123_read(handle.get(), block.data(), block.size(), &done);
        const auto* decoded = reinterpret_cast<const float*>(block.data());
        // done counts bytes: 4608 of them are 1152 floats, or 576 stereo frames. They are added
        // before the status is examined, since the read that reports the end may deliver samples
        // too.
        samples.insert(samples.end(), decoded, decoded + done / sizeof(float));
        if (status == MPG123_DONE) {
            break;
        }
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            return failure(path, mpg123_strerror(handle.get()));
        }
    }
    // One stereo frame takes two floats.
    if (samples.size() < 2) {
        return failure(path, "no audio frames");
    }
    return Sound::fromSamples(samples, static_cast<int>(rate), channels);
}

} // namespace pf
