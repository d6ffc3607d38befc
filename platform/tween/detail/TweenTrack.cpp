/*
 * Turns the values given for properties into tracks, one per channel, and moves a display object
 * along them. makeTweenTracks merges the start and end lists when a tween is made. resolve fills
 * in what was not given from the target and must run before apply, which interpolates between the
 * resolved fields and ignores the given ones. The colour channel uses the colour fields, the other
 * channels the plain numbers.
 */
#include "platform/tween/detail/TweenTrack.hpp"

#include "platform/display/DisplayObject.hpp"

#include <algorithm>
#include <cmath>

namespace pf::detail {
namespace {

// Called for Brightness and Tint alone. Both become a full colour transform, so a track can start
// from one and end at the other.
ColorTransform colorOf(const TweenValue& v)
{
    return v.property == TweenProperty::Brightness ? ColorTransform::brightness(v.value)
                                                   : ColorTransform::tint(v.color, v.value);
}

std::vector<TweenChannel> channelsOf(TweenProperty property)
{
    switch (property) {
    case TweenProperty::X:
        return {TweenChannel::X};
    case TweenProperty::Y:
        return {TweenChannel::Y};
    case TweenProperty::ScaleX:
        return {TweenChannel::ScaleX};
    case TweenProperty::ScaleY:
        return {TweenChannel::ScaleY};
    case TweenProperty::Scale:
        // Two separate channels let a later tween of ScaleX take just that axis and leave ScaleY
        // running.
        return {TweenChannel::ScaleX, TweenChannel::ScaleY};
    case TweenProperty::Rotation:
        return {TweenChannel::Rotation};
    case TweenProperty::Alpha:
        return {TweenChannel::Alpha};
    case TweenProperty::Visible:
        return {TweenChannel::Visible};
    case TweenProperty::Brightness:
    case TweenProperty::Tint:
        return {TweenChannel::Color};
    }
    return {};
}

// Finds the channel's track or adds one. The reference lasts until the next track is added, as the
// vector may then reallocate.
TweenTrack& trackFor(std::vector<TweenTrack>& tracks, TweenChannel channel)
{
    auto found = std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) { return t.channel == channel; });
    if (found != tracks.end()) {
        return *found;
    }
    tracks.push_back(TweenTrack{.channel = channel});
    return tracks.back();
}

double currentValue(const DisplayObject& target, TweenChannel channel)
{
    switch (channel) {
    case TweenChannel::X:
        return target.x();
    case TweenChannel::Y:
        return target.y();
    case TweenChannel::ScaleX:
        return target.scaleX();
    case TweenChannel::ScaleY:
        return target.scaleY();
    case TweenChannel::Rotation:
        return target.rotation();
    case TweenChannel::Alpha:
        return target.alpha();
    case TweenChannel::Visible:
        return target.visible() ? 1.0 : 0.0;
    case TweenChannel::Color:
        // Colours do not fit in one number; resolve handles them before it would come here.
        return 0.0;
    }
    return 0.0;
}

// The red, green and blue terms of a towards b at p; the alpha terms of keep.
ColorTransform blend(const ColorTransform& a, const ColorTransform& b, double p, const ColorTransform& keep)
{
    // Starting from keep carries its alpha terms over, since the lines below replace red, green
    // and blue alone.
    ColorTransform r = keep;
    r.redMultiplier = std::lerp(a.redMultiplier, b.redMultiplier, p);
    r.greenMultiplier = std::lerp(a.greenMultiplier, b.greenMultiplier, p);
    r.blueMultiplier = std::lerp(a.blueMultiplier, b.blueMultiplier, p);
    r.redOffset = std::lerp(a.redOffset, b.redOffset, p);
    r.greenOffset = std::lerp(a.greenOffset, b.greenOffset, p);
    r.blueOffset = std::lerp(a.blueOffset, b.blueOffset, p);
    return r;
}

} // namespace

void TweenTrack::resolve(const DisplayObject& target)
{
    if (channel == TweenChannel::Color) {
        // The whole transform is stored, but its alpha terms have no effect, because blend takes
        // those from the target.
        startColor = givenStartColor.value_or(target.colorTransform());
        endColor = givenEndColor.value_or(target.colorTransform());
        return;
    }
    const double current = currentValue(target, channel);
    // A tween from x 0 on a target standing at 80 gets start 0 and end 80.
    start = givenStart.value_or(current);
    end = givenEnd.value_or(current);
}

void TweenTrack::apply(DisplayObject& target, double p, bool finished) const
{
    // std::lerp gives exactly start at 0 and end at 1, and goes beyond them when a curve
    // overshoots: from 0 to 100, a progress of 1.1 gives 110.
    const double value = std::lerp(start, end, p);
    switch (channel) {
    case TweenChannel::X:
        target.setX(value);
        break;
    case TweenChannel::Y:
        target.setY(value);
        break;
    case TweenChannel::ScaleX:
        target.setScaleX(value);
        break;
    case TweenChannel::ScaleY:
        target.setScaleY(value);
        break;
    case TweenChannel::Rotation:
        target.setRotation(value);
        break;
    case TweenChannel::Alpha:
        target.setAlpha(value);
        break;
    case TweenChannel::Visible:
        if (finished) {
            // A finished tween has progress 0 or 1, and 0 means that yoyo brought it back to its
            // start. Going from 1 to 0, a single run ends hidden and a there-and-back run ends
            // shown.
            target.setVisible((p < 0.5 ? start : end) != 0.0);
        } else {
            // Shown if either end is, so an object fading out stays visible until the tween
            // finishes.
            target.setVisible(start != 0.0 || end != 0.0);
        }
        break;
    case TweenChannel::Color:
        // The target's transform is read afresh at each step, so alpha terms changed by others
        // during the tween are kept.
        target.setColorTransform(blend(startColor, endColor, p, target.colorTransform()));
        break;
    }
}

std::vector<TweenTrack> makeTweenTracks(const std::vector<TweenValue>& start, const std::vector<TweenValue>& end,
                                        bool holdStart)
{
    std::vector<TweenTrack> tracks;
    // Later values replace earlier ones channel by channel: Scale 2 followed by ScaleX 3 gives
    // ScaleX 3 and ScaleY 2.
    for (const auto& v : end) {
        for (TweenChannel channel : channelsOf(v.property)) {
            TweenTrack& track = trackFor(tracks, channel);
            if (channel == TweenChannel::Color) {
                track.givenEndColor = colorOf(v);
            } else {
                track.givenEnd = v.value;
            }
        }
    }
    for (const auto& v : start) {
        for (TweenChannel channel : channelsOf(v.property)) {
            // Finds the track made for the end value, if there is one, so both ends of a channel
            // meet in one track.
            TweenTrack& track = trackFor(tracks, channel);
            if (channel == TweenChannel::Color) {
                track.givenStartColor = colorOf(v);
            } else {
                track.givenStart = v.value;
            }
        }
    }
    if (holdStart) {
        for (auto& track : tracks) {
            // Neither end is set, so the track came from the start list. A start alpha of 0.5 then
            // stays 0.5 throughout.
            if (!track.givenEnd && !track.givenEndColor) {
                // Both fields can be copied without asking which kind of channel this is, as the
                // one not in use is empty.
                track.givenEnd = track.givenStart;
                track.givenEndColor = track.givenStartColor;
            }
        }
    }
    return tracks;
}

} // namespace pf::detail
