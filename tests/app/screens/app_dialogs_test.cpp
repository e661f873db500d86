// The journal hands its alert colour and credits to the toolkit's dialogs.
#include <gtest/gtest.h>

#include "support/app_fixture.h"

namespace {

class AppDialogsTest : public testsupport::AppTest {};

TEST_F(AppDialogsTest, AlertsAreWoodAndTheCreditsNameTheJournalItsVersionAndLibraries) {
    app::App& a = at("2027-03-15 10:00");
    // The colour is optional and is dereferenced on the next line, so a missing one has to end the
    // test here.
    ASSERT_TRUE(a.QV.dialogs.ALERTBG);
    EXPECT_EQ(*a.QV.dialogs.ALERTBG, engine::Color::rgb255(193, 154, 107));
    EXPECT_EQ(a.QV.dialogs.INFOHEADER, "Credits");
    const std::string& credits = a.QV.dialogs.creditsMessage;
    // A match at position 0 means that the credits open with this text; the names of the libraries
    // may stand anywhere after it.
    EXPECT_EQ(credits.rfind("\n\nOrvane Rozazed 2.21 ", 0), 0u) << "the heading stands on its own line";
    for (const char* library : {"SDL2", "Cairo", "Pango", "libzip", "libcurl", "nlohmann-json", "Roboto"})
        EXPECT_NE(credits.find(library), std::string::npos) << library;
}

}  // namespace
