/*
 * Reads a movie's XML into MovieData, with each placement baked to one state per frame. A bad
 * element is noted in the problem list and skipped, while text, shapes, filters, placement frames
 * or weights past their limits end the parse with an error. The symbols are read one by one; then
 * direct self-placements are cleared, and last the parser weighs what an instance of each symbol
 * would build and draw. Weighing follows references between symbols, so it needs the finished
 * list. A Parser serves one parse, as its counters and tables are not reset.
 */
#include "platform/movie/MovieParser.hpp"

#include "platform/movie/detail/FilterFactory.hpp"
#include "platform/movie/detail/ImageFiles.hpp"
#include "platform/movie/detail/ShapeReader.hpp"
#include "platform/movie/detail/XmlReader.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

namespace pf {
namespace {

// Degrees in one radian: angles in degrees are divided by it for the maths functions, and their
// results are multiplied by it.
constexpr double Degrees = 180.0 / std::numbers::pi;
// The area of one stage, 614400 square units, by which a frame's drawn area is divided before it
// is compared with its limit.
constexpr double StageArea = 960.0 * 640.0;
// Far beyond any limit, and finite: nested scales multiply past what a double holds.
constexpr double Saturated = 1e30;

double saturatedProduct(double a, double b)
{
    // Zero is handled first because zero times infinity is NaN, and a NaN would slip through the
    // later comparisons.
    return a == 0 || b == 0 ? 0 : std::min(a * b, Saturated);
}

// A key of a track in decomposed form, so that tweens interpolate scale and rotation rather than matrix cells.
struct Key {
    int frame = 1;
    // Describes the way to this key: when true, the frames between the previous key and this one
    // are interpolated.
    bool tween = false;
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    double skew = 0;
    double alpha = 1;
    bool visible = true;
    ColorTransform color;

    // Scales, then skews along x, then rotates, and returns the cells in the order a, b, c, d, x,
    // y. With a rotation of 90 degrees, scales of 1 and no skew, cs is 0 and sn is 1, which gives
    // 0, 1, -1, 0.
    Matrix matrix() const
    {
        double r = rotation / Degrees;
        double t = std::tan(skew / Degrees);
        double cs = std::cos(r);
        double sn = std::sin(r);
        return {cs * scaleX, sn * scaleX, (cs * t - sn) * scaleY, (sn * t + cs) * scaleY, x, y};
    }
};

double lerp(double a, double b, double t)
{
    // Does not clamp t; bake calls it with t from 0 up to but not including 1.
    return a + (b - a) * t;
}

// Files a movie names stay beside it: a relative path, no climbing out of its folder, no drive or scheme.
bool isBesideTheMovie(const std::string& source)
{
    if (source.empty() || source.front() == '/' || source.find('\\') != std::string::npos ||
        source.find(':') != std::string::npos) {
        return false;
    }
    std::istringstream parts(source);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Only a whole path part of two dots is refused, so a name such as a..b.png passes.
        if (part == "..") {
            return false;
        }
    }
    return true;
}

class Parser {
public:
    // Members are built in the order of their declaration: m_data has to come before m_in, which
    // is handed its problem list, and m_in before m_shapes.
    Parser(std::string_view xml, std::string_view fileName, const MovieParser::Limits& limits)
        : m_xml(xml)
        , m_limits(limits)
        , m_data(std::make_shared<MovieData>())
        , m_in(xml, std::string(fileName), m_data->problems)
        , m_shapes(m_in, limits)
    {
        m_data->fileName = std::string(fileName);
    }

