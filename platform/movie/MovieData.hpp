#pragma once

#include "platform/core/Value.hpp"
#include "platform/display/BitmapFilter.hpp"
#include "platform/display/ColorTransform.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Matrix.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pf {

// The parsed content of a .movie file: plain data shared by every clip built from it. Frames are 1-based in the
// file and in the API; the vectors here are indexed by frame - 1.

// The transform of one placement at one frame, as baked by the parser (tweens already interpolated).
struct PlacementState {
    Matrix matrix;
    ColorTransform color;
    double alpha = 1.0;
    bool visible = true;
};

// What a frame script does; commands run in file order.
struct ScriptCommand {
    enum class Op { Stop, Play, GotoAndStop, GotoAndPlay, NextFrame, PrevFrame, SetProperty, Hide, CallHook };
    Op op = Op::Stop;
    // Goto target: a frame number, or a label when `label` is not empty.
    int frame = 0;
    std::string label;
    // SetProperty: the property name and its typed value; CallHook: the hook name.
    std::string name;
    Value value;
    // CallHook: the number of parents to climb from the clip (0: the clip itself).
    int up = 0;
};

// A text field placed by the timeline.
struct TextData {
    double width = 100.0;
    double height = 20.0;
    std::string font = "DejaVu Sans";
    double size = 12.0;
    std::uint32_t color = 0x000000;
    bool bold = false;
    bool italic = false;
    std::string align = "left";
    double leading = 0.0;
    bool multiline = false;
    bool wordWrap = false;
    bool html = false;
    // False: the field lets the pointer through to what lies below (a label drawn over a button).
    bool mouseEnabled = true;
    std::string text;
};

// An image file beside the movie, by its path relative to the movie's folder.
struct BitmapRef {
    std::string source;
    bool smoothing = false;
    // "never", "always" or "auto".
    std::string pixelSnapping = "auto";
};

// A symbol instance placed by the timeline, by export name.
struct SymbolRef {
    std::string name;
};

// A typed component parameter, applied in file order.
struct ComponentParam {
    std::string name;
    Value value;
};

// One placed object: the same display object over its whole frame range.
struct TrackData {
    std::string id;
    int depth = 0;
    std::string instanceName;
    std::variant<SymbolRef, Graphics, TextData, BitmapRef> content;
    int firstFrame = 1;
    int lastFrame = 1;
    // One state per frame of the range.
    std::vector<PlacementState> states;
    // Prototypes: each object gets its own copies.
    std::vector<BitmapFilterPtr> filters;
    // The passes over the picture that its filters take (each at least one): what they cost to draw.
    int filterPasses = 0;
    // The track index of this placement's mask in the same symbol, or -1.
    int maskTrack = -1;
    std::vector<ComponentParam> params;
    // Where it is written, for diagnostics ("file:line:col").
    std::string where;

    const PlacementState& stateAt(int frame) const { return states[static_cast<std::size_t>(frame - firstFrame)]; }
};

struct FrameLabel {
    std::string name;
    int frame = 1;
};

// A symbol: a timeline of frames (a sprite has one frame and no timeline of its own).
struct SymbolData {
    enum class Kind { Clip, Sprite };
    std::string name;
    Kind kind = Kind::Clip;
    // The C++ class registered by that name, or empty.
    std::string className;
    int frameCount = 1;
    // In file order; on duplicate names the first wins.
    std::vector<FrameLabel> labels;
    // Per frame: the commands to run when the frame is entered.
    std::vector<std::vector<ScriptCommand>> scripts;
    std::vector<TrackData> tracks;
    // Per frame: the indices of the tracks shown, lowest depth first.
    std::vector<std::vector<int>> frames;
    std::string where;

    // The frame of the first label of that name, or 0.
    int labelFrame(std::string_view label) const;
};

// A sound linked into the movie: exact name and file beside the movie.
struct SoundLink {
    std::string name;
    std::string source;
};

struct MovieData {
    std::string fileName;
    // Symbols in file order; "TIMELINE" is the root timeline when present.
    std::vector<SymbolData> symbols;
    std::vector<SoundLink> sounds;
    // Every image source that a bitmap placement names, once each.
    std::vector<std::string> images;
    // Problems that did not stop the load, each "file:line:col: message"; the bad element was skipped.
    std::vector<std::string> problems;

    // Null when there is no symbol of that name.
    const SymbolData* findSymbol(std::string_view name) const;
};

} // namespace pf
