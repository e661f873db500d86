#pragma once
// A journal's data without a screen or an App, on fresh folders and a wall clock set to a chosen
// moment: the model tests, which link the journal library alone. FreshJournal is shared with
// AppTest (app_fixture.h), which makes a whole App the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/journal/journal.h"
#include "support/toolkit_fixture.h"

namespace testsupport {

template <class Made>
class FreshJournal : public ::testing::Test {
protected:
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

    // A fresh one at moment ("YYYY-MM-DD HH:MM"), made with the platform and args.
    template <class... Args>
    Made& make(const std::string& moment, const std::string& environment, Args&&... args) {
        app.reset();
        parts = std::make_unique<PlatformParts>(moment);
        app = std::make_unique<Made>(parts->platform(environment), std::forward<Args>(args)...);
        app->QV.DEBUG = false;
        return *app;
    }

    std::unique_ptr<PlatformParts> parts;
    std::unique_ptr<Made> app;
};

class JournalDataTest : public FreshJournal<app::Journal> {
protected:
    // Starts a fresh journal at moment ("YYYY-MM-DD HH:MM").
    app::Journal& at(const std::string& moment, const std::string& environment = "device") {
        return make(moment, environment);
    }
};

}  // namespace testsupport
