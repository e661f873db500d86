/*
 * Sets the flags by case-sensitive text matching on environment, platform name and model; an iPad
 * sets both isApple and is_iPad, and the default Linux desktop counts as Android.
 */
#include "toolkit/device_flags.h"

namespace qv {

DeviceFlags deviceFlagsFrom(const DeviceInfo& info) {
    DeviceFlags f;
    f.isHTML5 = info.environment == "html5" || info.environment == "browser";
    f.isSimulator = info.environment == "simulator";
    f.isWindows = info.platformName.find("Win") != std::string::npos;
    f.isMac = info.platformName.find("Mac") != std::string::npos;
    f.isApple = info.model.rfind("iP", 0) == 0;
    f.is_iPad = info.model.rfind("iPad", 0) == 0;
    f.isAndroid = !f.isApple && !f.isWindows;
    return f;
}

}  // namespace qv