    Result<std::shared_ptr<const MovieData>> run()
    {
        // Tested first, so that a text over the limit costs no XML work.
        if (m_xml.size() > m_limits.maxBytes) {
            return Error{m_data->fileName + ": file is larger than " + std::to_string(m_limits.maxBytes) + " bytes"};
        }
        pugi::xml_document doc;
        pugi::xml_parse_result parsed =
            doc.load_buffer(m_xml.data(), m_xml.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!parsed) {
            return Error{m_in.at(static_cast<std::ptrdiff_t>(parsed.offset)) +
                         ": not a movie: " + parsed.description()};
        }
        pugi::xml_node root = doc.document_element();
        if (std::string_view(root.name()) != "movie") {
            return Error{m_in.where(root) + ": the root element must be <movie>"};
        }
        std::set<std::string, std::less<>> names;
        for (pugi::xml_node node : root.children()) {
            if (node.type() != pugi::node_element) {
                continue;
            }
            std::string_view tag = node.name();
            if (tag == "symbol") {
                // Counts the symbols kept so far and is tested before the next is read: exactly
                // maxSymbols may be kept, and any further symbol element ends the parse.
                if (m_data->symbols.size() >= m_limits.maxSymbols) {
                    return Error{m_in.where(node) + ": more than " + std::to_string(m_limits.maxSymbols) + " symbols"};
                }
                std::optional<SymbolData> symbol = readSymbol(node);
                // readSymbol returns nothing both for a symbol to skip and for a passed limit, so
                // m_fatal has to be tested before the empty result.
                if (m_fatal) {
                    return Error{*m_fatal};
                }
                if (!symbol) {
                    continue;
                }
                // The duplicate has been read in full by now, so its placement frames still count
                // in m_states and its images stay in the image list.
                if (!names.insert(symbol->name).second) {
                    m_in.problem(node, "duplicate symbol '" + symbol->name + "' (the first is kept)");
                    continue;
                }
                m_data->symbols.push_back(std::move(*symbol));
            } else if (tag == "sound") {
                SoundLink link{node.attribute("name").value(), node.attribute("src").value()};
                if (link.name.empty() || !isBesideTheMovie(link.source)) {
                    m_in.problem(node, "a sound needs a name and a src inside the movie's folder");
                    continue;
                }
                m_data->sounds.push_back(std::move(link));
            } else {
                m_in.problem(node, "unknown element <" + std::string(tag) + ">");
            }
        }
        checkSymbolReferences();
        if (std::optional<std::string> heavy = checkInstanceSizes()) {
            return Error{*heavy};
        }
        return std::shared_ptr<const MovieData>(m_data);
    }

private:
    // A frame given by number or by label of the symbol; 0 when neither.
    int frameRef(pugi::xml_node node, const char* name, const SymbolData& symbol, std::string* label = nullptr)
    {
        // Besides a frame number or 0, the result can be -1: the caller passed label, and the text
        // was stored there to be looked up when the command runs. The text 12 gives 12; the text
        // open gives -1 with label set to open, or the frame of that label when no pointer was
        // passed.
        std::string_view text = node.attribute(name).value();
        int frame = 0;
        if (detail::XmlReader::parseInt(text, frame)) {
            if (frame < 1 || frame > m_limits.maxFrames) {
                m_in.problem(node, std::string("frame ") + std::string(text) + " out of range (from 1 to " +
                                       std::to_string(m_limits.maxFrames) + ")");
                return 0;
            }
            return frame;
        }
        // An empty text is not stored as a label. It falls through to the lookup, finds nothing
        // because every label has a name, and is reported as a problem.
        if (label != nullptr && !text.empty()) {
            *label = std::string(text);
            return -1;
        }
        int labelled = symbol.labelFrame(text);
        if (labelled == 0) {
            m_in.problem(node, std::string("unknown frame or label '") + std::string(text) + "'");
        }
        return labelled;
    }

    bool readRange(pugi::xml_node node, int& first, int& last)
    {
        std::string_view text = node.attribute("frames").value();
        std::size_t dash = text.find('-');
        // The text 5 gives first and last as 5, and 3-8 gives 3 and 8. In the single-number case
        // the comma expression copies first to last and yields true.
        bool ok = dash == std::string_view::npos ? detail::XmlReader::parseInt(text, first) && (last = first, true)
                                                 : detail::XmlReader::parseInt(text.substr(0, dash), first) &&
                                                       detail::XmlReader::parseInt(text.substr(dash + 1), last);
        // Since last is not below first, the frame count worked out from a range is at least one.
        if (!ok || first < 1 || last < first || last > m_limits.maxFrames) {
            m_in.problem(node, "bad frames=\"" + std::string(text) + "\" (want N or A-B, from 1)");
            return false;
        }
        return true;
    }

