#include "toolkit/text_input.h"

#include <algorithm>
#include <memory>

#include "engine/widgets/text_field.h"
#include "engine/render/text_layout.h"
#include "toolkit/display_ops.h"
#include "toolkit/palette.h"
#include "toolkit/toolkit.h"
#include "toolkit/touch_cover.h"

namespace qv {

// Counts each byte that is not a UTF-8 continuation byte (10xxxxxx): "é" is the two bytes C3 A9
// and counts as 1.
size_t characterCount(const std::string& text) {
    return std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// Cuts just before the lead byte of character max + 1. With "aéb" and max 2 the third lead byte is
// at index 3, so the first three bytes, "aé", are returned.
std::string firstCharacters(const std::string& text, size_t max) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (seen++ == max) return text.substr(0, i);
    }
    return text;
}

namespace {

constexpr int64_t kStallMs = 200;
// The header panel keeps this far inside the screen's edges.
constexpr double kEdgeMargin = 20;

struct Layout {
    double fieldX, panelX, yloc, height;
};

Layout layoutOf(const engine::ScreenMetrics& m, const TextInputParams& params) {
    Layout l;
    l.fieldX = params.xloc.value_or(m.WIDTH / 2);
    l.panelX = params.forceX.value_or(m.WIDTH / 2);
    l.yloc = std::min(params.yloc.value_or(0.17 * m.FULLHGT - m.HEXTRA), 0.3 * m.FULLHGT);
    l.height = params.height.value_or(0.48 * m.FULLHGT);
    if (params.header) {
        // The panel lies wholly on the screen: lowered where it would reach above the top, and
        // shortened on a screen too low for it.
        l.height = std::min(l.height, m.BOTEDGE - m.TOPEDGE - 2 * kEdgeMargin);
        l.yloc = std::clamp(l.yloc, m.TOPEDGE + kEdgeMargin + l.height / 2, m.BOTEDGE - kEdgeMargin - l.height / 2);
    }
    return l;
}

// The header sits 100 units above the panel centre; a header too tall for the room between the
// panel's top and the field is cut at the field.
void addHeaderText(Toolkit& tk, engine::Group& group, const std::string& header, const Layout& l, double fieldTop) {
    const double wrap = 0.7 * engineOf(tk).metrics().WIDTH;
    auto text = group.newText(header, l.panelX, l.yloc - 100, tk.QVvars.labelFontR, 52, wrap);
    text->name = "header";
    text->align = engine::TextAlign::Center;
    text->fill = palette::kWhite;
    const double roomTop = l.yloc - l.height / 2 + 20, roomBottom = fieldTop - 20;
    const double natural = engine::measureText(header, tk.QVvars.labelFontR, 52, wrap, engine::TextAlign::Center).height;
    if (l.yloc - 100 - natural / 2 < roomTop || l.yloc - 100 + natural / 2 > roomBottom) {
        text->anchorY = 0;
        text->y = roomTop;
        text->height = std::max(0.0, roomBottom - roomTop);
    }
}

// A tap on the panel raises the whole input so that the panel's lower edge is at half the full
// height (0.4 in landscape) when it was lower.
void raiseOnTap(Toolkit& tk, engine::RoundedRect& panel, const std::weak_ptr<engine::Group>& groupLink) {
    panel.addTapListener([&tk, groupLink, panelPtr = &panel](engine::TapEvent&) {
        auto group = groupLink.lock();
        if (!group) return true;
        const engine::ScreenMetrics& m = engineOf(tk).metrics();
        const double limit = (m.FULLWID > m.FULLHGT ? 0.4 : 0.5) * m.FULLHGT;
        const engine::Bounds panel = panelPtr->contentBounds();
        const double raise = std::min(panel.bottom - limit, panel.top - (m.TOPEDGE + kEdgeMargin));
        if (raise > 0) group->y -= raise;  // never past the top edge
        return true;
    });
    panel.addTouchListener([](engine::TouchEvent&) { return true; });
}

}  // namespace

TextInput textInput(Toolkit& tk, TextInputParams params) {
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    const Layout l = layoutOf(m, params);
    TextInput out;
    out.group = defaultParent(tk).newGroup();
    out.group->name = "textInput";
    const double fieldY = l.yloc + 0.3 * l.height;

    if (params.header) {
        out.group->insert(maskTouch(tk, 0.2));
        auto panel = out.group->newRoundedRect(l.panelX, l.yloc, 0.75 * m.WIDTH, l.height, 30);
        panel->name = "inputPanel";
        panel->fill = palette::kTextPanel;
        panel->stroke = engine::Color{0.5, 0.5, 0.5, 1};
        panel->strokeWidth = 2;
        raiseOnTap(tk, *panel, out.group);
        addHeaderText(tk, *out.group, *params.header, l, fieldY - params.fsize / 2);
        out.panel = panel;
    }

    auto field = engine::TextField::make(engineOf(tk), params.width, params.fsize);
    field->name = "textField";
    field->x = l.fieldX;
    field->y = fieldY;
    field->setText(params.tmax ? firstCharacters(params.text, *params.tmax) : params.text);
    if (params.selected) field->selectAll();
    out.group->insert(field);
    out.field = field;

    std::weak_ptr<engine::Group> groupLink = out.group;
    engine::TextField* fieldPtr = field.get();
    field->setListener([&tk, groupLink, fieldPtr, params](const engine::TextEditEvent& event) {
        auto group = groupLink.lock();
        // A removed input (closed by its exit icon or the back key) never calls back.
        if (!group || group->removed()) return;
        OverlaySlots& slots = tk.overlays;
        switch (event.phase) {
        case engine::EditPhase::Began:
            slots.inputStallUntilMs.reset();
            break;
        case engine::EditPhase::Editing:
            if (params.tmax && characterCount(fieldPtr->text()) > *params.tmax)
                fieldPtr->setText(firstCharacters(fieldPtr->text(), *params.tmax));
            break;
        case engine::EditPhase::Submitted:
        case engine::EditPhase::Ended: {
            fieldPtr->dismissKeyboard();
            const int64_t now = engineOf(tk).clock().nowMs();
            if (slots.inputStallUntilMs && now < *slots.inputStallUntilMs) break;
            slots.inputStallUntilMs = now + kStallMs;
            if (params.rfcn) params.rfcn(fieldPtr->text(), true);
            // The call back may have closed the input.
            if (params.clear && !group->removed()) fieldPtr->setText("");
            break;
        }
        }
    });
    if (!params.nokbset) field->takeKeyboard();
    return out;
}

}  // namespace qv
