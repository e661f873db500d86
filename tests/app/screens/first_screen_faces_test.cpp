// The faces the font warm-up is given are exactly those the first screen lays out: measured while
// it is built, and drawn in its first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/app.h"
#include "app/journal/month_data.h"
#include "app/screens/home.h"
#include "app/screens/lock.h"
#include "app/screens/walkthrough.h"
#include "engine/render/pango_layouts.h"
#include "support/home_fixture.h"

namespace {

using qv::Json;

std::vector<engine::FontFace> sorted(std::vector<engine::FontFace> faces) {
    std::sort(faces.begin(), faces.end(), [](const auto& a, const auto& b) { return std::tie(a.font, a.size) < std::tie(b.font, b.size); });
    return faces;
}

std::string describe(const std::vector<engine::FontFace>& faces) {
    std::string out;
    for (const auto& face : faces) out += face.font + " " + std::to_string(face.size) + "; ";
    return out;
}

class FirstScreenFacesTest : public testsupport::HomeTest {
protected:
    // The faces laid out while the home screen was built and shown, and those its first frame draws.
    std::vector<engine::FontFace> facesOfTheFirstScreen() const {
        std::vector<engine::FontFace> faces = engine::facesLaidOut();
        engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
            if (o.kind() != engine::Kind::Text || !o.isShown()) return;
            const auto& text = static_cast<const engine::Text&>(o);
            if (text.text().empty()) return;  // not drawn
            const engine::FontFace face{text.font, text.size};
            if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
        });
        return sorted(faces);
    }
};

TEST_F(FirstScreenFacesTest, AreTheFacesTheFirstScreenLaysOutOnEveryScreenAndJournal) {
    const struct {
        int indicators, heightPx;
        bool locked;
        const char* note;  // today's
        bool firstStart = false;  // the walkthrough opens over the first screen (behind a lock, it waits)
    } cases[] = {{8, 1920, false, ""}, {8, 2340, true, "Slept badly"}, {9, 1920, false, "Walked"},
                 {10, 2340, false, ""}, {40, 1920, false, "Slept badly"}, {40, 2340, true, ""},
                 {8, 1920, false, "", true}, {40, 2340, false, "Walked", true}, {8, 2340, true, "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.indicators) + " indicators, " + std::to_string(c.heightPx) + (c.locked ? ", locked" : "") +
                     (c.firstStart ? ", first start" : ""));
        screen.heightPx = c.heightPx;
        Json list = Json::array();
        for (int i = 1; i <= c.indicators; ++i)
            list.push_back(Json{{"name", "Item " + std::to_string(i)}, {"itype", i % 3 ? "numeric" : "yesno"}, {"max", 10}, {"baseVal", 0}});
        Json notes = Json::array();
        for (int day = 1; day <= 15; ++day) notes.push_back(day == 15 ? c.note : "");
        putDocument("wendleDat_Mar.json", Json{{"R", {{"notes", notes}}}}.dump());
        // Each start on a thread of its own: nothing laid out by an earlier one is in its caches.
        std::vector<engine::FontFace> given, laidOut;
        std::string regular;
        std::thread([&] {
            start("2027-03-15 12:00", list, [&](app::App& a) {
                app::registerLockScreen(a);
                app::registerWalkthrough(a);
                a.lobal["uselock"] = c.locked;
                a.lobal["interactiveHelp"] = !c.firstStart;
                a.lobal["experience"] = c.firstStart ? 0 : 20;
                given = sorted(app::firstScreenFaces(a));
                regular = a.QV.QVvars.labelFontR;
            });
            laidOut = facesOfTheFirstScreen();
            app.reset();
            engine.reset();
        }).join();
        if (c.firstStart)  // the tour's text shrinks to fit its box, at a size only its own measure finds
            std::erase_if(laidOut, [&](const engine::FontFace& face) {
                return std::find(given.begin(), given.end(), face) == given.end() && face.font == regular && face.size < 52;
            });
        EXPECT_EQ(describe(given), describe(laidOut));
    }
}

}  // namespace
