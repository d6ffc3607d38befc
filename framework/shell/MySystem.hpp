#pragma once

#include "platform/core/Log.hpp"
#include "platform/display/RenderQuality.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class Stage;
}

// Process-wide globals of the app: the stage, the frame-rate arbitration, the file address tables and the trace
// sink. Static only; resetForTests() brings everything back to its start state.
class MySystem {
public:
    MySystem() = delete;

    // Kept only when no stage is held yet; FPS and initialQuality are read from it then.
    static void setStage(const std::shared_ptr<pf::Stage>& stage);
    static pf::Stage* stage();
    static std::optional<pf::RenderQuality> initialQuality() { return s().initialQuality; }
    static double FPS() { return s().fps; }

    // A wanted rate asked for while forced is applied by restaureFPS.
    static void setFPS(double rate);
    static void forceFPS(double rate);
    static void restaureFPS();
    static bool isFPSForced() { return s().forced; }

    // Taken only while the prefix is still empty.
    static void setMainPath(const std::string& path);
    static const std::string& mainPath() { return s().mainPath; }

    // The tables keep the first value given for a key. Extensions are lower-cased.
    static void addExtPath(const std::string& extension, const std::string& folder);
    static std::optional<std::string> getExtPath(const std::string& extension);
    static void addTagPath(const std::string& tag, const std::string& folder);
    static std::optional<std::string> getTagPath(const std::string& tag);
    static void setTagFileName(const std::string& logicalName, const std::string& fileName);
    static std::optional<std::string> getTagFileName(const std::string& logicalName);

    // The trace sink: discards every line, unless a test installs a sink or the log writes debug lines
    // (PELMO_LOG=debug), where each line goes to the log at debug level under the tag "trace".
    static void traceDebug(std::string_view line);
    // A trace line that the user or a parent must also see: to the trace sink, and to the log at its level.
    static void traceAndLog(pf::Level level, std::string_view tag, std::string_view line);
    using TraceSink = std::function<void(std::string_view)>;
    static void setTraceSink(TraceSink sink) { s().traceSink = std::move(sink); }

    // A request to reclaim memory: memory is released as the last owner goes, so there is nothing to do.
    static void gc() {}

    // The app's root content always comes from local files.
    static bool isHttp(const pf::Stage* root = nullptr);
    static bool isStandalone() { return true; }
    static bool isDesktop() { return true; }
    static bool isDebugger() { return false; }
    static bool isLocal() { return true; }
    static std::string getCallStack() { return {}; }

    static void resetForTests() { s() = State{}; }

private:
    struct State {
        std::weak_ptr<pf::Stage> stage;
        bool hasStage = false;
        double fps = -1;
        double wantedFps = -1;
        bool forced = false;
        std::optional<pf::RenderQuality> initialQuality;
        std::string mainPath;
        std::map<std::string, std::string> extPaths;
        std::map<std::string, std::string> tagPaths;
        std::map<std::string, std::string> tagFileNames;
        TraceSink traceSink;
    };
    static State& s();
};
