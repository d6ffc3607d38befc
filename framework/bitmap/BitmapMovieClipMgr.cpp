/*
 * Holds one map of frame sets by bitmap id, plus a base scale matrix and a byte budget, in a
 * single state object built on first use.
 */
#include "framework/bitmap/BitmapMovieClipMgr.hpp"

BitmapMovieClipMgr::State& BitmapMovieClipMgr::s()
{
    static State state;
    return state;
}

void BitmapMovieClipMgr::setBaseScale(double scale)
{
    s().baseTransMtrx = pf::Matrix::scaling(scale, scale);
}

void BitmapMovieClipMgr::addBmpInfos(const std::string& id, std::shared_ptr<BmpInfos> set)
{
    s()._bmpInfos[id] = std::move(set);
}

std::shared_ptr<BmpInfos> BitmapMovieClipMgr::getBmpInfos(const std::string& id)
{
    auto it = s()._bmpInfos.find(id);
    return it == s()._bmpInfos.end() ? nullptr : it->second;
}

void BitmapMovieClipMgr::flushByIndex(const std::string& id)
{
    auto it = s()._bmpInfos.find(id);
    if (it == s()._bmpInfos.end()) {
        return;
    }
    // Taken out of the map before it is freed, so the id is already unknown while the frames go;
    // other holders of the set are left with an empty one.
    std::shared_ptr<BmpInfos> set = std::move(it->second);
    s()._bmpInfos.erase(it);
    if (set) {
        set->free();
    }
}

std::size_t BitmapMovieClipMgr::totalBytes()
{
    std::size_t total = 0;
    for (const auto& [id, set] : s()._bmpInfos) {
        total += set ? set->bytes() : 0;
    }
    return total;
}
