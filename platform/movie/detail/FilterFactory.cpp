/*
 * Turns the attributes of one filter element into a filter object and an estimate of its drawing
 * cost. makeFilter picks the filter class by kind and passes its members to a Fields reader, which
 * leaves a single value at the class's default when its attribute is absent. Malformed input does
 * not stop the reading: the first message stays in the shared error string, and makeFilter checks
 * it at the end to choose between the filter and null.
 */
#include "platform/movie/detail/FilterFactory.hpp"

#include "platform/graphics/BevelFilter.hpp"
#include "platform/graphics/BlurFilter.hpp"
#include "platform/graphics/ColorMatrixFilter.hpp"
#include "platform/graphics/ConvolutionFilter.hpp"
#include "platform/graphics/DropShadowFilter.hpp"
#include "platform/graphics/GlowFilter.hpp"
#include "platform/graphics/GradientBevelFilter.hpp"
#include "platform/graphics/GradientGlowFilter.hpp"
#include "platform/movie/detail/XmlReader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace pf::detail {
namespace {

// Holds references to the attribute reader, the error and the cost, so all three must outlive it;
// makeFilter keeps it on the stack for one call.
class Fields {
public:
    Fields(const AttributeReader& attribute, std::string& error, FilterCost& cost)
        : m_attribute(attribute)
        , m_error(error)
        , m_cost(cost)
    {
    }

    // The cost is worked out after the three reads, so that it uses the defaults for absent
    // attributes. With blurX 8, blurY 4 and quality 2 it gives 2 passes and a reach of 8 × 2 = 16;
    // quality 0 still counts as one pass but reaches 0.
    void blur(double& blurX, double& blurY, int& quality)
    {
        number("blurX", blurX);
        number("blurY", blurY);
        integer("quality", quality);
        m_cost.passes = std::max(quality, 1);
        m_cost.blurReach = std::max(std::abs(blurX), std::abs(blurY)) * quality;
    }

    // An absent attribute leaves out as it was, and so does a malformed one, since parseNumber
    // writes on success alone.
    void number(const char* name, double& out)
    {
        if (const char* text = m_attribute(name)) {
            if (!parseNumber(text, out)) {
                fail(name, text, "a number " + XmlReader::rangeText());
            }
        }
    }

    void integer(const char* name, int& out)
    {
        // Starting from the current value lets an absent or malformed attribute go through the
        // range check with the default. 2.0 is accepted as 2, while 2.5, -1 and 65 are refused
        // before the cast.
        double value = out;
        number(name, value);
        if (value < 0 || value > 64 || value != std::floor(value)) {
            fail(name, m_attribute(name), "a whole number from 0 to 64");
            return;
        }
        out = static_cast<int>(value);
    }

    void flag(const char* name, bool& out)
    {
        if (const char* text = m_attribute(name)) {
            std::string_view v = text;
            if (v == "true" || v == "1") {
                out = true;
            } else if (v == "false" || v == "0") {
                out = false;
            } else {
                fail(name, text, "true or false");
            }
        }
    }

    void color(const char* name, std::uint32_t& out)
    {
        if (const char* text = m_attribute(name)) {
            if (!parseColor(text, out)) {
                fail(name, text, "#RRGGBB");
            }
        }
    }

    void type(BitmapFilterType& out)
    {
        if (const char* text = m_attribute("type")) {
            std::string_view v = text;
            if (v == "inner") {
                out = BitmapFilterType::Inner;
            } else if (v == "outer") {
                out = BitmapFilterType::Outer;
            } else if (v == "full") {
                out = BitmapFilterType::Full;
            } else {
                fail("type", text, "inner, outer or full");
            }
        }
    }

    // One bad word empties the whole list, so a caller sees no half-read values; an absent
    // attribute gives an empty list too.
    std::vector<double> numbers(const char* name)
    {
        std::vector<double> out;
        if (const char* text = m_attribute(name)) {
            std::istringstream in(text);
            std::string word;
            while (in >> word) {
                double v = 0;
                if (!parseNumber(word, v)) {
                    fail(name, text, "numbers separated by spaces, each " + XmlReader::rangeText());
                    return {};
                }
                out.push_back(v);
            }
        }
        return out;
    }

    std::vector<std::uint32_t> colors(const char* name)
    {
        std::vector<std::uint32_t> out;
        if (const char* text = m_attribute(name)) {
            std::istringstream in(text);
            std::string word;
            while (in >> word) {
                std::uint32_t v = 0;
                if (!parseColor(word, v)) {
                    fail(name, text, "colours #RRGGBB separated by spaces");
                    return {};
                }
                out.push_back(v);
            }
        }
        return out;
    }

    // The lists replace the filter's own even when the attributes are absent; then all three are
    // empty and their sizes match.
    void gradient(std::vector<std::uint32_t>& colors, std::vector<double>& alphas, std::vector<double>& ratios)
    {
        colors = this->colors("colors");
        alphas = numbers("alphas");
        ratios = numbers("ratios");
        if (colors.size() != alphas.size() || colors.size() != ratios.size()) {
            failText("colors, alphas and ratios must have as many entries");
        }
        m_cost.gradientEntries = std::max({colors.size(), alphas.size(), ratios.size()});
    }

    // The first message wins, because a later one can be a mere result of it, such as a size
    // mismatch after a list that did not parse.
    void failText(const std::string& message)
    {
        if (m_error.empty()) {
            m_error = message;
        }
    }

private:
    void fail(const char* name, const char* text, const std::string& want)
    {
        failText(std::string("bad ") + name + "=\"" + (text != nullptr ? text : "") + "\" (want " + want + ")");
    }

