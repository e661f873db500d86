/*
 * Works out how the content area sits on a given screen. One scale is chosen first, and the
 * visible size, bands and edges follow from it in content units. The notch rule reads those values
 * to set the allowances, and the corners come last because they are moved in by modWid.
 */
#include "engine/scene/screen_metrics.h"

#include <algorithm>

namespace engine {
namespace {

// The allowance on notched or oddly shaped screens; one phone model needs a little more.
double notchAllowance(const std::string& modelName) {
    const bool pixel4 = modelName.find("Pixel") != std::string::npos && modelName.find('4') != std::string::npos;
    return pixel4 ? 50 : 40;
}

void applyNotchRule(ScreenMetrics& m, const ScreenSpec& screen, const std::string& modelName) {
    // Insets arrive in pixels, so this needs m.scale to be set already.
    const double vertical = std::max(screen.insetTop, screen.insetBottom) / m.scale;
    double horizontal = std::max(screen.insetLeft, screen.insetRight) / m.scale;
    if (m.ASPRAT < 0.5 && horizontal < 90) horizontal = 90;
    const double inUse = m.HEXTRA > m.WEXTRA ? vertical : horizontal;
    const bool special = (m.HEXTRA < m.WEXTRA && inUse > 61) || m.ASPRAT > 1.75 || m.ASPRAT < 0.5;
    // Other screens keep both allowances at 0, which leaves CORNERS exactly at the screen's
    // corners.
    if (!special) return;
    m.modWid2 = vertical;  // the layout is portrait
    m.modWid = notchAllowance(modelName);
}

}  // namespace

ScreenMetrics computeScreenMetrics(const ScreenSpec& screen, const std::string& modelName) {
    ScreenMetrics m;
    // A screen with no size (a misconfigured shell) is taken as exactly the content area.
    const double widthPx = screen.widthPx > 0 ? screen.widthPx : m.WIDTH;
    const double heightPx = screen.heightPx > 0 ? screen.heightPx : m.HEIGHT;

    // The smaller ratio lets the whole content area fit. For 1080 x 2340 the ratios are 1 and
    // about 1.22, so scale is 1, FULLHGT 2340 and HEXTRA 210.
    m.scale = std::min(widthPx / m.WIDTH, heightPx / m.HEIGHT);
    m.FULLWID = widthPx / m.scale;
    m.FULLHGT = heightPx / m.scale;
    m.ASPRAT = m.FULLHGT / m.FULLWID;
    m.HEXTRA = (m.FULLHGT - m.HEIGHT) / 2;
    m.WEXTRA = (m.FULLWID - m.WIDTH) / 2;
    m.LEFTEDGE = m.halfW - m.FULLWID / 2;
    m.RIGHTEDGE = m.halfW + m.FULLWID / 2;
    // Content keeps its origin, so a band gives a negative edge: 960 - 1170 = -210 on a 1080 x
    // 2340 screen.
    m.TOPEDGE = m.halfH - m.FULLHGT / 2;
    m.BOTEDGE = m.halfH + m.FULLHGT / 2;

    applyNotchRule(m, screen, modelName);

    const double in = m.modWid;
    m.CORNERS = {Point{m.LEFTEDGE + in, m.TOPEDGE + in}, Point{m.RIGHTEDGE - in, m.TOPEDGE + in},
                 Point{m.RIGHTEDGE - in, m.BOTEDGE - in}, Point{m.LEFTEDGE + in, m.BOTEDGE - in}};
    m.MENUWID = 220;
    return m;
}

}  // namespace engine
