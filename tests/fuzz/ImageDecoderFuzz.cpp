// Feeds arbitrary bytes to the image decoder that the splash, the more-apps thumbnail and the loader use, then
// draws what it decoded into a small surface and reads its corner pixels.

#include "platform/core/Log.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/RenderQuality.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/graphics/ImageDecoder.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::LogCapture quiet([](pf::Level, std::string_view, std::string_view) {}, [](std::string_view) {});
    auto image = pf::decodeImage(std::span(data, size), "fuzz.png");
    if (!image) {
        return 0;
    }
    const pf::BitmapData& pixels = **image;
    if (pixels.width() < 1 || pixels.height() < 1 || pixels.width() > pf::BitmapData::MaxSide ||
        pixels.height() > pf::BitmapData::MaxSide) {
        std::abort();
    }
    volatile std::uint32_t corners =
        pixels.getPixel32(0, 0) ^ pixels.getPixel32(pixels.width() - 1, pixels.height() - 1);
    (void)corners;
    auto bitmap = std::make_shared<pf::Bitmap>();
    bitmap->setBitmapData(*image);
    bitmap->setSmoothing((size & 1) != 0);
    pf::BitmapData target(32, 32);
    const double scale = 32.0 / std::max(pixels.width(), pixels.height());
    target.draw(*bitmap, pf::Matrix{scale, 0, 0, scale, 0, 0}, nullptr, pf::RenderQuality::High);
    volatile std::uint32_t drawn = target.getPixel32(16, 16);
    (void)drawn;
    return 0;
}
