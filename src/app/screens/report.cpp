// The report screen: the period to cover, "Make report", its progress, and what became of the
// report (attached to a new mail; in the window, opened in the desktop's viewer on request).
//
//                 PDF report                 (x)
//     graphs, every day's values, notes ...
//          [ This month           ]
//          [ Last 28 days         ]
//          [ Last three months    ]
//          [     Make report      ]
//     Making page 3 of 12 ...
//          [     Open report      ]   (window only, once made)
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>

#include "app/app.h"
#include "app/journal/blackboard.h"
#include "app/journal/report_rules.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/outputs/pdf_report.h"
#include "app/screens/full_sheet.h"
#include "app/screens/report.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "engine/services/native_services.h"
#include "toolkit/display_ops.h"
#include "toolkit/text_button.h"
#include "toolkit/dialogs.h"

namespace app {
namespace {

const engine::Color kWhite = colors::kWhite;
const engine::Color kChosen = colors::kChosenPeriod;
const engine::Color kChoice = colors::kOtherPeriod;
const engine::Color kMake = colors::kMakeReport;
const engine::Color kBusy = colors::kBusyButton;

// One instance serves all openings of the screen. The period, the running state and the last
// result outlast the overlay, while build replaces the widget pointers each time.
struct ReportScreen {
    explicit ReportScreen(App& a) : app(a) {}
    App& app;
    ReportPeriod period = ReportPeriod::Month;
    // True from makeIt until the finished callback; meanwhile taps on a period or on "Make report"
    // are ignored.
    bool making = false;
    std::optional<ReportResult> made;
    engine::GroupPtr overlay;
    std::map<ReportPeriod, engine::GroupPtr> choices;
    engine::GroupPtr makeButton, openButton;
    std::shared_ptr<engine::Text> status;
};
using ScreenPtr = std::shared_ptr<ReportScreen>;

// Pads to two digits: 7 gives "07", 12 stays "12".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The overlay pointer is kept after the sheet has closed, so being set is not enough: it must not
// have been removed either. Before the first opening it is null.
bool isOpen(const ReportScreen& s) { return s.overlay && !s.overlay->removed(); }

// Only the rectangles are coloured, so the button's label keeps its own fill.
void setFill(engine::Group& button, engine::Color color) {
    for (const auto& child : button.children())
        if (child->kind() == engine::Kind::RoundedRect || child->kind() == engine::Kind::Rect) child->fill = color;
}

// Brings the buttons in line with the state, and is to be called after each change of period,
// making or made. It dereferences the buttons, so build calls it last, once they all exist.
void refresh(ReportScreen& s) {
    for (auto& [period, button] : s.choices) setFill(*button, period == s.period ? kChosen : kChoice);
    setFill(*s.makeButton, s.making ? kBusy : kMake);
    engine::FileViewer* viewer = s.app.services ? s.app.services->viewer.get() : nullptr;
    // Shown only if there is a viewer and a successful report, and no new one is being made.
    s.openButton->isVisible = viewer && s.made && s.made->ok && !s.making;
    s.app.engine().markDirty();
}

void say(ReportScreen& s, const std::string& text) {
    // A message for a closed screen is dropped; callbacks can arrive after the user has left.
    if (!isOpen(s)) return;
    s.status->setText(text);
    s.app.engine().markDirty();
}

// The report attached to a new mail, as the mail export attaches its archive.
void mailReport(const ScreenPtr& s, const ReportResult& result) {
    App& app = s->app;
    engine::MailComposer* mail = app.services ? app.services->mail.get() : nullptr;
    const std::string saved = "The report is saved as\n" + result.path.string();
    const std::string made = "The report is ready: " + std::to_string(result.pages) + " pages.\n";
    // With no mail program the report is not lost: the status gives the path where it was saved.
    if (!mail || !mail->available()) {
        say(*s, made + "There is no mail program to send it with. " + saved);
        return;
    }
    const engine::LocalDateTime now = app.now();
    engine::MailRequest request;
    // The day is padded, so on the 7th the subject ends in "07" right after the month's
    // abbreviation.
    request.subject = "Health report " + monthAbbreviation(now.month) + twoDigits(now.day);
    request.htmlBody = "The health journal report of " + periodText(reportDays(s->period, now)) + ", made on " +
                       dayText({now.year, now.month, now.day}) + ".";
    request.attachments = {result.fileName};
    std::weak_ptr<ReportScreen> link = s;
    // The callback copies the finished strings instead of referring to result, which may be gone
    // when the mail program answers. The weak link lets it run without keeping the screen's state
    // alive.
    mail->compose(request, [&app, link, made, saved](const engine::MailResult& mailed) {
        if (mailed.handedOver) {
            if (auto screen = link.lock()) say(*screen, made + "It is attached to a new mail. " + saved);
            return;
        }
        // Told even when the screen has closed meanwhile: the report waits to be sent by hand.
        if (auto screen = link.lock()) say(*screen, made + saved);
        // composed separates the two failures: a mail that was written but not taken, and one that
        // could not be written at all.
        qv::alert(app.QV, "Not mailed",
                  (mailed.composed ? "The mail program did not take the report: " : "The mail could not be written: ") +
                      mailed.error + ".\n\n" + saved + "\n\nAttach it to a mail by hand.");
    });
}

// Starts one report at a time. The state, the first message and the buttons are set before
// makeReport is called, so whatever its callbacks show comes after them and is not overwritten.
void makeIt(const ScreenPtr& s) {
    if (s->making) return;
    s->making = true;
    // Forgets the previous report, which also hides "Open report" until the new one is done.
    s->made.reset();
    std::string label = reportPeriodLabel(s->period);
    // The label continues a sentence here, so "Last 28 days" becomes "last 28 days". It must not
    // be empty. The cast to unsigned char is needed because tolower is undefined for negative
    // values.
    label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));
    say(*s, "Making the report of " + label + "\u2026");
    refresh(*s);
    std::weak_ptr<ReportScreen> link = s;
    makeReport(
        s->app, s->period,
        [link](const ReportResult& result) {
            auto screen = link.lock();
            if (!screen) return;
            screen->making = false;
            // Stored even if the sheet has closed, so the next opening can show the result; only
            // the redrawing depends on an open sheet.
            screen->made = result;
            if (isOpen(*screen)) refresh(*screen);
            if (!result.ok) return say(*screen, "The report could not be made. " + result.error);
            say(*screen, "The report is ready: " + std::to_string(result.pages) + " pages.");
            // The mail follows without a further tap, also when the sheet has been closed
            // meanwhile.
            mailReport(screen, result);
        },
        [link](int drawn, int total) {
            auto screen = link.lock();
            // No pages counted yet: this avoids a line such as "page 1 of 0".
            if (!screen || total == 0) return;
            // drawn counts finished pages, so the page being made is one more: 2 of 12 reads
            // "Making page 3 of 12", and 12 of 12 means that only the writing is left.
            say(*screen, drawn >= total ? "Writing the report\u2026"
                                        : "Making page " + std::to_string(drawn + 1) + " of " + std::to_string(total) + "\u2026");
        });
}