    // Reads the transform and colour of a placement or of a key element. The key arrives filled,
    // with defaults for a placement or a copy of the previous key for a key element. Single
    // attributes are read after matrix and so override parts of it; of the colour attributes,
    // brightness comes last and wins over tint, which wins over color. On false the caller drops
    // the key element or the whole placement.
    bool readKey(pugi::xml_node node, Key& key)
    {
        bool ok = true;
        if (node.attribute("matrix")) {
            std::vector<double> m;
            if (m_in.numbers(node, "matrix", m, 6)) {
                // The reverse of Key::matrix. The x axis gives scaleX and the rotation; turning
                // the y axis back by that rotation leaves c2 = tan(skew) * scaleY and d2 = scaleY.
                // For 0 2 -3 0 5 5, scaleX is 2, the rotation 90 degrees, c2 is 0 and d2 is 3, so
                // scaleY is 3 and the skew 0. scaleX is never negative here: a mirrored matrix
                // shows as a negative scaleY.
                double sx = std::hypot(m[0], m[1]);
                double rot = std::atan2(m[1], m[0]);
                double cs = std::cos(rot);
                double sn = std::sin(rot);
                double c2 = cs * m[2] + sn * m[3];
                double d2 = -sn * m[2] + cs * m[3];
                key.x = m[4];
                key.y = m[5];
                key.scaleX = sx;
                key.scaleY = d2;
                key.rotation = rot * Degrees;
                // A d2 of zero would be a division by zero, so the skew is then set to 0.
                key.skew = d2 != 0 ? std::atan(c2 / d2) * Degrees : 0.0;
            } else {
                ok = false;
            }
        }
        // The reader stands before the && in these lines, so each attribute is read, and a bad one
        // reported, even after an earlier one has failed.
        ok = m_in.number(node, "x", key.x) && ok;
        ok = m_in.number(node, "y", key.y) && ok;
        ok = m_in.number(node, "scaleX", key.scaleX) && ok;
        ok = m_in.number(node, "scaleY", key.scaleY) && ok;
        ok = m_in.number(node, "rotation", key.rotation) && ok;
        ok = m_in.number(node, "skew", key.skew) && ok;
        ok = m_in.number(node, "alpha", key.alpha) && ok;
        ok = m_in.boolean(node, "visible", key.visible) && ok;
        // The tangent in Key::matrix grows without bound towards 90 degrees. The test also covers
        // a skew that came out of a matrix.
        if (std::abs(key.skew) >= 89.0) {
            m_in.problem(node, "skew must be within (-89, 89) degrees");
            key.skew = 0;
            ok = false;
        }
        if (node.attribute("color")) {
            std::vector<double> c;
            if (m_in.numbers(node, "color", c, 8)) {
                key.color = {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
            } else {
                ok = false;
            }
        }
        if (pugi::xml_attribute tint = node.attribute("tint")) {
            std::istringstream in(tint.value());
            std::string rgb;
            std::string amount;
            std::uint32_t value = 0;
            double share = 0;
            // Both words have to be present and parse: #FF0000 0.5 gives the value 0xFF0000 and a
            // share of 0.5.
            if (in >> rgb >> amount && detail::XmlReader::parseColor(rgb, value) &&
                detail::XmlReader::parseNumber(amount, share)) {
                key.color = ColorTransform::tint(value, share);
            } else {
                m_in.problem(node, std::string("bad tint=\"") + tint.value() + "\" (want #RRGGBB amount)");
                ok = false;
            }
        }
        if (node.attribute("brightness")) {
            double level = 1;
            if (m_in.number(node, "brightness", level)) {
                key.color = ColorTransform::brightness(level);
            } else {
                ok = false;
            }
        }
        return ok && m_in.boolean(node, "tween", key.tween);
    }

    std::optional<TextData> readText(pugi::xml_node node)
    {
        TextData text;
        // The chain stops at the first bad attribute. The text is then refused, and readPlace
        // drops the placement with it.
        bool ok = m_in.number(node, "width", text.width) && m_in.number(node, "height", text.height) &&
                  m_in.number(node, "size", text.size) && m_in.color(node, "color", text.color) &&
                  m_in.boolean(node, "bold", text.bold) && m_in.boolean(node, "italic", text.italic) &&
                  m_in.number(node, "leading", text.leading) && m_in.boolean(node, "multiline", text.multiline) &&
                  m_in.boolean(node, "wordWrap", text.wordWrap) && m_in.boolean(node, "html", text.html) &&
                  m_in.boolean(node, "mouseEnabled", text.mouseEnabled);
        if (!ok) {
            return std::nullopt;
        }
        text.font = node.attribute("font").as_string("DejaVu Sans");
        text.align = node.attribute("align").as_string("left");
        if (text.align != "left" && text.align != "center" && text.align != "right" && text.align != "justify") {
            m_in.problem(node, "bad align=\"" + text.align + "\"");
            return std::nullopt;
        }
        // Takes the first text or CDATA section directly inside the element; text within nested
        // elements is not collected.
        text.text = node.child_value();
        if (text.text.size() > m_limits.maxTextBytes) {
            // A text over the limit ends the whole parse, while a bad attribute costs only this
            // placement.
            m_fatal = m_in.where(node) + ": a text of more than " + std::to_string(m_limits.maxTextBytes) + " bytes";
            return std::nullopt;
        }
        return text;
    }

    std::optional<BitmapRef> readBitmap(pugi::xml_node node)
    {
        BitmapRef ref;
        ref.source = node.attribute("src").value();
        ref.pixelSnapping = node.attribute("snapping").as_string("auto");
        if (!m_in.boolean(node, "smoothing", ref.smoothing)) {
            return std::nullopt;
        }
        if (ref.pixelSnapping != "never" && ref.pixelSnapping != "always" && ref.pixelSnapping != "auto") {
            m_in.problem(node, "bad snapping=\"" + ref.pixelSnapping + "\"");
            return std::nullopt;
        }
        if (!isBesideTheMovie(ref.source)) {
            m_in.problem(node, "bad image src=\"" + ref.source + "\" (a relative path inside the movie's folder)");
            return std::nullopt;
        }
        // The source is listed at once and stays listed even if the placement is dropped later on.
        if (std::find(m_data->images.begin(), m_data->images.end(), ref.source) == m_data->images.end()) {
            m_data->images.push_back(ref.source);
        }
        return ref;
    }

    bool readParam(pugi::xml_node node, std::vector<ComponentParam>& params)
    {
        ComponentParam param;
        param.name = node.attribute("name").value();
        if (param.name.empty()) {
            m_in.problem(node, "a <param> needs a name");
            return false;
        }
        // The attribute that is present decides the type of the value: text="1" gives a string and
        // number="1" a double. When several are given, text wins over number and number over bool.
        if (pugi::xml_attribute t = node.attribute("text")) {
            param.value = std::string(t.value());
        } else if (node.attribute("number")) {
            double v = 0;
            if (!m_in.number(node, "number", v)) {
                return false;
            }
            param.value = v;
        } else if (node.attribute("bool")) {
            bool v = false;
            if (!m_in.boolean(node, "bool", v)) {
                return false;
            }
            param.value = v;
        } else {
            m_in.problem(node, "a <param> needs text=, number= or bool=");
            return false;
        }
        params.push_back(std::move(param));
        return true;
    }

    // Reads one place element: its frame range, its single content, and its keys, filters and
    // parameters. An empty result means that the placement is dropped, or that m_fatal is set,
    // which the caller has to test. On success exactly one entry is added to maskIds, empty when
    // no mask is named, so that the list stays in step with the symbol's tracks.
    std::optional<TrackData> readPlace(pugi::xml_node node, const SymbolData& symbol, std::vector<std::string>& maskIds)
    {
        TrackData track;
        track.where = m_in.where(node);
        track.id = node.attribute("id").value();
        track.instanceName = node.attribute("name").value();
        if (track.id.empty()) {
            m_in.problem(node, "a <place> needs an id");
            return std::nullopt;
        }
        if (!m_in.integer(node, "depth", track.depth)) {
            return std::nullopt;
        }
        if (node.attribute("frames")) {
            if (!readRange(node, track.firstFrame, track.lastFrame)) {
                return std::nullopt;
            }
        } else {
            track.firstFrame = 1;
            // Relies on the symbol's frame count being final, which is why readSymbol settles it
            // before it reads placements.
            track.lastFrame = symbol.frameCount;
        }
        bool hasContent = false;
        if (pugi::xml_attribute ref = node.attribute("symbol")) {
            track.content = SymbolRef{ref.value()};
            hasContent = true;
        }
        // The element's own attributes form the first key, at the first frame, so each frame of
        // the range has a key at or before it.
        Key base;
        base.frame = track.firstFrame;
        if (!readKey(node, base)) {
            return std::nullopt;
        }
        std::vector<Key> keys{base};
        detail::FilterCost filterCost;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            std::string_view tag = child.name();
            if (tag == "shape" || tag == "text" || tag == "bitmap") {
                // The symbol attribute counts as content too, so a shape inside a placement that
                // names a symbol is refused.
                if (hasContent) {
                    m_in.problem(child, "a placement shows one thing (symbol, shape, text or bitmap)");
                    return std::nullopt;
                }
                hasContent = true;
                if (tag == "shape") {
                    Graphics g = m_shapes.read(child);
                    if (m_shapes.beyondLimit()) {
                        m_fatal = m_shapes.beyondLimit();
                        return std::nullopt;
                    }
                    track.content = std::move(g);
                } else if (tag == "text") {
                    std::optional<TextData> t = readText(child);
                    if (m_fatal || !t) {
                        return std::nullopt;
                    }
                    track.content = std::move(*t);
                } else {
                    std::optional<BitmapRef> b = readBitmap(child);
                    if (!b) {
                        return std::nullopt;
                    }
                    track.content = std::move(*b);
                }
            } else if (tag == "key") {
                // Starts as a copy of the last accepted key, so a key element names only what
                // changes. The tween mark is reset because it is not inherited. A bad key is left
                // out and the placement goes on without it.
                Key key = keys.back();
                key.tween = false;
                if (!m_in.integer(child, "frame", key.frame) || !readKey(child, key)) {
                    continue;
                }
                // bake walks the keys in order and divides by the distance between neighbours, so
                // their frames must rise strictly.
                if (key.frame <= keys.back().frame || key.frame > track.lastFrame) {
                    m_in.problem(child, "a <key> frame must follow the previous key within the placement's frames");
                    continue;
                }
                keys.push_back(key);
            } else if (tag == "filter") {
                if (!readFilter(child, track, filterCost)) {
                    return std::nullopt;
                }
            } else if (tag == "param") {
                // The result is not used: a bad parameter is reported and the placement keeps the
                // others.
                readParam(child, track.params);
            } else {
                m_in.problem(child, "unknown placement element <" + std::string(tag) + ">");
            }
        }
        if (!hasContent) {
            m_in.problem(node, "placement '" + track.id + "' shows nothing (symbol, shape, text or bitmap)");
            return std::nullopt;
        }
        std::size_t count = static_cast<std::size_t>(track.lastFrame - track.firstFrame + 1);
        // Adds up over the whole file, including placements that are dropped later: three of 100
        // frames each make 300. The test stands before bake, which is what fills the memory for
        // the states.
        m_states += count;
        if (m_states > m_limits.maxStates) {
            m_fatal = m_in.where(node) + ": more than " + std::to_string(m_limits.maxStates) + " placement frames";
            return std::nullopt;
        }
        bake(keys, track);
        maskIds.push_back(node.attribute("mask").value());
        return track;
    }

