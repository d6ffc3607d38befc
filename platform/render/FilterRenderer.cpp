/*
 * Applies bitmap filters in place to ARGB32 image surfaces and tells how far a filter draws or
 * reads past a picture. apply() wraps the pixels in an Image and picks a routine by the filter's
 * kind. Glows, shadows and bevels blur a float plane of the alpha, turn it into a coloured layer
 * and compose that with the source pixel; blur, colour matrix and convolution work on the channels
 * themselves. extent() uses the same radius, offset and pass rules as the drawing, so the two must
 * change together. The surface is not enlarged here: the caller has to leave the room a filter
 * needs before calling apply().
 */
#include "platform/render/FilterRenderer.hpp"

#include "platform/graphics/BevelFilter.hpp"
#include "platform/graphics/BlurFilter.hpp"
#include "platform/graphics/ColorMatrixFilter.hpp"
#include "platform/graphics/ConvolutionFilter.hpp"
#include "platform/graphics/DropShadowFilter.hpp"
#include "platform/graphics/GlowFilter.hpp"
#include "platform/graphics/GradientBevelFilter.hpp"
#include "platform/graphics/GradientGlowFilter.hpp"
#include "platform/graphics/detail/Pixels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace pf {
namespace {

// The radius limit holds for one pass, so together with MaxPasses a blur reaches at most 255 * 15
// = 3825 pixels a side.
constexpr int MaxRadius = 255;
constexpr int MaxPasses = 15;

// Replaces NaN and infinities before they get to a clamp or a conversion to an integer, where NaN
// has no usable result.
double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// An infinite value gives 0 rather than 1, because it is replaced before the clamp.
float unit(double v)
{
    return static_cast<float>(std::clamp(finiteOr(v, 0.0), 0.0, 1.0));
}

// Larger convolution kernels leave the picture as it is.
constexpr int MaxKernelSide = 15;

// The blur value is a width and the radius is half of it, rounded: 4 gives radius 2, a box of 5
// samples, and 1.5 gives radius 1. Values up to 1, negative ones and non-finite ones mean no blur.
int blurRadius(double blur)
{
    const double b = finiteOr(blur, 0.0);
    if (b <= 1.0) {
        return 0;
    }
    return static_cast<int>(std::min(std::round(b / 2.0), double(MaxRadius)));
}

// A shift in whole pixels, so shifted reads need no interpolation.
struct Offset {
    int x = 0;
    int y = 0;
};

// Distance 4 at 45 degrees gives 2.83 on each axis, rounded to (3, 3); at 90 degrees it gives (0,
// 4), which is down the image. The clamp keeps the result well within an int, and a negative
// distance points the other way.
Offset offsetOf(double distance, double angleDegrees)
{
    const double d = std::clamp(finiteOr(distance, 0.0), -1000.0, 1000.0);
    const double radians = finiteOr(angleDegrees, 0.0) * std::numbers::pi / 180.0;
    return {static_cast<int>(std::lround(d * std::cos(radians))), static_cast<int>(std::lround(d * std::sin(radians)))};
}

// The premultiplied pixels of an ARGB32 image surface.
class Image {
public:
    // The flush makes pending cairo drawing reach the memory before it is touched directly. No
    // reference is taken, so the surface has to outlive the Image.
    explicit Image(cairo_surface_t* surface)
        : m_surface(surface)
    {
        cairo_surface_flush(surface);
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        m_stride = cairo_image_surface_get_stride(surface);
        m_data = cairo_image_surface_get_data(surface);
    }
    // Tells cairo that the pixels were changed directly, so the Image has to be gone before cairo
    // uses the surface again.
    ~Image() { cairo_surface_mark_dirty(m_surface); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Rows lie m_stride bytes apart, which may be more than width * 4. There is no range check.
    // ARGB32 pixels are native-endian words, so alpha is the top byte on every machine.
    std::uint32_t& at(int x, int y) { return reinterpret_cast<std::uint32_t*>(m_data + std::size_t(y) * m_stride)[x]; }

    int width = 0;
    int height = 0;

private:
    cairo_surface_t* m_surface;
    unsigned char* m_data = nullptr;
    int m_stride = 0;
};

// One float channel of an image, read with a border value outside.
struct Plane {
    int width = 0;
    int height = 0;
    // The value taken to lie past the edges: 0 for an empty surround, 1 for an inverted alpha,
    // where everything outside counts as full.
    float border = 0.0f;
    // Row after row without padding, width * height values.
    std::vector<float> values;

