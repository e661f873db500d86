#pragma once
// Device facts and the small requests an app makes of its device: a processor-time clock,
// random numbers, the exit request, hiding the status bar and the home indicator.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/engine.h"

namespace engine {

// Facts of this machine: platform and architecture from uname, model from the firmware's product
// name when readable (else "Desktop"), the screen's pixel size, and an identifier stable for the
// installation: SHA-256 of the machine id and a random salt kept in the documents folder, never
// the machine id itself. environment is "device", "simulator" or "browser".
DeviceFacts readDeviceFacts(Files& files, Log& log, const std::string& environment, const ScreenSpec& screen);

class Device {
public:
    virtual ~Device() = default;
    virtual const DeviceFacts& facts() const = 0;
    // Processor time used by this process, in milliseconds.
    virtual int64_t processorTimeMs() const = 0;
    // Starts the random sequence again from seed.
    virtual void seedRandom(uint64_t seed) = 0;
    // Uniform whole number from low to high, both included (low <= high).
    virtual int64_t randomInt(int64_t low, int64_t high) = 0;
    // Uniform number in [0, 1).
    virtual double randomFraction() = 0;
    // Asks the shell to end the app (it raises the exit event first).
    virtual void requestExit() = 0;
    // Phones hide these; a desktop window has neither, so these only log.
    virtual void hideStatusBar() = 0;
    virtual void hideHomeIndicator() = 0;
};

// onExit is the engine's exit request (Engine::requestExit).
std::unique_ptr<Device> makeDesktopDevice(DeviceFacts facts, Log& log, std::function<void()> onExit);

}  // namespace engine
