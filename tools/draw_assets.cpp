// Draws the journal's pictures into assets/: the round button icons, the check mark, the
// pointer arrow, the logo and the help pictures. Run by hand (target draw_assets) after a change
// here; the PNGs are committed, so builds never need this program.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_painting.h"
#include "help_pictures.h"

namespace {

using namespace assets;

constexpr int kIcon = 128;

struct BadgeIcon {
    const char* path;
    Rgb color;
    const char* glyph;     // ligature name in the icon font, or "letter:X" for a Roboto Bold letter
    double glyphSize = 0.56;  // of the icon's side
};

// Every button of the journal: a round badge in the colour of its role with a white glyph.
const std::vector<BadgeIcon>& badgeIcons() {
    static const std::vector<BadgeIcon> icons = {
        // The font's info glyph is itself a disc; on a badge a plain letter reads better.
        {"common/pics/about_icon2.png", palette::info, "letter:i", 0.62},
        {"common/pics/add.png", palette::proceed, "add"},
        {"common/pics/back_arrow_icon2.png", palette::navigate, "arrow_back"},
        {"common/pics/delete.png", palette::danger, "delete"},
        {"common/pics/download.png", palette::cloud, "cloud_download"},
        {"common/pics/email.png", palette::mail, "email"},
        {"common/pics/exit.png", palette::danger, "close"},
        {"common/pics/fwd_arrow.png", palette::proceed, "arrow_forward"},
        {"common/pics/fwd_arrow_icon2.png", palette::navigate, "arrow_forward"},
        {"common/pics/help_icon.png", palette::help, "question_mark"},
        {"common/pics/menu_icon.png", palette::navigate, "menu"},
        {"common/pics/settings_icon2.png", palette::tool, "settings"},
        {"common/pics/upload.png", palette::cloud, "cloud_upload"},
        {"pics/analytics.png", palette::analyse, "insights"},
        // Points up: the home screen turns it by -90 and +90 degrees.
        {"pics/arrow.png", palette::navigate, "expand_less", 0.8},
        {"pics/correctCircle.png", palette::proceed, "check"},
        {"pics/graph_icon.png", palette::graph, "show_chart"},
        {"pics/report.png", palette::document, "picture_as_pdf"},
    };
    return icons;
}

bool drawBadgeIcon(const BadgeIcon& icon, const std::filesystem::path& out) {
    Canvas canvas(kIcon, kIcon);
    const double cy = badge(canvas.cr(), kIcon, icon.color);
    const std::string glyph = icon.glyph;
    bool found = true;
    if (glyph.rfind("letter:", 0) == 0)
        label(canvas.cr(), glyph.substr(7), kIcon / 2.0, cy, kIcon * icon.glyphSize, palette::white, true, true);
    else
        found = materialGlyph(canvas.cr(), glyph, kIcon / 2.0, cy, kIcon * icon.glyphSize, palette::white);
    return found && canvas.save(out / icon.path);
}

// Bare glyphs with a rim instead of a badge: they are not buttons, or (the check mark) they stand
// alone on a row and must stay readable on dark and light backgrounds alike.
struct RimmedGlyph {
    const char* path;
    const char* glyph;
    double size;  // of the icon's side
    Rgb fill, rim;
    double rimWidth;  // of the icon's side
};

std::vector<RimmedGlyph> rimmedGlyphs() {
    return {
        {"common/pics/check.png", "check", 1.05, palette::proceed, palette::white, 0.04},
        // The walkthrough's pointer, turned toward its target.
        {"pics/arrow_up.png", "arrow_upward", 1.0, palette::pointer, palette::ink, 0.035},
        // The "then" arrow between pictures of the help page.
        {"common/pics/next_btn.png", "east", 0.95, hex(0xECEFF1), palette::ink, 0.03},
    };
}

bool drawRimmedGlyph(const RimmedGlyph& icon, const std::filesystem::path& out) {
    Canvas canvas(kIcon, kIcon);
    const bool found = materialGlyph(canvas.cr(), icon.glyph, kIcon / 2.0, kIcon / 2.0, kIcon * icon.size,
                                     icon.fill, 1, &icon.rim, kIcon * icon.rimWidth);
    return found && canvas.save(out / icon.path);
}

// The menu button as the help page shows it: the same glyph on a rounded key, so it reads as
// "the button with three lines".
bool drawMenuButton(const std::filesystem::path& out) {
    Canvas canvas(kIcon, kIcon);
    cairo_t* cr = canvas.cr();
    const double inset = kIcon * 0.08, side = kIcon - 2 * inset;
    roundedRect(cr, inset, inset, side, side, kIcon * 0.2);
    setSource(cr, palette::navigate);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, kIcon * 0.035);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_stroke(cr);
    const bool found = materialGlyph(cr, "menu", kIcon / 2.0, kIcon / 2.0, kIcon * 0.62, palette::white);
    return found && canvas.save(out / "common/pics/menu_icon_bu2.png");
}