    // Adds the filter to the track, or notes the problem; false when it takes the placement past a filter limit
    // (m_fatal then says which). `cost` sums what the placement's filters cost so far.
    bool readFilter(pugi::xml_node node, TrackData& track, detail::FilterCost& cost)
    {
        std::string error;
        detail::FilterCost own;
        BitmapFilterPtr filter = detail::makeFilter(
            node.attribute("kind").value(),
            [&node](const char* name) -> const char* {
                // A missing attribute is passed on as null, since value() alone would give an
                // empty string both for a missing and for an empty one.
                pugi::xml_attribute attr = node.attribute(name);
                return attr ? attr.value() : nullptr;
            },
            error, own);
        // The filter's cost is added before the tests, so the filter that crosses a limit is the
        // one that ends the parse.
        cost.passes += own.passes;
        cost.blurReach += own.blurReach;
        // Looks at the filters already stored, so maxFilters of them are accepted and the next one
        // is fatal.
        if (track.filters.size() >= m_limits.maxFilters) {
            m_fatal = m_in.where(node) + ": more than " + std::to_string(m_limits.maxFilters) + " filters";
        } else if (own.gradientEntries > m_limits.maxGradientStops) {
            m_fatal = m_in.where(node) + ": more than " + std::to_string(m_limits.maxGradientStops) +
                      " gradient entries in a filter";
        } else if (cost.passes > m_limits.maxFilterPasses) {
            m_fatal = m_in.where(node) + ": the filters take more than " + std::to_string(m_limits.maxFilterPasses) +
                      " passes";
        } else if (cost.blurReach > m_limits.maxBlurReach) {
            m_fatal = m_in.where(node) + ": the filters' blur times quality, summed, is more than " +
                      std::to_string(std::lround(m_limits.maxBlurReach));
        }
        if (m_fatal) {
            return false;
        }
        track.filterPasses = cost.passes;
        if (filter) {
            track.filters.push_back(std::move(filter));
        } else {
            // A filter that could not be made is only a problem; the placement keeps its other
            // filters.
            m_in.problem(node, error);
        }
        return true;
    }

