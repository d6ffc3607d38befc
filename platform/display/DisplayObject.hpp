#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/display/BitmapFilter.hpp"
#include "platform/display/ColorTransform.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/events/EventDispatcher.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pf {

enum class DisplayKind { Object, Shape, Bitmap, TextField, Container, Sprite, MovieClip, Stage };

// A node of the display tree. Owned by shared_ptr: a parent owns its children; the parent link is non-owning and
// cleared when the parent goes. Rotation is in degrees, kept in (-180, 180]; alpha 0..1.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    virtual DisplayKind kind() const { return DisplayKind::Object; }
    // This object as a container, or null: a cheap test for walks over the tree.
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
    // Interactive objects (containers, text fields) can be pointer targets; shapes and bitmaps pass to their parent.
    virtual bool isInteractive() const { return false; }

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    double x() const { return m_x; }
    double y() const { return m_y; }
    void setX(double x);
    void setY(double y);
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    void setScaleX(double s);
    void setScaleY(double s);
    double rotation() const { return m_rotation; }
    void setRotation(double degrees);
    double alpha() const { return m_alpha; }
    void setAlpha(double a);
    bool visible() const { return m_visible; }
    void setVisible(bool v);

    // The local transform (a copy); setting it decomposes into x, y, scale, rotation and a kept skew.
    Matrix matrix() const;
    void setMatrix(const Matrix& m);
    const ColorTransform& colorTransform() const { return m_colorTransform; }
    void setColorTransform(const ColorTransform& ct);
    // Copies in and out, as each object keeps its own filters.
    std::vector<BitmapFilterPtr> filters() const;
    void setFilters(const std::vector<BitmapFilterPtr>& filters);
    const std::vector<BitmapFilterPtr>& filterList() const { return m_filters; }

    // The mask: any display object, never drawn itself, masking while hidden; null removes it.
    const DisplayObjectPtr& mask() const { return m_mask; }
    void setMask(DisplayObjectPtr mask);
    bool isMask() const { return !m_maskUsers.empty(); }

    // Stored only.
    bool cacheAsBitmap() const { return m_cacheAsBitmap; }
    void setCacheAsBitmap(bool on) { m_cacheAsBitmap = on; }
    std::optional<std::uint32_t> opaqueBackground() const { return m_opaqueBackground; }
    void setOpaqueBackground(std::optional<std::uint32_t> rgb) { m_opaqueBackground = rgb; }
    bool useHandCursor() const { return m_useHandCursor; }
    void setUseHandCursor(bool on) { m_useHandCursor = on; }

    // Pointer flags: a disabled object is never a target (what lies below gets the pointer).
    bool mouseEnabled() const { return m_mouseEnabled; }
    void setMouseEnabled(bool on) { m_mouseEnabled = on; }

    DisplayObjectContainer* parent() const { return m_parent; }
    std::shared_ptr<DisplayObjectContainer> parentPtr() const;
    // The stage this object is on, or null.
    Stage* stage() const;
    // The runtime of the stage, or the current one off the stage.
    Runtime* runtime() const;
    DisplayObjectPtr self() { return std::static_pointer_cast<DisplayObject>(shared_from_this()); }
    template <typename T>
    std::shared_ptr<T> as()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    // "stage/root/child" for traces.
    std::string path() const;

    // Bounds in the space of targetSpace (null: this object's parent; a parentless object gives its own space
    // with its transform). Hidden children count; filters never do.
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    double width() const;
    double height() const;
    // Rescales so that the bounds in the parent's space take that size (a text field resizes its box instead).
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // From this object's space to the stage and back, through every ancestor's transform.
    Matrix concatenatedMatrix() const;
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;
    // The pointer's position in this object's space.
    Point mousePosition() const;
    double mouseX() const;
    double mouseY() const;

    // Whether the stage point hits the bounds (shapeFlag false) or the real geometry of this object and its
    // descendants. Visibility and alpha are ignored on purpose: hidden zones still hit.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;

    // Dispatch with capture, target and bubble phases along the path to the stage, fixed at the start.
    bool dispatchEvent(Event& event) override;

    // Content hooks for subclasses (local space, children excluded).
    virtual std::optional<Rectangle> contentBounds() const { return std::nullopt; }
    virtual bool hitTestContent(Point /*local*/) const { return false; }
    virtual const Graphics* vectorGraphics() const { return nullptr; }
    virtual void drawContent(RenderContext& /*context*/) const {}

    // Debug count of live display objects, for leak checks in tests.
    static std::size_t liveCount();

    // Change tracking for partial redraws. Every change that alters what an object draws (transform, alpha,
    // colour, filters, visibility, mask, content, place among its siblings) marks it with the present change
    // generation, marks its ancestors as holding a change, and marks as changed the objects masked by it, by an
    // ancestor or by a descendant. A tracker remembers the generation it last looked at and moves the generation
    // on; objects keep the area they covered then.
    void markChanged();
    std::uint64_t changedIn() const { return m_changedIn; }
    std::uint64_t subtreeChangedIn() const { return m_subtreeChangedIn; }
    // What the subtree covered on the stage when the tracker last measured it (none: nothing drawn).
    const std::optional<Rectangle>& drawnArea() const { return m_drawnArea; }
    void setDrawnArea(const std::optional<Rectangle>& area) { m_drawnArea = area; }
    // The generation in which the tracker last measured the object anew (it, an ancestor or its place changed).
    std::uint64_t measuredIn() const { return m_measuredIn; }
    void noteMeasured();
    // Whether, when the tracker last looked, the object was translucent over a subtree of one paint, which the
    // renderer draws with the alpha in its colours rather than as a group.
    bool drawnAsOnePaint() const { return m_drawnAsOnePaint; }
    void setDrawnAsOnePaint(bool onePaint) { m_drawnAsOnePaint = onePaint; }
    // The objects this one masks.
    const std::vector<DisplayObject*>& maskUsers() const { return m_maskUsers; }
    // Starts a new generation; returns the one that ends.
    static std::uint64_t advanceChangeGeneration();
    // The generation under way.
    static std::uint64_t changeGeneration();
    // A number no other object of this run holds, for what is kept per object.
    std::uint64_t serial() const { return m_serial; }

