#pragma once
// A journal without a screen, on fresh folders and a wall clock set to a chosen moment.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "support/journal_data_fixture.h"

namespace testsupport {

class AppTest : public FreshJournal<app::App> {
protected:
    // Starts a fresh journal at moment ("YYYY-MM-DD HH:MM").
    app::App& at(const std::string& moment, const std::string& environment = "device") {
        return make(moment, environment, app::BuildSettings{});
    }
};

}  // namespace testsupport
