#pragma once

#include "platform/display/Rectangle.hpp"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {

// Pictures of still shapes painted one over another at the start of a pass, the first opaque beneath them all
// (a background and a button on it), become one opaque backdrop once the same run is painted in two renders in a
// row: the pass then copies the backdrop where the others lie and the first picture elsewhere, instead of
// compositing each in turn. The pixels are those that painting them in turn gives.
class Backdrops {
public:
    struct Layer {
        cairo_surface_t* surface = nullptr;
        int x = 0;
        int y = 0;
        bool opaque = false;
        // Which picture it is: a new number for each picture drawn.
        std::uint64_t id = 0;
    };

    // Paints the picture at (x, y) (device space) over `area` only; an opaque one is copied over what lies beneath.
    static void paintPicture(cairo_t* cr, cairo_surface_t* picture, double x, double y, bool opaque,
                             const Rectangle& area);

    // Starts a stage render: backdrops not painted in the last render go.
    void startRender();
    // Paints the run over the kept rectangle (whole pixels), as painting each layer in turn would. The first
    // layer is opaque and covers the kept rectangle.
    void paint(cairo_t* cr, const std::vector<Layer>& run, const Rectangle& kept, std::size_t capBytes);

    std::size_t bytes() const;

private:
    using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    struct Backdrop {
        std::vector<std::uint64_t> ids;
        Rectangle area;
        std::uint64_t paintedIn = 0;
        SurfacePtr surface{nullptr, &cairo_surface_destroy};
    };

    // The kept backdrop of the run, or one made when the run was painted in the last render too; null otherwise.
    const Backdrop* backdropFor(const std::vector<Layer>& run, const std::vector<std::uint64_t>& ids,
                                std::size_t capBytes);

    std::vector<Backdrop> m_backdrops;
    // The runs painted in this render and in the one before.
    std::vector<std::vector<std::uint64_t>> m_runsNow;
    std::vector<std::vector<std::uint64_t>> m_runsBefore;
    std::uint64_t m_renders = 0;
};

} // namespace pf
