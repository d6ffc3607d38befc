#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Object.hpp"
#include "platform/display/ColorTransform.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "toolkit/RangeString.hpp"
#include "toolkit/bitmapObject.hpp"
#include "toolkit/puppetObject.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pf {
class BitmapFilter;
class MovieClip;
} // namespace pf
class mcToBitmapQueue;

// Renders the frames of a vector clip once into bitmaps at a resolution (bitmap px per unit of the clip's parent
// space), cropped to their non-empty pixels, a frame equal to the previous stored one sharing its pixels. Collects
// the frames' commands. Converts on the frame tick, 1000 ms of work per display frame and at least one frame.
// Players (bitmapClip) read the public fields. Made with create(); the caller keeps it.
class mcToBitmap : public pf::Object {
public:
    using Callback = std::function<void()>;
    // A loader clip, a callback, a queue, or none.
    using Target =
        std::variant<std::monostate, std::shared_ptr<pf::MovieClip>, Callback, std::shared_ptr<mcToBitmapQueue>>;
    // A whole number (n > 0: frames 1..n; else every frame) or a text ("a,b": a..b; "a": a only).
    using Frames = FrameArgument;

    static constexpr int vMaxSize = 2048;
    static constexpr int vMinSize = 4;
    static constexpr std::int64_t vMaxTimerConversion = 1000;
    // The most pixel bytes one converter keeps: the frames beyond are kept empty, with one warning.
    static constexpr std::int64_t MAX_KEPT_BYTES = std::int64_t(256) << 20;
    static void setByteBudgetForTests(std::int64_t bytes) { byteBudget() = bytes; }

    static std::shared_ptr<mcToBitmap> create(std::shared_ptr<pf::MovieClip> clip = nullptr, Frames frames = 0,
                                              double resolution = 1.0, bool transparent = false,
                                              std::shared_ptr<pf::Rectangle> limit = nullptr, double downscale = 8.0,
                                              Target target = {}, double margin = 0.0, bool puppet = false,
                                              std::string quality = "best", bool smoothing = true);
    ~mcToBitmap() override;

    // Stores the callback (replacing any) and starts converting; a running converter only gets the callback.
    void startConversion(Callback callback = nullptr);
    // Converts the next frame; true when it was the last.
    bool convertBitmaps();
    // The record shown at a frame (whole number, numeric text or label text); an empty record in puppet mode.
    std::optional<bitmapObject> getBitmapObject(const Frames& frame) const;
    // Stops converting, disposes the bitmaps and drops the tables; keeps vConversion and vAnimsList. Idempotent.
    void destroyAll();
    bool isDestroyed() const { return m_destroyed; }

    // The side size for an extent in px and a slack: (side, factor).
    static std::pair<int, double> snapSize(double pixels, double slack);
    // Copies of the filters with blur and distance scaled by the resolution.
    static std::vector<std::shared_ptr<pf::BitmapFilter>>
    resizeFilters(const std::vector<std::shared_ptr<pf::BitmapFilter>>& filters, double resolution);
    // A new instance of the clip's class carrying its concatenated colour transform and its marked filters.
    static std::shared_ptr<pf::MovieClip> cloneMC(const pf::MovieClip& clip);

    bool vTrace = false;
    std::vector<bitmapObject> vBDTab;
    std::vector<int> vOrderTab;
    double vBitmapResolutionX = 1.0;
    double vBitmapResolutionY = 1.0;
    bool vConversion = false;
    std::optional<LabelMap> vLabelsDictionary;
    std::vector<std::optional<std::string>> vAnimsList;
    pf::Matrix vMatrix;
    pf::ColorTransform vColorTransform;
    int vFrameStart = 1;
    std::shared_ptr<pf::Rectangle> vLimitRectangle;
    std::shared_ptr<pf::MovieClip> vMCVecto;
    int vNBFrames = 0;
    int vFirstFrame = 0;
    int vLastFrame = 0;
    double vBitmapResolution = 1.0;
    bool vTransparent = false;
    bool vLimitZone = false;
    double vDownscale = 8.0;
    std::shared_ptr<pf::MovieClip> vMCLoader;
    int vBitmapIndex = 0;
    std::shared_ptr<mcToBitmapQueue> vQueue;
    Callback vConversionCallBack;
    double vVectoX = 0.0;
    double vVectoY = 0.0;
    bool vSmoothing = true;
    double vMarge = 0.0;
    std::string vStageQuality = "best";
    bool vPuppet = false;
    // Puppet mode: the leaves' fresh instances still to convert, the root node, the leaf converters by leaf
    // index (shared where equal), the next node id.
    std::vector<std::shared_ptr<pf::MovieClip>> vMCPuppetTab;
    std::shared_ptr<puppetObject> vPuppetObject;
    std::vector<std::shared_ptr<mcToBitmap>> vConverterTab;
    int vIDScan = 0;
    bool vFirstScan = false;

    // Bytes as kilobytes with one decimal, as the memory traces print them.
    static std::string kilobytes(std::int64_t bytes);

    // Whether two leaf converters stored the same bitmaps in the same order.
    static bool compareConverters(const mcToBitmap& a, const mcToBitmap& b);

    mcToBitmap() = default;

private:
    void construct(std::shared_ptr<pf::MovieClip> clip, const Frames& frames, double resolution, bool transparent,
                   std::shared_ptr<pf::Rectangle> limit, double downscale, Target target, double margin, bool puppet,
                   std::string quality, bool smoothing);
    void readFrames(const pf::MovieClip& clip, const Frames& frames);
    void start();
    void conversionLoop();
    void finish();
    void updateLoader();
    // With vTrace: prints the clip's name and the memory of its stored bitmaps, and adds that to its queue or loader.
    void traceMemory();
    bool scanForFilters(pf::MovieClip& clip);
    std::shared_ptr<puppetObject> scanPuppet(pf::MovieClip& clip);
    void bitmapPuppetConversion();
    // The frame's pixels, or an empty bitmap once they would bring the kept pixels beyond the budget.
    std::shared_ptr<pf::BitmapData> withinBudget(std::shared_ptr<pf::BitmapData> bitmap);
    static std::int64_t& byteBudget();
    std::shared_ptr<pf::MovieClip> m_source;
    int m_leafCount = 0;

    std::string m_clipName;
    // The estimated memory of the stored bitmaps, counted only with vTrace.
    std::int64_t m_memoryBytes = 0;
    std::int64_t m_keptBytes = 0;
    bool m_beyondBudget = false;
    bool m_started = false;
    bool m_destroyed = false;
    pf::Connection m_loop;
};
