#pragma once

namespace pf {

// Easing curves as family × direction. QuadOut is the default of every tween.
enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    SineIn,
    SineOut,
    SineInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

// The eased progress of t (clamped to 0..1; NaN counts as 0): 0 at 0 and 1 at 1 for every curve; Back and Elastic
// overshoot in between.
double easeProgress(Ease ease, double t);

} // namespace pf
