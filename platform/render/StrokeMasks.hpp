#pragma once

#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pf {

// Coverage masks of unantialiased strokes, kept by drawing, path and matrix to the device: a stroke that comes back
// to the same few places (a pulsing ring) is stroked once for each. The least recently used go past a cap; those
// not used for a while go.
class StrokeMasks {
public:
    // Bytes of masks kept at most.
    static constexpr std::size_t CapBytes = std::size_t(4) << 20;
    // Stage renders after which a mask not used in them goes.
    static constexpr std::uint64_t UnusedRenders = 300;

    // Strokes into the mask, whose corner lies at the area's.
    using Draw = std::function<void(cairo_t* mask)>;

    // Starts a stage render: masks not used in the last UnusedRenders go.
    void startRender();
    // The kept A8 mask of the drawing's path under `toDevice` over `area` (whole pixels), or one stroked anew;
    // null when it cannot be made. The surface lives until the next call.
    cairo_surface_t* mask(std::uint64_t revision, std::size_t path, const Matrix& toDevice, const Rectangle& area,
                          const Draw& draw);

    std::size_t bytes() const;

private:
    using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    struct Entry {
        std::uint64_t revision = 0;
        std::size_t path = 0;
        Matrix toDevice;
        Rectangle area;
        std::uint64_t usedIn = 0;
        SurfacePtr surface{nullptr, &cairo_surface_destroy};
    };

    static std::size_t bytesOf(const Entry& entry);

    // The most recently used last.
    std::vector<Entry> m_entries;
    std::uint64_t m_renders = 0;
};

} // namespace pf