    // Writes one state per frame in rising order, as stateAt indexes them by distance from
    // firstFrame. k is the last key at or before the frame, and its values hold until the next key
    // unless that one is marked as a tween. With keys at frame 1 (x 0) and frame 5 (x 100, tween),
    // frame 3 has t = 2 / 4 and x = 50. At frame 5 itself k has moved on, so the key's exact
    // values are used.
    static void bake(const std::vector<Key>& keys, TrackData& track)
    {
        std::size_t k = 0;
        for (int f = track.firstFrame; f <= track.lastFrame; ++f) {
            while (k + 1 < keys.size() && keys[k + 1].frame <= f) {
                ++k;
            }
            Key s = keys[k];
            if (k + 1 < keys.size() && keys[k + 1].tween) {
                const Key& e = keys[k + 1];
                double t = static_cast<double>(f - s.frame) / (e.frame - s.frame);
                // Turns the shorter way round. From 350 to 10 degrees the plain difference is -340
                // but the remainder is 20, so halfway the rotation is 360, which looks the same as
                // 0.
                double turn = std::remainder(e.rotation - s.rotation, 360.0);
                s.x = lerp(s.x, e.x, t);
                s.y = lerp(s.y, e.y, t);
                s.scaleX = lerp(s.scaleX, e.scaleX, t);
                s.scaleY = lerp(s.scaleY, e.scaleY, t);
                s.rotation = s.rotation + turn * t;
                s.skew = lerp(s.skew, e.skew, t);
                s.alpha = lerp(s.alpha, e.alpha, t);
                ColorTransform& c = s.color;
                const ColorTransform& d = e.color;
                c = {lerp(c.redMultiplier, d.redMultiplier, t),   lerp(c.greenMultiplier, d.greenMultiplier, t),
                     lerp(c.blueMultiplier, d.blueMultiplier, t), lerp(c.alphaMultiplier, d.alphaMultiplier, t),
                     lerp(c.redOffset, d.redOffset, t),           lerp(c.greenOffset, d.greenOffset, t),
                     lerp(c.blueOffset, d.blueOffset, t),         lerp(c.alphaOffset, d.alphaOffset, t)};
            }
            // Visibility is not interpolated: the earlier key's value holds up to the next key.
            // Alpha is clamped only here, so a tween from 0 to 2 is already fully opaque halfway.
            track.states.push_back({s.matrix(), s.color, std::clamp(s.alpha, 0.0, 1.0), s.visible});
        }
    }

    std::optional<ScriptCommand> readCommand(pugi::xml_node node, const SymbolData& symbol)
    {
        using Op = ScriptCommand::Op;
        static const std::pair<std::string_view, Op> ops[] = {{"stop", Op::Stop},
                                                              {"play", Op::Play},
                                                              {"gotoAndStop", Op::GotoAndStop},
                                                              {"gotoAndPlay", Op::GotoAndPlay},
                                                              {"nextFrame", Op::NextFrame},
                                                              {"prevFrame", Op::PrevFrame},
                                                              {"set", Op::SetProperty},
                                                              {"hide", Op::Hide},
                                                              {"call", Op::CallHook}};
        auto found = std::find_if(std::begin(ops), std::end(ops), [&](auto& p) { return p.first == node.name(); });
        if (found == std::end(ops)) {
            m_in.problem(node, "unknown command <" + std::string(node.name()) + ">");
            return std::nullopt;
        }
        ScriptCommand command;
        command.op = found->second;
        if (command.op == Op::GotoAndStop || command.op == Op::GotoAndPlay) {
            // A label comes back as -1 and its frame is stored as 0, leaving the clip to look the
            // label up. A number is checked only against maxFrames and may lie beyond this
            // symbol's last frame, as goTo clamps it.
            command.frame = frameRef(node, "frame", symbol, &command.label);
            if (command.frame == 0) {
                return std::nullopt;
            }
            command.frame = std::max(command.frame, 0);
        } else if (command.op == Op::SetProperty) {
            // The set command takes the same name and typed value attributes as a param element,
            // so readParam serves both through a list of one.
            std::vector<ComponentParam> value;
            if (!readParam(node, value)) {
                return std::nullopt;
            }
            command.name = value.front().name;
            command.value = value.front().value;
        } else if (command.op == Op::CallHook) {
            command.name = node.attribute("hook").value();
            if (command.name.empty() || !m_in.integer(node, "up", command.up) || command.up < 0 || command.up > 64) {
                m_in.problem(node, "a <call> needs a hook name and up= from 0 to 64");
                return std::nullopt;
            }
        }
        return command;
    }

