#pragma once

#include <cairo.h>

#include <cmath>

namespace pf::detail {

// Steps of the grid the device-to-pattern matrix of a transformed image or gradient is put on. Cairo hands pixman
// that matrix corrected at the centre of the area it composites, and the correction is nil only for entries on this
// grid (pixman keeps 16 fractional bits; pixel centres need one more); so a pattern is sampled alike however a clip
// or a group's size cuts that area.
constexpr double SampleGrid = 32768.0;

inline double onSampleGrid(double value)
{
    return std::round(value * SampleGrid) / SampleGrid;
}

// The matrix on the grid, or as it is when that would not be invertible.
inline cairo_matrix_t onSampleGrid(const cairo_matrix_t& m)
{
    cairo_matrix_t grid;
    cairo_matrix_init(&grid, onSampleGrid(m.xx), onSampleGrid(m.yx), onSampleGrid(m.xy), onSampleGrid(m.yy),
                      onSampleGrid(m.x0), onSampleGrid(m.y0));
    return grid.xx * grid.yy - grid.xy * grid.yx != 0.0 ? grid : m;
}

} // namespace pf::detail