    float at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return border;
        }
        return values[std::size_t(y) * width + x];
    }
};

// A running-sum box of 2r+1 samples along `count` values at `stride` apart.
void boxLine(float* line, int count, int stride, int r, float border, std::vector<double>& sums)
{
    sums.assign(std::size_t(count) + 2 * r + 1, 0.0);
    double acc = 0.0;
    for (int i = 0; i < count + 2 * r; ++i) {
        const int source = i - r;
        acc += (source < 0 || source >= count) ? border : line[std::size_t(source) * stride];
        sums[i + 1] = acc;
    }
    const double scale = 1.0 / (2 * r + 1);
    // The line is overwritten only now that every sample is in the sums, which lets the blur work
    // in place. The cost per sample does not depend on r.
    for (int i = 0; i < count; ++i) {
        line[std::size_t(i) * stride] = static_cast<float>((sums[i + 2 * r + 1] - sums[i]) * scale);
    }
}

// Blurs rows, then columns, and repeats; repeated boxes come close to a Gaussian. Each pass
// spreads the picture by another radius, which is why extent() multiplies the radius by the number
// of passes. The sums buffer is shared by the lines to save allocations.
void boxBlur(Plane& plane, int rx, int ry, int passes)
{
    std::vector<double> sums;
    for (int pass = 0; pass < passes; ++pass) {
        if (rx > 0) {
            for (int y = 0; y < plane.height; ++y) {
                boxLine(plane.values.data() + std::size_t(y) * plane.width, plane.width, 1, rx, plane.border, sums);
            }
        }
        if (ry > 0) {
            for (int x = 0; x < plane.width; ++x) {
                // A column starts at value x and steps by one row's width.
                boxLine(plane.values.data() + x, plane.height, plane.width, ry, plane.border, sums);
            }
        }
    }
}

// The inverted plane is 1 outside the shape, so blurring it carries the surround inward past the
// shape's edges, as inner effects need. Its border is 1 too, so the shape also ends at the image's
// edge.
Plane alphaPlane(Image& image, bool inverted)
{
    Plane plane{image.width, image.height, inverted ? 1.0f : 0.0f, {}};
    plane.values.resize(std::size_t(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float a = (image.at(x, y) >> 24) / 255.0f;
            plane.values[std::size_t(y) * image.width + x] = inverted ? 1.0f - a : a;
        }
    }
    return plane;
}

// A premultiplied colour, channels 0..255, alpha 0..1.
struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

// The colour 0xFF8000 at alpha 0.5 becomes r 127.5, g 64, b 0, a 0.5.
Rgba solid(std::uint32_t rgb, float alpha)
{
    return {((rgb >> 16) & 0xFF) * alpha, ((rgb >> 8) & 0xFF) * alpha, (rgb & 0xFF) * alpha, alpha};
}

// The channels are premultiplied already and stay as they are; only alpha changes scale.
Rgba unpack(std::uint32_t pixel)
{
    return {float((pixel >> 16) & 0xFF), float((pixel >> 8) & 0xFF), float(pixel & 0xFF), (pixel >> 24) / 255.0f};
}

// A premultiplied channel may not exceed its alpha, so colours are clamped to the rounded alpha:
// at a = 0.5 alpha becomes 128, and a channel of 200 is cut to 128.
std::uint32_t pack(const Rgba& c)
{
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    const auto alpha = static_cast<std::uint32_t>(std::lround(a * 255.0f));
    auto channel = [&](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, float(alpha)))); };
    return alpha << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Fading a premultiplied colour means scaling all four values alike.
