// The floor under the program's start-up: what any program drawing its text with Cairo, Pango
// and the system's fontconfig pays before its first word, plus the read-and-parse yardstick's
// work and the exit's durable writes. It loads the same drawing libraries, sets fontconfig up with
// the system's configuration as the program does, lays out a word in each face of the first
// screen, reads and parses the same files, and writes the settings, then the files named on the
// command line side by side (each an atomic replace, synced, the folder synced).
// With --as-before it does the two things the program did before: fontconfig's own full start and
// the exit's writes one after the other with the indicator list written twice.
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include "engine/render/system_font_config.h"
#include "engine/services/files/files.h"
#include "parse_folder.h"

namespace {

int layOutFirstScreenFaces() {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoLayout* layout = pango_layout_new(context);
    int width = 0;
    for (const char* font : {"Roboto Bold 80px", "Roboto 56px", "Roboto 44px"}) {
        PangoFontDescription* description = pango_font_description_from_string(font);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout, "Blood glucose 0123456789", -1);
        PangoRectangle logical{};
        pango_layout_get_extents(layout, nullptr, &logical);
        width += logical.width;
    }
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
    return width;
}

using Parsed = std::map<std::string, nlohmann::ordered_json>;

// The file's value written back as the program writes it (the settings compact, the rest indented).
std::optional<std::string> rewritten(const Parsed& parsed, const std::string& name, bool compact) {
    const auto found = parsed.find(name);
    if (found == parsed.end()) return std::nullopt;
    return compact ? found->second.dump() : found->second.dump(2);
}

bool writeExitFiles(const std::filesystem::path& folder, const Parsed& parsed, std::vector<std::string> names, bool asBefore) {
    const auto settings = rewritten(parsed, "Defaults.json", true);
    if (!settings || !engine::atomicWriteFile(folder / "Defaults.json", *settings)) return false;
    if (asBefore && !names.empty()) {
        // The indicator list (first) went again before each month.
        std::vector<std::string> twice;
        for (size_t i = 1; i < names.size(); ++i) twice.insert(twice.end(), {names[0], names[i]});
        names = twice.empty() ? names : twice;
    }
    std::vector<std::string> bytes;
    for (const std::string& name : names) {
        const auto text = rewritten(parsed, name, false);
        if (!text) return false;
        bytes.push_back(*text);
    }
    std::vector<char> written(names.size(), 0);
    if (asBefore) {
        for (size_t i = 0; i < names.size(); ++i) written[i] = engine::atomicWriteFile(folder / names[i], bytes[i]);
    } else {
        std::vector<std::thread> writers;
        for (size_t i = 0; i < names.size(); ++i)
            writers.emplace_back([&, i] { written[i] = engine::atomicWriteFile(folder / names[i], bytes[i]); });
        for (std::thread& writer : writers) writer.join();
    }
    for (const char w : written)
        if (!w) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool asBefore = argc > 1 && std::strcmp(argv[1], "--as-before") == 0;
    const int first = asBefore ? 2 : 1;
    if (argc <= first) {
        std::cerr << "usage: fonts_read_and_parse [--as-before] FOLDER [FILE-WRITTEN-AT-EXIT...]\n";
        return 2;
    }
    if (asBefore)
        FcInit();
    else
        engine::setUpSystemFontConfig();
    const int width = layOutFirstScreenFaces();
    const std::filesystem::path folder = argv[first];
    Parsed parsed;
    const std::optional<size_t> values = parseJsonFiles(folder, &parsed);
    const bool written = writeExitFiles(folder, parsed, std::vector<std::string>(argv + first + 1, argv + argc), asBefore);
    return values.value_or(0) > 0 && width > 0 && written ? 0 : 1;
}
