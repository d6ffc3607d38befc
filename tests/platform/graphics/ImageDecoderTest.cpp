/*
 * Checks that PNG, JPEG and GIF bytes decode to the right pixels or give an error that names their
 * source, and that paths are told to be images by their extension. Input is either a small PNG
 * encoded in memory by tinyPng or a file read from the fuzzing and fixture folders. The corpus
 * pictures are compared pixel by pixel with a function that returns the expected colour at x, y,
 * while bad input is judged by a piece of its error text.
 */
#include "platform/graphics/ImageDecoder.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace pf {
namespace {

namespace fs = std::filesystem;

// PELMO_FIXTURES has to be a string literal supplied by the build; the fuzz folder is found beside
// that directory.
const fs::path Seeds = fs::path(PELMO_FIXTURES) / ".." / "fuzz" / "corpus" / "image_decoder_fuzz";
const fs::path Regressions = fs::path(PELMO_FIXTURES) / ".." / "fuzz" / "regressions" / "image_decoder_fuzz";

std::vector<std::uint8_t> readFile(const fs::path& path)
{
    // A file that cannot be opened gives an empty vector and no error here, so a wrong path shows
    // up later as a decoding failure. Binary mode keeps line-end bytes unchanged.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 3 × 2 PNG: opaque red, half-transparent white, transparent; then opaque blue, green, black.
std::vector<std::uint8_t> tinyPng()
{
    BitmapData data(3, 2, true, 0);
    data.setPixel32(0, 0, 0xFFFF0000);
    data.setPixel32(1, 0, 0x80FFFFFF);
    data.setPixel32(0, 1, 0xFF0000FF);
    data.setPixel32(1, 1, 0xFF00FF00);
    data.setPixel32(2, 1, 0xFF000000);
    std::vector<std::uint8_t> bytes;
    // Cairo hands over the PNG in pieces, so each call appends to the vector passed as closure.
    // The lambda captures nothing because it must convert to a plain C function pointer.
    cairo_surface_write_to_png_stream(
        data.surface(),
        [](void* closure, const unsigned char* chunk, unsigned int length) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
            out->insert(out->end(), chunk, chunk + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

TEST(ImageDecoder, DecodesAPngIntoPremultipliedPixels)
{
    const auto bytes = tinyPng();
    auto decoded = decodeImage(bytes, "tiny.png");
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const BitmapData& data = **decoded;
    ASSERT_EQ(data.width(), 3);
    ASSERT_EQ(data.height(), 2);
    EXPECT_TRUE(data.transparent());
    EXPECT_EQ(data.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(data.getPixel32(1, 0), 0x80FFFFFFu);
    // The stored form: each FF channel times 0x80 / 0xFF is 0x80.
    EXPECT_EQ(data.rawPixel(1, 0), 0x80808080u);
    EXPECT_EQ(data.getPixel32(2, 0), 0u);
    EXPECT_EQ(data.getPixel32(0, 1), 0xFF0000FFu);
    EXPECT_EQ(data.getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(data.getPixel32(2, 1), 0xFF000000u);
}

using Expected = std::function<std::uint32_t(int x, int y)>;

// The colour of each 8 × 8 quarter of a 16 × 16 picture.
Expected quarters(std::uint32_t topLeft, std::uint32_t topRight, std::uint32_t bottomLeft, std::uint32_t bottomRight)
{
    return [=](int x, int y) { return y < 8 ? (x < 8 ? topLeft : topRight) : (x < 8 ? bottomLeft : bottomRight); };
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        // The casts to int come before the subtraction, since an unsigned difference would wrap
        // round. With a tolerance of 3, FF matches FC but not FB; alpha is held to the same limit.
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

TEST(ImageDecoder, EachFormatDecodesToItsPixels)
{
    constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;
    constexpr std::uint32_t Black = 0xFF000000, Yellow = 0xFFFFFF00;
    const Expected colours = quarters(Red, Green, Blue, 0);
    const Expected greys = quarters(White, Black, 0xFF808080, 0xFF404040);
    struct Case {
        const char* file;
        Expected expected;
        // The largest difference allowed in a channel: 0 for PNG and GIF, which keep exact
        // colours, and 3 for JPEG, which is lossy.
        int tolerance;
    };
    const Case cases[] = {
        {"quad.png", quarters(Red, Green, Blue, 0x7FFFFFFF), 0},
        {"quad-interlaced.png", quarters(Red, Green, Blue, 0x7FFFFFFF), 0},
        {"quad-palette.png", colours, 0},
        {"gray16.png", greys, 0},
        {"quad.jpg", quarters(Red, Green, Blue, White), 3},
        {"quad-progressive.jpg", quarters(Red, Green, Blue, White), 3},
        {"gray.jpg", greys, 3},
        {"quad.gif", colours, 0},
        {"quad-interlaced.gif", colours, 0},
        // The first of two frames.
        {"animated.gif", colours, 0},
        // An 8 × 8 frame at 4, 4 on a 16 × 16 screen, in colours of its own table.
        {"offset.gif",
         [=](int x, int y) {
             const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
             // Columns and rows 4 to 11 are split at 8 into a checkerboard: 5, 5 is yellow since
             // both tests are true, and 9, 5 is black since they differ. The screen around the
             // frame stays transparent.
             return !inside ? 0 : (x < 8) == (y < 8) ? Yellow : Black;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto decoded = decodeImage(readFile(Seeds / c.file), c.file);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        const BitmapData& data = **decoded;
        ASSERT_EQ(data.width(), 16);
        ASSERT_EQ(data.height(), 16);
        int wrong = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The count goes up at every mismatch, but only the first three are printed, so a
                // wholly wrong picture does not report 256 pixels.
                if (!near(data.getPixel32(x, y), c.expected(x, y), c.tolerance) && wrong++ < 3) {
                    ADD_FAILURE() << x << ", " << y << ": " << std::hex << data.getPixel32(x, y);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ImageDecoder, BadInputIsAnErrorNamingTheSource)
{
    const auto png = tinyPng();
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    std::vector<std::uint8_t> movie{'<', '?', 'x', 'm', 'l', ' ', 'v', 'e', 'r', '>'};
    // Holds the 8-byte PNG signature and the 4-byte length of the first chunk: enough to be taken
    // for a PNG, but without its size.
    std::vector<std::uint8_t> header(png.begin(), png.begin() + 12);
    std::vector<std::uint8_t> damaged = png;
    // A PNG ends with a 12-byte IEND chunk, preceded by the 4-byte checksum of the last data
    // chunk. Going back 20 bytes therefore hits the image data itself, which no longer matches
    // that checksum.
    damaged[damaged.size() - 20] ^= 0x55;
    const auto regression = [](const char* name) { return readFile(Regressions / name); };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ImageLimits limits;
        const char* what;
    };
    // Empty braces mean the default limits. The limit cases lower one field each to just under
    // what the 3 × 2 picture needs, such as 5 pixels when it has 6.
    const Case cases[] = {
        {"empty", {}, {}, "not a PNG, JPEG or GIF"},
        {"not an image", movie, {}, "not a PNG, JPEG or GIF"},
        {"truncated data", truncated, {}, "truncated"},
        {"truncated header", header, {}, "truncated"},
        {"damaged data", damaged, {}, "IDAT"},
        {"too many bytes", png, {.maxBytes = 10}, "larger than 10 bytes"},
        {"too wide", png, {.maxSide = 2}, "limit"},
        {"too many pixels", png, {.maxPixels = 5}, "size 3x2 outside the limits"},
        // Its data chunk claims more bytes than the file holds.
        {"chunk past the end", readFile(fs::path(PELMO_FIXTURES) / "graphics" / "chunk-past-end.png"), {}, "truncated"},
        {"truncated PNG", regression("truncated-quad.png"), {}, "truncated"},
        {"truncated JPEG", regression("truncated-quad.jpg"), {}, "Premature end of JPEG file"},
        {"truncated progressive JPEG", regression("truncated-quad-progressive.jpg"), {}, "Premature end"},
        {"truncated GIF", regression("truncated-quad.gif"), {}, "truncated"},
        // One scan for each coefficient and bit: each pass is cheap here, but costs a whole picture at full size.
        {"JPEG of 505 scans", regression("jpeg-more-than-500-scans.jpg"), {}, "more than 500 scans"},
        {"GIF that a former decoder freed badly", regression("gif-bad-free.gif"), {}, "GIF: "},
        // Each of these ends right after a header that declares a huge size: the size is refused, not the missing
        // pixels, so no buffer was made for them.
        {"huge PNG", regression("png-huge-header-only.png"), {}, "exceeds user limit"},
        {"PNG of too many pixels", regression("png-many-pixels-header-only.png"), {}, "size 8000x8000 outside"},
        {"huge JPEG", regression("jpeg-huge-header-only.jpg"), {}, "size 60000x60000 outside the limits"},
        {"huge GIF screen", regression("gif-huge-screen-header-only.gif"), {}, "size 65535x65535 outside"},
        // A 1 × 1 screen whose frame declares 65535 × 65535 pixels.
        {"huge GIF frame", regression("gif-huge-frame-in-tiny-screen.gif"), {}, "frame size 65535x65535 outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The JPEG and GIF cases pass the same .png name and still expect errors of their own
        // format, so the bytes must decide which decoder runs.
        const auto decoded = decodeImage(c.bytes, "remote.png", c.limits);
        ASSERT_FALSE(decoded.ok());
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(decoded.error().rfind("image remote.png: ", 0), 0u) << decoded.error();
        EXPECT_NE(decoded.error().find(c.what), std::string::npos) << decoded.error();
    }
}

TEST(ImageDecoder, EveryRegressionFileDecodesOrIsRefused)
{
    int files = 0;
    for (const auto& entry : fs::directory_iterator(Regressions)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        const auto decoded = decodeImage(readFile(entry.path()), entry.path().filename().string());
        // Either outcome will do, so a file added to the folder is covered without an entry in a
        // table.
        if (decoded) {
            EXPECT_LE((*decoded)->width(), BitmapData::MaxSide);
            EXPECT_LE((*decoded)->height(), BitmapData::MaxSide);
        } else {
            EXPECT_NE(decoded.error().find(entry.path().filename().string()), std::string::npos) << decoded.error();
        }
    }
    // Without this, an empty folder would pass having tested nothing.
    EXPECT_GT(files, 10);
}

TEST(ImageDecoder, ImagePathsAreTypedByExtension)
{
    struct Case {
        const char* path;
        bool image;
    };
    // Case is ignored and the query is cut off first, so a .png after the question mark does not
    // count. The last extension of the file name decides: a dot in a folder name or a bare png is
    // not enough.
    const Case cases[] = {
        {"a.png", true},    {"dir/b.JPG", true},    {"c.jpeg?v=2", true},      {"http://x/d.Gif?x=a.movie", true},
        {"e.movie", false}, {"f.png.movie", false}, {"g.movie?x=.png", false}, {"dir.png/file", false},
        {"png", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isImagePath(c.path), c.image) << c.path;
    }
}

} // namespace
} // namespace pf
