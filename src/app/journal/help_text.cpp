/*
 * Supplies the fixed English text of the help page as an ordered list of paragraphs. The list is
 * built anew on each call, so a caller may change its copy freely. The wording repeats limits that
 * are set in code, such as the 28 days of GRDAYS, and has to be changed together with them.
 */
#include "app/journal/blackboard.h"

namespace app {

// Each paragraph starts with line breaks, so the help page can stack them with a gap between.
// The page shows the last one first (it is empty), then the second to the twelfth.
std::vector<std::string> journalHelpText() {
    // Position carries meaning here: there are thirteen entries, and the page picks them by place,
    // so adding, removing or moving one also affects the code that shows them. The closing entry
    // with a single line break must stay last. Adjacent literals join into one paragraph and only
    // a comma ends it; a forgotten comma would merge two paragraphs without an error and shift the
    // rest. Pieces that continue on the next line end in a space, since joining adds none.
    return {
        "\n\nOrvane Rozazed is a journal for your health. Each day you record how you are doing on a short "
        "list of indicators of your own choosing: a symptom, a measurement or a habit. The help page and "
        "the walkthrough are part of the app and need no network connection.",

        "\n\nA few starter indicators are already on the home screen so you can try the journal at once. "
        "Change them or delete them, and add any others you want to follow.",

        "\n\nTo edit an indicator, touch its name on the home screen. The editor opens, where you can "
        "rename it, change its type and range, or delete it.",

        "\n\nTo add an indicator, open the menu with the button at the top left and choose the + button.",

        "\n\nEach day, move the sliders to the day's values, or tap the number to type one, and tap a "
        "yes/no item on the right to check it. Touch the date at the top of the screen to enter data "
        "for the previous month; touch it again to come back to this month.",

        "\n\nYou can add as many indicators as you like. When they no longer fit on one screen, pages "
        "are added by themselves, and a swipe bar appears along the bottom edge: swipe across it to "
        "turn the pages.",

        "\n\nThe graph button of the menu bar shows the past 28 days of every item, one small graph "
        "each, ready to show a health care provider.",

        "\n\nThe email button mails the current month's data together with the 28-day graphs, as one "
        "archive.",

        "\n\nOnce you have at least 10 days of observations, the menu bar gains a button for \"leading "
        "indicators\": it shows which items move together on the same day, and which tend to change a "
        "few days before another.",

        "\n\nFor tricky items, set a narrow range. Body temperature, for example, changes little: set "
        "its base value to 94 and its maximum to 102 in Fahrenheit (35 and 39 in Celsius), and set it "
        "to decimal so the slider moves in tenths.",

        "\n\nConnect Dropbox in the settings and upload often, especially near the end of the month. "
        "You can then get your data back later, or on another device; getting them back overwrites "
        "the data on this device.",

        "\n\nUploads to Dropbox and mails also keep the latest 28-day graphs, as pictures beside the "
        "data.",

        "\n",
    };
}

}  // namespace app
