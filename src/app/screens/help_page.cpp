/*
 * Builds the help page as a group laid over the current scene and takes it off again. Each opening
 * of the panel runs showHelp, which hides the menu and the swipe band, lays down a black layer, a
 * scroll view and a fixed exit icon, and fills the view through a Column that carries the next
 * free height downwards. The exit icon, the back and Escape keys and the walkthrough button all
 * leave through closeHelp, which drops the key listener and the group and brings the band back.
 * One shared HelpPage holds what the two need from each other.
 */
#include "app/screens/help_page.h"

#include <memory>

#include "app/app.h"
#include "app/screens/walkthrough_steps.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "engine/services/native_services.h"
#include "engine/widgets/scroll_view.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/menu_bar.h"
#include "toolkit/text_button.h"

namespace app {
namespace {

constexpr double kParagraphSize = 50, kHeadingSize = 64, kIconSize = 150, kArrowWidth = 120;
const engine::Color kWhite = colors::kWhite, kLink = colors::kHelpLink;

// The keys of the journal in its desktop window.
const char* const kDesktopKeys =
    "F1: this help page.\n"
    "Escape: closes what is on top, one thing at a time; on another screen it goes back to the home "
    "screen. On the home screen it does nothing.\n"
    "Ctrl+Q, or closing the window: quit; everything is saved.\n"
    "Left and Right: the day before or after. Page Up and Page Down: the other pages of indicators.\n"
    "Page Up, Page Down, Home and End, the mouse wheel and the touchpad scroll a long page.\n"
    "In a text or a note: Ctrl+Left and Ctrl+Right go by words; Home and End go to the start and the "
    "end of the line; Shift with any of these, a drag or a click selects; a double click takes a "
    "word, a triple click the line; Ctrl+A selects all; Ctrl+C, Ctrl+X and Ctrl+V copy, cut and "
    "paste.";

// One object serves every opening. closeHelp empties page and sets keyListener to 0, which stands
// for no listener.
struct HelpPage {
    explicit HelpPage(App& a) : app(a) {}
    App& app;
    engine::GroupPtr page;
    engine::ListenerId keyListener = 0;
};
using HelpPtr = std::shared_ptr<HelpPage>;

// fn is copied into the listener, so whatever it captures must outlive the object or be held
// weakly. The listener answers true whatever fn does.
template <typename Fn>
void onTap(engine::DisplayObject& object, Fn fn) {
    object.addTapListener([fn](engine::TapEvent&) {
        fn();
        return true;
    });
}

// Builds the page's content top-down, each piece below the last.
struct Column {
    App& app;
    engine::Group& content;
    double width;      // of the content
    double textWidth;  // of a paragraph
    // Top of the next piece, in the content's coordinates. Each method places its piece from y and
    // then adds the height it used.
    double y = 0;

    double centreX() const { return width / 2; }

