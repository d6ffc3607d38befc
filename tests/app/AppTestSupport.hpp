#pragma once

#include "framework/shell/MySystem.hpp"
#include "platform/core/Runtime.hpp"
#include "tests/support/TurnUntil.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

// Collects the trace lines of MySystem while it lives; MySystem is back at its start state afterwards.
class Traces {
public:
    Traces()
    {
        MySystem::resetForTests();
        MySystem::setTraceSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~Traces() { MySystem::resetForTests(); }
    Traces(const Traces&) = delete;
    Traces& operator=(const Traces&) = delete;

    int count(const std::string& part) const
    {
        int found = 0;
        for (const auto& line : lines) {
            found += line.find(part) != std::string::npos ? 1 : 0;
        }
        return found;
    }

    std::vector<std::string> lines;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder()
        : path(std::filesystem::temp_directory_path() /
               ("pelmo-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
    {
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path path;
};

using pf::test::turnUntil;

} // namespace apptest