    // Goes over the children several times: for the frame count, for the labels, then for scripts
    // and placements, and finally resolves masks and fills the frame lists. Each step builds on
    // those before it, so a script may name a label written after it and a mask may be a later
    // placement. An empty result means a skipped symbol or a set m_fatal.
    std::optional<SymbolData> readSymbol(pugi::xml_node node)
    {
        SymbolData symbol;
        symbol.where = m_in.where(node);
        symbol.name = node.attribute("name").value();
        symbol.className = node.attribute("class").value();
        if (symbol.name.empty()) {
            m_in.problem(node, "a symbol needs a name");
            return std::nullopt;
        }
        std::string_view kind = node.attribute("kind").as_string("clip");
        if (kind == "sprite") {
            symbol.kind = SymbolData::Kind::Sprite;
        } else if (kind != "clip") {
            m_in.problem(node, "bad kind=\"" + std::string(kind) + "\" (clip or sprite)");
            return std::nullopt;
        }
        int declared = 0;
        if (!m_in.integer(node, "frames", declared)) {
            return std::nullopt;
        }
        // The frame count: as declared, else the last frame anything names.
        int last = 1;
        for (pugi::xml_node child : node.children()) {
            int first = 0;
            int end = 0;
            if (std::string_view(child.name()) == "place" && child.attribute("frames")) {
                std::string_view text = child.attribute("frames").value();
                std::size_t dash = text.find('-');
                // For 2-10 the text after the dash gives 10, and a single number is parsed whole.
                // With a label at frame 12 as well, the symbol gets 12 frames. Frames of key
                // elements inside a placement are not looked at.
                if (detail::XmlReader::parseInt(text.substr(dash == std::string_view::npos ? 0 : dash + 1), end)) {
                    last = std::max(last, end);
                }
            } else if (detail::XmlReader::parseInt(child.attribute("frame").value(), first)) {
                last = std::max(last, first);
            }
        }
        // A count found by looking is capped at maxFrames, while a declared count above it makes
        // the symbol be skipped.
        symbol.frameCount = declared > 0 ? declared : std::min(last, m_limits.maxFrames);
        if (declared < 0 || declared > m_limits.maxFrames) {
            m_in.problem(node, "frames=\"" + std::to_string(declared) + "\" out of range (from 1 to " +
                                   std::to_string(m_limits.maxFrames) + ")");
            return std::nullopt;
        }
        if (symbol.kind == SymbolData::Kind::Sprite) {
            // A sprite has one frame whatever was declared, so a label, script or placement on a
            // later frame is refused below.
            symbol.frameCount = 1;
        }
        for (pugi::xml_node child : node.children("label")) {
            int frame = 0;
            std::string name = child.attribute("name").value();
            if (name.empty() || !m_in.integer(child, "frame", frame) || frame < 1 || frame > symbol.frameCount) {
                m_in.problem(child, "a <label> needs a name and a frame within the symbol");
                continue;
            }
            symbol.labels.push_back({std::move(name), frame});
        }
        // Both lists get an entry for every frame, even an empty one, because MovieClip indexes
        // them by frame - 1 without a bounds test.
        symbol.scripts.resize(static_cast<std::size_t>(symbol.frameCount));
        symbol.frames.resize(static_cast<std::size_t>(symbol.frameCount));
        std::vector<std::string> maskIds;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            std::string_view tag = child.name();
            if (tag == "label") {
                continue;
            }
            if (tag == "script") {
                int frame = frameRef(child, "frame", symbol);
                if (frame < 1 || frame > symbol.frameCount) {
                    // Frame 0 has already been reported by frameRef.
                    if (frame != 0) {
                        m_in.problem(child, "script frame beyond the symbol's frames");
                    }
                    continue;
                }
                for (pugi::xml_node c : child.children()) {
                    if (c.type() != pugi::node_element) {
                        continue;
                    }
                    if (std::optional<ScriptCommand> command = readCommand(c, symbol)) {
                        symbol.scripts[static_cast<std::size_t>(frame - 1)].push_back(std::move(*command));
                    }
                }
            } else if (tag == "place") {
                std::optional<TrackData> track = readPlace(child, symbol, maskIds);
                if (m_fatal) {
                    return std::nullopt;
                }
                if (!track) {
                    continue;
                }
                bool duplicate = std::any_of(symbol.tracks.begin(), symbol.tracks.end(),
                                             [&](const TrackData& t) { return t.id == track->id; });
                if (duplicate) {
                    m_in.problem(child, "duplicate placement id '" + track->id + "' in symbol '" + symbol.name + "'");
                    // readPlace has already added this placement's entry, and leaving it would
                    // shift the masks of the placements that follow.
                    maskIds.pop_back();
                    continue;
                }
                // The frame lists filled further down have only frameCount entries, so a longer
                // range would write past their end.
                if (track->lastFrame > symbol.frameCount) {
                    m_in.problem(child, "placement '" + track->id + "' runs past the symbol's last frame");
                    maskIds.pop_back();
                    continue;
                }
                symbol.tracks.push_back(std::move(*track));
            } else {
                m_in.problem(child, "unknown symbol element <" + std::string(tag) + ">");
            }
        }
        for (std::size_t i = 0; i < symbol.tracks.size(); ++i) {
            TrackData& track = symbol.tracks[i];
            if (!maskIds[i].empty()) {
                auto mask = std::find_if(symbol.tracks.begin(), symbol.tracks.end(),
                                         [&](const TrackData& t) { return t.id == maskIds[i]; });
                // A placement cannot be its own mask. With an unknown mask maskTrack stays -1, and
                // the placement is shown without one.
                if (mask == symbol.tracks.end() || mask == symbol.tracks.begin() + static_cast<std::ptrdiff_t>(i)) {
                    m_data->problems.push_back(track.where + ": unknown mask '" + maskIds[i] + "'");
                } else {
                    track.maskTrack = static_cast<int>(mask - symbol.tracks.begin());
                }
            }
            for (int f = track.firstFrame; f <= track.lastFrame; ++f) {
                // Both this list and maskTrack hold positions in symbol.tracks, so tracks must not
                // be removed or reordered from here on.
                symbol.frames[static_cast<std::size_t>(f - 1)].push_back(static_cast<int>(i));
            }
        }
        for (std::vector<int>& frame : symbol.frames) {
            // Stable, so placements of equal depth keep their file order. With depths 5, 1, 5 for
            // tracks 0, 1, 2 the frame lists them as 1, 0, 2.
            std::stable_sort(frame.begin(), frame.end(), [&](int a, int b) {
                return symbol.tracks[static_cast<std::size_t>(a)].depth <
                       symbol.tracks[static_cast<std::size_t>(b)].depth;
            });
        }
        return symbol;
    }

