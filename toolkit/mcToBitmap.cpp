/*
 * Draws the frames of a movie clip into bitmaps and keeps them with the offset and scale needed to
 * show them at the clip's size. A plain conversion captures frame after frame on the runtime's
 * tick, storing records in vBDTab while vOrderTab maps frame to record, so equal neighbouring
 * frames can share one. A puppet conversion first scans the clip tree into nodes, then runs a
 * plain converter for one leaf clip at a time and merges the equal ones. A converter starts at
 * once, or waits its turn in a loader clip's chain or in a queue, and finish() passes control on.
 * Results are read through getBitmapObject() until destroyAll() releases the pixels.
 */
#include "toolkit/mcToBitmap.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Stage.hpp"
#include "platform/graphics/BevelFilter.hpp"
#include "platform/graphics/BlurFilter.hpp"
#include "platform/graphics/DropShadowFilter.hpp"
#include "platform/graphics/GlowFilter.hpp"
#include "platform/graphics/GradientBevelFilter.hpp"
#include "platform/graphics/GradientGlowFilter.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/text/TextField.hpp"
#include "toolkit/CommandString.hpp"
#include "toolkit/ConversionList.hpp"
#include "toolkit/mcToBitmapQueue.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Must stay in ascending order: tableSide takes the first size that is large enough, and snapSize
// keeps the last one that is still smaller.
constexpr int SizeTab[] = {4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};

// A side raised to the smallest size of the table at or above it.
std::int64_t tableSide(int side)
{
    for (int size : SizeTab) {
        if (size >= side) {
            return size;
        }
    }
    // A side beyond the table is counted as it is, so 3000 stays 3000.
    return side;
}

// What a stored bitmap is reckoned to cost: its sides raised to the size table, 4 bytes a pixel when transparent,
// else 3.
std::int64_t estimatedBytes(const pf::BitmapData& bitmap)
{
    // A transparent bitmap of 100 x 60 counts as 128 x 64 x 4 = 32768 bytes. This feeds only the
    // trace output; the budget in withinBudget reckons with the real sides.
    return tableSide(bitmap.width()) * tableSide(bitmap.height()) * (bitmap.transparent() ? 4 : 3);
}

// Reads a loosely typed property as a yes or no. Zero, NaN, an empty text and a null object count
// as no, and so does a value of another kind; a text such as "false" counts as yes because it is
// not empty.
bool truthy(const pf::Value& value)
{
    if (const bool* b = std::get_if<bool>(&value)) {
        return *b;
    }
    if (const double* d = std::get_if<double>(&value)) {
        return *d != 0.0 && !std::isnan(*d);
    }
    if (const std::string* s = std::get_if<std::string>(&value)) {
        return !s->empty();
    }
    if (const auto* o = std::get_if<std::shared_ptr<pf::Object>>(&value)) {
        return *o != nullptr;
    }
    return false;
}

template <typename F>
void scaleBlur(F& filter, double resolution)
{
    filter.blurX *= resolution;
    filter.blurY *= resolution;
}

template <typename F>
void scaleBlurAndDistance(F& filter, double resolution)
{
    scaleBlur(filter, resolution);
    filter.distance *= resolution;
}

// A name that does not parse falls back to the stage's present quality, and to Best when there is
// no runtime to ask.
pf::RenderQuality qualityOf(const std::string& name)
{
    if (auto quality = pf::parseRenderQuality(name)) {
        return *quality;
    }
    pf::Runtime* runtime = pf::Runtime::current();
    return runtime ? runtime->stage().quality() : pf::RenderQuality::Best;
}

} // namespace

// Construction takes two steps because construct() may hand shared_from_this() to a chain or a
// queue, which works only once a shared_ptr owns the object. The conversion may already be under
// way when this returns.
std::shared_ptr<mcToBitmap> mcToBitmap::create(std::shared_ptr<pf::MovieClip> clip, Frames frames, double resolution,
                                               bool transparent, std::shared_ptr<pf::Rectangle> limit, double downscale,
                                               Target target, double margin, bool puppet, std::string quality,
                                               bool smoothing)
{
    auto converter = std::make_shared<mcToBitmap>();
    converter->construct(std::move(clip), frames, resolution, transparent, std::move(limit), downscale,
                         std::move(target), margin, puppet, std::move(quality), smoothing);
    return converter;
}

mcToBitmap::~mcToBitmap() = default;

