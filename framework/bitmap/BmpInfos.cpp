/*
 * Collects drawn frames by number and keeps a running byte count of their surfaces. Each added
 * frame is compared with the one numbered just before it, so frames added in ascending order share
 * equal neighbouring surfaces.
 */
#include "framework/bitmap/BmpInfos.hpp"

BmpInfos::BmpInfos(std::string snap, bool smooth, const std::optional<pf::Matrix>& renderMatrix)
    : _snap(std::move(snap))
    , _smooth(smooth)
{
    if (renderMatrix) {
        _qualityInvertMatrx = renderMatrix->inverted();
    }
}

void BmpInfos::addFrameInfos(int n, const std::shared_ptr<BmpFrameInfos>& frame)
{
    if (!frame) {
        return;
    }
    std::shared_ptr<BmpFrameInfos> previous = getFrameInfos(n - 1);
    if (previous && previous != frame && previous->bmp() && frame->bmp() && previous->bmp() != frame->bmp() &&
        previous->bmp()->compare(*frame->bmp())) {
        frame->setBmp(previous->bmp());
    }
    // A surface shared with frame n − 1 costs nothing more: a new 100 × 50 surface adds 20000
    // bytes, an equal one following it adds 0.
    bool newSurface = previous != frame && (!previous || previous->bmp() != frame->bmp());
    if (newSurface && frame->bmp()) {
        m_bytes += std::size_t(frame->bmp()->width()) * std::size_t(frame->bmp()->height()) * BYTES_PER_PIXEL;
    }
    frames[n] = frame;
    ++_totalFrames;
}

std::shared_ptr<BmpFrameInfos> BmpInfos::getFrameInfos(int n) const
{
    auto it = frames.find(n);
    return it == frames.end() ? nullptr : it->second;
}

void BmpInfos::free()
{
    for (auto& [number, frame] : frames) {
        frame->free();
    }
    frames.clear();
    m_bytes = 0;
    m_vectorPattern.reset();
}

void BmpInfos::showAsVectors(pf::DisplayObjectPtr pattern)
{
    // Must come before the pattern is stored, since free() also drops the pattern; it leaves the
    // frame count alone, hence the reset below.
    free();
    _totalFrames = 0;
    m_isVectors = true;
    m_vectorPattern = std::move(pattern);
}
