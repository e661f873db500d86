#pragma once
// The report screen: the period of the PDF report, making it, mailing it and (in the window)
// opening it.
namespace app {

class App;

// Registers the panel screen::report, args {"period": "month" | "28days" | "3months"}.
void registerReportScreen(App& app);

}  // namespace app
