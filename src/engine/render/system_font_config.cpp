#include "engine/render/system_font_config.h"

#include <fontconfig/fontconfig.h>

namespace engine {

FcConfig* loadSystemFontConfig() {
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    // A null name is the file fontconfig itself would read (FONTCONFIG_FILE, else fonts.conf).
    bool loaded = FcConfigParseAndLoad(config, nullptr, FcTrue);
    // Without a cache folder fontconfig's own start adds a default one and warns: leave that to it.
    if (loaded) {
        FcStrList* cacheFolders = FcConfigGetCacheDirs(config);
        loaded = cacheFolders && FcStrListNext(cacheFolders);
        if (cacheFolders) FcStrListDone(cacheFolders);
    }
    if (!loaded || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

void setUpSystemFontConfig() {
    FcConfig* config = loadSystemFontConfig();
    if (config) {
        FcConfigSetCurrent(config);  // takes a reference of its own
        FcConfigDestroy(config);
    }
    FcInit();  // nothing more once a configuration is current; the full start when none could be loaded
}

}  // namespace engine
