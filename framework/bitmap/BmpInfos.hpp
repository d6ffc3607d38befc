#pragma once

#include "framework/bitmap/BmpFrameInfos.hpp"
#include "platform/display/Matrix.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

// One frame set: frames by number (from 1), the options of the bitmaps that show them, and the inverse of the
// matrix they were drawn through.
class BmpInfos {
public:
    BmpInfos(std::string snap, bool smooth, const std::optional<pf::Matrix>& renderMatrix = std::nullopt);

    // When frame n − 1 is another frame object with an equal surface, the new frame takes that surface.
    void addFrameInfos(int n, const std::shared_ptr<BmpFrameInfos>& frame);
    std::shared_ptr<BmpFrameInfos> getFrameInfos(int n) const;
    void free();

    const std::string& snap() const { return _snap; }
    bool smooth() const { return _smooth; }
    int totalFrames() const { return _totalFrames; }
    const std::optional<pf::Matrix>& transMtrx() const { return _qualityInvertMatrx; }

private:
    std::string _snap;
    bool _smooth;
    std::map<int, std::shared_ptr<BmpFrameInfos>> frames;
    int _totalFrames = 0;
    std::optional<pf::Matrix> _qualityInvertMatrx;
};
