/*
 * Gathers what the app is told about its machine and serves the small requests it makes at run
 * time. readDeviceFacts builds a plain DeviceFacts, which makeDesktopDevice takes over, so facts()
 * keeps returning that one reading. The identifier hashes the machine id with a salt kept in the
 * documents folder, and stays the same between runs as long as both do.
 */
#include "engine/services/device_facts.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cassert>
#include <ctime>
#include <fstream>

#include "engine/services/crypto.h"

namespace engine {
namespace {

constexpr const char* kSaltFile = ".device_salt";

// A file that cannot be opened gives an empty string, which the callers take as the cue to fall
// back.
std::string firstLineOf(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// Printable ASCII only: the model name ends up in layout decisions and reports.
std::string printable(std::string text) {
    // Bytes of multi-byte UTF-8 characters go too, whether char is signed (negative, so below the
    // blank) or unsigned (above '~').
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c < ' ' || c > '~'; }), text.end());
    return text.substr(0, 64);
}

// The salt that makes this installation's identifier; made once and kept. A salt file that is
// there but cannot be read is never replaced (*unreadable says why): the identifier of this run
// alone comes from a salt of its own.
std::string installationSalt(Files& files, Log& log, std::string* unreadable) {
    std::string why;
    // An empty salt file counts as none and, when no reason was reported, gets a new salt.
    if (auto salt = files.read(Folder::Documents, kSaltFile, &why); salt && !salt->empty()) return *salt;
    std::string salt = randomHex(32);
    if (!why.empty()) {
        *unreadable = why;
        log.line("device: cannot read the identifier's salt (" + why + "); it is left as it is, and this run has an identifier of its own");
        return salt;
    }
    if (!files.write(Folder::Documents, kSaltFile, salt))
        log.line("device: cannot keep the identifier's salt; the identifier changes at the next start");
    return salt;
}

std::string deviceIdentifier(Files& files, Log& log, std::string* saltUnreadable) {
    std::string machineId = firstLineOf("/etc/machine-id");
    if (machineId.empty()) machineId = firstLineOf("/var/lib/dbus/machine-id");
    // Changing the prefix or the order of the parts would give existing installations a new
    // identifier. With no machine id found, the salt alone sets them apart.
    return sha256Hex("rozazed-device:" + machineId + ":" + installationSalt(files, log, saltUnreadable));
}

class DesktopDevice final : public Device {
public:
    DesktopDevice(DeviceFacts facts, Log& log, std::function<void()> onExit)
        : facts_(std::move(facts)), log_(log), onExit_(std::move(onExit)), generator_(std::random_device{}()) {}

    const DeviceFacts& facts() const override { return facts_; }

    int64_t processorTimeMs() const override {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        // 2 s and 345678901 ns give 2000 + 345 = 2345; the part below a millisecond is cut off.
        return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

    // randomInt and randomFraction draw from this same generator, so a seed repeats a run only if
    // the calls come in the same order.
    void seedRandom(uint64_t seed) override { generator_.seed(seed); }

    int64_t randomInt(int64_t low, int64_t high) override {
        // Gone when NDEBUG is defined, and the distribution is undefined for low > high, so
        // callers must keep the order themselves.
        assert(low <= high);
        return std::uniform_int_distribution<int64_t>(low, high)(generator_);
    }

    double randomFraction() override { return std::uniform_real_distribution<double>(0.0, 1.0)(generator_); }

    void requestExit() override {
        log_.line("device: exit requested");
        if (onExit_) onExit_();
    }
    void hideStatusBar() override { log_.line("device: hide the status bar (a desktop window has none)"); }
    void hideHomeIndicator() override { log_.line("device: hide the home indicator (a desktop window has none)"); }

private:
    DeviceFacts facts_;
    Log& log_;
    std::function<void()> onExit_;
    std::mt19937_64 generator_;
};

}  // namespace

DeviceFacts readDeviceFacts(Files& files, Log& log, const std::string& environment, const ScreenSpec& screen) {
    DeviceFacts facts;
    facts.environment = environment;
    utsname names{};
    if (uname(&names) == 0) {
        facts.platformName = names.sysname;
        facts.architecture = names.machine;
    }
    const std::string product = printable(firstLineOf("/sys/class/dmi/id/product_name"));
    facts.model = product.empty() ? "Desktop" : product;
    facts.deviceId = deviceIdentifier(files, log, &facts.saltUnreadable);
    facts.pixelWidth = screen.widthPx;
    facts.pixelHeight = screen.heightPx;
    return facts;
}

std::unique_ptr<Device> makeDesktopDevice(DeviceFacts facts, Log& log, std::function<void()> onExit) {
    return std::make_unique<DesktopDevice>(std::move(facts), log, std::move(onExit));
}

}  // namespace engine