    // A placement of a symbol this file does not define may name one of the space it loads into: that is checked
    // when the movie joins its space. Here only a symbol placing itself directly is refused.
    void checkSymbolReferences()
    {
        for (SymbolData& symbol : m_data->symbols) {
            for (TrackData& track : symbol.tracks) {
                if (auto* ref = std::get_if<SymbolRef>(&track.content); ref != nullptr && ref->name == symbol.name) {
                    m_data->problems.push_back(track.where + ": symbol '" + symbol.name + "' places itself");
                    // Clears the name and keeps the track, since removing it would shift the track
                    // indices. No symbol has an empty name, so the weighing finds nothing behind
                    // this reference.
                    ref->name.clear();
                }
            }
        }
    }

    // What one frame of an instance builds and draws: the objects (nested symbols at their frame 1, as building
    // makes them) and what costs to draw (nested symbols at their heaviest frame, as they may play to it).
    struct Weight {
        // Starts at one for the instance itself. A symbol with three shapes counts 4, and one that
        // places it ten times counts 41. The fields are doubles because such products can outgrow
        // an integer.
        double objects = 1;
        double pathCommands = 0;
        double textBytes = 0;
        double filterPasses = 0;
        double gradientFills = 0;
        double strokeWork = 0;
        // In square units of the symbol.
        double area = 0;

        void add(const Weight& more)
        {
            // Only the area is multiplied by scales on its way up through nested symbols, so only
            // the area is capped.
            area = std::min(area + more.area, Saturated);
            objects += more.objects;
            pathCommands += more.pathCommands;
            textBytes += more.textBytes;
            filterPasses += more.filterPasses;
            gradientFills += more.gradientFills;
            strokeWork += more.strokeWork;
        }

        // Takes the largest of each measure by itself, so the result may combine several frames
        // and is an upper bound, not a frame that need exist.
        void takeMax(const Weight& other)
        {
            objects = std::max(objects, other.objects);
            pathCommands = std::max(pathCommands, other.pathCommands);
            textBytes = std::max(textBytes, other.textBytes);
            filterPasses = std::max(filterPasses, other.filterPasses);
            gradientFills = std::max(gradientFills, other.gradientFills);
            strokeWork = std::max(strokeWork, other.strokeWork);
            area = std::max(area, other.area);
        }

        // The weight of a placement in its parent's units, at one state.
        Weight placed(const PlacementState& state) const
        {
            Weight weight = *this;
            // The determinant is the factor by which a transform changes areas: scales of 2 and 3
            // give 6. Its sign only tells of mirroring, hence the absolute value. The other
            // measures are carried over unscaled.
            weight.area = saturatedProduct(area, std::abs(state.matrix.determinant()));
            return weight;
        }
    };

    struct SymbolWeight {
        Weight firstFrame;
        Weight heaviestFrame;
        // Set while the symbol's tracks are being weighed; meeting it again further down means
        // that the symbol contains itself through others.
        bool weighing = false;
        bool weighed = false;
    };

    // A file of a few symbols that place each other many times over must not build millions of objects nor
    // draw millions of path commands in a frame.
    std::optional<std::string> checkInstanceSizes()
    {
        for (std::size_t i = 0; i < m_data->symbols.size(); ++i) {
            // The keys are views of the names in m_data, so symbols must not be added or renamed
            // while the index is in use.
            m_symbolIndex.emplace(m_data->symbols[i].name, i);
        }
        // Sized once beforehand, because weigh holds references into the vector while it calls
        // itself, and growth would break them.
        m_weights.assign(m_data->symbols.size(), SymbolWeight{});
        // Each symbol is weighed as a root of its own, whether or not another one places it, until
        // the first is found too heavy.
        for (std::size_t i = 0; i < m_data->symbols.size() && !m_tooHeavy; ++i) {
            weigh(i, 0);
        }
        return m_tooHeavy;
    }

