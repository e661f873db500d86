#pragma once
// A journal without a screen, on fresh folders and a wall clock set to a chosen moment.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "support/toolkit_fixture.h"

namespace testsupport {

class AppTest : public ::testing::Test {
protected:
    // Starts a fresh journal at moment ("YYYY-MM-DD HH:MM").
    app::App& at(const std::string& moment, const std::string& environment = "device") {
        app.reset();
        parts = std::make_unique<PlatformParts>(moment);
        app = std::make_unique<app::App>(parts->platform(environment), app::BuildSettings{});
        app->QV.DEBUG = false;
        return *app;
    }
    void putDocument(const std::string& name, const std::string& text) {
        TempFolders::put(parts->folders.documents() / name, text);
    }
    void putTemporary(const std::string& name, const std::string& text) {
        TempFolders::put(parts->folders.temporary() / name, text);
    }
    std::string document(const std::string& name) const { return TempFolders::get(parts->folders.documents() / name); }
    bool hasDocument(const std::string& name) const {
        return std::filesystem::exists(parts->folders.documents() / name);
    }
    qv::Json documentJson(const std::string& name) const { return qv::Json::parse(document(name)); }

    std::unique_ptr<PlatformParts> parts;
    std::unique_ptr<app::App> app;
};

}  // namespace testsupport
