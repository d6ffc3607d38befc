#pragma once

#include "platform/display/ColorTransform.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/RenderQuality.hpp"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pf {

class DisplayObject;

// Device-space pictures of still vector shapes of many paths, for stage renders. A shape is painted from its
// picture once the damage tracker has not measured it again (it, an ancestor or its place changed) for
// SettleFrames frames; the tracker then redraws the shape's area, so that the stage shows it one way throughout.
// A picture is the shape drawn whole into a surface of its own and painted at a whole-pixel offset, which no clip
// changes: a partial redraw shows what a full one does. Pictures are kept while the shape, its matrix to the
// device, its colour transform and the quality stay the same; the least recently used go past a cap, and those
// not painted for a while go.
class ShapeCache {
public:
    // Frames a shape stays as it is before it is painted from a picture.
    static constexpr std::uint64_t SettleFrames = 30;
    // Stage renders after which a picture not painted in them goes.
    static constexpr std::uint64_t UnusedRenders = 300;

    // Draws the shape through `toPicture` (its matrix to the device moved to the picture's corner).
    using Draw = std::function<void(cairo_t* picture, const Matrix& toPicture)>;
    using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    struct Picture {
        cairo_surface_t* surface = nullptr;
        int x = 0;
        int y = 0;
        // Every pixel of the picture is opaque.
        bool opaque = false;
        // A new number for each picture kept.
        std::uint64_t id = 0;
        // Set for a picture the cache does not keep (there was no room for it): the caller's, to paint at once.
        SurfacePtr passing{nullptr, &cairo_surface_destroy};
    };

    // Whether the object's vector shape is costly enough to be painted from a picture once still.
    static bool isWorthKeeping(const DisplayObject& object);
    // Whether stage renders paint the object's shape from a picture now.
    static bool paintsFromPicture(const DisplayObject& object);

    // Starts a stage render: pictures not painted in the last UnusedRenders go.
    void startRender();
    // The kept picture of the object's shape over `area` (whole pixels), or one drawn anew, the least recently
    // used ones dropped so that all stay within `capBytes`. One that does not fit beside the pictures painted in
    // this render is drawn all the same, and passed to the caller: a still shape always shows as its picture. None
    // when it cannot be made. A kept surface lives while the pictures painted in this render do.
    Picture picture(const DisplayObject& object, const Matrix& toDevice, const ColorTransform& ct,
                    RenderQuality quality, const Rectangle& area, std::size_t capBytes, const Draw& draw);

    // Whether the picture of the object's shape over `area` is kept.
    bool holds(const DisplayObject& object, const Matrix& toDevice, const ColorTransform& ct, RenderQuality quality,
               const Rectangle& area) const;

    std::size_t bytes() const;
    // Pictures drawn since the cache was made.
    std::size_t drawn() const { return m_drawn; }

private:
    struct Entry {
        std::uint64_t serial = 0;
        std::uint64_t changedIn = 0;
        Matrix toDevice;
        ColorTransform ct;
        RenderQuality quality = RenderQuality::High;
        Rectangle area;
        std::uint64_t paintedIn = 0;
        bool opaque = false;
        std::uint64_t id = 0;
        SurfacePtr surface{nullptr, &cairo_surface_destroy};
    };

    static bool isFor(const Entry& entry, const DisplayObject& object, const Matrix& toDevice, const ColorTransform& ct,
                      RenderQuality quality, const Rectangle& area);
    Picture drawAnew(const DisplayObject& object, const Matrix& toDevice, const ColorTransform& ct,
                     RenderQuality quality, const Rectangle& area, std::size_t capBytes, const Draw& draw);
    // Drops the least recently used pictures not painted in this render until `needed` bytes more fit in the cap;
    // false when they do not.
    bool makeRoom(std::size_t needed, std::size_t capBytes);

    // The most recently used last.
    std::vector<Entry> m_entries;
    std::size_t m_drawn = 0;
    std::uint64_t m_renders = 0;
};

} // namespace pf