// Reads all settings from the clip, then decides who starts the conversion. The order matters:
// labels are gathered before readFrames looks them up, and the clip is sent to its first frame
// before its position, matrix, colour and filters are taken. A null clip leaves the converter
// without a source, so start() does nothing.
void mcToBitmap::construct(std::shared_ptr<pf::MovieClip> clip, const Frames& frames, double resolution,
                           bool transparent, std::shared_ptr<pf::Rectangle> limit, double downscale, Target target,
                           double margin, bool puppet, std::string quality, bool smoothing)
{
    if (!clip) {
        return;
    }
    vStageQuality = std::move(quality);
    vSmoothing = smoothing;
    for (const auto& label : clip->labels()) {
        if (!vLabelsDictionary) {
            vLabelsDictionary.emplace();
        }
        // Label frames count from 1 and the dictionary holds indices from 0. emplace keeps the
        // entry already there, so the first of two equal label names wins.
        vLabelsDictionary->emplace(label.name, label.frame - 1);
    }
    vAnimsList.assign(static_cast<std::size_t>(std::max(1, clip->totalFrames())), std::nullopt);
    readFrames(*clip, frames);
    clip->gotoAndStop(vFirstFrame > 0 ? vFirstFrame : 1);

    vBitmapResolution = std::isfinite(resolution) && resolution > 0.0 ? resolution : 1.0;
    // A mark above zero on the clip multiplies the resolution asked for: 2 with a mark of 0.5
    // gives 1. A puppet root has its mark set to 1 instead; its leaf converters run with puppet
    // off and so apply the mark copied to their own clip.
    if (!puppet && clip->isPropertySetAndNonZero("vResolution")) {
        double mark = clip->numberProperty("vResolution");
        if (std::isfinite(mark) && mark > 0.0) {
            vBitmapResolution *= mark;
        }
    } else {
        clip->setProperty("vResolution", 1.0);
    }
    vTransparent = transparent;
    vMarge = std::isfinite(margin) ? margin : 0.0;
    vPuppet = puppet;
    vVectoX = clip->x();
    vVectoY = clip->y();
    vLimitRectangle = std::move(limit);
    vLimitZone = vLimitRectangle != nullptr;
    vDownscale = std::isfinite(downscale) ? downscale : 0.0;
    // The clip's own filters are scaled here, once. convertBitmaps scales only those of nested
    // clips, so the two must not overlap or a blur would grow twice.
    clip->setFilters(resizeFilters(clip->filterList(), vBitmapResolution));

    vBitmapResolutionX = vBitmapResolution;
    vBitmapResolutionY = vBitmapResolution;
    vMatrix = clip->matrix();
    vColorTransform = clip->colorTransform();
    vMCVecto = clip;
    m_clipName = clip->name();

    // readFrames leaves zero when no usable choice was given, which means the whole timeline from
    // frame 1.
    if (vNBFrames <= 0) {
        vFrameStart = 1;
        vNBFrames = clip->totalFrames();
    } else {
        vFrameStart = vFirstFrame;
    }
    // vNBFrames is the number of the last frame, not a count, so both tables can be indexed by
    // frame minus one. vBDTab may end up partly used, since a frame equal to the one before adds
    // no record.
    vBDTab.assign(static_cast<std::size_t>(vNBFrames), bitmapObject{});
    vOrderTab.assign(static_cast<std::size_t>(vNBFrames), 0);
    vBitmapIndex = 0;

    auto self = std::static_pointer_cast<mcToBitmap>(shared_from_this());
    // For frames "3,7" vNBFrames is 7 and vFrameStart is 3, so 7 - 3 + 1 = 5 frames are to be
    // converted.
    const int toConvert = vNBFrames - vFrameStart + 1;
    if (auto* loader = std::get_if<std::shared_ptr<pf::MovieClip>>(&target); loader && *loader) {
        vMCLoader = *loader;
        auto chain = std::dynamic_pointer_cast<ConversionList>(vMCLoader->objectProperty("vConversionList"));
        // Another converter is already at work for this loader: only add to the shared frame total
        // and wait. The converter ahead in the chain calls startConversion() from its finish().
        if (chain && !chain->converters.empty()) {
            vMCLoader->setProperty("vNBFramesToConvert", vMCLoader->numberProperty("vNBFramesToConvert") + toConvert);
            chain->converters.push_back(self);
            return;
        }
        chain = std::make_shared<ConversionList>();
        chain->converters.push_back(self);
        // The loader's vNBFrames property is the length of the loader's own timeline, used to show
        // progress; it is not this converter's member of the same name.
        vMCLoader->setProperty("vNBFrames", static_cast<double>(vMCLoader->totalFrames()));
        vMCLoader->setProperty("vNBFramesToConvert", static_cast<double>(toConvert));
        vMCLoader->setProperty("vNBConvertedFrames", 0.0);
        vMCLoader->setProperty("vTotalMemory", 0.0);
        vMCLoader->setProperty("vConversionList", std::static_pointer_cast<pf::Object>(chain));
        start();
        return;
    }
    if (auto* fn = std::get_if<Callback>(&target)) {
        vConversionCallBack = *fn;
    } else if (auto* queue = std::get_if<std::shared_ptr<mcToBitmapQueue>>(&target); queue && *queue) {
        // vQueue is set only when the queue accepts the converter, because finish() uses it to
        // choose whom to notify. A refused converter falls through and starts by itself.
        if ((*queue)->addToQueue(self)) {
            vQueue = *queue;
            return;
        }
        pf::log(pf::Level::Debug, "toolkit", "mcToBitmap: the queue has ended; converting on its own");
    }
    start();
}

