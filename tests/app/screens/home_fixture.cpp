/*
 * Builds a fresh engine and app over temporary folders and a clock the tests control, brings them
 * to the home scene, then lets tests act by touch and typing and read results from the screen or
 * the JSON files. Touches by name go through the lookup of shown objects, so they reach only what
 * is visible. Starting comes first; only seeding a document may precede it, and the folders
 * outlive a restart, so files carry over.
 */
#include "support/home_fixture.h"

#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "app/lifecycle/toolkit_link.h"
#include "app/screens/home.h"
#include "toolkit/saveload.h"

namespace testsupport {

// The app was built on a reference to the engine, so it has to go first; resetting an already
// empty pointer does nothing.
HomeTest::~HomeTest() {
    app.reset();
    engine.reset();
}

// Null indicators select the starter list, while an empty array stays empty. The returned
// reference lasts until the next start or until app is reset.
app::App& HomeTest::start(const std::string& moment, const qv::Json& indicators,
                          const std::function<void(app::App&)>& prepare) {
    if (!folders) folders = std::make_unique<TempFolders>();
    // A second start replaces the journal: the old one goes before its engine.
    app.reset();
    engine.reset();
    log.setEcho(false);
    // The clock and files are replaced only now, when the old engine that pointed to them is gone.
    // The moment must parse, as the result is dereferenced directly.
    wall = std::make_unique<engine::SetWallClock>(clock, *engine::LocalDateTime::parse(moment));
    files = std::make_unique<engine::Files>(folders->documents(), folders->temporary());
    engine::EngineConfig config;
    config.ticks = &clock;
    config.wall = wall.get();
    config.files = files.get();
    config.log = &log;
    config.screen = screen;
    config.device.environment = environment;
    engine = std::make_unique<engine::Engine>(config);
    app = std::make_unique<app::App>(*engine, app::BuildSettings{});
    app::App& a = *app;
    a.QV.DEBUG = false;
    // What the start-up does before it goes to the home screen.
    qv::setDefaults(a.QV);
    a.dailyIndicators = indicators.is_null() ? app::starterIndicators() : indicators;
    a.BB.MONTH = a.currentMonth();
    a.NUMDAY = a.today();
    app::loadAllMonths(a);
    // Comes after the months are loaded, because their files define the divisions: with starts at
    // 00:00, 08:00 and 16:00, a start at 10:00 picks the second.
    a.BB.DIV = app::getTimeSlot(a, a.BB.TIMEDIVS);
    // Keeps the walkthrough from opening over the first show; a test that wants it erases this in
    // prepare.
    a.lobal["interactiveHelp"] = true;
    if (engine->metrics().HEXTRA < 60) a.QPERPAGE = 12;  // as the start-up sets it
    app::connectToolkitWidgets(a);
    a.BACKSCENE = "indicators";
    app::registerHomeScreen(a);
    if (prepare) prepare(a);
    engine->scenes().gotoScene("indicators");
    wait(600);
    return a;
}

void HomeTest::putDocument(const std::string& name, const std::string& text) {
    if (!folders) folders = std::make_unique<TempFolders>();
    TempFolders::put(folders->documents() / name, text);
}

void HomeTest::tap(double x, double y) {
    engine->touch(1, engine::TouchPhase::Began, x, y);
    wait(33);
    engine->touch(1, engine::TouchPhase::Ended, x, y);
    wait(33);
}

// A failed ASSERT leaves only this helper, so the calling test records the failure and carries on.
void HomeTest::tap(const std::string& name) {
    engine::DisplayObject* object = find(name);
    ASSERT_NE(object, nullptr) << "nothing shown is named " << name;
    const engine::Point c = object->contentBounds().center();
    tap(c.x, c.y);
}

void HomeTest::drag(double x1, double y1, double x2, double y2, int steps) {
    engine->touch(1, engine::TouchPhase::Began, x1, y1);
    for (int k = 1; k <= steps; ++k) {
        wait(16);
        // Moves are evenly spaced and the last lands on the end point: 1500 to 500 in 20 steps
        // gives 1450, 1400 and so on down to 500.
        engine->touch(1, engine::TouchPhase::Moved, x1 + (x2 - x1) * k / steps, y1 + (y2 - y1) * k / steps);
    }
    wait(16);
    engine->touch(1, engine::TouchPhase::Ended, x2, y2);
    wait(33);
}

void HomeTest::dragBy(const std::string& name, double dx, double dy, int steps) {
    const engine::Point c = centre(name);
    drag(c.x, c.y, c.x + dx, c.y + dy, steps);
}

void HomeTest::typeAndSubmit(const std::string& text) {
    engine::KeyboardTarget* target = engine->keyboardTarget();
    ASSERT_NE(target, nullptr) << "no field has the keyboard";
    target->clearAll();
    target->typeText(text);
    target->submit();
    wait(33);
}

engine::DisplayObject* HomeTest::find(const std::string& name) const {
    engine::DisplayObject* found = nullptr;
    engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
        // Later matches overwrite earlier ones, so of several shown objects with one name the last
        // drawn, the topmost, is returned.
        if (o.name == name && o.isShown()) found = const_cast<engine::DisplayObject*>(&o);
    });
    return found;
}

std::string HomeTest::textOf(const std::string& name) const {
    const engine::DisplayObject* o = find(name);
    if (!o || o->kind() != engine::Kind::Text) return "<none>";
    return static_cast<const engine::Text*>(o)->text();
}

engine::Point HomeTest::centre(const std::string& name) const {
    const engine::DisplayObject* o = find(name);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_NE(o, nullptr) << "nothing shown is named " << name;
    return o ? o->contentBounds().center() : engine::Point{0, 0};
}

int HomeTest::countShownTexts(const std::string& text) const {
    int count = 0;
    engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
        if (o.kind() == engine::Kind::Text && o.isShown() && static_cast<const engine::Text&>(o).text() == text) ++count;
    });
    return count;
}

bool HomeTest::hasDocument(const std::string& name) const {
    return std::filesystem::exists(folders->documents() / name);
}

qv::Json HomeTest::documentJson(const std::string& name) const {
    return qv::Json::parse(TempFolders::get(folders->documents() / name));
}

// Days count from 1, so day 10 reads index 9 and day must be at least 1. The bracketed texts tell
// a missing file, list or day apart from stored numbers and booleans; a list of 9 entries gives
// "<no day>" for day 10.
qv::Json HomeTest::fileValue(const std::string& month, const std::string& name, int day, const std::string& div) const {
    const std::string file = "wendleDat_" + month + ".json";
    if (!hasDocument(file)) return "<no file>";
    const qv::Json data = documentJson(file);
    if (!data.contains(div) || !data[div].contains(name)) return "<no list>";
    const qv::Json& list = data[div][name];
    if (!list.is_array() || list.size() < static_cast<size_t>(day)) return "<no day>";
    return list[static_cast<size_t>(day - 1)];
}

std::vector<std::string> HomeTest::listFileNames() const {
    std::vector<std::string> names;
    for (const auto& d : documentJson("indicators_data.json")) names.push_back(d.value("name", ""));
    return names;
}

std::vector<std::string> HomeTest::indicatorNames() const {
    std::vector<std::string> names;
    for (const auto& d : app->dailyIndicators) names.push_back(d.value("name", ""));
    return names;
}

}  // namespace testsupport
