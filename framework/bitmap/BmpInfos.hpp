#pragma once

#include "framework/bitmap/BmpFrameInfos.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Matrix.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

// One frame set: frames by number (from 1), the options of the bitmaps that show them, and the inverse of the
// matrix they were drawn through. A set whose frames would not fit the cache's pixel budget holds no frames: its
// clips show vectors, copies of its pattern.
class BmpInfos {
public:
    // Surfaces are 32-bit ARGB.
    static constexpr std::size_t BYTES_PER_PIXEL = 4;

    BmpInfos(std::string snap, bool smooth, const std::optional<pf::Matrix>& renderMatrix = std::nullopt);

    // When frame n − 1 is another frame object with an equal surface, the new frame takes that surface.
    void addFrameInfos(int n, const std::shared_ptr<BmpFrameInfos>& frame);
    std::shared_ptr<BmpFrameInfos> getFrameInfos(int n) const;
    void free();
    // Drops the frames drawn so far and keeps the pattern whose copies are shown instead (none for editor clips,
    // which show their own vectors).
    void showAsVectors(pf::DisplayObjectPtr pattern);

    const std::string& snap() const { return _snap; }
    bool smooth() const { return _smooth; }
    int totalFrames() const { return _totalFrames; }
    const std::optional<pf::Matrix>& transMtrx() const { return _qualityInvertMatrx; }
    // Bytes of the distinct surfaces held.
    std::size_t bytes() const { return m_bytes; }
    bool isVectors() const { return m_isVectors; }
    const pf::DisplayObjectPtr& vectorPattern() const { return m_vectorPattern; }

private:
    std::string _snap;
    bool _smooth;
    std::map<int, std::shared_ptr<BmpFrameInfos>> frames;
    int _totalFrames = 0;
    std::optional<pf::Matrix> _qualityInvertMatrx;
    std::size_t m_bytes = 0;
    bool m_isVectors = false;
    pf::DisplayObjectPtr m_vectorPattern;
};
