#pragma once
// The system's font configuration, loaded as fontconfig's own start does (fonts.conf, the enabled
// files of conf.d, the user's fonts.conf through them) but without its extra pass that parses every
// template in conf.avail, enabled or not, only to read their descriptions.
typedef struct _FcConfig FcConfig;

namespace engine {

// A new configuration with its fonts built, or nothing when the system's cannot be loaded.
// The caller owns it (FcConfigDestroy). Any thread.
FcConfig* loadSystemFontConfig();

// Makes the system's configuration fontconfig's current one, once: loadSystemFontConfig's, or
// FcInit's own (with its fall-backs) when that one cannot be loaded.
void setUpSystemFontConfig();

}  // namespace engine