// Turns the frame choice into vFirstFrame, vLastFrame and vNBFrames, all counted from 1. All three
// stay 0 when the choice is unusable, which construct() takes as every frame.
void mcToBitmap::readFrames(const pf::MovieClip& clip, const Frames& frames)
{
    const int total = std::max(1, clip.totalFrames());
    vFirstFrame = 0;
    vLastFrame = 0;
    vNBFrames = 0;
    if (auto n = RangeString::numberOf(frames)) {
        // A whole number n above zero means frames 1 to n, capped at the timeline: 50 on a clip of
        // 20 frames gives 1 to 20. Zero, negative and fractional numbers leave the zeros in place.
        if (*n > 0.0 && std::trunc(*n) == *n) {
            vFirstFrame = 1;
            vLastFrame = static_cast<int>(std::min<double>(*n, total));
            vNBFrames = vLastFrame;
        }
        return;
    }
    const std::string& text = *RangeString::textOf(frames);
    // Numbers are tried before labels, so a label that reads as a number cannot be reached by name
    // here.
    auto readPart = [&](std::string_view part) -> std::optional<int> {
        if (auto number = RangeString::readNumber(part)) {
            return RangeString::toIndex(*number) + 1;
        }
        if (auto index = RangeString::findLabel(part, vLabelsDictionary ? &*vLabelsDictionary : nullptr)) {
            return *index + 1;
        }
        return std::nullopt;
    };
    std::size_t comma = text.find(',');
    auto first = readPart(std::string_view(text).substr(0, comma));
    std::optional<int> last = first;
    if (comma != std::string::npos) {
        std::string_view rest = std::string_view(text).substr(comma + 1);
        // The second part counts only when there is exactly one comma. "5" and "5,8,9" both give
        // frame 5 alone, since last starts as a copy of first.
        if (std::count(text.begin(), text.end(), ',') == 1) {
            last = readPart(rest);
        }
    }
    if (!first || !last) {
        pf::log(pf::Level::Debug, "toolkit", "mcToBitmap: frames '" + text + "' name no frame; converting every frame");
        return;
    }
    // Only frames that exist are converted.
    vFirstFrame = std::clamp(*first, 1, total);
    // The lower bound is the first frame, so a reversed range shrinks to one frame: "7,3" becomes
    // 7 to 7.
    vLastFrame = std::clamp(*last, vFirstFrame, total);
    vNBFrames = vLastFrame;
}

// Works on clones and leaves the given filters unchanged. Blur and distance are lengths in pixels
// and must grow with the capture: at resolution 2 a blur of 4 becomes 8. Strength, angle and
// colour stay, null entries are dropped, and a filter of another type is cloned as it is.
std::vector<pf::BitmapFilterPtr> mcToBitmap::resizeFilters(const std::vector<pf::BitmapFilterPtr>& filters,
                                                           double resolution)
{
    std::vector<pf::BitmapFilterPtr> out;
    out.reserve(filters.size());
    for (const auto& filter : filters) {
        if (!filter) {
            continue;
        }
        auto copy = filter->clone();
        if (auto* blur = dynamic_cast<pf::BlurFilter*>(copy.get())) {
            scaleBlur(*blur, resolution);
        } else if (auto* glow = dynamic_cast<pf::GlowFilter*>(copy.get())) {
            scaleBlur(*glow, resolution);
        } else if (auto* shadow = dynamic_cast<pf::DropShadowFilter*>(copy.get())) {
            scaleBlurAndDistance(*shadow, resolution);
        } else if (auto* bevel = dynamic_cast<pf::BevelFilter*>(copy.get())) {
            scaleBlurAndDistance(*bevel, resolution);
        } else if (auto* gradientBevel = dynamic_cast<pf::GradientBevelFilter*>(copy.get())) {
            scaleBlurAndDistance(*gradientBevel, resolution);
        } else if (auto* gradientGlow = dynamic_cast<pf::GradientGlowFilter*>(copy.get())) {
            scaleBlurAndDistance(*gradientGlow, resolution);
        }
        out.push_back(std::move(copy));
    }
    return out;
}

// Makes a new instance of the clip's class that can be drawn without its parents. It carries over
// colour, filters, caching and background, but not position or matrix. The result is null when the
// new instance is not a movie clip, so callers have to test it.
std::shared_ptr<pf::MovieClip> mcToBitmap::cloneMC(const pf::MovieClip& clip)
{
    auto fresh = std::dynamic_pointer_cast<pf::MovieClip>(clip.newInstance());
    if (!fresh) {
        return nullptr;
    }
    pf::ColorTransform color = clip.colorTransform();
    const pf::DisplayObject* highestMarked = nullptr;
    bool chain = true;
    for (const pf::DisplayObjectContainer* p = clip.parent(); p && p->kind() != pf::DisplayKind::Stage;
         p = p->parent()) {
        // The copy has no parent to tint it, so the colour transforms of the ancestors below the
        // stage are folded into its own.
        color = color.concat(p->colorTransform());
        // Only an unbroken run of marked ancestors starting at the direct parent counts. If the
        // parent and grandparent are marked and the next one up is not, the grandparent's filters
        // replace the clip's own.
        if (chain && p->isPropertySetAndNonZero("vResolution")) {
            highestMarked = p;
        } else {
            chain = false;
        }
    }
    fresh->setColorTransform(color);
    fresh->setFilters(highestMarked ? highestMarked->filterList() : clip.filterList());
    fresh->setCacheAsBitmap(clip.cacheAsBitmap());
    fresh->setOpaqueBackground(clip.opaqueBackground());
    return fresh;
}

// Returns the side in whole pixels and the factor by which the content must shrink to fit it.
// Sizes that are not positive, NaN included, give 0 and factor 1; the caller raises that 0 to 1.
std::pair<int, double> mcToBitmap::snapSize(double pixels, double slack)
{
    double n = std::ceil(pixels);
    if (!(n > 0.0)) {
        return {0, 1.0};
    }
    // The largest side allowed keeps the whole content by scaling it down rather than cutting it
    // off.
    if (n > vMaxSize) {
        return {vMaxSize, vMaxSize / n};
    }
    int p = 0;
    for (int size : SizeTab) {
        if (size < n && size <= 1024) {
            p = size;
        }
    }
    // With 130.2 pixels and a slack of 5, n is 131 and p is 128; 131 - 5 <= 128, so the result is
    // 128 with a factor of 128 / 131, about 0.977. With a slack of 0 the test cannot pass, since p
    // is below n.
    if (p > 0 && n - slack <= p) {
        return {p, p / n};
    }
    return {static_cast<int>(n), 1.0};
}