Rgba scaled(const Rgba& c, float k)
{
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

// The usual "over" blend; it needs no division because both colours are premultiplied.
Rgba over(const Rgba& top, const Rgba& below)
{
    const float k = 1.0f - top.a;
    return {top.r + below.r * k, top.g + below.g * k, top.b + below.b * k, top.a + below.a * k};
}

// `layer` placed on `source` as the filter type asks: inside its shape, outside it, or over both.
Rgba compose(const Rgba& layer, const Rgba& source, BitmapFilterType type, bool knockout)
{
    switch (type) {
    case BitmapFilterType::Inner:
        if (knockout) {
            return scaled(layer, source.a);
        }
        // The layer covers the source but keeps the source's alpha, so nothing appears where the
        // source is empty.
        return {layer.r * source.a + source.r * (1 - layer.a), layer.g * source.a + source.g * (1 - layer.a),
                layer.b * source.a + source.b * (1 - layer.a), source.a};
    case BitmapFilterType::Outer: {
        // The layer fades as the source grows opaque, so none of it is left at a solid pixel.
        const Rgba outside = scaled(layer, 1.0f - source.a);
        return knockout ? outside : over(source, outside);
    }
    case BitmapFilterType::Full:
        // Here the layer lies on top of the source, whereas the outer type puts the source on top.
        return knockout ? layer : over(layer, source);
    }
    return source;
}

// 256 premultiplied colours along the gradient's stops.
std::array<Rgba, 256> gradientTable(const std::vector<std::uint32_t>& colors, const std::vector<double>& alphas,
                                    const std::vector<double>& ratios)
{
    std::array<Rgba, 256> table{};
    // The shortest list decides how many stops there are; without stops the table stays fully
    // transparent.
    const std::size_t count = std::min({colors.size(), alphas.size(), ratios.size()});
    if (count == 0) {
        return table;
    }
    auto stop = [&](std::size_t i) { return std::clamp(finiteOr(ratios[i], 0.0), 0.0, 255.0); };
    for (int i = 0; i < 256; ++i) {
        // Finds the first stop at or past i, which relies on the ratios rising. Before the first
        // stop or after the last, lo and hi are the same stop and its colour is held.
        std::size_t next = 0;
        while (next < count && stop(next) < i) {
            ++next;
        }
        const std::size_t lo = next == 0 ? 0 : (next == count ? count - 1 : next - 1);
        const std::size_t hi = next == count ? count - 1 : next;
        const double span = stop(hi) - stop(lo);
        // With stops at 100 and 200, entry 150 gets t = 0.5. Where both stops coincide there is
        // nothing to divide by, and hi is taken.
        const double t = span > 0 ? (i - stop(lo)) / span : 1.0;
        auto mix = [&](double a, double b) { return a + (b - a) * std::clamp(t, 0.0, 1.0); };
        auto channel = [&](int shift) { return mix((colors[lo] >> shift) & 0xFF, (colors[hi] >> shift) & 0xFF); };
        // Colour and alpha are mixed separately, and the colour is premultiplied afterwards.
        const float alpha = unit(mix(finiteOr(alphas[lo], 0.0), finiteOr(alphas[hi], 0.0)));
        table[i] = {float(channel(16)) * alpha, float(channel(8)) * alpha, float(channel(0)) * alpha, alpha};
    }
    return table;
}

void applyBlur(const BlurFilter& f, Image& image, int passes)
{
    const int rx = blurRadius(f.blurX);
    const int ry = blurRadius(f.blurY);
    if (passes == 0 || (rx == 0 && ry == 0)) {
        return;
    }
    // One plane for each byte of the pixel, lowest first: blue, green, red, alpha. Blurring the
    // premultiplied values keeps the colour of transparent pixels from bleeding in, and the border
    // of 0 lets the picture fade out at the edges.
    std::array<Plane, 4> planes;
    for (int c = 0; c < 4; ++c) {
        planes[c] = {image.width, image.height, 0.0f, std::vector<float>(std::size_t(image.width) * image.height)};
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.at(x, y);
            for (int c = 0; c < 4; ++c) {
                planes[c].values[std::size_t(y) * image.width + x] = float((p >> (8 * c)) & 0xFF);
            }
        }
    }
    for (Plane& plane : planes) {
        boxBlur(plane, rx, ry, passes);
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = std::size_t(y) * image.width + x;
            // Colours are clamped to this unrounded alpha; as rounding keeps order, a stored
            // channel cannot exceed the stored alpha.
            const float a = std::clamp(planes[3].values[i], 0.0f, 255.0f);
            std::uint32_t out = static_cast<std::uint32_t>(std::lround(a)) << 24;
            for (int c = 0; c < 3; ++c) {
                out |= static_cast<std::uint32_t>(std::lround(std::clamp(planes[c].values[i], 0.0f, a))) << (8 * c);
            }
            image.at(x, y) = out;
        }
    }
}

