/*
 * Fits one area inside another with a single scale and offset, which the constructor works out and
 * the mapping methods then apply or undo.
 */
#include "platform/frontend/Letterbox.hpp"

#include <algorithm>

namespace pf {

Letterbox::Letterbox(double contentWidth, double contentHeight, double targetWidth, double targetHeight)
    : m_contentWidth(std::max(contentWidth, 1.0))
    , m_contentHeight(std::max(contentHeight, 1.0))
{
    targetWidth = std::max(targetWidth, 1.0);
    targetHeight = std::max(targetHeight, 1.0);
    // The smaller ratio fits both ways: 960x640 in 1920x1080 gives min(2, 1.6875) = 1.6875, so the
    // content is 1620x1080 with bands of 150 at left and right.
    m_scale = std::min(targetWidth / m_contentWidth, targetHeight / m_contentHeight);
    m_offset = {(targetWidth - m_contentWidth * m_scale) / 2.0, (targetHeight - m_contentHeight * m_scale) / 2.0};
}

Rectangle Letterbox::contentRect() const
{
    return {m_offset.x, m_offset.y, m_contentWidth * m_scale, m_contentHeight * m_scale};
}

Point Letterbox::toTarget(Point content) const
{
    return {m_offset.x + content.x * m_scale, m_offset.y + content.y * m_scale};
}

Point Letterbox::toContent(Point target) const
{
    return {(target.x - m_offset.x) / m_scale, (target.y - m_offset.y) / m_scale};
}

} // namespace pf