// Entry point for a converter that has been waiting. The callback replaces any earlier one even if
// the work has begun, while m_started keeps a second call from starting it again.
void mcToBitmap::startConversion(Callback callback)
{
    vConversionCallBack = std::move(callback);
    if (!m_started) {
        start();
    }
}

void mcToBitmap::start()
{
    if (!vMCVecto || m_destroyed || vConversion) {
        return;
    }
    m_started = true;
    if (vPuppet) {
        m_source = vMCVecto;
        // The scan has to come first: it counts the leaves that size vConverterTab and fills
        // vMCPuppetTab, which bitmapPuppetConversion then works through.
        vPuppetObject = scanPuppet(*m_source);
        vPuppetObject->vIDTotal = vIDScan;
        vConverterTab.assign(static_cast<std::size_t>(m_leafCount), nullptr);
        bitmapPuppetConversion();
        return;
    }
    pf::Runtime* runtime = pf::Runtime::current();
    if (!runtime) {
        return;
    }
    m_loop = runtime->subscribe(pf::FramePhase::Tick, [this] { conversionLoop(); });
}

// Builds the node tree depth first, giving each node its number before its children. A clip
// holding anything besides movie clips on the frame where it is parked becomes a leaf to be drawn
// whole. Other clips are walked frame by frame, recording commands and the placement of their
// child clips. Only the root honours the chosen frames; nested clips use their full timeline.
std::shared_ptr<puppetObject> mcToBitmap::scanPuppet(pf::MovieClip& clip)
{
    auto node = std::make_shared<puppetObject>();
    const bool isRoot = !vFirstScan;
    clip.gotoAndStop(isRoot ? std::max(1, vFirstFrame) : 1);
    bool leaf = false;
    for (const auto& child : clip.children()) {
        if (!dynamic_cast<pf::MovieClip*>(child.get())) {
            leaf = true;
        }
    }
    if (!clip.isPropertySetAndNonZero("vResolution")) {
        clip.setProperty("vResolution", 1.0);
    }
    node->vID = vIDScan++;
    if (leaf) {
        node->vBitmap = true;
        node->vNBFrames = isRoot ? vNBFrames : clip.totalFrames();
        // The slot is taken even if the clone below fails, in which case it stays null in
        // vConverterTab.
        node->vBitmapIndex = m_leafCount++;
        if (auto fresh = cloneMC(clip)) {
            // vIndex tells bitmapPuppetConversion which slot the finished converter belongs to,
            // and vResolution lets that converter apply the source clip's mark.
            fresh->setProperty("vIndex", static_cast<double>(node->vBitmapIndex));
            fresh->setProperty("vResolution", clip.numberProperty("vResolution"));
            vMCPuppetTab.push_back(std::move(fresh));
        }
        node->vName = clip.name();
        return node;
    }
    // From here on nested calls are no longer the root. It is set after the root's own frame range
    // was chosen and before any recursion.
    vFirstScan = true;
    for (const auto& label : clip.labels()) {
        if (!node->vLabelsDictionary) {
            node->vLabelsDictionary.emplace();
        }
        node->vLabelsDictionary->emplace(label.name, label.frame - 1);
    }
    const auto total = static_cast<std::size_t>(std::max(1, clip.totalFrames()));
    node->vAnimsList.assign(total, std::nullopt);
    node->vAnimsOnceList.assign(total, std::nullopt);
    const int first = isRoot ? std::max(1, vFirstFrame) : 1;
    const int last = isRoot ? std::max(first, vNBFrames) : clip.totalFrames();
    node->vNBFrames = last;
    // Child nodes by instance, for this scan only: marks left by another scan are never trusted.
    std::vector<std::pair<const pf::DisplayObject*, std::shared_ptr<puppetObject>>> known;
    for (int f = first; f <= last; ++f) {
        clip.gotoAndStop(f);
        const auto at = static_cast<std::size_t>(f - 1);
        if (std::string anims = clip.textProperty("vAnims"); !anims.empty()) {
            // Cleared once read, so a later frame that sets no commands of its own does not repeat
            // these.
            clip.setProperty("vAnims", nullptr);
            auto collected = CommandString::collect(anims, true);
            if (!collected.commands.empty() && at < total) {
                node->vAnimsList[at] = node->vAnimsList[at].value_or("") + collected.commands;
            }
            if (!collected.once.empty() && at < total) {
                node->vAnimsOnceList[at] = node->vAnimsOnceList[at].value_or("") + collected.once;
            }
        }
        auto children = clip.children();
        for (std::size_t k = 0; k < children.size(); ++k) {
            auto* sub = dynamic_cast<pf::MovieClip*>(children[k].get());
            if (!sub) {
                continue;
            }
            auto it = std::find_if(known.begin(), known.end(), [&](const auto& e) { return e.first == sub; });
            std::shared_ptr<puppetObject> childNode;
            if (it == known.end()) {
                childNode = scanPuppet(*sub);
                const auto size = static_cast<std::size_t>(node->vNBFrames);
                // One entry per frame of the parent. A matrix left empty means the child is absent
                // on that frame, so 0 and 1.0 in the other two tables mean nothing there.
                childNode->vMatrixTab.assign(size, std::nullopt);
                childNode->vAlphaTab.assign(size, 1.0);
                childNode->vIndexTab.assign(size, 0);
                childNode->vName = sub->name();
                sub->setProperty("vAdded", true);
                sub->setProperty("vIndex", static_cast<double>(known.size()));
                known.emplace_back(sub, childNode);
            } else {
                childNode = it->second;
            }
            childNode->vMatrixTab[at] = sub->matrix();
            childNode->vAlphaTab[at] = sub->alpha();
            // Depth among all children of the frame, including those that are not clips.
            childNode->vIndexTab[at] = static_cast<int>(k);
        }
    }
    for (auto& [instance, childNode] : known) {
        // Frames before the chosen range copy its first frame, so the tables have no gap at the
        // front: with a first frame of 3, entries 0 and 1 take entry 2. It must run before
        // vStayAllFrames is worked out, which would otherwise be false for such a child.
        if (isRoot && first > 1) {
            const auto from = static_cast<std::size_t>(first - 1);
            for (std::size_t i = 0; i < from; ++i) {
                childNode->vMatrixTab[i] = childNode->vMatrixTab[from];
                childNode->vAlphaTab[i] = childNode->vAlphaTab[from];
                childNode->vIndexTab[i] = childNode->vIndexTab[from];
            }
        }
        childNode->vStayAllFrames = std::all_of(childNode->vMatrixTab.begin(), childNode->vMatrixTab.end(),
                                                [](const auto& m) { return m.has_value(); });
        node->vPuppetList.push_back(childNode);
    }
    return node;
}

