/*
 * Supplies one XML movie to tests that need real clips, and binds the classes it names to C++
 * factories. Registration, parsing and later instantiation go through the runtime's application
 * class space, so symbols marked with a class become bitmap clips, slow clips or the replay
 * component. The caller may pass a cost function, which slow clips then run as their frames are
 * entered. The runtime has to exist first, and the caller has to handle a null movie.
 */
#pragma once

#include "framework/bitmap/BitmapMovieClip.hpp"
#include "framework/display/InterpoPiloter.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/ClassSpaces.hpp"
#include "platform/movie/Movie.hpp"

#include <gtest/gtest.h>

#include <memory>

// A clip whose every frame after the first costs time: `cost` runs when a frame is entered.
class SlowClip : public pf::MovieClip {
public:
    explicit SlowClip(std::function<void()> cost)
        : m_cost(std::move(cost))
    {
    }

protected:
    void onConstruct() override
    {
        // Frame 1 is left without a script, so creating the clip and showing its first frame costs
        // nothing. With 10 frames the scripts sit on frames 2 to 10, nine in all.
        for (int frame = 2; frame <= mcTotalFrames(); ++frame) {
            // The scripts share one function by copy, so state that must be counted across frames
            // has to be captured by reference in the function given.
            addFrameScript(frame, m_cost);
        }
    }

private:
    std::function<void()> m_cost;
};

// A small movie in the runtime's application space: clips of 10 moving frames, 3 equal frames and 30 frames, an
// editor bitmap clip class "pkg::Badge" inside "Holder", "Strip" holding "Holder" on frame 1 and the editor bitmap
// clip "pkg::Star" on frames 2 and 3, and a transform-replay component "Pilot" in "PilotScene".
// "Slow10" is a SlowClip of 10 frames. "Wide3" (3 frames) and the editor bitmap clip class "pkg::Banner" (2 frames,
// inside "BannerHolder") are 30 000 units wide.
inline std::shared_ptr<pf::Movie> loadFrameworkMovie(
    pf::Runtime& runtime, std::function<void()> frameCost = [] {})
{
    // The class attributes here must match the names registered below letter for letter, including
    // the "pkg::" prefix. The frames attribute is an inclusive range counted from 1, so "2-3"
    // keeps the star off the first frame of "Strip". Tests depend on the frame counts and sizes,
    // so a change here can reach far from this header.
    static constexpr const char* Xml = R"(<movie>
  <symbol name="Piece10" frames="10">
    <place id="box" depth="0" frames="1-10" name="mcBox">
      <shape><rect x="0" y="0" width="100" height="50" fill="#ff0000"/></shape>
      <key frame="10" x="9" tween="true"/>
    </place>
  </symbol>
  <symbol name="Slow10" class="SlowClip" frames="10">
    <place id="box" depth="0" frames="1-10">
      <shape><rect x="0" y="0" width="100" height="50" fill="#ff0000"/></shape>
      <key frame="10" x="9" tween="true"/>
    </place>
  </symbol>
  <symbol name="Still3" frames="3">
    <place id="box" depth="0" frames="1-3"><shape><rect x="0" y="0" width="10" height="10" fill="#00ff00"/></shape></place>
  </symbol>
  <symbol name="Empty4" frames="4"/>
  <symbol name="Piece30" frames="30">
    <place id="box" depth="0" frames="1-30">
      <shape><ellipse cx="0" cy="0" rx="40" ry="25" fill="#3366cc" stroke="#000000" strokeWidth="2"/></shape>
      <key frame="30" x="30" rotation="180" tween="true"/>
    </place>
  </symbol>
  <symbol name="pkg::Badge" class="pkg::Badge" frames="2">
    <place id="b" depth="0" frames="1-2"><shape><rect x="0" y="0" width="20" height="20" fill="#0000ff"/></shape></place>
  </symbol>
  <symbol name="Wide3" frames="3">
    <place id="w" depth="0" frames="1-3"><shape><rect x="0" y="0" width="30000" height="10" fill="#ff0000"/></shape>
      <key frame="3" x="6" tween="true"/></place>
  </symbol>
  <symbol name="pkg::Banner" class="pkg::Banner" frames="2">
    <place id="w" depth="0" frames="1-2"><shape><rect x="0" y="0" width="30000" height="10" fill="#0000ff"/></shape>
      <key frame="2" x="6"/></place>
  </symbol>
  <symbol name="BannerHolder" frames="1">
    <place id="banner" depth="0" frames="1" name="mcBanner" symbol="pkg::Banner" x="5" y="5"/>
  </symbol>
  <symbol name="Holder" frames="1">
    <place id="badge" depth="0" frames="1" name="mcBadge" symbol="pkg::Badge" x="5" y="5"/>
  </symbol>
  <symbol name="pkg::Star" class="pkg::Star" frames="1">
    <place id="s" depth="0" frames="1"><shape><rect x="0" y="0" width="8" height="8" fill="#ffff00"/></shape></place>
  </symbol>
  <symbol name="Strip" frames="3">
    <place id="h" depth="0" frames="1" name="mcHolder" symbol="Holder"/>
    <place id="s" depth="1" frames="2-3" name="mcStar" symbol="pkg::Star"/>
  </symbol>
  <symbol name="Pilot" class="InterpoPiloter" frames="4">
    <place id="m" depth="0" frames="1-4" name="mcModel">
      <shape><rect x="0" y="0" width="4" height="4" fill="#000000"/></shape>
      <key frame="4" x="30" tween="true"/>
    </place>
  </symbol>
  <symbol name="PilotScene" frames="1">
    <place id="t" depth="0" frames="1" name="target"><shape><rect x="0" y="0" width="4" height="4" fill="#ff0000"/></shape></place>
    <place id="p" depth="1" frames="1" name="pilot" symbol="Pilot">
      <param name="targetName" text="target"/>
      <param name="isLoop" bool="false"/>
    </place>
  </symbol>
</movie>)";
    // The reference is to the space held by the runtime, so the registrations outlast this
    // function and can serve clips created later.
    const std::shared_ptr<pf::ClassSpace>& space = runtime.service<pf::ClassSpaces>().application();
    // The factories return a new object per call, so two placed badges do not share state.
    space->registerClass("pkg::Badge", [] { return std::make_shared<BitmapMovieClip>(); });
    space->registerClass("pkg::Star", [] { return std::make_shared<BitmapMovieClip>(); });
    space->registerClass("pkg::Banner", [] { return std::make_shared<BitmapMovieClip>(); });
    // The cost is captured by copy because the factory outlives this call. Whatever the function
    // itself refers to must live as long as clips can still be created or played.
    space->registerClass("SlowClip", [frameCost] { return std::make_shared<SlowClip>(frameCost); });
    space->registerClass("InterpoPiloter", [] { return std::make_shared<InterpoPiloter>(); });
    // The space passed is the one just filled, so the names in the XML meet their factories
    // whether they are looked up while parsing or when a clip is created.
    auto movie = pf::Movie::fromText(Xml, "framework.movie", {}, space);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one. A parse error is printed with the failure, and the caller gets
    // null.
    EXPECT_TRUE(movie) << (movie ? "" : movie.error());
    return movie ? *movie : nullptr;
}