// apply() fills these fields by position, so their order has to match its two initialiser lists.
struct ShadowParams {
    std::uint32_t color;
    double alpha;
    double blurX;
    double blurY;
    double strength;
    bool inner;
    bool knockout;
    bool hideObject;
    Offset offset;
};

// Glow and drop shadow: the blurred shape in one colour, moved by an offset, outside or inside the shape.
void applyShadow(const ShadowParams& f, Image& image, int passes)
{
    Plane blurred = alphaPlane(image, f.inner);
    boxBlur(blurred, blurRadius(f.blurX), blurRadius(f.blurY), passes);
    // There is no upper limit here, since the product with the blurred alpha is clamped below.
    const double strength = std::max(finiteOr(f.strength, 0.0), 0.0);
    const float alpha = unit(f.alpha);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba source = unpack(image.at(x, y));
            // Reading at x - offset moves the shadow by +offset: with offset 3, pixel 10 shows the
            // blur of pixel 7. Strength acts before the clamp and alpha after it, so strength
            // hardens the edge while alpha caps the result: 0.3 at strength 2 and alpha 0.5 gives
            // 0.6 * 0.5 = 0.3.
            const float g = unit(blurred.at(x - f.offset.x, y - f.offset.y) * strength) * alpha;
            const Rgba layer = solid(f.color, g);
            Rgba out;
            if (f.inner) {
                // For an inner shadow, hiding the object and knocking it out come to the same: the
                // layer alone, cut to the shape.
                out = compose(layer, source, BitmapFilterType::Inner, f.knockout || f.hideObject);
            } else if (f.hideObject && !f.knockout) {
                // The whole shadow is kept, including the part that lay under the shape; a
                // knockout would cut that part away.
                out = layer;
            } else {
                out = compose(layer, source, BitmapFilterType::Outer, f.knockout);
            }
            image.at(x, y) = pack(out);
        }
    }
}

// Bevels: the difference of the blurred shape read on both sides of each pixel, -1 (shadow) .. 1 (lit).
template <typename Colour>
void applyBevel(Image& image, double blurX, double blurY, double strength, Offset offset, BitmapFilterType type,
                bool knockout, int passes, Colour colour)
{
    Plane blurred = alphaPlane(image, false);
    boxBlur(blurred, blurRadius(blurX), blurRadius(blurY), passes);
    const double k = std::max(finiteOr(strength, 0.0), 0.0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // With offset (3, 3), a pixel on the upper left edge reads inside the shape on one
            // side and outside on the other, so lit is near 1; on the lower right edge it is near
            // -1. Where both reads agree, as deep inside the shape, it is 0.
            const double lit = blurred.at(x + offset.x, y + offset.y) - blurred.at(x - offset.x, y - offset.y);
            // The callable turns -1..1 into a premultiplied colour, which is the only part in
            // which the plain and the gradient bevel differ.
            const Rgba layer = colour(static_cast<float>(std::clamp(lit * k, -1.0, 1.0)));
            image.at(x, y) = pack(compose(layer, unpack(image.at(x, y)), type, knockout));
        }
    }
}

