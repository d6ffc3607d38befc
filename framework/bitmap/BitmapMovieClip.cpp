/*
 * Renders clips into cached sets of frame bitmaps and plays those sets through one bitmap child.
 * On first reaching the stage a clip renders itself if its id has no set, then attaches the bitmap
 * and starts a frame tick that advances _curFrame. Rendering runs from generate() through
 * renderFrames() to generateFrame(), at once or in slices, and fills a set registered under
 * _bmpId, which playback looks up again at each update. When a frame is refused the set turns to
 * vectors, and the timeline methods act on the clip that vectorTimeline() returns instead of on
 * the frame counter.
 */
#include "framework/bitmap/BitmapMovieClip.hpp"

#include "framework/bitmap/BitmapMovieClipMgr.hpp"
#include "framework/bitmap/BmpInfos.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/Event.hpp"
#include "platform/graphics/BevelFilter.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "platform/graphics/BlurFilter.hpp"
#include "platform/graphics/DropShadowFilter.hpp"
#include "platform/graphics/GlowFilter.hpp"
#include "platform/graphics/GradientBevelFilter.hpp"
#include "platform/graphics/GradientGlowFilter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <typeinfo>
#include <utility>

namespace {

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3.
double roundHalfUp(double value)
{
    return std::floor(value + 0.5);
}

pf::Matrix linearPart(pf::Matrix m)
{
    m.tx = 0;
    m.ty = 0;
    return m;
}

// An object that is not a movie clip counts as being on frame 1 of 1, so renderFrames handles it
// in a single pass.
int clipCurrentFrame(const pf::DisplayObject& object)
{
    const auto* clip = dynamic_cast<const pf::MovieClip*>(&object);
    return clip ? std::max(1, clip->mcCurrentFrame()) : 1;
}

int clipTotalFrames(const pf::DisplayObject& object)
{
    const auto* clip = dynamic_cast<const pf::MovieClip*>(&object);
    return clip ? std::max(1, clip->mcTotalFrames()) : 1;
}

// The whole text must be a number: "12" gives 12, while "12a", "+3" and an empty text give none.
std::optional<int> frameNumber(std::string_view text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Switches the stage to the best quality and puts the quality back when it goes.
class BestQuality {
public:
    // Without a runtime m_stage stays null and the destructor has nothing to restore. The users of
    // this class give it a block of its own, so the quality is back before any callback or tick
    // setup runs.
    BestQuality()
    {
        if (pf::Runtime* runtime = pf::Runtime::current()) {
            m_stage = &runtime->stage();
            m_saved = m_stage->quality();
            m_stage->setQuality(pf::RenderQuality::Best);
        }
    }
    ~BestQuality()
    {
        if (m_stage) {
            m_stage->setQuality(m_saved);
        }
    }
    BestQuality(const BestQuality&) = delete;
    BestQuality& operator=(const BestQuality&) = delete;

private:
    pf::Stage* m_stage = nullptr;
    pf::RenderQuality m_saved = pf::RenderQuality::High;
};

std::string megabytes(std::size_t bytes)
{
    // Rounds up, so 1 byte reads as 1 and 1048577 bytes as 2.
    return std::to_string((bytes + (1 << 20) - 1) >> 20);
}

std::string frameSize(double pixelsWide, double pixelsHigh)
{
    // The limit keeps the cast within the range of long long; converting a larger double is
    // undefined.
    auto text = [](double count) { return std::to_string(static_cast<long long>(std::min(count, 1e15))); };
    return "a frame of " + text(pixelsWide) + " x " + text(pixelsHigh) + " pixels";
}

std::int64_t nowMs()
{
    pf::Runtime* runtime = pf::Runtime::current();
    // Without a runtime each reading is 0, so no time seems to pass and a time budget cannot run
    // out.
    return runtime ? runtime->timerMs() : 0;
}

} // namespace

BitmapMovieClip::BitmapMovieClip(std::optional<std::string> bmpId, std::string snap, bool smooth, bool stabil)
    : _pixelSnap(std::move(snap))
    , _isSmooth(smooth)
    , _isStabil(stabil)
    , m_isEditor(!bmpId.has_value())
{
    mcStop();
    setBmpId(bmpId);
    // A clip built with an id can show an existing vector set at once. An editor clip waits for
    // initialize(), as it may have to render itself first.
    if (!m_isEditor) {
        attachVectorCopy();
    }
    m_added = addEventListener(pf::EventType::AddedToStage, [this](pf::Event& event) {
        // The target test limits the handler to this clip's own event. A render handle must not
        // initialize, or it would start playing the set it exists to fill.
        if (event.target() == this && !m_initialized && !m_isHandle) {
            initialize();
        }
    });
    m_removed = addEventListener(pf::EventType::RemovedFromStage, [this](pf::Event& event) {
        // m_departed makes this a one-time stop, at the first departure after initialization.
        if (event.target() == this && m_initialized && !m_departed) {
            m_departed = true;
            stop();
        }
    });
}

BitmapMovieClip::~BitmapMovieClip() = default;

void BitmapMovieClip::onConstruct()
{
    mcStop();
    if (m_isEditor) {
        // An editor clip takes its id from className() again at this point; a clip built with an
        // id keeps that one.
        setBmpId(std::nullopt);
    }
}

void BitmapMovieClip::setBmpId(const std::optional<std::string>& id)
{
    if (!id) {
        _bmpId = className().empty() ? std::string("BitmapMovieClip") : className();
        return;
    }
    if (BitmapMovieClipMgr::isBmpInfos(*id)) {
        _bmpId = *id;
        return;
    }
    // The id as given wins over its qualified form. If neither has a set yet, the given one is
    // kept, and generate() will register the new set under it.
    std::string qualified = UtilsMovieClip::fromClassIdToQualifiedClassName(*id);
    _bmpId = BitmapMovieClipMgr::isBmpInfos(qualified) ? qualified : *id;
}

const std::string& BitmapMovieClip::bmpId() const
{
    return _bmpId;
}

std::shared_ptr<BitmapMovieClip> BitmapMovieClip::generateFromMovieClip(
    const pf::DisplayObjectPtr& clip, const std::string& bmpId, const std::string& snap, bool smooth, bool stabil,
    const std::optional<pf::Matrix>& renderTrans, std::weak_ptr<INotifyBitmapGenerate> callBack, int step)
{
    auto handle = std::make_shared<BitmapMovieClip>(bmpId, snap, smooth, stabil);
    // A null clip still yields a handle, but nothing is rendered or registered.
    handle->m_isHandle = true;
    if (clip) {
        handle->generate(clip, renderTrans, std::move(callBack), step);
    }
    return handle;
}

std::shared_ptr<BitmapMovieClip> BitmapMovieClip::generateFromBitmap(const pf::BitmapDataPtr& image,
                                                                     const std::string& bmpId, const std::string& snap,
                                                                     bool smooth, bool stabil)
{
    auto handle = std::make_shared<BitmapMovieClip>(bmpId, snap, smooth, stabil);
    handle->m_isHandle = true;
    // The constructor may have attached a copy from an earlier vector set of this id, which the
    // bitmap set registered below replaces.
    handle->detachVectorCopy();
    auto set = std::make_shared<BmpInfos>(snap, smooth);
    set->addFrameInfos(1, std::make_shared<BmpFrameInfos>(image, 0, 0));
    BitmapMovieClipMgr::addBmpInfos(handle->bmpId(), std::move(set));
    return handle;
}

bool BitmapMovieClip::generate(const pf::DisplayObjectPtr& clip, const std::optional<pf::Matrix>& renderTrans,
                               std::weak_ptr<INotifyBitmapGenerate> callBack, int step)
{
    std::optional<pf::Matrix> base = BitmapMovieClipMgr::getBaseTransMtrx();
    // With both transforms present the base scale comes first and renderTrans after it; with one
    // present it is used alone, and with neither the clip's own matrix decides the size.
    std::optional<pf::Matrix> render = base && renderTrans ? base->concat(*renderTrans) : base ? base : renderTrans;
    detachVectorCopy();
    m_genSet = std::make_shared<BmpInfos>(_pixelSnap, _isSmooth, render);
    // The set is registered before it has any frames, so during a sliced rendering the id already
    // leads to a set that is still filling.
    BitmapMovieClipMgr::addBmpInfos(_bmpId, m_genSet);
    // Matrix and frame are saved before the rendering changes them, so that showAsVectors can put
    // both back.
    m_genMatrix = clip->matrix();
    m_genFrame = clipCurrentFrame(*clip);
    if (render) {
        // generateFrame takes the scale from the clip's matrix, so the render transform has to be
        // applied to the clip itself.
        clip->setMatrix(clip->matrix().concat(*render));
    }
    m_asyncGenTarget = clip;
    asyncGenCallBack = std::move(callBack);
    // A step below 1 would draw the same frame without end.
    asyncGenStep = std::max(1, step);
    // Just a live callback allows slicing; otherwise all frames are drawn before this call
    // returns.
    bool sliced = !asyncGenCallBack.expired();
    std::int64_t start = nowMs();
    bool complete = false;
    {
        BestQuality best;
        complete = renderFrames(start, sliced ? std::optional<std::int64_t>(MAX_GEN_TIME) : std::nullopt);
    }
    // A rendering that ends here does not notify the callback. Clearing the target makes
    // isAsyncGen() false on the returned handle, which tells the caller that the set is finished.
    if (complete) {
        m_asyncGenTarget.reset();
        asyncGenCallBack.reset();
        m_genSet.reset();
        return true;
    }
    startAsyncGenerate();
    return false;
}

bool BitmapMovieClip::renderFrames(std::int64_t start, std::optional<std::int64_t> budget)
{
    pf::DisplayObject& clip = *m_asyncGenTarget;
    while (true) {
        int total = clipTotalFrames(clip);
        int f = clipCurrentFrame(clip);
        std::string refusal;
        std::shared_ptr<BmpFrameInfos> frame = generateFrame(clip, refusal);
        // A refusal also counts as complete: the set now holds vectors and no further frame is
        // wanted.
        if (!frame) {
            showAsVectors(refusal);
            return true;
        }
        // One drawing stands for a whole step. With 10 frames and step 4 from frame 1, frames 1, 5
        // and 9 are drawn and fill 1-4, 5-8 and 9-10.
        for (int n = f; n < f + asyncGenStep && n <= total; ++n) {
            m_genSet->addFrameInfos(n, frame);
        }
        if (std::optional<std::string> over = beyondTotalBudget(*frame->bmp())) {
            showAsVectors(*over);
            return true;
        }
        if (f + asyncGenStep > total) {
            return true;
        }
        if (auto* timeline = dynamic_cast<pf::MovieClip*>(&clip)) {
            timeline->mcGotoAndStop(f + asyncGenStep);
        }
        // The time is tested after the timeline has moved on, so the clip itself remembers where
        // the next slice starts, and each slice draws at least one frame.
        if (budget && nowMs() - start > *budget) {
            return false;
        }
    }
}

void BitmapMovieClip::showAsVectors(const std::string& reason)
{
    pf::DisplayObject& target = *m_asyncGenTarget;
    target.setMatrix(m_genMatrix);
    auto* timeline = dynamic_cast<pf::MovieClip*>(&target);
    if (timeline) {
        timeline->mcGotoAndStop(m_genFrame);
    }
    // A target of this class is not stored as a pattern. The set then has none to copy, and an
    // editor clip shows its own timeline through vectorTimeline().
    bool showsItself = dynamic_cast<BitmapMovieClip*>(&target) != nullptr;
    m_genSet->showAsVectors(showsItself ? nullptr : target.self());
    pf::log(pf::Level::Warning, "bitmap", "clip \"" + _bmpId + "\" is shown as vectors: " + reason);
}

void BitmapMovieClip::attachVectorCopy()
{
    std::shared_ptr<BmpInfos> set = BitmapMovieClipMgr::getBmpInfos(_bmpId);
    auto* pattern = set && set->isVectors() ? dynamic_cast<pf::MovieClip*>(set->vectorPattern().get()) : nullptr;
    if (!pattern) {
        return;
    }
    // Each clip gets an instance of its own, so clips that share a set keep separate timelines.
    // The copy stands still until it is told to play.
    m_vectorClip = std::dynamic_pointer_cast<pf::MovieClip>(pattern->newInstance());
    if (m_vectorClip) {
        m_vectorClip->mcStop();
        addChild(m_vectorClip);
    }
}

void BitmapMovieClip::detachVectorCopy()
{
    if (m_vectorClip) {
        removeChild(m_vectorClip);
        m_vectorClip.reset();
    }
}

const pf::MovieClip* BitmapMovieClip::vectorTimeline() const
{
    if (m_vectorClip) {
        return m_vectorClip.get();
    }
    // Handles and clips built with an id have no vector content of their own to fall back on. For
    // an editor clip the set is looked up on each call, so the switch takes effect as soon as the
    // set turns to vectors.
    if (!m_isEditor || m_isHandle) {
        return nullptr;
    }
    std::shared_ptr<BmpInfos> set = BitmapMovieClipMgr::getBmpInfos(_bmpId);
    return set && set->isVectors() ? this : nullptr;
}

pf::MovieClip* BitmapMovieClip::vectorTimeline()
{
    // The cast takes back just the const that std::as_const added; this overload is called on a
    // non-const clip.
    return const_cast<pf::MovieClip*>(std::as_const(*this).vectorTimeline());
}

void BitmapMovieClip::startAsyncGenerate()
{
    pf::Runtime* runtime = pf::Runtime::current();
    if (!runtime) {
        return;
    }
    m_genTick = runtime->onEnterFrame([this] { doAsyncGenerate(); }, this);
}

void BitmapMovieClip::doAsyncGenerate()
{
    if (!m_asyncGenTarget) {
        m_genTick.disconnect();
        return;
    }
    // The callback may drop the last outside reference to this handle, so one is held until the
    // method is done with its members.
    pf::DisplayObjectPtr keep = self();
    bool complete = false;
    {
        BestQuality best;
        // Each slice gets the full MAX_GEN_TIME, counted from its own start.
        complete = renderFrames(nowMs(), MAX_GEN_TIME);
    }
    if (!complete) {
        return;
    }
    m_genTick.disconnect();
    // The callback is locked before its member is cleared, and the state is cleared before the
    // call, so isAsyncGen() is already false when the callback runs.
    std::shared_ptr<INotifyBitmapGenerate> callBack = asyncGenCallBack.lock();
    m_asyncGenTarget.reset();
    asyncGenCallBack.reset();
    m_genSet.reset();
    if (callBack) {
        callBack->onBitmapGenerateComplete(_bmpId);
    }
    if (pf::Runtime* runtime = pf::Runtime::current()) {
        // Passing the reference on avoids dropping it here, where that could destroy the object
        // whose tick handler is still running.
        runtime->releaseLater(std::move(keep));
    }
}

pf::DisplayObjectPtr BitmapMovieClip::cloneModel(pf::DisplayObject& clip)
{
    auto* timeline = dynamic_cast<pf::MovieClip*>(&clip);
    // A plain MovieClip without a class definition cannot be built anew, so the clip itself is
    // returned and drawn. Callers recognise this case by comparing pointers.
    if (!timeline || (typeid(clip) == typeid(pf::MovieClip) && !timeline->classDef())) {
        return clip.self();
    }
    pf::DisplayObjectPtr copy = timeline->newInstance();
    if (!copy) {
        return clip.self();
    }
    // A new instance starts with its own matrix and frame, so both are copied to make it draw like
    // the original.
    copy->setMatrix(clip.matrix());
    if (auto* copied = dynamic_cast<pf::MovieClip*>(copy.get())) {
        copied->mcGotoAndStop(timeline->mcCurrentFrame());
    }
    return copy;
}

std::shared_ptr<BmpFrameInfos> BitmapMovieClip::generateFrame(pf::DisplayObject& clip, std::string& refusal) const
{
    pf::DisplayObjectPtr drawn = cloneModel(clip);
    auto* container = dynamic_cast<pf::DisplayObjectContainer*>(drawn.get());
    // A child named CADRE_NAME sets the frame's bounds in place of the whole content.
    pf::DisplayObjectPtr cadre = container ? container->getChildByName(CADRE_NAME) : nullptr;
    pf::Rectangle bounds = cadre ? cadre->getBounds(drawn.get()) : drawn->getBounds(drawn.get());
    // Sizes round up and positions round down: x -3.4 and width 10.2 become -4 and 11.
    double width = std::ceil(bounds.width);
    double height = std::ceil(bounds.height);
    double x = std::floor(bounds.x);
    double y = std::floor(bounds.y);
    // Written as negations so that NaN sizes land here too. An empty frame becomes one transparent
    // pixel, which keeps its number filled in the set.
    if (!(width > 0) || !(height > 0)) {
        return std::make_shared<BmpFrameInfos>(std::make_shared<pf::BitmapData>(1, 1, true, 0), 0, 0);
    }
    // The margin goes on both sides, so x -4 and width 11 become -6 and 15.
    if (_isStabil) {
        x -= STABIL_OFFSET;
        y -= STABIL_OFFSET;
        width += 2 * STABIL_OFFSET;
        height += 2 * STABIL_OFFSET;
    }
    // The pixel box is the area under the matrix's linear part, so mirrored or rotated clips stay on the surface.
    pf::Matrix m = drawn->matrix();
    pf::Rectangle box = linearPart(m).transformRect({x, y, width, height});
    // Moves the box to the surface's origin. The same shift, negated, places the bitmap when
    // shown: a box.x of -12.3 gives tx 12 and a frame x of -12.
    m.tx = roundHalfUp(-box.x);
    m.ty = roundHalfUp(-box.y);
    double wide = std::max(1.0, std::abs(roundHalfUp(box.width)));
    double high = std::max(1.0, std::abs(roundHalfUp(box.height)));
    // The sides are tested while still doubles, because casting one beyond the range of int is
    // undefined.
    if (std::optional<std::string> over = beyondSideCap(wide, high)) {
        refusal = *over;
        return nullptr;
    }
    int pixelsWide = static_cast<int>(wide);
    int pixelsHigh = static_cast<int>(high);
    // Filters are scaled just on a copy. On the clip itself the factor would be applied again with
    // each frame drawn.
    if (drawn.get() != &clip) {
        recursiveAdjustFiltersScaling(*drawn, drawn->matrix().a);
    }
    auto surface = std::make_shared<pf::BitmapData>(pixelsWide, pixelsHigh, true, 0);
    surface->draw(*drawn, m, nullptr, pf::RenderQuality::Best);
    return std::make_shared<BmpFrameInfos>(std::move(surface), -m.tx, -m.ty);
}

std::optional<std::string> BitmapMovieClip::beyondSideCap(double pixelsWide, double pixelsHigh)
{
    // A side of exactly MAX_BMP_SIDE still passes.
    if (pixelsWide <= MAX_BMP_SIDE && pixelsHigh <= MAX_BMP_SIDE) {
        return std::nullopt;
    }
    return frameSize(pixelsWide, pixelsHigh) + " is beyond " + std::to_string(MAX_BMP_SIDE) + " pixels a side";
}

std::optional<std::string> BitmapMovieClip::beyondTotalBudget(const pf::BitmapData& surface)
{
    std::size_t total = BitmapMovieClipMgr::totalBytes();
    std::size_t budget = BitmapMovieClipMgr::byteBudget();
    // The test is on the whole cache, not on this surface, whose size is used for the message
    // alone.
    if (total <= budget) {
        return std::nullopt;
    }
    return frameSize(surface.width(), surface.height()) + " brings the bitmap cache to " + megabytes(total) +
           " MB, beyond its budget of " + megabytes(budget) + " MB";
}

void BitmapMovieClip::recursiveAdjustFiltersScaling(pf::DisplayObject& object, double factor)
{
    if (auto* container = dynamic_cast<pf::DisplayObjectContainer*>(&object)) {
        for (const pf::DisplayObjectPtr& child : container->children()) {
            // The same factor goes down to all levels; scales of nested objects are not multiplied
            // in.
            recursiveAdjustFiltersScaling(*child, factor);
        }
    }
    adjustFiltersScaling(object, factor);
}

void BitmapMovieClip::adjustFiltersScaling(pf::DisplayObject& object, double factor)
{
    if (object.filterList().empty()) {
        return;
    }
    std::vector<pf::BitmapFilterPtr> filters = object.filters();
    auto scale = [factor](auto& filter) {
        // Decided at compile time for each filter type: those without a distance member get just
        // their blur scaled.
        if constexpr (requires { filter.distance; }) {
            filter.distance *= factor;
        }
        filter.blurX *= factor;
        filter.blurY *= factor;
    };
    for (pf::BitmapFilterPtr& filter : filters) {
        if (auto* bevel = dynamic_cast<pf::BevelFilter*>(filter.get())) {
            scale(*bevel);
        } else if (auto* shadow = dynamic_cast<pf::DropShadowFilter*>(filter.get())) {
            scale(*shadow);
        } else if (auto* gradientBevel = dynamic_cast<pf::GradientBevelFilter*>(filter.get())) {
            scale(*gradientBevel);
        } else if (auto* gradientGlow = dynamic_cast<pf::GradientGlowFilter*>(filter.get())) {
            scale(*gradientGlow);
        } else if (auto* blur = dynamic_cast<pf::BlurFilter*>(filter.get())) {
            scale(*blur);
        } else if (auto* glow = dynamic_cast<pf::GlowFilter*>(filter.get())) {
            scale(*glow);
        }
    }
    // The scaled list is handed back through setFilters; filters of types not tested above go back
    // as they were.
    object.setFilters(filters);
}

void BitmapMovieClip::initialize()
{
    // Set before anything else, so a later arrival on the stage does not initialize again.
    m_initialized = true;
    // Taken before generate(), which may multiply the render transform into this clip's matrix.
    pf::Matrix before = matrix();
    bool rendered = !BitmapMovieClipMgr::isBmpInfos(_bmpId);
    if (rendered) {
        // No callback is passed, so the set is finished, as bitmaps or as vectors, when this
        // returns.
        generate(self(), std::nullopt, {}, 1);
    }
    if (pf::MovieClip* vectors = vectorTimeline()) {
        if (rendered) {
            // A jump made before the clip had a set changed just _curFrame, so the vector timeline
            // is brought to that frame here.
            vectors->mcGotoAndStop(_curFrame);
        }
        // The qualified call runs the base version. The virtual play() would find vectorTimeline()
        // again and recurse without end when that is this clip.
        vectors->pf::MovieClip::play();
        return;
    }
    // Iterates over a copy of the child list, which stays valid if freeing a child changes the
    // clip's own list.
    std::vector<pf::DisplayObjectPtr> own = children();
    for (const pf::DisplayObjectPtr& child : own) {
        UtilsMovieClip::free(*child);
    }
    attachBmp();
    std::shared_ptr<BmpInfos> set = BitmapMovieClipMgr::getBmpInfos(_bmpId);
    if (set && set->transMtrx()) {
        // An editor clip takes the set's linear part alone; a clip built with an id has its former
        // matrix applied after it. The position comes from the former matrix in both cases.
        pf::Matrix shown = m_isEditor ? linearPart(*set->transMtrx()) : linearPart(*set->transMtrx()).concat(before);
        shown.tx = before.tx;
        shown.ty = before.ty;
        setMatrix(shown);
    } else if (m_isEditor) {
        // The rendering draws with the clip's own linear part, so keeping it here would scale or
        // turn the pixels a second time.
        setMatrix(pf::Matrix::translation(before.tx, before.ty));
    }
    play();
}

void BitmapMovieClip::attachBmp()
{
    std::shared_ptr<BmpInfos> set = BitmapMovieClipMgr::getBmpInfos(_bmpId);
    if (!set) {
        return;
    }
    // Created without pixels, which updateBmp() fills in. A snap text that does not parse falls
    // back to Never.
    m_bitmap = std::make_shared<pf::Bitmap>(
        nullptr, pf::parsePixelSnapping(set->snap()).value_or(pf::PixelSnapping::Never), set->smooth());
    addChild(m_bitmap);
    updateBmp();
}

void BitmapMovieClip::updateBmp()
{
    if (!m_bitmap) {
        return;
    }
    // Looking the set up each time means that a set replaced under this id shows from the next
    // update. A missing set or frame clears the bitmap instead of leaving the old picture.
    std::shared_ptr<BmpInfos> set = BitmapMovieClipMgr::getBmpInfos(_bmpId);
    std::shared_ptr<BmpFrameInfos> frame = set ? set->getFrameInfos(_curFrame) : nullptr;
    m_bitmap->setBitmapData(frame ? frame->bmp() : nullptr);
    m_bitmap->setX(frame ? frame->x() : 0);
    m_bitmap->setY(frame ? frame->y() : 0);
    m_bitmap->setSmoothing(set && set->smooth());
}

int BitmapMovieClip::currentFrame() const
{
    const pf::MovieClip* vectors = vectorTimeline();
    return vectors ? vectors->mcCurrentFrame() : _curFrame;
}

bool BitmapMovieClip::isPlaying() const
{
    const pf::MovieClip* vectors = vectorTimeline();
    return vectors ? vectors->pf::MovieClip::isPlaying() : _isPlaying;
}

int BitmapMovieClip::totalFrames() const
{
    if (const pf::MovieClip* vectors = vectorTimeline()) {
        return vectors->mcTotalFrames();
    }
    std::shared_ptr<BmpInfos> set = BitmapMovieClipMgr::getBmpInfos(_bmpId);
    // 0 means that there is no set; gotoFrame and doFrame test for it.
    return set ? set->totalFrames() : 0;
}

void BitmapMovieClip::play()
{
    if (pf::MovieClip* vectors = vectorTimeline()) {
        vectors->pf::MovieClip::play();
        return;
    }
    // A set of one frame needs no tick, and a clip that already plays keeps the connection it has.
    if (totalFrames() <= 1 || _isPlaying) {
        return;
    }
    pf::Runtime* runtime = pf::Runtime::current();
    if (!runtime) {
        return;
    }
    _isPlaying = true;
    m_tick = runtime->onEnterFrame([this] { doFrame(); }, this);
}

void BitmapMovieClip::stop()
{
    if (pf::MovieClip* vectors = vectorTimeline()) {
        vectors->pf::MovieClip::stop();
        return;
    }
    if (_isPlaying) {
        _isPlaying = false;
        m_tick.disconnect();
    }
}

void BitmapMovieClip::nextFrame()
{
    if (pf::MovieClip* vectors = vectorTimeline()) {
        vectors->pf::MovieClip::nextFrame();
        return;
    }
    stop();
    // Stays on the last frame, unlike doFrame, which wraps to the first.
    if (_curFrame < totalFrames()) {
        gotoFrame(_curFrame + 1);
    }
}

void BitmapMovieClip::prevFrame()
{
    if (pf::MovieClip* vectors = vectorTimeline()) {
        vectors->pf::MovieClip::prevFrame();
        return;
    }
    stop();
    if (_curFrame > 1) {
        gotoFrame(_curFrame - 1);
    }
}

void BitmapMovieClip::gotoAndPlay(int frame)
{
    if (pf::MovieClip* vectors = vectorTimeline()) {
        vectors->pf::MovieClip::gotoAndPlay(frame);
        return;
    }
    gotoFrame(frame);
    play();
}

void BitmapMovieClip::gotoAndPlay(std::string_view frame)
{
    // Text that is not a number is ignored and leaves both the frame and the playing state as they
    // are.
    if (std::optional<int> number = frameNumber(frame)) {
        gotoAndPlay(*number);
    }
}

void BitmapMovieClip::gotoAndStop(int frame)
{
    if (pf::MovieClip* vectors = vectorTimeline()) {
        vectors->pf::MovieClip::gotoAndStop(frame);
        return;
    }
    gotoFrame(frame);
    stop();
}

void BitmapMovieClip::gotoAndStop(std::string_view frame)
{
    if (std::optional<int> number = frameNumber(frame)) {
        gotoAndStop(*number);
    }
}

void BitmapMovieClip::gotoFrame(int frame)
{
    int total = totalFrames();
    // With 5 frames, 9 becomes 5 and 0 becomes 1. Without a set the number is kept as given, for
    // attachBmp() to use later.
    if (total > 0) {
        frame = std::clamp(frame, 1, total);
    }
    if (frame != _curFrame) {
        _curFrame = frame;
        updateBmp();
    }
}

void BitmapMovieClip::doFrame()
{
    int total = totalFrames();
    if (total <= 0) {
        return;
    }
    // Wraps from the last frame to the first. The comparison also catches a _curFrame beyond the
    // end, as after a change to a shorter set.
    _curFrame = _curFrame >= total ? 1 : _curFrame + 1;
    updateBmp();
}
