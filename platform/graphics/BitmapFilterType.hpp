#pragma once

namespace pf {

// Where a bevel or gradient glow is drawn: inside the object's shape, outside it, or both.
enum class BitmapFilterType { Inner, Outer, Full };

} // namespace pf
