// The screen registry: one line per screen or panel module, naming the function that registers
// its scenes and panels with the navigator. Read twice by modules.cpp (declarations, then calls),
// so adding a screen is its own file plus one line here. No include guard on purpose.
//
// A screen file follows one shape:
//   - a state struct held by shared_ptr in the scene's handlers (what it needs is handed in
//     through App: the store for data, the navigator for every other screen);
//   - create(view) builds what stays, show(Will) refreshes from shared state, show(Did) starts
//     timers and first-use flows, hide stops them;
//   - void registerX(App&) adds its scene (nav.addScene) or panel opener (nav.addPanel).
ROZAZED_SCREEN(registerHomeScreen)
ROZAZED_SCREEN(registerGraphPage)
ROZAZED_SCREEN(registerEmailExport)
ROZAZED_SCREEN(registerReportScreen)
ROZAZED_SCREEN(registerDivisionsScreen)
ROZAZED_SCREEN(registerOrderPanel)
ROZAZED_SCREEN(registerColorScreen)
ROZAZED_SCREEN(registerHelpScreen)
ROZAZED_SCREEN(registerWalkthrough)
ROZAZED_SCREEN(registerAnalysisScreen)
ROZAZED_SCREEN(registerResultDetail)
ROZAZED_SCREEN(registerSettingsPanel)
ROZAZED_SCREEN(registerLockScreen)
