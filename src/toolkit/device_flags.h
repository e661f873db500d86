#pragma once
// What the platform reports about the device, and the flags the journal decides from it once.
#include <string>

namespace qv {

struct DeviceInfo {
    std::string environment = "device";  // "device", "simulator", "browser" or "html5"
    std::string platformName = "Linux";
    std::string model = "Desktop";
    std::string architecture;
    std::string deviceId;
    std::string saltUnreadable;  // why the identifier's salt file could not be read ("" when it could)
    int pixelWidth = 1080, pixelHeight = 2340;
    std::string appName = "Orvane Rozazed";
    std::string appVersion = "2.21";
};

struct DeviceFlags {
    bool isHTML5 = false;      // environment "html5" or "browser"
    bool isSimulator = false;  // environment "simulator"
    bool isWindows = false;    // platform name contains "Win"
    bool isMac = false;        // platform name contains "Mac"
    bool isApple = false;      // model begins with "iP"
    bool is_iPad = false;      // model begins with "iPad"
    bool isAndroid = false;    // neither Apple nor Windows (a macOS desktop counts too)
};

DeviceFlags deviceFlagsFrom(const DeviceInfo& info);

}  // namespace qv
