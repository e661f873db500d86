#pragma once
// The build-wide globals set before anything else is loaded (the defaults of the settings record
// and the starter list of indicators are the journal's: journal_defaults.h).
#include <string>

#include "app/journal/journal_defaults.h"
#include "toolkit/json.h"

namespace app {

using qv::Json;

struct AppVars {
    std::string VERSION = "2.21";     // shown on the settings panel, sent with reports
    bool PORTRAIT = true;             // the layout is portrait
    std::string INFOHEADER = "Credits";
    bool OPENSANS = false;            // the font family switch (off: Roboto)
    bool ADDCOMMENT = false;          // no comment button on the menu bar
    bool LOGGLY = true;               // severe errors go to the log service (when it is configured)
    std::string webURL;               // "zizerovevozad://" + package identifier + "/"
    std::string gameApp = "Wendle";   // short name: Dropbox folder, server events
    std::string appName = "ZizeroVevozad";  // the app's name in server posts
    std::string app = "ZizeroVevozad";      // server-side identifiers
    std::string game = "Wendle";
    std::string QVcacheDirectory;     // the temporary folder, the toolkit's image cache
    std::string creditsMessage;       // text of the credits panel
};

// The globals for a build with this package identifier and temporary folder.
AppVars makeAppVars(const std::string& packageId, const std::string& temporaryFolder);

}  // namespace app
