#pragma once
// The help page (custom_help), opened by name (screen::help): a black scrolling page of
// illustrated paragraphs, a link to the feedback form and a button that starts the walkthrough,
// under a fixed exit icon. Held in the cleanup slot while open.
namespace app {

class App;

void registerHelpScreen(App& app);

}  // namespace app
