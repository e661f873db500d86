#pragma once
// The home screen with the three customisation screens registered (divisions, order, colours),
// and the sums a test compares to see that no recorded value was lost.
#include "support/home_fixture.h"

namespace app {
void registerDivisionsScreen(App& app);
void registerOrderPanel(App& app);
void registerColorScreen(App& app);
}  // namespace app

namespace testsupport {

class CustomTest : public HomeTest {
protected:
    app::App& startCustom(const std::string& moment, const qv::Json& indicators = nullptr,
                          const std::function<void(app::App&)>& prepare = {}) {
        return start(moment, indicators, [prepare](app::App& a) {
            app::registerDivisionsScreen(a);
            app::registerOrderPanel(a);
            app::registerColorScreen(a);
            if (prepare) prepare(a);
        });
    }
    void go(const std::string& scene) {
        app->nav.open(scene);
        wait(100);
    }
    // The sum of every number and every true recorded under division in month's record.
    static double sumOf(const qv::Json& month, const std::string& division) {
        double sum = 0;
        if (!month.is_object() || !month.contains(division) || !month[division].is_object()) return 0;
        for (const auto& [name, list] : month[division].items()) {
            if (!list.is_array() || name == "notes") continue;
            for (const auto& v : list) sum += v.is_number() ? v.get<double>() : (v.is_boolean() && v.get<bool>() ? 1 : 0);
        }
        return sum;
    }
};

}  // namespace testsupport
