/*
 * Finds, reads and writes a small JSON file of four integers. A load gives all four or nothing, so
 * a caller does not meet a half-filled place.
 */
#include "desktop/window_state.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/services/files/files.h"

namespace desktop {

std::filesystem::path windowStateFile() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A variable that is set but empty counts as unset, here and for HOME below.
    if (state && *state) return std::filesystem::path(state) / "rozazed" / "window.json";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local/state/rozazed/window.json";
}

std::optional<WindowPlace> loadWindowPlace(const std::filesystem::path& file) {
    // What a killed save of the place left behind goes before anything reads or writes there.
    engine::removeLeftoverTemporariesIn(file.parent_path());
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, empty or broken text parses to a discarded value, which is not
    // an object and ends at the next check.
    const nlohmann::json saved = nlohmann::json::parse(text.str(), nullptr, false);
    if (!saved.is_object()) return std::nullopt;
    WindowPlace place;
    for (auto [key, field] : {std::pair{"x", &place.x}, {"y", &place.y}, {"width", &place.width}, {"height", &place.height}}) {
        const auto it = saved.find(key);
        if (it == saved.end() || !it->is_number_integer()) return std::nullopt;
        const auto value = it->get<long long>();
        // The range is checked in the wide type, so the cast to int cannot overflow. Negative
        // corners pass: x = -1920 is kept, x = -200000 drops the whole place.
        if (value < -100000 || value > 100000) return std::nullopt;
        *field = static_cast<int>(value);
    }
    if (place.width < 100 || place.height < 100) return std::nullopt;
    return place;
}

bool saveWindowPlace(const std::filesystem::path& file, const WindowPlace& place) {
    // This overload reports through code instead of throwing; the result comes from the write
    // alone.
    std::error_code code;
    std::filesystem::create_directories(file.parent_path(), code);
    const nlohmann::json saved = {{"x", place.x}, {"y", place.y}, {"width", place.width}, {"height", place.height}};
    return engine::atomicWriteFile(file, saved.dump());
}

}  // namespace desktop