void applyGradientGlow(const GradientGlowFilter& f, Image& image, int passes)
{
    const bool inner = f.type == BitmapFilterType::Inner;
    // Only the inner type inverts the alpha; the full type blurs the shape itself, as the outer
    // one does.
    Plane blurred = alphaPlane(image, inner);
    boxBlur(blurred, blurRadius(f.blurX), blurRadius(f.blurY), passes);
    const std::array<Rgba, 256> table = gradientTable(f.colors, f.alphas, f.ratios);
    const double k = std::max(finiteOr(f.strength, 0.0), 0.0);
    const Offset offset = offsetOf(f.distance, f.angle);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float g = unit(blurred.at(x - offset.x, y - offset.y) * k);
            // unit() keeps the index within 0..255. Entry 0 is used wherever the glow is 0, so the
            // gradient's start also colours pixels far from the shape unless its alpha is 0.
            const Rgba layer = table[static_cast<std::size_t>(std::lround(g * 255.0f))];
            image.at(x, y) = pack(compose(layer, unpack(image.at(x, y)), f.type, f.knockout));
        }
    }
}

void applyColorMatrix(const ColorMatrixFilter& f, Image& image)
{
    std::array<double, 20> m{};
    for (std::size_t i = 0; i < m.size(); ++i) {
        m[i] = finiteOr(f.matrix[i], 0.0);
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The matrix works on straight colours, so the pixel is unpremultiplied first and
            // premultiplied again when stored.
            const std::uint32_t p = detail::unpremultiply(image.at(x, y));
            const double in[4] = {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF), double(p >> 24)};
            std::uint32_t out = 0;
            for (int row = 0; row < 4; ++row) {
                // Each row holds the factors for red, green, blue and alpha, then a constant on
                // the 0..255 scale: the row 1 0 0 0 20 adds 20 to red when it comes first.
                const double* r = &m[std::size_t(row) * 5];
                const double v = r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4];
                const auto byte = static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
                // Rows 0 to 3 go to shifts 16, 8, 0 and 24.
                out |= byte << (row == 3 ? 24 : 16 - 8 * row);
            }
            image.at(x, y) = detail::premultiply(out);
        }
    }
}

void applyConvolution(const ConvolutionFilter& f, Image& image)
{
    const int mx = f.matrixX;
    const int my = f.matrixY;
    if (mx <= 0 || my <= 0 || mx > MaxKernelSide || my > MaxKernelSide) {
        return;
    }
    std::vector<double> kernel(std::size_t(mx) * my, 0.0);
    // Entries missing from a short matrix count as 0, and surplus ones are ignored.
    for (std::size_t i = 0; i < kernel.size() && i < f.matrix.size(); ++i) {
        kernel[i] = finiteOr(f.matrix[i], 0.0);
    }
    // A zero or non-finite divisor is taken as 1, so the division below is defined.
    const double divisor = finiteOr(f.divisor, 1.0) != 0.0 ? finiteOr(f.divisor, 1.0) : 1.0;
    const double bias = finiteOr(f.bias, 0.0);
    const std::uint32_t outside =
        (static_cast<std::uint32_t>(std::lround(unit(f.alpha) * 255.0f)) << 24) | (f.color & 0xFFFFFF);
    // The copy is needed because the image is overwritten while later pixels still read their old
    // neighbours.
    std::vector<std::uint32_t> straight(std::size_t(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            straight[std::size_t(y) * image.width + x] = detail::unpremultiply(image.at(x, y));
        }
    }
    auto read = [&](int x, int y) {
        // Clamping repeats the nearest edge pixel; otherwise the filter's own colour and alpha
        // stand for everything outside.
        if (f.clamp) {
            x = std::clamp(x, 0, image.width - 1);
            y = std::clamp(y, 0, image.height - 1);
        } else if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
            return outside;
        }
        return straight[std::size_t(y) * image.width + x];
    };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < my; ++j) {
                for (int i = 0; i < mx; ++i) {
                    const double w = kernel[std::size_t(j) * mx + i];
                    // Centres the kernel on the pixel: a side of 3 reads from x - 1 to x + 1, an
                    // even side of 4 from x - 2 to x + 1.
                    const std::uint32_t p = read(x + i - mx / 2, y + j - my / 2);
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += w * ((p >> (8 * c)) & 0xFF);
                    }
                }
            }
            const std::uint32_t self = straight[std::size_t(y) * image.width + x];
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                // The bias is added after the division, in units of the 0..255 channel scale.
                const double v = sum[c] / divisor + bias;
                out |= static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << (8 * c);
            }
            if (f.preserveAlpha) {
                // The sums were made from straight colours, so the pixel's own alpha can be put
                // back without rescaling the colour.
                out = (out & 0xFFFFFF) | (self & 0xFF000000u);
            }
            image.at(x, y) = detail::premultiply(out);
        }
    }
}

