#pragma once
// What the app configures for the toolkit's dialogs, menu bar and press feedback.
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/geometry.h"

namespace engine {
class BusyIndicator;
}

namespace qv {

struct DialogSettings {
    // Background of every alert (the app's "wood" colour); grey 0.75 when unset.
    std::optional<engine::Color> ALERTBG;
    // Heading of the credits panel; "Sources and Further Reading\n" when unset.
    std::optional<std::string> INFOHEADER;
    // The credits text shown after the heading.
    std::string creditsMessage;
    // Click style of pressButton ("tick", "click" or another sound); empty: no press feedback.
    std::string BUTCLICK;
    // Asset of the menu bar's navigation button and what it does; empty: slot 1 stays empty.
    std::string QVnavigationIcon;
    std::function<void()> navigationFunction;
    // The app's help routine, called by the menu bar's help button.
    std::function<void()> customHelp;
    // The settings routines of the menu bar's settings button.
    std::function<void()> APPshowSettings;
    std::function<void()> settingsFunction;
    // The platform's busy indicator, shown by spinner; when none is given, spinner makes its own.
    engine::BusyIndicator* busyIndicator = nullptr;
};

}  // namespace qv