// Handles one leaf per call. Each leaf's converter calls back here when it finishes, until
// vMCPuppetTab is empty and the results are merged.
void mcToBitmap::bitmapPuppetConversion()
{
    if (m_destroyed) {
        return;
    }
    auto self = std::static_pointer_cast<mcToBitmap>(shared_from_this());
    if (vPuppetObject && vPuppetObject->vBitmap) {
        // The root holds other content than clips: a plain conversion.
        vPuppet = false;
        vPuppetObject.reset();
        vMCPuppetTab.clear();
        vConverterTab.clear();
        m_source.reset();
        if (pf::Runtime* runtime = pf::Runtime::current()) {
            m_loop = runtime->subscribe(pf::FramePhase::Tick, [this] { conversionLoop(); });
        }
        return;
    }
    if (!vMCPuppetTab.empty()) {
        auto fresh = vMCPuppetTab.front();
        vMCPuppetTab.erase(vMCPuppetTab.begin());
        const auto index = static_cast<std::size_t>(fresh->numberProperty("vIndex"));
        // The weak reference protects the raw this when the puppet converter is gone before the
        // leaf finishes. A strong one would tie the two together in a cycle, as vConverterTab
        // already owns the leaf.
        std::weak_ptr<pf::Object> weak = weak_from_this();
        // A frame choice of 0 means every frame. No limit rectangle is passed, so each leaf is
        // trimmed to its own drawing.
        auto leaf = create(fresh, 0.0, vBitmapResolution, vTransparent, nullptr, vDownscale, Callback([this, weak] {
                               if (!weak.expired()) {
                                   bitmapPuppetConversion();
                               }
                           }),
                           vMarge, false, vStageQuality, vSmoothing);
        if (index < vConverterTab.size()) {
            vConverterTab[index] = leaf;
        }
        return;
    }
    vMCVecto.reset();
    m_source.reset();
    vConversion = true;
    for (std::size_t i = 0; i < vConverterTab.size(); ++i) {
        for (std::size_t j = 0; j < vConverterTab.size(); ++j) {
            auto& a = vConverterTab[i];
            auto& b = vConverterTab[j];
            // Equal leaves end up sharing one converter: if slots 0 and 2 match, the converter of
            // slot 2 is destroyed and the slot then holds that of slot 0. Nodes keep their slot
            // number, so their vBitmapIndex stays valid. The a != b test keeps a merged converter
            // from being destroyed through its second slot.
            if (i != j && a && b && a != b && a->vNBFrames == b->vNBFrames && compareConverters(*a, *b)) {
                b->destroyAll();
                b = a;
            }
        }
    }
    finish();
}

// Compares pixels record by record and stops at the first difference; a missing bitmap counts as
// different. The caller has already checked that the frame counts match.
bool mcToBitmap::compareConverters(const mcToBitmap& a, const mcToBitmap& b)
{
    auto at = [](const mcToBitmap& c, int i) -> const pf::BitmapData* {
        if (c.vBitmapIndex <= 0) {
            return nullptr;
        }
        // A converter may hold fewer records than frames; positions past the end use the last
        // record. With 4 frames and 2 records, records 0, 1, 1, 1 are taken.
        const int k = std::min(i, c.vBitmapIndex - 1);
        return c.vBDTab[static_cast<std::size_t>(k)].vBD.get();
    };
    for (int i = 0; i < a.vNBFrames; ++i) {
        const pf::BitmapData* x = at(a, i);
        const pf::BitmapData* y = at(b, i);
        if (!x || !y || (x != y && !x->compare(*y))) {
            return false;
        }
    }
    return true;
}

void mcToBitmap::conversionLoop()
{
    // Keeps the converter alive for the whole tick, since the callback run by finish() may drop
    // the last other reference to it.
    auto self = shared_from_this();
    pf::Runtime* runtime = pf::Runtime::current();
    const std::int64_t t0 = runtime->timerMs();
    bool ended = false;
    // At least one frame is converted per tick, however slow it is. More follow while less than
    // vMaxTimerConversion milliseconds have passed, which leaves time for the rest of the program.
    do {
        ended = convertBitmaps();
    } while (!ended && !m_destroyed && runtime->timerMs() - t0 < vMaxTimerConversion);
    if (ended) {
        finish();
    }
}