// One way, the offset widens just the sides it points to: radii of 4 with offset (3, -2) give left
// 4, right 7, top 6 and bottom 4. Both ways, its size is added on opposite sides alike.
FilterInsets spread(int rx, int ry, Offset offset, bool bothWays)
{
    if (bothWays) {
        const int ox = std::abs(offset.x);
        const int oy = std::abs(offset.y);
        return {rx + ox, ry + oy, rx + ox, ry + oy};
    }
    return {rx + std::max(0, -offset.x), ry + std::max(0, -offset.y), rx + std::max(0, offset.x),
            ry + std::max(0, offset.y)};
}

} // namespace

FilterRenderer::FilterRenderer(RenderQuality quality)
    : m_quality(quality)
{
}

// A request for 3 passes gives 1 at low quality, 2 at medium and 3 otherwise. Drawing and extent()
// both ask here, so a lower quality shrinks the reach along with the blur.
int FilterRenderer::passes(int requested) const
{
    const int asked = std::clamp(requested, 0, MaxPasses);
    switch (m_quality) {
    case RenderQuality::Low:
        return std::min(asked, 1);
    case RenderQuality::Medium:
        return std::min(asked, 2);
    default:
        return asked;
    }
}

// How far the filter draws past the picture, without counting what it merely reads.
FilterInsets FilterRenderer::insets(const BitmapFilter& filter) const
{
    return extent(filter, false);
}

// How far from a pixel the filter may look for the source values that make it up.
FilterInsets FilterRenderer::reach(const BitmapFilter& filter) const
{
    return extent(filter, true);
}

FilterInsets FilterRenderer::extent(const BitmapFilter& filter, bool reads) const
{
    // An inner filter draws nothing outside, but reads as far as its blur and offset go.
    auto around = [&](double blurX, double blurY, int quality, Offset offset, bool inner, bool bothWays) {
        if (inner && !reads) {
            return FilterInsets{};
        }
        const int n = passes(quality);
        // A blur of 4 over 3 passes reaches 2 * 3 = 6 pixels. For reads the offset counts both
        // ways, since a shadow thrown to the right takes its values from the left.
        return spread(blurRadius(blurX) * n, blurRadius(blurY) * n, offset, bothWays || reads);
    };
    switch (filter.kind()) {
    case FilterKind::Blur: {
        const auto& f = static_cast<const BlurFilter&>(filter);
        return around(f.blurX, f.blurY, f.quality, {}, false, true);
    }
    case FilterKind::Glow: {
        const auto& f = static_cast<const GlowFilter&>(filter);
        return around(f.blurX, f.blurY, f.quality, {}, f.inner, true);
    }
    case FilterKind::DropShadow: {
        const auto& f = static_cast<const DropShadowFilter&>(filter);
        // The shadow falls to one side, so its offset adds room on that side alone.
        return around(f.blurX, f.blurY, f.quality, offsetOf(f.distance, f.angle), f.inner, false);
    }
    case FilterKind::Bevel: {
        const auto& f = static_cast<const BevelFilter&>(filter);
        // A bevel reads at plus and at minus its offset, so it can draw on both sides of the
        // shape.
        return around(f.blurX, f.blurY, f.quality, offsetOf(f.distance, f.angle), f.type == BitmapFilterType::Inner,
                      true);
    }
    case FilterKind::GradientBevel: {
        const auto& f = static_cast<const GradientBevelFilter&>(filter);
        return around(f.blurX, f.blurY, f.quality, offsetOf(f.distance, f.angle), f.type == BitmapFilterType::Inner,
                      true);
    }
    case FilterKind::GradientGlow: {
        const auto& f = static_cast<const GradientGlowFilter&>(filter);
        return around(f.blurX, f.blurY, f.quality, offsetOf(f.distance, f.angle), f.type == BitmapFilterType::Inner,
                      false);
    }
    case FilterKind::ColorMatrix:
        // Each pixel depends on itself alone, so there is neither spread nor reach.
        return {};
    case FilterKind::Convolution: {
        if (!reads) {
            return {};
        }
        const auto& f = static_cast<const ConvolutionFilter&>(filter);
        // Half the kernel and one pixel more: a side of 3 gives 2, the largest side of 15 gives 8.
        const int x = std::clamp(f.matrixX, 0, MaxKernelSide) / 2 + 1;
        const int y = std::clamp(f.matrixY, 0, MaxKernelSide) / 2 + 1;
        return {x, y, x, y};
    }
    }
    return {};
}

