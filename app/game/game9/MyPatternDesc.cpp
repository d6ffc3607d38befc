/*
 * Turns a wave clip into plain records at construction, so that playing the wave later needs no
 * clip. coef links the rest: it divides the record count in totalFrames() and multiplies the
 * position in getFrameDatas(), so a change to one needs the matching change in the other. The data
 * values are read and parsed again on each call.
 */
#include "app/game/game9/MyPatternDesc.hpp"

#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/movie/MovieClip.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

namespace game9 {

MyPatternDesc::MyPatternDesc(std::shared_ptr<AssetDesc> assetDesc)
    : desc(std::move(assetDesc))
{
    std::shared_ptr<AssetInstance> instance = desc ? desc->getAssetInstance() : nullptr;
    auto clip = instance ? std::dynamic_pointer_cast<pf::MovieClip>(instance->content()) : nullptr;
    if (clip) {
        // Clip frames count from 1 and records from 0, so frame 1 becomes _frames[0]. Two tracks
        // with the same name in one frame leave a single entry, the last one read.
        for (int frame = 1; frame <= clip->totalFrames(); ++frame) {
            clip->gotoAndStop(frame);
            FrameDatas record;
            for (int i = 0; i < clip->numChildren(); ++i) {
                auto child = std::dynamic_pointer_cast<pf::MovieClip>(clip->getChildAt(i));
                if (child) {
                    record[child->name()] = {child->x(), child->y(), child->scaleX(), child->scaleY(),
                                             child->rotation()};
                }
            }
            _frames.push_back(std::move(record));
        }
    }
    if (instance) {
        UtilsMovieClip::recursiveGotoAndStop(*instance, 1);
        instance->free();
    }
    countItems();
}

MyPatternDesc::MyPatternDesc(std::shared_ptr<AssetDesc> assetDesc, std::vector<FrameDatas> records)
    : desc(std::move(assetDesc))
    , _frames(std::move(records))
{
    countItems();
}

// Counts distinct names over the whole clip: a track present in 30 records counts once. MyPatterns
// spaces the waves by this number.
void MyPatternDesc::countItems()
{
    std::set<std::string> names;
    for (const FrameDatas& record : _frames) {
        for (const auto& [name, state] : record) {
            names.insert(name);
        }
    }
    _nbItems = static_cast<std::int32_t>(names.size());
}

FrameDatas MyPatternDesc::getFrameDatas(std::int32_t frame, double fraction) const
{
    // With coef 0.5, frame 3 and fraction 0.5 give v = 1.75: record 1 moved three quarters of the
    // way to record 2. A track that the next record lacks keeps its state, and one that starts
    // there appears once v reaches it.
    const double v = (frame + fraction) * coef();
    if (!std::isfinite(v) || v < 0 || v >= static_cast<double>(_frames.size())) {
        return {};
    }
    const auto i = static_cast<std::size_t>(std::floor(v));
    const double g = v - static_cast<double>(i);
    FrameDatas sample = _frames[i];
    if (g == 0 || i + 1 >= _frames.size()) {
        return sample;
    }
    const FrameDatas& next = _frames[i + 1];
    for (auto& [name, a] : sample) {
        const auto found = next.find(name);
        if (found == next.end()) {
            continue;
        }
        const TrackState& b = found->second;
        a.x += (b.x - a.x) * g;
        a.y += (b.y - a.y) * g;
        a.scaleX += (b.scaleX - a.scaleX) * g;
        a.scaleY += (b.scaleY - a.scaleY) * g;
        a.rotation += (b.rotation - a.rotation) * g;
    }
    return sample;
}

// Leaves totalFrames() at 0, so waves still playing from this descriptor must be destroyed before
// it.
void MyPatternDesc::destroy()
{
    desc.reset();
    _frames.clear();
}

double MyPatternDesc::readData(std::string_view key) const
{
    const std::optional<std::string> text = desc ? desc->getData(std::string(key)) : std::nullopt;
    if (!text || text->empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // strtod stops at the first character it cannot use, so "0.5x" reads as 0.5; text with no
    // leading number gives NaN.
    return end == text->c_str() ? std::numeric_limits<double>::quiet_NaN() : value;
}

double MyPatternDesc::minLvlRate() const
{
    return readData(DATA_MIN);
}

double MyPatternDesc::maxLvlRate() const
{
    return readData(DATA_MAX);
}

double MyPatternDesc::coef() const
{
    const double value = readData(DATA_COEF);
    return std::isnan(value) ? 1 : value;
}

// 10 records make 5 frames at coef 2 and 20 at 0.5, while 3 records at coef 4 make 0, which is not
// playable. The upper limit keeps the cast in range for a tiny coef.
std::int32_t MyPatternDesc::totalFrames() const
{
    const double speed = coef();
    if (!(speed > 0)) {
        return 0;
    }
    const double frames = std::floor(static_cast<double>(_frames.size()) / speed);
    return frames < std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(frames)
                                                             : std::numeric_limits<std::int32_t>::max();
}

bool MyPatternDesc::isCandidate(double stage) const
{
    // A missing "min" or "max" reads as NaN and fails both tests.
    return isPlayable() && minLvlRate() <= stage && stage <= maxLvlRate();
}

} // namespace game9
