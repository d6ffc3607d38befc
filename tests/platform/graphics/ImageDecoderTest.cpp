#include "platform/graphics/ImageDecoder.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pf {
namespace {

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
    EXPECT_EQ(data.rawPixel(1, 0), 0x80808080u);
    EXPECT_EQ(data.getPixel32(2, 0), 0u);
    EXPECT_EQ(data.getPixel32(0, 1), 0xFF0000FFu);
    EXPECT_EQ(data.getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(data.getPixel32(2, 1), 0xFF000000u);
}

TEST(ImageDecoder, DecodesGifAndJpeg)
{
    // A 1 × 1 GIF whose only pixel is colour 0 of a white and black table.
    const std::vector<std::uint8_t> gif{'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0,   0,
                                        0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0,    0x3B};
    auto decodedGif = decodeImage(gif, "tiny.gif");
    ASSERT_TRUE(decodedGif.ok()) << decodedGif.error();
    EXPECT_EQ((*decodedGif)->getPixel32(0, 0), 0xFFFFFFFFu);

    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(red, nullptr);
    SDL_FillRect(red, nullptr, 0xFFFF0000);
    std::vector<std::uint8_t> jpeg(64 * 1024);
    SDL_RWops* out = SDL_RWFromMem(jpeg.data(), static_cast<int>(jpeg.size()));
    ASSERT_EQ(IMG_SaveJPG_RW(red, out, 0, 95), 0) << IMG_GetError();
    jpeg.resize(static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(red);
    auto decodedJpeg = decodeImage(jpeg, "tiny.jpg");
    ASSERT_TRUE(decodedJpeg.ok()) << decodedJpeg.error();
    ASSERT_EQ((*decodedJpeg)->width(), 8);
    const std::uint32_t p = (*decodedJpeg)->getPixel32(4, 4);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_GT(int((p >> 16) & 0xFF), 240);
    EXPECT_LT(int((p >> 8) & 0xFF), 16);
}

TEST(ImageDecoder, DecodesFromAFile)
{
    const auto bytes = tinyPng();
    const auto path = std::filesystem::temp_directory_path() / "pelmo-decoder-test.PNG";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto decoded = decodeImageFile(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ((*decoded)->getPixel32(0, 1), 0xFF0000FFu);
    EXPECT_FALSE(decodeImageFile("/nonexistent/pelmo.png").ok());
}

std::vector<std::uint8_t> readFixture(const std::string& name)
{
    std::ifstream in(std::string(PELMO_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImageDecoder, BadInputIsAnErrorNamingTheSource)
{
    const auto png = tinyPng();
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    std::vector<std::uint8_t> movie{'<', '?', 'x', 'm', 'l', ' ', 'v', 'e', 'r', '>'};
    std::vector<std::uint8_t> header(png.begin(), png.begin() + 12);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ImageLimits limits;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"not an image", movie, {}},
        {"truncated data", truncated, {}},
        {"truncated header", header, {}},
        {"too many bytes", png, {.maxBytes = 10}},
        {"too wide", png, {.maxSide = 2}},
        {"too many pixels", png, {.maxPixels = 5}},
        // Its data chunk claims more bytes than the file holds; the PNG reader below would never return.
        {"chunk past the end", readFixture("graphics/chunk-past-end.png"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeImage(c.bytes, "remote.png", c.limits);
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().find("remote.png"), std::string::npos) << decoded.error();
    }
}

TEST(ImageDecoder, ImagePathsAreTypedByExtension)
{
    struct Case {
        const char* path;
        bool image;
    };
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
