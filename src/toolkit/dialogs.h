#pragma once
// Message panels and alerts: a panel with a scrolling text over a cover that swallows taps,
// closed by its exit icon (named "exit").
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/display.h"

namespace qv {

class Toolkit;

// The panel colour when none is given: cream.
inline constexpr engine::Color kCream{0.96, 0.94, 0.88, 1};

struct DescriptionParams {
    std::optional<double> xloc, yloc;      // centre; default the screen centre
    std::optional<double> width, height;   // default 0.9 x FULLWID by 0.85 x HEIGHT
    std::string text;
    std::optional<engine::Color> color;    // panel; default cream
    std::optional<engine::Color> fcolor;   // text; default white on a panel whose red < 0.4, else black
    double fsize = 42;
    double border = 0;                     // outline width
    std::function<void()> callBack;        // after the exit icon closed the panel
    bool urgent = false;                   // above all scenes, survives scene changes
    bool noquit = false;                   // no exit icon
    bool help = false;                     // recorded in helpGroup instead of pauseGroup
};

struct DescriptionPanel {
    engine::GroupPtr group;                // the whole panel, cover included
    engine::ObjectPtr quit;                // the exit icon, or nullptr with noquit
    engine::GroupPtr textArea;             // the scrolling text area
};

// Opens a message panel and records it in pauseGroup (helpGroup when help).
DescriptionPanel descriptionMessage(Toolkit& tk, const DescriptionParams& params);

// With a screen, makes the toolkit's own messages (Toolkit::alert) open real alerts; without one
// they stay log lines. Called once by whoever makes a toolkit on an engine.
void connectAlerts(Toolkit& tk);

// When no alert is on screen: an urgent panel at the screen centre, 0.7 x WIDTH by 0.6 x HEIGHT,
// in ALERTBG, text head + "\n" + msg in dark grey; recorded in alertGroup. Otherwise nothing.
// `but` is accepted and not shown: the exit icon is the only control. Returns the alert, or
// nullptr when one was already on screen.
engine::GroupPtr alert(Toolkit& tk, const std::string& head, const std::string& msg, const std::string& but = "",
                       std::function<void()> callBack = {});
// The same for long texts: 0.85 x WIDTH by 0.75 x HEIGHT with an outline of 3.
engine::GroupPtr alertBig(Toolkit& tk, const std::string& head, const std::string& msg, const std::string& but = "",
                          std::function<void()> callBack = {}, bool noquit = false);

// Closes the panel in pauseGroup, then opens the credits as a help panel: INFOHEADER followed
// directly by creditsMessage. callBack runs after its exit icon.
engine::GroupPtr showCredits(Toolkit& tk, std::function<void()> callBack = {});

}  // namespace qv