void mcToBitmap::finish()
{
    m_loop.disconnect();
    if (vTrace) {
        traceMemory();
    }
    // Taken out of the member before anything else runs, so it cannot fire twice and stays intact
    // if the callback destroys this converter.
    Callback callback = std::move(vConversionCallBack);
    vConversionCallBack = nullptr;
    if (vMCLoader) {
        auto loader = vMCLoader;
        if (auto chain = std::dynamic_pointer_cast<ConversionList>(loader->objectProperty("vConversionList"))) {
            // The converter at work is the front of the chain. It has to leave before the next one
            // starts and before updateLoader() checks whether the chain is empty.
            if (!chain->converters.empty()) {
                chain->converters.erase(chain->converters.begin());
            }
            if (!chain->converters.empty()) {
                chain->converters.front()->startConversion();
            }
        }
        updateLoader();
        return;
    }
    if (vQueue) {
        auto queue = vQueue;
        if (!queue->vQueueList.empty()) {
            queue->vQueueList.erase(queue->vQueueList.begin());
        }
        // The queue receives the callback and takes over from here, so it is not called in this
        // method.
        queue->next(std::move(callback));
        return;
    }
    if (callback) {
        callback();
    }
}

std::string mcToBitmap::kilobytes(std::int64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1024.0);
    return text;
}

// Must run before finish() lets go of the loader, because the sum goes to the loader or queue that
// this converter still holds.
void mcToBitmap::traceMemory()
{
    pf::debugOutput(m_clipName + " " + kilobytes(m_memoryBytes) + " ko");
    if (vQueue) {
        vQueue->vTotalMemory += m_memoryBytes;
    }
    if (vMCLoader) {
        vMCLoader->setProperty("vTotalMemory",
                               vMCLoader->numberProperty("vTotalMemory") + static_cast<double>(m_memoryBytes));
    }
}

// Moves the loader clip to the frame that matches the share of converted frames, and tidies up
// after the last converter of the chain.
void mcToBitmap::updateLoader()
{
    auto loader = vMCLoader;
    const int frames = static_cast<int>(loader->numberProperty("vNBFrames"));
    const double toConvert = loader->numberProperty("vNBFramesToConvert");
    const double converted = loader->numberProperty("vNBConvertedFrames");
    // A loader of 20 frames with 5 of 40 frames converted goes to trunc(20 * 5 / 40) = 2. With
    // nothing to convert it goes straight to its end, and the clamp keeps it on frame 1 or later.
    int frame = toConvert > 0.0 ? static_cast<int>(std::trunc(frames * converted / toConvert)) : frames;
    frame = std::clamp(frame, 1, std::max(1, frames));
    loader->gotoAndStop(frame);
    auto chain = std::dynamic_pointer_cast<ConversionList>(loader->objectProperty("vConversionList"));
    if (frame == frames && (!chain || chain->converters.empty())) {
        if (vTrace) {
            const std::string total = "total memory used " +
                                      kilobytes(static_cast<std::int64_t>(loader->numberProperty("vTotalMemory"))) +
                                      " ko ";
            pf::debugOutput(total);
            auto shown = std::make_shared<pf::TextField>();
            shown->setName("vTotalMemoryText");
            shown->setText(total);
            loader->addChild(shown);
        }
        // Removing the chain and the counters lets a later converter on the same loader start a
        // new chain from zero. vTotalMemory is kept.
        for (const char* name : {"vNBFrames", "vNBFramesToConvert", "vNBConvertedFrames", "vConversionList"}) {
            loader->setProperty(name, nullptr);
        }
    }
    vMCLoader.reset();
}

// Scales the filters of all nested clips in place and reports whether there were any. The caller
// must then replace the clip, or the next frame would scale them again: 4, 8, 16 at resolution 2.
bool mcToBitmap::scanForFilters(pf::MovieClip& clip)
{
    bool any = false;
    auto children = clip.children();
    for (const auto& child : children) {
        auto* sub = dynamic_cast<pf::MovieClip*>(child.get());
        if (!sub) {
            continue;
        }
        if (!sub->filterList().empty()) {
            sub->setFilters(resizeFilters(sub->filterList(), vBitmapResolution));
            any = true;
        }
        // The recursive call stands first, so it runs even when any is already true; the other way
        // round, later branches would be skipped.
        any = scanForFilters(*sub) || any;
    }
    return any;
}

