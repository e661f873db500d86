#pragma once
// The letterbox model: the 1080 x 1920 content area scaled to fit the visible screen whole,
// with bands of extra visible space on the long side. All metrics are in content units.
#include <array>
#include <string>

#include "engine/scene/geometry.h"

namespace engine {

// The physical screen: size and safe-area insets in pixels.
struct ScreenSpec {
    int widthPx = 1080;
    int heightPx = 2340;
    double insetTop = 0, insetRight = 0, insetBottom = 0, insetLeft = 0;
};

struct ScreenMetrics {
    double WIDTH = 1080, HEIGHT = 1920;
    double halfW = 540, halfH = 960;
    double ASPRAT = 0;                 // visible height / visible width
    double FULLWID = 0, FULLHGT = 0;   // visible size, bands included
    double HEXTRA = 0, WEXTRA = 0;     // depth of one band
    double LEFTEDGE = 0, RIGHTEDGE = 0, TOPEDGE = 0, BOTEDGE = 0;
    double modWid = 0, modWid2 = 0;    // notch allowances
    std::array<Point, 4> CORNERS{};    // top-left, top-right, bottom-right, bottom-left, moved modWid in
    double MENUWID = 220;
    double scale = 1;                  // pixels per content unit
    // Content point -> screen pixel: px = (x - LEFTEDGE) * scale, py = (y - TOPEDGE) * scale.
};

// modelName matters for the notch allowance (50 on a model whose name holds "Pixel" and "4").
ScreenMetrics computeScreenMetrics(const ScreenSpec& screen, const std::string& modelName);

}  // namespace engine