void heartPath(cairo_t* cr) {
    cairo_move_to(cr, 256, 420);
    cairo_curve_to(cr, 196, 366, 96, 302, 96, 204);
    cairo_curve_to(cr, 96, 138, 146, 96, 202, 96);
    cairo_curve_to(cr, 230, 96, 248, 110, 256, 134);
    cairo_curve_to(cr, 264, 110, 282, 96, 310, 96);
    cairo_curve_to(cr, 366, 96, 416, 138, 416, 204);
    cairo_curve_to(cr, 416, 302, 316, 366, 256, 420);
    cairo_close_path(cr);
}

void pulsePath(cairo_t* cr) {
    const double points[][2] = {{56, 262}, {178, 262}, {206, 214}, {240, 330}, {276, 164},
                                {306, 292}, {328, 262}, {456, 262}};
    cairo_move_to(cr, points[0][0], points[0][1]);
    for (const auto& p : points) cairo_line_to(cr, p[0], p[1]);
}

// The logo: a white heart crossed by a pulse line on a rounded square of the set's teal and blue.
bool drawLogo(const std::filesystem::path& file, int size = 512) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_scale(cr, size / 512.0, size / 512.0);
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 512, 512);
    cairo_pattern_add_color_stop_rgb(ground, 0, 0.0, 0.60, 0.55);
    cairo_pattern_add_color_stop_rgb(ground, 1, 0.10, 0.40, 0.80);
    roundedRect(cr, 16, 16, 480, 480, 112);
    cairo_set_source(cr, ground);
    cairo_fill(cr);
    cairo_set_line_width(cr, 26);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    pulsePath(cr);
    setSource(cr, palette::white);
    cairo_stroke(cr);
    heartPath(cr);
    cairo_fill_preserve(cr);
    // Inside the heart the pulse takes the ground's colours, as if cut out of it.
    cairo_clip(cr);
    pulsePath(cr);
    cairo_set_source(cr, ground);
    cairo_stroke(cr);
    cairo_pattern_destroy(ground);
    return canvas.save(file);
}

// The application icon of the desktop's menus: the logo at the hicolor theme's usual sizes.
bool drawAppIcons(const std::filesystem::path& folder) {
    bool ok = true;
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512})
        ok = drawLogo(folder / (std::to_string(size) + ".png"), size) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : ROZAZED_SOURCE_DIR "/assets";
    std::error_code ec;
    std::filesystem::create_directories(out / "common/pics", ec);
    std::filesystem::create_directories(out / "pics", ec);
    bool ok = true;
    for (const BadgeIcon& icon : badgeIcons()) ok = drawBadgeIcon(icon, out) && ok;
    for (const RimmedGlyph& icon : rimmedGlyphs()) ok = drawRimmedGlyph(icon, out) && ok;
    ok = drawMenuButton(out) && ok;
    ok = drawLogo(out / "common/pics/logo.png") && ok;
    // Beside the assets: the icons are installed into the desktop's icon theme, not read by the app.
    std::filesystem::create_directories(out / "../data/icons", ec);
    ok = drawAppIcons(out / "../data/icons") && ok;
    ok = drawHelpPictures(out) && ok;
    std::printf("draw_assets: %s %s\n", ok ? "wrote the pictures into" : "FAILED for some pictures in",
                out.c_str());
    return ok ? 0 : 1;
}
