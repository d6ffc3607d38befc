/*
 * Gives each framework test a clean start by resetting the singletons before and after it, and
 * collects trace lines for traced() to search. The runtime member is built before the constructor
 * body and destroyed after the destructor body, so both resets run while it exists.
 */
#pragma once

#include "framework/assets/AssetsMgr.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A headless runtime, fresh framework singletons and the captured trace lines.
class FrameworkFixture : public ::testing::Test {
protected:
    FrameworkFixture()
    {
        resetAll();
        // The sink captures this, so it must not be called after the fixture is gone.
        MySystem::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
    }
    ~FrameworkFixture() override { resetAll(); }

    static void resetAll()
    {
        AssetsMgr::resetForTests();
        RundelLoaderMgr::resetForTests();
        ApplicationDomainMgr::resetForTests();
        MySystem::resetForTests();
    }

    bool traced(const std::string& part) const
    {
        return std::any_of(traces.begin(), traces.end(),
                           [&part](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    AssetsMgr& build(const std::string& xml)
    {
        // A further build() frees the previous document.
        document = AssetsMgr::parseCatalogue(xml);
        return AssetsMgr::getInstance(document.get());
    }

    pf::test::TestRuntime t;
    std::vector<std::string> traces;
    std::unique_ptr<pugi::xml_document> document;
};
