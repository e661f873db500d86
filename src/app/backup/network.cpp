/*
 * Derives developer mode from the stored settings, and the Dropbox client's settings from the
 * build's values.
 */
#include "app/backup/network.h"

#include "app/app.h"
#include "app/build_settings.h"
#include "toolkit/saveload.h"

namespace app {

bool developerMode(const App& app) {
    // A realuser stored as null counts as absent; any other value, even false or 0, turns the mode
    // on.
    const Json* realuser = qv::member(app.lobal, "realuser");
    return realuser && !realuser->is_null();
}

qv::DropboxSettings dropboxSettingsOf(const App& app) {
    qv::DropboxSettings s;
    s.appKey = app.build.dropboxAppKey;
    s.apiBase = BuildSettings::baseAddress(app.build.dropboxApiHost);
    s.contentBase = BuildSettings::baseAddress(app.build.dropboxContentHost);
    s.authorizeBase = BuildSettings::baseAddress(app.build.dropboxAuthorizeHost);
    s.redirect = app.build.dropboxRedirect;
    return s;
}

}  // namespace app