protected:
    // Bounds of this subtree, transformed by `toTarget` from this object's space; accumulated into `acc`.
    virtual void accumulateBounds(const Matrix& toTarget, Rectangle& acc, bool& any) const;
    virtual bool hitTestSubtree(Point stagePoint, const Matrix& toStage) const;

private:
    friend class DisplayObjectContainer;
    void rebuildMatrix();
    // Marks this object and its ancestors as holding a change, and the objects this one (or an ancestor) masks.
    void markSubtreeChanged();
    // Marks what the masks in this subtree (this object too) mask: a mask draws through all its ancestors'
    // transforms, on the display list or off it.
    void markMaskUsersWithin();
    void markMaskUsers();
    // Counts a mask more or fewer in this subtree and in those of its ancestors.
    void countMasksWithin(int more);
    // No longer one of its mask's users; the mask counts as one no more once it has none.
    void leaveMask();

    std::string m_name;
    DisplayObjectContainer* m_parent = nullptr;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    double m_rotation = 0.0;
    double m_skew = 0.0;
    Matrix m_matrix;
    double m_alpha = 1.0;
    bool m_visible = true;
    ColorTransform m_colorTransform;
    std::vector<BitmapFilterPtr> m_filters;
    DisplayObjectPtr m_mask;
    // The objects this one masks (they hold it alive).
    std::vector<DisplayObject*> m_maskUsers;
    // How many masks this subtree holds, this object included.
    int m_masksWithin = 0;
    std::uint64_t m_serial;
    std::uint64_t m_changedIn = 0;
    std::uint64_t m_subtreeChangedIn = 0;
    std::uint64_t m_measuredIn = 0;
    std::optional<Rectangle> m_drawnArea;
    bool m_drawnAsOnePaint = false;
    bool m_cacheAsBitmap = false;
    std::optional<std::uint32_t> m_opaqueBackground;
    bool m_useHandCursor = false;
    bool m_mouseEnabled = true;
};

} // namespace pf