// Captures the frame vFrameStart, stores it and moves on by one. Returns true when there is
// nothing left to do, either because the last frame was stored or because the source is gone.
bool mcToBitmap::convertBitmaps()
{
    if (!vMCVecto || m_destroyed) {
        return true;
    }
    auto clip = vMCVecto;
    clip->gotoAndStop(vFrameStart);
    if (const pf::Value* transparent = clip->property("vTransparent")) {
        // The frame's setting overwrites the member, so it also holds for later frames that set
        // nothing.
        vTransparent = truthy(*transparent);
    }
    if (std::string anims = clip->textProperty("vAnims"); !anims.empty()) {
        auto collected = CommandString::collect(anims, false);
        if (!collected.commands.empty()) {
            auto& entry = vAnimsList[static_cast<std::size_t>(vFrameStart - 1)];
            entry = entry.value_or("") + collected.commands;
        }
        clip->setProperty("vAnims", nullptr);
    }

    pf::Rectangle r;
    if (vLimitRectangle) {
        auto& limit = *vLimitRectangle;
        // Rounded in place: whoever shares this rectangle sees the rounded values as well.
        limit.x = std::trunc(limit.x);
        limit.y = std::trunc(limit.y);
        limit.width = std::ceil(limit.width);
        limit.height = std::ceil(limit.height);
        r = limit;
    } else {
        pf::Rectangle bounds = clip->getBounds(clip->parent());
        // The extra unit at each edge makes up for the rounding. Bounds from 10.4 with a width of
        // 20.3 and no margin become 9 with a width of 23, covering 9 to 32. For negative positions
        // trunc rounds towards zero, and the -1 brings the edge back outside.
        r.x = std::trunc(bounds.x - vMarge) - 1;
        r.y = std::trunc(bounds.y - vMarge) - 1;
        r.width = std::ceil(bounds.width + 2 * vMarge) + 2;
        r.height = std::ceil(bounds.height + 2 * vMarge) + 2;
    }
    auto [nx, fx] = snapSize(r.width * vBitmapResolutionX, vDownscale);
    auto [ny, fy] = snapSize(r.height * vBitmapResolutionY, vDownscale);
    // The resolution actually used, after any shrinking by snapSize. The matrix, the offsets and
    // the display scale below must all use these values and not vBitmapResolutionX and Y.
    const double rx = vBitmapResolutionX * fx;
    const double ry = vBitmapResolutionY * fy;

    std::shared_ptr<pf::MovieClip> fresh;
    if (scanForFilters(*clip)) {
        // Cloned now because the nested filters of this clip have just been scaled; the clone
        // brings them back at their original strength for the next frame. The present clip is
        // still the one drawn.
        fresh = cloneMC(*clip);
        if (fresh) {
            // Built at frame 1, it is sent straight on to the next frame: only that frame's commands count.
            fresh->clearProperty("vAnims");
        }
    }
    const pf::RenderQuality quality = qualityOf(vStageQuality);

    std::uint32_t background = 0;
    // An opaque capture within a limit takes its fill colour from a one-pixel drawing of the clip.
    // In the other cases the fill stays 0.
    if (!vTransparent && vLimitRectangle && r.width > 1 && r.height > 1) {
        pf::BitmapData sample(1, 1, false, 0xFF000000);
        pf::Matrix m = pf::Matrix::scaling(rx, ry);
        m.tx = -(r.x + 1) * rx;
        m.ty = -(r.y + 1) * ry;
        sample.draw(*clip, m, &vColorTransform, quality);
        background = sample.getPixel32(0, 0);
    }
    nx = std::max(1, nx);
    ny = std::max(1, ny);
    // Without a limit the capture is transparent even when an opaque result is wanted, because the
    // trimming below finds the drawing by its non-empty pixels.
    auto capture = std::make_shared<pf::BitmapData>(nx, ny, vLimitRectangle ? vTransparent : true, background);
    pf::Matrix m = vMatrix;
    // a and c make up the horizontal result and b and d the vertical one, so each pair takes the
    // scale of its own axis. With the clip at x 50, r.x 9 and rx 2, tx is (50 - 9) * 2 = 82.
    m.a *= rx;
    m.c *= rx;
    m.b *= ry;
    m.d *= ry;
    m.tx = (clip->x() - r.x) * rx;
    m.ty = (clip->y() - r.y) * ry;
    capture->draw(*clip, m, &vColorTransform, quality);

    pf::BitmapDataPtr result = capture;
    pf::Rectangle cb;
    if (!vLimitRectangle) {
        // With false, this yields the area of the pixels that differ from 0, that is, all that is
        // not fully clear.
        cb = capture->getColorBoundsRect(0xFFFFFFFF, 0, false);
        if (cb.width < nx || cb.height < ny) {
            // An empty frame has bounds of size zero, and a bitmap needs at least one pixel on
            // each side.
            const int w = std::max(1, static_cast<int>(cb.width));
            const int h = std::max(1, static_cast<int>(cb.height));
            std::uint32_t fill = vTransparent ? 0 : capture->getPixel32(static_cast<int>(cb.x), static_cast<int>(cb.y));
            result = std::make_shared<pf::BitmapData>(w, h, vTransparent, fill);
            result->copyPixels(*capture, cb, {0, 0});
        } else if (!vTransparent) {
            result = std::make_shared<pf::BitmapData>(nx, ny, false, 0xFF000000);
            result->copyPixels(*capture, capture->rect(), {0, 0});
        }
        cb.x = std::isfinite(cb.x) ? cb.x : 0;
        cb.y = std::isfinite(cb.y) ? cb.y : 0;
    }
    // The large capture is released at once unless it is itself the result; disposing it then
    // would destroy the pixels about to be stored.
    if (result != capture) {
        capture->dispose();
    }

    bitmapObject record;
    // The trimmed offset is in bitmap pixels and is divided by rx to return to the parent's units.
    // With r.x 9, cb.x 4, rx 2 and the clip at 50, vX is 9 + 2 - 50 = -39, and the display scale
    // is 0.5.
    record.vX = r.x + cb.x / rx - clip->x();
    record.vY = r.y + cb.y / ry - clip->y();
    record.vScaleX = 1.0 / rx;
    record.vScaleY = 1.0 / ry;
    bool stored = false;
    // Only the record stored last is compared, so a frame that returns after a different one is
    // stored anew.
    if (vBitmapIndex > 0) {
        const bitmapObject& last = vBDTab[static_cast<std::size_t>(vBitmapIndex - 1)];
        if (last.vBD && last.vBD->compare(*result)) {
            if (last.vX == record.vX && last.vY == record.vY && last.vScaleX == record.vScaleX &&
                last.vScaleY == record.vScaleY) {
                stored = true;
            } else {
                // Equal pixels elsewhere: a new record sharing the pixels, at its own place.
                record.vBD = last.vBD;
            }
            result->dispose();
        }
    }
    if (!stored) {
        // Shared pixels skip this block: they take no new memory and must not count against the
        // budget again.
        if (!record.vBD) {
            result = withinBudget(result);
            record.vBD = result;
            if (vTrace) {
                m_memoryBytes += estimatedBytes(*result);
            }
        }
        vBDTab[static_cast<std::size_t>(vBitmapIndex)] = record;
        ++vBitmapIndex;
    }
    // Points to the record just added, or to the earlier one when the frame was equal. If frames 1
    // and 2 match and 3 differs, the table reads 0, 0, 1.
    vOrderTab[static_cast<std::size_t>(vFrameStart - 1)] = vBitmapIndex - 1;
    ++vFrameStart;
    if (vMCLoader) {
        vMCLoader->setProperty("vNBConvertedFrames", vMCLoader->numberProperty("vNBConvertedFrames") + 1);
    }
    if (fresh) {
        vMCVecto = fresh;
    }
    if (vFrameStart > vNBFrames) {
        // Frames before the chosen range show its first picture, so a lookup there still finds a
        // record.
        for (int i = 0; i + 1 < vFirstFrame; ++i) {
            vOrderTab[static_cast<std::size_t>(i)] = 0;
        }
        vFrameStart = vNBFrames;
        vMCVecto.reset();
        vConversion = true;
        return true;
    }
    return false;
}