void openIt(const ScreenPtr& s) {
    engine::FileViewer* viewer = s->app.services ? s->app.services->viewer.get() : nullptr;
    // Tests again what refresh tests for showing the button, since the lines below dereference the
    // viewer and the result.
    if (!viewer || !s->made || !s->made->ok) return;
    App& app = s->app;
    // Copied for the failure message, because a new run may reset made before the viewer answers.
    const std::string path = s->made->path.string();
    viewer->open(s->made->path, [&app, path](const engine::LaunchResult& opened) {
        if (!opened.ok)
            qv::alert(app.QV, "Not opened", "The report could not be opened: " + opened.error + ".\n\nIt is saved as\n" + path);
    });
}

engine::GroupPtr button(App& app, engine::Group& parent, const std::string& label, const std::string& name, double y,
                        std::function<void()> onTap) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    qv::TextButtonParams params;
    params.label = label;
    params.name = name;
    params.x = m.halfW;
    params.y = y;
    params.width = 0.74 * m.WIDTH;
    params.height = 130;
    params.fontSize = 52;
    params.onTap = std::move(onTap);
    return qv::textButton(app.QV, parent, params);
}

// Runs at each opening: makes a new sheet and then shows on it the state left from earlier,
// including a report still in the making.
void build(const ScreenPtr& s) {
    App& app = s->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    engine::GroupPtr overlay = openFullSheet(app, "report");
    s->overlay = overlay;

    const double top = m.TOPEDGE + m.modWid;
    auto title = overlay->newText("PDF report", m.halfW, top + 90, app.QV.QVvars.labelFontB, 64);
    title->name = "report-title";
    title->align = engine::TextAlign::Center;
    title->fill = kWhite;
    auto about = overlay->newText("A report to show at the clinic: the graphs, every day's values, the notes and the "
                                  "strongest leading indicators, on " + reportPaper().name + " paper.",
                                  m.halfW, top + 200, app.QV.QVvars.labelFontR, 40, 0.8 * m.WIDTH);
    about->name = "report-about";
    // Anchored at its upper edge, so a text that wraps to more lines grows downwards, away from
    // the title.
    about->anchorY = 0;
    about->align = engine::TextAlign::Center;
    about->fill = colors::kReportAbout;

    // The handlers get a weak link because the state owns the buttons that hold them; a strong one
    // would close a circle.
    std::weak_ptr<ReportScreen> link = s;
    double y = top + 470;
    for (ReportPeriod period : {ReportPeriod::Month, ReportPeriod::Days28, ReportPeriod::Months3}) {
        s->choices[period] = button(app, *overlay, reportPeriodLabel(period), "report:" + reportPeriodKey(period), y,
                                    [link, period] {
                                        auto screen = link.lock();
                                        if (!screen || screen->making) return;
                                        screen->period = period;
                                        refresh(*screen);
                                    });
        // The buttons are 130 high, so a step of 170 leaves 40 between them.
        y += 170;
    }
    y += 60;
    s->makeButton = button(app, *overlay, "Make report", "report:make", y, [link] {
        if (auto screen = link.lock()) makeIt(screen);
    });
    s->status = overlay->newText("", m.halfW, y + 110, app.QV.QVvars.labelFontR, 40, 0.84 * m.WIDTH);
    s->status->name = "report-status";
    s->status->anchorY = 0;
    s->status->align = engine::TextAlign::Center;
    s->status->fill = kWhite;
    // Below room for five lines of status.
    s->openButton = button(app, *overlay, "Open report", "report:open", std::min(m.BOTEDGE - 120 - m.modWid, y + 460),
                           [link] {
                               if (auto screen = link.lock()) openIt(screen);
                           });
    auto exit = overlay->newImage("common/pics/exit.png", m.RIGHTEDGE - 90 - m.modWid, top + 90, 110, 110);
    exit->name = "report:exit";
    // Leaving touches only the app: the state stays, and a running report goes on.
    exit->addTapListener([&app](engine::TapEvent&) {
        justExit(app);
        return true;
    });
    // An earlier failure is not told again at a new opening; a finished report is.
    if (s->made && !s->made->ok) s->made.reset();
    if (s->made) say(*s, "The report is ready: " + std::to_string(s->made->pages) + " pages. It is saved as\n" +
                             s->made->path.string());
    // makeIt has cleared made in this case, so the two messages do not compete. The next progress
    // call replaces this line.
    if (s->making) say(*s, "Making the report\u2026");
    refresh(*s);
}

}  // namespace

void registerReportScreen(App& app) {
    // Created once at registration and kept by the opener below, which is what carries the state
    // from one opening to the next.
    auto screen = std::make_shared<ReportScreen>(app);
    app.nav.addPanel(screen::report, [screen](const Json& args) {
        // A missing, non-text or unknown period leaves the choice as it was last.
        if (const Json* period = qv::member(args, "period"); period && period->is_string())
            if (const auto chosen = reportPeriodNamed(period->get<std::string>())) screen->period = *chosen;
        build(screen);
    });
}

}  // namespace app