    // A symbol being weighed (placing itself through others) or nested too deep counts as one object.
    const SymbolWeight& weigh(std::size_t i, int depth)
    {
        static const SymbolWeight single;
        SymbolWeight& weight = m_weights[i];
        // A finished weight is reused, so a symbol placed many times is worked out once and the
        // time does not grow with the number of instances.
        if (weight.weighed || weight.weighing || depth > 64) {
            return weight.weighed ? weight : single;
        }
        weight.weighing = true;
        const SymbolData& symbol = m_data->symbols[i];
        std::vector<Weight> tracks;
        tracks.reserve(symbol.tracks.size());
        for (const TrackData& track : symbol.tracks) {
            // The part of a weight that does not depend on the frame is worked out once per track;
            // the loop over frames then only scales its area.
            tracks.push_back(trackWeight(track, depth));
        }
        for (std::size_t f = 0; f < symbol.frames.size(); ++f) {
            Weight frame;
            for (int track : symbol.frames[f]) {
                const auto t = static_cast<std::size_t>(track);
                frame.add(tracks[t].placed(symbol.tracks[t].stateAt(static_cast<int>(f) + 1)));
            }
            if (f == 0) {
                weight.firstFrame = frame;
            }
            weight.heaviestFrame.takeMax(frame);
            checkFrame(symbol, frame);
        }
        weight.weighing = false;
        weight.weighed = true;
        return weight;
    }

    // Gives the weight of one placement before its own transform is applied. Shapes without bounds
    // keep an area of zero, and a text's sides are taken without their sign.
    Weight trackWeight(const TrackData& track, int depth)
    {
        Weight weight;
        weight.filterPasses = track.filterPasses;
        if (const auto* graphics = std::get_if<Graphics>(&track.content)) {
            const detail::ShapeCost cost = detail::ShapeReader::costOf(*graphics);
            weight.pathCommands = cost.pathCommands;
            weight.gradientFills = cost.gradientFills;
            weight.strokeWork = cost.strokeWork;
            if (const std::optional<Rectangle> bounds = graphics->bounds()) {
                weight.area = saturatedProduct(bounds->width, bounds->height);
            }
        } else if (const auto* text = std::get_if<TextData>(&track.content)) {
            weight.textBytes = static_cast<double>(text->text.size());
            weight.area = saturatedProduct(std::abs(text->width), std::abs(text->height));
        } else if (std::holds_alternative<BitmapRef>(track.content)) {
            // The image is not opened here, so a bitmap counts as a square of the largest side,
            // whatever its real size.
            weight.area = static_cast<double>(detail::MovieImageMaxSide) * detail::MovieImageMaxSide;
        } else if (const auto* ref = std::get_if<SymbolRef>(&track.content)) {
            auto it = m_symbolIndex.find(ref->name);
            // A symbol that this movie does not define stays at one object plus the placement's
            // own filter passes.
            if (it != m_symbolIndex.end()) {
                const SymbolWeight& nested = weigh(it->second, depth + 1);
                // Saved because the next assignment replaces the whole weight. With 2 passes on
                // this placement and 3 inside the nested symbol, the sum is 5.
                const double ownPasses = weight.filterPasses;
                weight = nested.heaviestFrame;
                weight.objects = nested.firstFrame.objects;
                weight.filterPasses += ownPasses;
            }
        }
        return weight;
    }

    void checkFrame(const SymbolData& symbol, const Weight& frame)
    {
        // Keeps only the first message, for the first limit passed. A value equal to its limit is
        // accepted.
        auto beyond = [&](double value, double limit, const char* verb, const char* what) {
            if (!m_tooHeavy && value > limit) {
                m_tooHeavy = symbol.where + ": an instance of '" + symbol.name + "' would " + verb + " more than " +
                             std::to_string(std::llround(limit)) + " " + what;
            }
        };
        beyond(frame.objects, m_limits.maxObjects, "build", "objects");
        beyond(frame.pathCommands, m_limits.maxFramePathCommands, "draw", "path commands in a frame");
        beyond(frame.textBytes, m_limits.maxFrameTextBytes, "draw", "bytes of text in a frame");
        beyond(frame.filterPasses, m_limits.maxFrameFilterPasses, "draw", "filter passes in a frame");
        beyond(frame.gradientFills, m_limits.maxFrameGradientFills, "draw", "gradient fills in a frame");
        beyond(frame.strokeWork, m_limits.maxFrameStrokeWork, "draw",
               "stroke units (path commands times stroke width) in a frame");
        // A shape of 1920 x 1280 units at scale 1 counts as 4 stage areas.
        beyond(frame.area / StageArea, m_limits.maxFrameStageAreas, "draw", "stage areas (960 x 640 units) in a frame");
    }

    std::string_view m_xml;
    // A reference, as m_xml is a view: the caller's limits and text have to outlive the parser.
    const MovieParser::Limits& m_limits;
    std::shared_ptr<MovieData> m_data;
    detail::XmlReader m_in;
    detail::ShapeReader m_shapes;
    std::size_t m_states = 0;
    // Once set, the readers return nothing and their callers test it on the way up, so run() can
    // return it as the error.
    std::optional<std::string> m_fatal;
    std::map<std::string_view, std::size_t> m_symbolIndex;
    std::vector<SymbolWeight> m_weights;
    std::optional<std::string> m_tooHeavy;
};

} // namespace

Result<std::shared_ptr<const MovieData>> MovieParser::parse(std::string_view xml, std::string_view fileName)
{
    // The temporary limits live until the whole return expression is done, which is longer than
    // the parser that refers to them.
    return parse(xml, fileName, Limits{});
}

Result<std::shared_ptr<const MovieData>> MovieParser::parse(std::string_view xml, std::string_view fileName,
                                                            const Limits& limits)
{
    return Parser(xml, fileName, limits).run();
}

} // namespace pf