// Takes over the bitmap and returns either it or an empty 1 x 1 one in its place. Once the budget
// is exceeded m_beyondBudget stays set, so later frames are emptied too, even small ones that
// would still fit, and the warning is logged once.
std::shared_ptr<pf::BitmapData> mcToBitmap::withinBudget(std::shared_ptr<pf::BitmapData> bitmap)
{
    const std::int64_t bytes = std::int64_t(bitmap->width()) * bitmap->height() * 4;
    if (!m_beyondBudget && m_keptBytes + bytes <= byteBudget()) {
        m_keptBytes += bytes;
        return bitmap;
    }
    if (!m_beyondBudget) {
        m_beyondBudget = true;
        pf::log(pf::Level::Warning, "bitmap",
                "clip \"" + m_clipName + "\" keeps its frames from " + std::to_string(vFrameStart) +
                    " on empty: a frame of " + std::to_string(bitmap->width()) + " x " +
                    std::to_string(bitmap->height()) + " pixels brings its bitmaps beyond their budget of " +
                    std::to_string(byteBudget() >> 20) + " MB");
    }
    bitmap->dispose();
    return std::make_shared<pf::BitmapData>(1, 1, true, 0);
}

// Returned by reference so that the limit can be changed. The one value serves all converters,
// while the bytes kept are added up in m_keptBytes.
std::int64_t& mcToBitmap::byteBudget()
{
    static std::int64_t budget = MAX_KEPT_BYTES;
    return budget;
}

// Finds the record for a frame given as a number from 1, a numeric text or a label; of a text with
// a comma only the first part counts. A puppet gives a blank record, as its pictures belong to the
// leaf converters. Nothing is returned before the first frame is stored, after destruction or for
// a fractional number.
std::optional<bitmapObject> mcToBitmap::getBitmapObject(const Frames& frame) const
{
    if (vPuppet) {
        return bitmapObject{};
    }
    if (m_destroyed || vBDTab.empty() || vBitmapIndex == 0) {
        return std::nullopt;
    }
    int index = 0;
    if (auto n = RangeString::numberOf(frame)) {
        if (std::trunc(*n) != *n) {
            return std::nullopt;
        }
        index = RangeString::toIndex(*n);
    } else {
        const std::string& text = *RangeString::textOf(frame);
        std::string_view part = std::string_view(text).substr(0, text.find(','));
        if (auto number = RangeString::readNumber(part)) {
            index = RangeString::toIndex(*number);
        } else if (vLabelsDictionary) {
            auto it = vLabelsDictionary->find(part);
            // An unknown label leads to the first frame.
            index = it == vLabelsDictionary->end() ? 0 : it->second;
        }
    }
    // Numbers outside the timeline go to the nearest end: with 7 frames, 12 gives index 6.
    index = std::clamp(index, 0, vNBFrames - 1);
    const int stored = vOrderTab[static_cast<std::size_t>(index)];
    if (stored < 0 || stored >= vBitmapIndex) {
        return std::nullopt;
    }
    return vBDTab[static_cast<std::size_t>(stored)];
}

// Ends the conversion and releases the pixels, without calling the callback. Records handed out
// earlier share those pixels and lose them as well. Calling it again does nothing, which matters
// because merged leaves appear in several slots of vConverterTab.
void mcToBitmap::destroyAll()
{
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    m_loop.disconnect();
    for (auto& record : vBDTab) {
        if (record.vBD) {
            record.vBD->dispose();
        }
    }
    vBDTab.clear();
    vOrderTab.clear();
    auto leaves = std::move(vConverterTab);
    vConverterTab.clear();
    for (auto& leaf : leaves) {
        if (leaf) {
            leaf->destroyAll();
        }
    }
    vPuppetObject.reset();
    vMCPuppetTab.clear();
    m_source.reset();
    vMCVecto.reset();
    vLabelsDictionary.reset();
    vMCLoader.reset();
    vQueue.reset();
    vConversionCallBack = nullptr;
}