    // The anchors move to the top left corner, so x is the left margin and y the top edge. The
    // height is measured after wrapping to textWidth, so a longer text pushes everything below it
    // down by itself.
    std::shared_ptr<engine::Text> text(const std::string& s, const std::string& font, double size,
                                       engine::TextAlign align) {
        auto t = content.newText(s, (width - textWidth) / 2, y, font, size, textWidth);
        t->anchorX = 0;
        t->anchorY = 0;
        t->align = align;
        t->fill = kWhite;
        y += t->localBounds().height();
        return t;
    }
    void picture(const std::string& asset, double w, double h) {
        // Images are placed by their centre. With y = 100 and h = 93 the picture is centred at
        // 186.5, runs from 140 to 233 and leaves y at 233: the gap of 40 is above it, none below.
        auto image = content.newImage(asset, centreX(), y + 40 + h / 2, w, h);
        image->name = "help:picture";
        y += h + 40;
    }
    // A menu icon, an arrow and the icon the menu leads to, side by side.
    void menuRow(const std::string& target) {
        const double cy = y + 40 + kIconSize / 2, gap = 230;
        content.newImage("common/pics/menu_icon_bu2.png", centreX() - gap, cy, kIconSize, kIconSize);
        content.newImage("common/pics/next_btn.png", centreX(), cy, kArrowWidth, kArrowWidth);
        content.newImage(target, centreX() + gap, cy, kIconSize, kIconSize);
        y += kIconSize + 40;
    }
};

// Without a browser service only the log hears of it; a browser that fails to open the form is
// reported to the user with its error.
void openFeedback(App& app) {
    const std::string& address = app.build.feedbackUrl;
    if (!app.services || !app.services->browser) {
        app.QV.log.line("help: no browser to open the feedback form");
        return;
    }
    const engine::LaunchResult result = app.services->browser->open(address);
    if (!result.ok) qv::alert(app.QV, "Feedback", "The feedback form could not be opened: " + result.error);
}

// Also runs from inside the key listener it removes, when a key closes the page. The caller there
// holds the HelpPage for the length of the call.
void closeHelp(HelpPage& h) {
    App& app = h.app;
    if (h.keyListener) app.engine().removeListener(h.keyListener);
    h.keyListener = 0;
    // The slot is emptied only while it still holds this page, so a group that has since taken the
    // slot stays.
    if (app.QV.overlays.cleanup == h.page) app.QV.overlays.cleanup.reset();
    qv::remove(h.page);
    h.page.reset();
    // The band shows again where the home screen shows it: with two pages or more.
    if (app.APPswipeMask) app.APPswipeMask->isVisible = app.NUMPAGES >= 2;
    app.engine().markDirty();
}

// The help texts are numbered from 1: item 4 is help[3] and is named "help:paragraph-4". A number
// past the end of the list leaves out its paragraph, but the pictures tied to that number are
// still placed.
void fillContent(const HelpPtr& h, Column& c) {
    App& app = h->app;
    const std::vector<std::string>& help = app.BB.helpText;
    const auto paragraph = [&](size_t item) {
        if (item >= 1 && item <= help.size())
            c.text(help[item - 1], app.QV.QVvars.labelFontR, kParagraphSize, engine::TextAlign::Left)->name =
                "help:paragraph-" + std::to_string(item);
    };
    paragraph(13);
    for (size_t item = 2; item <= 12; ++item) {
        paragraph(item);
        // The pictures at their pixel size (the asset tool takes them from the journal's screens).
        if (item == 3) {
            c.picture("pics/indicator_name.png", 972, 93);
            c.picture("common/pics/next_btn.png", kArrowWidth, kArrowWidth);
            // Takes the arrow as the newest child, so this must follow its picture call directly.
            // The arrow is square, so turning it leaves the height already counted right.
            c.content.children().back()->rotation = 90;  // from the name down to the editor it opens
            c.picture("pics/indicedit_screen.png", 920, 1008);
        }
        if (item == 4) c.menuRow("common/pics/add.png");
        if (item == 6) c.picture("pics/indicswipe_help.png", 876, 550);
        if (item == 7) c.menuRow("pics/graph_icon.png");
        if (item == 9) c.menuRow("pics/analytics.png");
    }
    c.text("\n\nKeys on the desktop", app.QV.QVvars.labelFontB, kParagraphSize, engine::TextAlign::Left);
    c.text(kDesktopKeys, app.QV.QVvars.labelFontR, kParagraphSize, engine::TextAlign::Left)->name = "help:keys";
    c.text("\n\n\n", app.QV.QVvars.labelFontR, kParagraphSize, engine::TextAlign::Left);
}

engine::GroupPtr showHelp(const HelpPtr& h) {
    App& app = h->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    // Must come before the band is hidden below, because closeHelp may show the band again. It
    // also keeps a second opening from leaving two pages and two key listeners.
    if (h->page) closeHelp(*h);
    qv::hideMenuBar(app.QV, wt::homeMenu(app));
    if (app.APPswipeMask) app.APPswipeMask->isVisible = false;

    engine::GroupPtr page = qv::defaultParent(app.QV).newGroup();
    page->name = "help";
    auto layer = page->newRect(m.halfW, m.halfH, 1.2 * m.FULLWID, 1.2 * m.FULLHGT);
    layer->name = "help:layer";
    layer->fill = colors::kBlack;
    // The layer takes touches and taps that would otherwise go on to the screen beneath.
    layer->addTouchListener([](engine::TouchEvent&) { return true; });
    layer->addTapListener([](engine::TapEvent&) { return true; });

    auto view = engine::ScrollView::make(app.engine(), m.FULLWID, m.FULLHGT);
    view->name = "help:scroll";
    view->x = m.halfW;
    view->y = m.halfH;
    view->setBackground(colors::kBlack);
    page->insert(view);

    // The page's objects keep their listeners and HelpPage keeps the page, so a strong pointer in
    // a listener would close a ring that is never freed.
    std::weak_ptr<HelpPage> link = h;
    // Paragraphs take 90% of the full width, but at most 1.17 times WIDTH. With WIDTH 1080, a
    // FULLWID of 1080 gives 972, and one of 1920 gives 1263.6 instead of 1728.
    Column c{app, view->content(), m.FULLWID, std::min(0.9 * m.FULLWID, 0.9 * m.WIDTH * 1.3)};
    c.y = 70 + m.modWid2;
    if (!app.build.feedbackUrl.empty()) {
        auto feedback = c.text("feedback: Google Form", app.QV.QVvars.labelFontR, 48, engine::TextAlign::Left);
        feedback->name = "help:feedback";
        feedback->fill = kLink;
        onTap(*feedback, [&app] { openFeedback(app); });
    }
    c.y = std::max(c.y, 200.0 + m.modWid2);  // clear of the exit icon
    c.text("How to use and customize Orvane Rozazed", app.QV.QVvars.labelFontB, kHeadingSize,
           engine::TextAlign::Center)->name = "help:heading";
    qv::TextButtonParams button;
    button.label = "Walkthrough";
    button.name = "help:walkthrough";
    button.x = c.centreX();
    button.y = c.y + 50 + 60;
    button.width = 420;
    button.height = 120;
    button.fill = colors::kStartButton;
    // Closes this page first, so the walkthrough opens over the home screen and not over the help.
    button.onTap = [&app, link] {
        if (auto x = link.lock()) closeHelp(*x);
        app.nav.open(screen::walkthrough, Json{{"scope", screen::home}}, "help");
    };
    qv::textButton(app.QV, view->content(), button);
    // The gap of 50 and the button's height of 120; keep it in step with button.y and
    // button.height.
    c.y += 170;
    fillContent(h, c);
    // Set last, since only now has y passed every piece.
    view->scrollHeight = c.y;

    // Above the scrolling view, so it stays put while the text moves.
    auto exit = page->newImage("common/pics/exit.png", m.RIGHTEDGE - 90 - m.modWid, m.TOPEDGE + 90 + m.modWid2, 110, 110);
    exit->name = "help:exit";
    exit->addTouchListener([](engine::TouchEvent&) { return true; });
    onTap(*exit, [link] { if (auto x = link.lock()) closeHelp(*x); });

    h->page = page;
    Navigator::place(app.QV.overlays.cleanup, page);
    // The back key and Escape close the page as its exit icon does, band and all.
    h->keyListener = app.engine().addKeyListener([link](const engine::KeyEvent& event) {
        auto x = link.lock();
        // Both press and release are taken, but only the release closes the page, so the press
        // does not act on something beneath. With no page open the keys go on to others.
        if (!x || !x->page || (event.keyName != "back" && event.keyName != "escape")) return false;
        if (!event.down) closeHelp(*x);
        return true;
    });
    app.engineListeners.push_back(h->keyListener);
    return view;
}

}  // namespace

void registerHelpScreen(App& app) {
    // The panel's callback owns this object, which therefore lasts as long as the panel stays
    // registered.
    auto help = std::make_shared<HelpPage>(app);
    app.nav.addPanel(screen::help, [help](const Json&) { showHelp(help); });
}

}  // namespace app