    static bool parseNumber(std::string_view text, double& out)
    {
        double value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it cannot use, so ptr must have reached the end:
        // 12px is refused. It also reads inf and nan, hence the isfinite check.
        if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value) ||
            !XmlReader::isInRange(value)) {
            return false;
        }
        out = value;
        return true;
    }

    static bool parseColor(std::string_view text, std::uint32_t& out)
    {
        // Fixes the form at six digits before the text behind the # is read, so #FFF is refused
        // and #FF8000 becomes 0xFF8000.
        if (!text.starts_with("#") || text.size() != 7) {
            return false;
        }
        auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), out, 16);
        return ec == std::errc() && ptr == text.data() + text.size();
    }

    const AttributeReader& m_attribute;
    std::string& m_error;
    FilterCost& m_cost;
};

} // namespace

// Expects error to be empty on entry, since text in it makes the result null, and cost to be
// fresh: passes is set here, but blurReach and gradientEntries are written just by the kinds that
// have them.
BitmapFilterPtr makeFilter(std::string_view kind, const AttributeReader& attribute, std::string& error,
                           FilterCost& cost)
{
    Fields f(attribute, error, cost);
    cost.passes = 1;
    BitmapFilterPtr filter;
    if (kind == "blur") {
        auto b = std::make_shared<BlurFilter>();
        f.blur(b->blurX, b->blurY, b->quality);
        filter = b;
    } else if (kind == "glow") {
        auto g = std::make_shared<GlowFilter>();
        f.color("color", g->color);
        f.number("alpha", g->alpha);
        f.blur(g->blurX, g->blurY, g->quality);
        f.number("strength", g->strength);
        f.flag("inner", g->inner);
        f.flag("knockout", g->knockout);
        filter = g;
    } else if (kind == "dropShadow") {
        auto d = std::make_shared<DropShadowFilter>();
        f.number("distance", d->distance);
        f.number("angle", d->angle);
        f.color("color", d->color);
        f.number("alpha", d->alpha);
        f.blur(d->blurX, d->blurY, d->quality);
        f.number("strength", d->strength);
        f.flag("inner", d->inner);
        f.flag("knockout", d->knockout);
        f.flag("hideObject", d->hideObject);
        filter = d;
    } else if (kind == "bevel") {
        auto b = std::make_shared<BevelFilter>();
        f.number("distance", b->distance);
        f.number("angle", b->angle);
        f.color("highlightColor", b->highlightColor);
        f.number("highlightAlpha", b->highlightAlpha);
        f.color("shadowColor", b->shadowColor);
        f.number("shadowAlpha", b->shadowAlpha);
        f.blur(b->blurX, b->blurY, b->quality);
        f.number("strength", b->strength);
        f.type(b->type);
        f.flag("knockout", b->knockout);
        filter = b;
    } else if (kind == "gradientBevel" || kind == "gradientGlow") {
        auto fill = [&f](auto& g) {
            f.number("distance", g.distance);
            f.number("angle", g.angle);
            f.gradient(g.colors, g.alphas, g.ratios);
            f.blur(g.blurX, g.blurY, g.quality);
            f.number("strength", g.strength);
            f.type(g.type);
            f.flag("knockout", g.knockout);
        };
        if (kind == "gradientBevel") {
            auto g = std::make_shared<GradientBevelFilter>();
            fill(*g);
            filter = g;
        } else {
            auto g = std::make_shared<GradientGlowFilter>();
            fill(*g);
            filter = g;
        }
    } else if (kind == "colorMatrix") {
        auto c = std::make_shared<ColorMatrixFilter>();
        // Without the attribute the filter keeps its default matrix; an attribute with no numbers
        // in it is an error, as the sizes then differ.
        if (attribute("matrix") != nullptr) {
            std::vector<double> m = f.numbers("matrix");
            if (m.size() != c->matrix.size()) {
                f.failText("a colour matrix needs 20 numbers");
            } else {
                std::copy(m.begin(), m.end(), c->matrix.begin());
            }
        }
        filter = c;
    } else if (kind == "convolution") {
        auto c = std::make_shared<ConvolutionFilter>();
        f.integer("matrixX", c->matrixX);
        f.integer("matrixY", c->matrixY);
        c->matrix = f.numbers("matrix");
        f.number("divisor", c->divisor);
        f.number("bias", c->bias);
        f.flag("preserveAlpha", c->preserveAlpha);
        f.flag("clamp", c->clamp);
        f.color("color", c->color);
        f.number("alpha", c->alpha);
        // Cells divided by nine, rounded up: 3 × 3 gives 17 / 9 = 1 pass, 4 × 4 gives 24 / 9 = 2
        // and 5 × 5 gives 33 / 9 = 3. The max covers a matrix with a zero side.
        cost.passes = std::max(1, (c->matrixX * c->matrixY + 8) / 9);
        if (c->matrix.size() != static_cast<std::size_t>(c->matrixX * c->matrixY)) {
            f.failText("a convolution matrix needs matrixX × matrixY numbers");
        }
        filter = c;
    } else {
        error = "unknown filter kind '" + std::string(kind) + "'";
        return nullptr;
    }
    // Checked once, after the attributes have been read: one bad attribute drops the whole filter,
    // while the cost worked out so far stays in cost.
    return error.empty() ? filter : nullptr;
}

} // namespace pf::detail
