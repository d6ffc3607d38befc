#pragma once

#include "framework/bitmap/BmpFrameInfos.hpp"
#include "framework/bitmap/INotifyBitmapGenerate.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/movie/MovieClip.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class Bitmap;
}
class BmpInfos;

// A clip that plays the frame sets of the bitmap cache through one bitmap child. Editor classes derive from it
// (built with no arguments) and render themselves the first time they reach the stage when their class has no
// set yet; the asset pool builds plain ones under an asset id. Render handles made by the generate functions
// draw frames into the cache and are never shown. The timeline operations act on the frame set; mc* reach the
// vector timeline. Labels are not supported.
// A frame beyond MAX_BMP_SIDE pixels a side is not drawn, and a frame that takes the cache beyond its byte budget
// is dropped with the frames before it: the set then holds vectors, with a warning, and its clips show and play
// vector content instead.
class BitmapMovieClip : public pf::MovieClip {
public:
    static constexpr const char* CADRE_NAME = "mcCadre";
    static constexpr double STABIL_OFFSET = 2;
    // ms: the rendering time before slicing and the length of one slice.
    static constexpr std::int64_t MAX_GEN_TIME = 1000;
    // Pixels a side of one frame's surface: the texture size that phone GPUs commonly allow (64 MB a frame).
    static constexpr int MAX_BMP_SIDE = 4096;

    explicit BitmapMovieClip(std::optional<std::string> bmpId = std::nullopt, std::string snap = "never",
                             bool smooth = false, bool stabil = false);
    ~BitmapMovieClip() override;

    // Renders the clip's frames (from its current one, every step-th drawn) under the id, at the base scale
    // followed by renderTrans. With a callback, a rendering that runs over MAX_GEN_TIME goes on in slices at the
    // frame ticks while the returned handle lives, and the callback hears of its end from the last slice.
    static std::shared_ptr<BitmapMovieClip>
    generateFromMovieClip(const pf::DisplayObjectPtr& clip, const std::string& bmpId, const std::string& snap = "never",
                          bool smooth = false, bool stabil = false,
                          const std::optional<pf::Matrix>& renderTrans = std::nullopt,
                          std::weak_ptr<INotifyBitmapGenerate> callBack = {}, int step = 1);
    // A set of one frame holding the image's own pixels (shared, not copied). Never slices.
    static std::shared_ptr<BitmapMovieClip> generateFromBitmap(const pf::BitmapDataPtr& image, const std::string& bmpId,
                                                               const std::string& snap = "never", bool smooth = false,
                                                               bool stabil = false);

    const std::string& bmpId() const;
    bool isAsyncGen() const { return m_asyncGenTarget != nullptr; }
    // The bitmap child, once attached.
    const std::shared_ptr<pf::Bitmap>& bitmap() const { return m_bitmap; }

    void play() override;
    void stop() override;
    void nextFrame() override;
    void prevFrame() override;
    void gotoAndPlay(int frame) override;
    void gotoAndPlay(std::string_view frame) override;
    void gotoAndStop(int frame) override;
    void gotoAndStop(std::string_view frame) override;
    int currentFrame() const override;
    // Whether the frame set plays; while the set holds vectors, whether the vector timeline shown plays.
    bool isPlaying() const override;
    // The set's count (0 while there is no set), or the vector timeline's while the set holds vectors.
    int totalFrames() const override;

protected:
    void onConstruct() override;

private:
    void setBmpId(const std::optional<std::string>& id);
    // True when complete; false when it goes on in slices.
    bool generate(const pf::DisplayObjectPtr& clip, const std::optional<pf::Matrix>& renderTrans,
                  std::weak_ptr<INotifyBitmapGenerate> callBack, int step);
    // Draws frames of the target from its current frame; true after the last one. Stops early (false) once
    // `budget` ms have passed, when a budget is given.
    bool renderFrames(std::int64_t start, std::optional<std::int64_t> budget);
    void startAsyncGenerate();
    void doAsyncGenerate();
    // Null, with the reason, when the frame's surface does not fit the cache's budget.
    std::shared_ptr<BmpFrameInfos> generateFrame(pf::DisplayObject& clip, std::string& refusal) const;
    static std::optional<std::string> beyondSideCap(double pixelsWide, double pixelsHigh);
    // Once a frame is kept: the cache's total is checked after equal frames share their surface.
    static std::optional<std::string> beyondTotalBudget(const pf::BitmapData& surface);
    void showAsVectors(const std::string& reason);
    void attachVectorCopy();
    void detachVectorCopy();
    // The timeline shown while the set holds vectors: the copy of the pattern, or this clip's own; null otherwise.
    pf::MovieClip* vectorTimeline();
    const pf::MovieClip* vectorTimeline() const;
    static pf::DisplayObjectPtr cloneModel(pf::DisplayObject& clip);
    static void recursiveAdjustFiltersScaling(pf::DisplayObject& object, double factor);
    static void adjustFiltersScaling(pf::DisplayObject& object, double factor);
    void initialize();
    void attachBmp();
    void updateBmp();
    void gotoFrame(int frame);
    void doFrame();

    std::string _pixelSnap;
    bool _isSmooth;
    bool _isStabil;
    bool m_isEditor;
    bool m_isHandle = false;
    std::string _bmpId;
    int _curFrame = 1;
    bool _isPlaying = false;
    bool m_initialized = false;
    bool m_departed = false;
    std::shared_ptr<pf::Bitmap> m_bitmap;

    pf::DisplayObjectPtr m_asyncGenTarget;
    std::weak_ptr<INotifyBitmapGenerate> asyncGenCallBack;
    int asyncGenStep = 1;
    std::shared_ptr<BmpInfos> m_genSet;
    pf::Matrix m_genMatrix;
    int m_genFrame = 1;
    std::shared_ptr<pf::MovieClip> m_vectorClip;

    pf::Connection m_tick;
    pf::Connection m_genTick;
    pf::Connection m_added;
    pf::Connection m_removed;
};
