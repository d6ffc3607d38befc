/*
 * Implements the nodes of a display tree: transform, bounds, hit tests, masks, change marks and
 * event dispatch. Position, scale, rotation and skew are stored beside the matrix, and setters
 * that alter the drawing call markChanged(). That stamps the node with the global generation,
 * climbs the parent links and crosses over to objects masked by the nodes it passes. Geometry
 * first climbs to the root to build a matrix, which the virtual accumulateBounds() and
 * hitTestSubtree() then carry down the subtree.
 */
#include "platform/display/DisplayObject.hpp"

#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"

#include <atomic>
#include <cmath>
#include <numbers>

namespace pf {
namespace {

std::atomic<std::size_t> g_liveCount{0};
// Starts above the 0 a new object holds, so that an object never marked counts as unchanged.
std::uint64_t g_changeGeneration = 1;
std::atomic<std::uint64_t> g_lastSerial{0};

double toRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}
double toDegrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// Into (-180, 180].
double normalizeDegrees(double degrees)
{
    if (!std::isfinite(degrees)) {
        return 0.0;
    }
    // fmod keeps the sign of its input, so r lies between -360 and 360 and at most one turn
    // corrects it: 270 becomes -90, and -180 becomes 180.
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0) {
        r -= 360.0;
    } else if (r <= -180.0) {
        r += 360.0;
    }
    return r;
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

DisplayObject::DisplayObject()
    : m_serial(++g_lastSerial)
{
    ++g_liveCount;
}

DisplayObject::~DisplayObject()
{
    leaveMask();
    --g_liveCount;
}

// Leaves m_mask set, so setMask() can still reach the old mask afterwards. The counts fall only
// when the last user has gone, because they count masks and not users: a mask shared by two
// objects counts once.
void DisplayObject::leaveMask()
{
    if (!m_mask) {
        return;
    }
    std::erase(m_mask->m_maskUsers, this);
    if (!m_mask->isMask()) {
        m_mask->countMasksWithin(-1);
    }
}

std::size_t DisplayObject::liveCount()
{
    return g_liveCount.load();
}

std::uint64_t DisplayObject::advanceChangeGeneration()
{
    return g_changeGeneration++;
}

std::uint64_t DisplayObject::changeGeneration()
{
    return g_changeGeneration;
}

void DisplayObject::noteMeasured()
{
    m_measuredIn = g_changeGeneration;
}

void DisplayObject::markChanged()
{
    // The stamp must come first: markMaskUsers() skips objects stamped in this generation, which
    // ends the recursion when masks and masked objects lead back to each other.
    m_changedIn = g_changeGeneration;
    markSubtreeChanged();
    markMaskUsersWithin();
}

void DisplayObject::markSubtreeChanged()
{
    for (DisplayObject* node = this; node != nullptr; node = node->m_parent) {
        // The climb that stamped this node also goes on to its ancestors, so this one can stop.
        // Many changes under one parent thus cost one full climb a generation. Whoever attaches an
        // already stamped subtree must mark the new parent separately, as addChildAt() does.
        if (node->m_subtreeChangedIn == g_changeGeneration) {
            return;
        }
        node->m_subtreeChangedIn = g_changeGeneration;
        node->markMaskUsers();
    }
}

void DisplayObject::markMaskUsersWithin()
{
    if (m_masksWithin == 0) {
        return;
    }
    markMaskUsers();
    if (auto* container = asContainer()) {
        for (const DisplayObjectPtr& child : container->children()) {
            child->markMaskUsersWithin();
        }
    }
}

void DisplayObject::markMaskUsers()
{
    for (DisplayObject* user : m_maskUsers) {
        // Marked once a generation: a mask may lie inside what it masks.
        if (user->m_changedIn != g_changeGeneration) {
            user->markChanged();
        }
    }
}

void DisplayObject::countMasksWithin(int more)
{
    for (DisplayObject* node = this; node != nullptr; node = node->m_parent) {
        node->m_masksWithin += more;
    }
}

// Touches only the translation, so the other entries of a matrix given to setMatrix() stay exact
// instead of being derived again from scales and angles. A non-finite value keeps the old one.
void DisplayObject::setX(double x)
{
    m_x = finiteOr(x, m_x);
    if (m_matrix.tx != m_x) {
        m_matrix.tx = m_x;
        markChanged();
    }
}

void DisplayObject::setY(double y)
{
    m_y = finiteOr(y, m_y);
    if (m_matrix.ty != m_y) {
        m_matrix.ty = m_y;
        markChanged();
    }
}

void DisplayObject::setScaleX(double s)
{
    m_scaleX = finiteOr(s, m_scaleX);
    rebuildMatrix();
}

void DisplayObject::setScaleY(double s)
{
    m_scaleY = finiteOr(s, m_scaleY);
    rebuildMatrix();
}

void DisplayObject::setRotation(double degrees)
{
    m_rotation = normalizeDegrees(degrees);
    rebuildMatrix();
}

void DisplayObject::setAlpha(double a)
{
    const double alpha = std::isfinite(a) ? a : m_alpha;
    if (alpha != m_alpha) {
        m_alpha = alpha;
        markChanged();
    }
}

void DisplayObject::setVisible(bool v)
{
    if (v != m_visible) {
        m_visible = v;
        markChanged();
    }
}

void DisplayObject::setColorTransform(const ColorTransform& ct)
{
    if (!(ct == m_colorTransform)) {
        m_colorTransform = ct;
        markChanged();
    }
}

// The x axis turns by the rotation, the y axis by the rotation plus the skew, which is in radians.
// Rotation 90 with scales 2 and 3 and no skew gives a, b, c, d of about 0, 2, -3, 0. An equal
// result marks nothing.
void DisplayObject::rebuildMatrix()
{
    const double rx = toRadians(m_rotation);
    const double ry = rx + m_skew;
    const Matrix rebuilt{
        m_scaleX * std::cos(rx), m_scaleX * std::sin(rx), -m_scaleY * std::sin(ry), m_scaleY * std::cos(ry), m_x, m_y};
    if (!(rebuilt == m_matrix)) {
        m_matrix = rebuilt;
        markChanged();
    }
}

Matrix DisplayObject::matrix() const
{
    return m_matrix;
}

void DisplayObject::setMatrix(const Matrix& m)
{
    const bool finite = std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
                        std::isfinite(m.tx) && std::isfinite(m.ty);
    if (!finite) {
        return;
    }
    if (!(m == m_matrix)) {
        markChanged();
    }
    m_matrix = m;
    m_x = m.tx;
    m_y = m.ty;
    // The x scale is a length and so not negative; a mirror shows in the sign of the determinant
    // and ends up in the y scale. A flip with a = -1 and d = 1 reads back as x scale 1, rotation
    // 180, y scale -1. At x scale 0 the x axis has no direction, so its angle counts as 0.
    m_scaleX = std::hypot(m.a, m.b);
    const double rx = m_scaleX != 0.0 ? std::atan2(m.b, m.a) : 0.0;
    m_rotation = normalizeDegrees(toDegrees(rx));
    m_scaleY = m_scaleX != 0.0 ? m.determinant() / m_scaleX : std::hypot(m.c, m.d);
    const double ry = m_scaleY != 0.0 ? std::atan2(-m.c / m_scaleY, m.d / m_scaleY) : rx;
    m_skew = ry - rx;
}

std::vector<BitmapFilterPtr> DisplayObject::filters() const
{
    std::vector<BitmapFilterPtr> copies;
    copies.reserve(m_filters.size());
    for (const auto& filter : m_filters) {
        copies.push_back(filter->clone());
    }
    return copies;
}

void DisplayObject::setFilters(const std::vector<BitmapFilterPtr>& filters)
{
    m_filters.clear();
    for (const auto& filter : filters) {
        if (filter) {
            m_filters.push_back(filter->clone());
        }
    }
    markChanged();
}

void DisplayObject::setMask(DisplayObjectPtr mask)
{
    if (mask.get() == this) {
        return;
    }
    if (mask == m_mask) {
        return;
    }
    if (m_mask) {
        // Leaving comes before the marking, as the old mask may now be drawn in its own right
        // again.
        leaveMask();
        m_mask->markChanged();
    }
    m_mask = std::move(mask);
    if (m_mask) {
        // Tested before the user is added, since only the first user turns the object into a mask
        // and raises the counts.
        if (!m_mask->isMask()) {
            m_mask->countMasksWithin(1);
        }
        m_mask->m_maskUsers.push_back(this);
        m_mask->markChanged();
    }
    markChanged();
}

std::shared_ptr<DisplayObjectContainer> DisplayObject::parentPtr() const
{
    return m_parent != nullptr ? std::static_pointer_cast<DisplayObjectContainer>(m_parent->shared_from_this())
                               : nullptr;
}

Stage* DisplayObject::stage() const
{
    const DisplayObject* node = this;
    while (node->m_parent != nullptr) {
        node = node->m_parent;
    }
    return node->kind() == DisplayKind::Stage ? static_cast<Stage*>(const_cast<DisplayObject*>(node)) : nullptr;
}

Runtime* DisplayObject::runtime() const
{
    if (Stage* s = stage()) {
        return &s->runtime();
    }
    return Runtime::current();
}

std::string DisplayObject::path() const
{
    std::string label = m_name.empty() ? (kind() == DisplayKind::Stage ? "stage" : "?") : m_name;
    return m_parent != nullptr ? m_parent->path() + "/" + label : label;
}

Matrix DisplayObject::concatenatedMatrix() const
{
    // Runs through the root's own matrix, the stage's included, so a detached tree yields
    // coordinates in the space above its topmost node.
    Matrix m = m_matrix;
    for (const DisplayObject* node = m_parent; node != nullptr; node = node->m_parent) {
        m = m.concat(node->m_matrix);
    }
    return m;
}

Point DisplayObject::localToGlobal(Point local) const
{
    return concatenatedMatrix().transformPoint(local);
}

Point DisplayObject::globalToLocal(Point global) const
{
    return concatenatedMatrix().inverted().transformPoint(global);
}

Point DisplayObject::mousePosition() const
{
    const Stage* s = stage();
    if (s == nullptr) {
        Runtime* r = Runtime::current();
        s = r != nullptr ? &r->stage() : nullptr;
    }
    return s != nullptr ? globalToLocal(s->pointerPosition()) : Point{};
}

double DisplayObject::mouseX() const
{
    return mousePosition().x;
}
double DisplayObject::mouseY() const
{
    return mousePosition().y;
}

void DisplayObject::accumulateBounds(const Matrix& toTarget, Rectangle& acc, bool& any) const
{
    if (auto content = contentBounds()) {
        const Rectangle r = toTarget.transformRect(*content);
        // The first rectangle replaces acc, since uniting it with the initial one could stretch
        // the bounds towards the origin.
        acc = any ? acc.united(r) : r;
        any = true;
    }
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const
{
    Matrix toTarget;
    if (targetSpace == this) {
        toTarget = Matrix::identity();
    } else if (targetSpace == nullptr) {
        toTarget = m_matrix;
    } else {
        // Goes up to this tree's root and down into the target through the inverse. Two separate
        // trees are treated as if their roots shared one outer space.
        toTarget = concatenatedMatrix().concat(targetSpace->concatenatedMatrix().inverted());
    }
    Rectangle acc;
    bool any = false;
    accumulateBounds(toTarget, acc, any);
    if (!any) {
        const Point origin = toTarget.transformPoint({0, 0});
        return {origin.x, origin.y, 0, 0};
    }
    return acc;
}

double DisplayObject::width() const
{
    return getBounds(nullptr).width;
}
double DisplayObject::height() const
{
    return getBounds(nullptr).height;
}

void DisplayObject::setWidth(double w)
{
    if (!std::isfinite(w)) {
        return;
    }
    const double current = width();
    // Scaling in proportion keeps a mirrored sign: scale -1 at width 100, set to 50, gives -0.5.
    // At width 0, as after a scale of 0, there is no ratio, so the bounds without the object's own
    // transform serve: 40 wide, set to 80, gives scale 2. An object without extent stays as it is.
    if (current > 0.0) {
        setScaleX(m_scaleX * w / current);
    } else if (const Rectangle own = getBounds(this); own.width > 0.0) {
        setScaleX(w / own.width);
    }
}

void DisplayObject::setHeight(double h)
{
    if (!std::isfinite(h)) {
        return;
    }
    const double current = height();
    if (current > 0.0) {
        setScaleY(m_scaleY * h / current);
    } else if (const Rectangle own = getBounds(this); own.height > 0.0) {
        setScaleY(h / own.height);
    }
}

bool DisplayObject::hitTestSubtree(Point stagePoint, const Matrix& toStage) const
{
    // A scale of 0 flattens the space, so no stage point can be mapped back.
    if (!toStage.isInvertible()) {
        return false;
    }
    return hitTestContent(toStage.inverted().transformPoint(stagePoint));
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const
{
    if (shapeFlag) {
        return hitTestSubtree({stageX, stageY}, concatenatedMatrix());
    }
    Rectangle acc;
    bool any = false;
    accumulateBounds(concatenatedMatrix(), acc, any);
    return any && stageX >= acc.left() && stageX <= acc.right() && stageY >= acc.top() && stageY <= acc.bottom();
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const
{
    // An object off the stage passes null here and is measured in its parent's space.
    const Rectangle mine = getBounds(stage());
    const Rectangle theirs = other.getBounds(other.stage());
    // Touching edges count as a hit. Objects of zero width and height are excluded, while a line
    // with one zero side can still hit.
    return mine.left() <= theirs.right() && theirs.left() <= mine.right() && mine.top() <= theirs.bottom() &&
           theirs.top() <= mine.bottom() && !(mine.width == 0 && mine.height == 0) &&
           !(theirs.width == 0 && theirs.height == 0);
}

bool DisplayObject::dispatchEvent(Event& event)
{
    // The path is fixed and held alive for the whole dispatch.
    std::vector<std::shared_ptr<DisplayObject>> path;
    path.push_back(self());
    for (DisplayObjectContainer* node = m_parent; node != nullptr; node = node->parent()) {
        path.push_back(node->self());
    }
    // Clears what an earlier dispatch left behind, so the same event can be sent again.
    event.m_target = this;
    event.m_propagationStopped = false;
    event.m_immediateStopped = false;

    event.m_phase = EventPhase::Capturing;
    // path[0] is the target, so capture runs from the root down to index 1: with three nodes, 2
    // and then 1.
    for (std::size_t i = path.size(); i-- > 1 && !event.m_propagationStopped;) {
        path[i]->invokeListeners(event, true);
    }
    if (!event.m_propagationStopped) {
        event.m_phase = EventPhase::AtTarget;
        invokeListeners(event, false);
    }
    if (event.bubbles()) {
        event.m_phase = EventPhase::Bubbling;
        for (std::size_t i = 1; i < path.size() && !event.m_propagationStopped; ++i) {
            path[i]->invokeListeners(event, false);
        }
    }
    event.m_phase = EventPhase::None;
    event.m_currentTarget = nullptr;
    return !event.isDefaultPrevented();
}

} // namespace pf
