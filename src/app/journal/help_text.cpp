#include "app/journal/blackboard.h"

namespace app {

std::vector<std::string> journalHelpText() {
    return {
        "Orvane Rozazed is a journal for your health. Each day you record how you are doing on a short "
        "list of indicators of your own choosing, such as a symptom, a measurement or a habit.",

        "The home screen shows one day. The arrows beside the date step back and forward through the "
        "days of the month; you cannot go past today. Tap the date to switch between this month and "
        "the month before.",

        "A numeric indicator has a slider. Drag the knob to set the day's value, or tap the number at "
        "the right of the row to type it. Values stay between the indicator's base and its maximum.",

        "A yes/no indicator shows a dash or a check mark. Tap it to switch the day between no and yes.",

        "Every change is saved at once. There is no save button on the home screen, and nothing you "
        "record is lost when you leave the app.",

        "Under the last indicator is the day's note. Tap the note box to write anything you want to "
        "remember about the day, then tap Save.",

        "Tap an indicator's name to edit it: rename it, make it numeric or yes/no, choose whole numbers "
        "or one decimal place, set its base and maximum, or delete it. Use the plus button in the menu "
        "to add a new one.",

        "To change the order of the indicators, press a name and drag it up or down past the other "
        "rows. With more indicators than fit on one screen, swipe along the bottom edge to turn pages.",

        "You can divide the day into up to six time slots, each with its own values and note, for "
        "example morning and evening. Set them up in the settings; the arrows beside the slot's name "
        "move between the slots that have already begun.",

        "The graph button shows the last 28 days of every indicator. Tap an indicator on the graph "
        "page to see its whole history.",

        "Once an indicator has ten days of data, the analysis button appears. It shows which "
        "indicators move together on the same day, and which ones tend to change a few days before "
        "another.",

        "The mail button sends this month's data and pictures of the graphs as one archive, for "
        "example to your doctor. With Dropbox switched on in the settings, the upload button backs "
        "your journal up to your own Dropbox, and a backup also runs by itself on the last day of "
        "each month.",

        "In the settings you can lock the journal with a four-digit PIN, choose the colours of every "
        "screen, change the graphs' labels, and delete all data. Your data stay on this device unless "
        "you mail them or back them up.",
    };
}

}  // namespace app
