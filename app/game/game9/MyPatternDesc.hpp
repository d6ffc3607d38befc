#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AssetDesc;

namespace game9 {

// Where a track's character stands in one frame of a wave: design units of the level zone, scales, degrees.
struct TrackState {
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
};

// Track name to its state.
using FrameDatas = std::map<std::string, TrackState>;

// One wave clip read once into records: for every frame of the clip, the named child clips (the tracks) with
// their place. The clip itself is never shown. Its data values give the stages it may be chosen in ("min",
// "max") and its speed ("coef", 1 when missing; a wave of 0 or below never plays).
class MyPatternDesc {
public:
    static constexpr std::string_view DATA_MIN = "min";
    static constexpr std::string_view DATA_MAX = "max";
    static constexpr std::string_view DATA_COEF = "coef";

    // Samples the clip of the asset, frame by frame, through an instance of its pool.
    explicit MyPatternDesc(std::shared_ptr<AssetDesc> desc);
    // The given records with the data values of desc (none: no stage, speed 1).
    MyPatternDesc(std::shared_ptr<AssetDesc> desc, std::vector<FrameDatas> records);

    // The sample at frame index k (from 0) and fraction f: the records read at (k + f) * coef, blended toward the
    // next record for the tracks it also holds; empty beyond the last record.
    FrameDatas getFrameDatas(std::int32_t frame, double fraction) const;
    void destroy();

    // NaN when the value is missing: such a wave is never chosen.
    double minLvlRate() const;
    double maxLvlRate() const;
    // 1 when missing or not a number.
    double coef() const;
    // The records played at coef: floor(records / coef); 0 when coef is 0 or below.
    std::int32_t totalFrames() const;
    // A wave of no frame at its speed cannot be played: it is never chosen.
    bool isPlayable() const { return totalFrames() > 0; }
    // Chosen in that stage: playable, and the stage within "min" and "max".
    bool isCandidate(double stage) const;
    std::int32_t nbItems() const { return _nbItems; }
    const std::vector<FrameDatas>& frames() const { return _frames; }
    const std::shared_ptr<AssetDesc>& getDesc() const { return desc; }

private:
    double readData(std::string_view key) const;
    void countItems();

    std::shared_ptr<AssetDesc> desc;
    std::vector<FrameDatas> _frames;
    std::int32_t _nbItems = 0;
};

} // namespace game9