void FilterRenderer::apply(const BitmapFilter& filter, cairo_surface_t* surface) const
{
    // The routines below work on 32-bit ARGB words in memory, so a surface of another type or
    // format is left as it is.
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        return;
    }
    // Has to live through the whole switch: its destructor reports the changed pixels to cairo on
    // return.
    Image image(surface);
    // The casts below are unchecked and rely on kind() matching the filter's real type.
    switch (filter.kind()) {
    case FilterKind::Blur: {
        const auto& f = static_cast<const BlurFilter&>(filter);
        applyBlur(f, image, passes(f.quality));
        break;
    }
    case FilterKind::Glow: {
        const auto& f = static_cast<const GlowFilter&>(filter);
        // A glow is a shadow without an offset that does not hide its object.
        applyShadow({f.color, f.alpha, f.blurX, f.blurY, f.strength, f.inner, f.knockout, false, {}}, image,
                    passes(f.quality));
        break;
    }
    case FilterKind::DropShadow: {
        const auto& f = static_cast<const DropShadowFilter&>(filter);
        applyShadow({f.color, f.alpha, f.blurX, f.blurY, f.strength, f.inner, f.knockout, f.hideObject,
                     offsetOf(f.distance, f.angle)},
                    image, passes(f.quality));
        break;
    }
    case FilterKind::Bevel: {
        const auto& f = static_cast<const BevelFilter&>(filter);
        const Rgba highlight = solid(f.highlightColor, unit(f.highlightAlpha));
        const Rgba shadow = solid(f.shadowColor, unit(f.shadowAlpha));
        applyBevel(image, f.blurX, f.blurY, f.strength, offsetOf(f.distance, f.angle), f.type, f.knockout,
                   passes(f.quality),
                   [&](float lit) { return lit >= 0 ? scaled(highlight, lit) : scaled(shadow, -lit); });
        break;
    }
    case FilterKind::GradientBevel: {
        const auto& f = static_cast<const GradientBevelFilter&>(filter);
        const std::array<Rgba, 256> table = gradientTable(f.colors, f.alphas, f.ratios);
        // Maps -1..1 onto the table: -1 gives entry 0, 0 gives 128 and 1 gives 255, so the middle
        // of the gradient colours the flat parts.
        applyBevel(image, f.blurX, f.blurY, f.strength, offsetOf(f.distance, f.angle), f.type, f.knockout,
                   passes(f.quality),
                   [&](float lit) { return table[static_cast<std::size_t>(std::lround(127.5f + lit * 127.5f))]; });
        break;
    }
    case FilterKind::GradientGlow:
        applyGradientGlow(static_cast<const GradientGlowFilter&>(filter), image,
                          passes(static_cast<const GradientGlowFilter&>(filter).quality));
        break;
    case FilterKind::ColorMatrix:
        applyColorMatrix(static_cast<const ColorMatrixFilter&>(filter), image);
        break;
    case FilterKind::Convolution:
        applyConvolution(static_cast<const ConvolutionFilter&>(filter), image);
        break;
    }
}

} // namespace pf
