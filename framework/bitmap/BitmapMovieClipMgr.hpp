#pragma once

#include "framework/bitmap/BmpInfos.hpp"
#include "platform/display/Matrix.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

// The process-wide cache of frame sets by bitmap id, and the device's base scale. The cache keeps at most
// MAX_TOTAL_BYTES of surfaces: a clip whose frames would go beyond is shown as vectors.
class BitmapMovieClipMgr {
public:
    static constexpr std::size_t MAX_TOTAL_BYTES = std::size_t(256) << 20;

    BitmapMovieClipMgr() = delete;

    static void setBaseScale(double scale);
    static std::optional<pf::Matrix> getBaseTransMtrx() { return s().baseTransMtrx; }

    // Replaces a set stored under the id without freeing it.
    static void addBmpInfos(const std::string& id, std::shared_ptr<BmpInfos> set);
    static std::shared_ptr<BmpInfos> getBmpInfos(const std::string& id);
    static bool isBmpInfos(const std::string& id) { return s()._bmpInfos.count(id) != 0; }
    // Frees the set's frames and forgets it; an id without a set is left alone.
    static void flushByIndex(const std::string& id);

    // Bytes of the surfaces of every set stored, and the most they may take.
    static std::size_t totalBytes();
    static std::size_t byteBudget() { return s().byteBudget; }

    static void resetForTests() { s() = State{}; }
    static void setByteBudgetForTests(std::size_t bytes) { s().byteBudget = bytes; }

private:
    struct State {
        std::map<std::string, std::shared_ptr<BmpInfos>> _bmpInfos;
        std::optional<pf::Matrix> baseTransMtrx;
        std::size_t byteBudget = MAX_TOTAL_BYTES;
    };
    static State& s();
};
