/*
 * Holds one process-wide state object behind static functions. setStage fills it from the first
 * stage given, and the frame-rate calls then act on that stage through a weak reference. The
 * wanted rate and the forced flag are kept apart, so a forced rate can be lifted later without
 * losing what was asked for meanwhile. The path tables share one lookup helper that tells a
 * missing key from an empty value.
 */
#include "framework/shell/MySystem.hpp"

#include "platform/core/Log.hpp"
#include "platform/display/Stage.hpp"

#include <algorithm>
#include <cctype>

namespace {

std::string lowerCase(std::string text)
{
    // Taken as unsigned char, since std::tolower is undefined for negative values, which a plain
    // char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::optional<std::string> lookUp(const std::map<std::string, std::string>& table, const std::string& key)
{
    auto it = table.find(key);
    if (it == table.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace

MySystem::State& MySystem::s()
{
    static State state;
    return state;
}

void MySystem::setStage(const std::shared_ptr<pf::Stage>& stage)
{
    // The flag decides, not the weak pointer: once a stage was taken, a second one is refused even
    // after the first is gone.
    if (!stage || s().hasStage) {
        return;
    }
    s().stage = stage;
    s().hasStage = true;
    s().fps = stage->frameRate();
    // Overwrites a rate that setFPS recorded before the stage was known.
    s().wantedFps = s().fps;
    s().initialQuality = stage->quality();
}

pf::Stage* MySystem::stage()
{
    // The temporary owner ends with this statement, so the pointer does not keep the stage alive;
    // it is null without a stage.
    return s().stage.lock().get();
}

void MySystem::setFPS(double rate)
{
    // Recorded even while forced: after forceFPS(60), setFPS(24) leaves the stage at 60 and
    // restaureFPS then sets 24.
    s().wantedFps = rate;
    if (!s().forced) {
        if (pf::Stage* held = stage()) {
            held->setFrameRate(rate);
        }
    }
}

void MySystem::forceFPS(double rate)
{
    s().forced = true;
    if (pf::Stage* held = stage()) {
        held->setFrameRate(rate);
    }
}

void MySystem::restaureFPS()
{
    s().forced = false;
    if (pf::Stage* held = stage()) {
        held->setFrameRate(s().wantedFps);
    }
}

void MySystem::setMainPath(const std::string& path)
{
    if (s().mainPath.empty()) {
        s().mainPath = path;
    }
}

void MySystem::addExtPath(const std::string& extension, const std::string& folder)
{
    // Lower-cased here and in getExtPath, so "PNG" and "png" share one entry; emplace leaves an
    // existing entry as it is.
    s().extPaths.emplace(lowerCase(extension), folder);
}

std::optional<std::string> MySystem::getExtPath(const std::string& extension)
{
    return lookUp(s().extPaths, lowerCase(extension));
}

void MySystem::addTagPath(const std::string& tag, const std::string& folder)
{
    s().tagPaths.emplace(tag, folder);
}

std::optional<std::string> MySystem::getTagPath(const std::string& tag)
{
    return lookUp(s().tagPaths, tag);
}

void MySystem::setTagFileName(const std::string& logicalName, const std::string& fileName)
{
    s().tagFileNames.emplace(logicalName, fileName);
}

std::optional<std::string> MySystem::getTagFileName(const std::string& logicalName)
{
    return lookUp(s().tagFileNames, logicalName);
}

void MySystem::traceDebug(std::string_view line)
{
    if (s().traceSink) {
        s().traceSink(line);
    }
    // Checked here because only the default sink filters by level; a replaced log sink would
    // otherwise receive each trace line.
    if (pf::minimumLevel() == pf::Level::Debug) {
        pf::log(pf::Level::Debug, "trace", line);
    }
}

void MySystem::traceAndLog(pf::Level level, std::string_view tag, std::string_view line)
{
    if (s().traceSink) {
        s().traceSink(line);
    }
    pf::log(level, tag, line);
}

bool MySystem::isHttp(const pf::Stage* /*root*/)
{
    return false;
}
