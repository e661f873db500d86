// The floor under the program's start-up: what any program drawing its text with Cairo, Pango
// and the system's fontconfig pays before its first word, plus the read-and-parse yardstick's
// work. It loads the same drawing libraries, sets fontconfig up with the system's configuration,
// lays out a word in the two faces the journal uses, and reads and parses the same files.
#include <iostream>
#include <optional>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include "parse_folder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fonts_read_and_parse FOLDER\n";
        return 2;
    }
    FcInit();
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoLayout* layout = pango_layout_new(context);
    int width = 0;
    for (const char* font : {"Roboto 40px", "Roboto Bold 40px"}) {
        PangoFontDescription* description = pango_font_description_from_string(font);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout, "Blood glucose 0123456789", -1);
        PangoRectangle logical{};
        pango_layout_get_extents(layout, nullptr, &logical);
        width += logical.width;
    }
    const std::optional<size_t> values = parseJsonFiles(argv[1]);
    return values.value_or(0) > 0 && width > 0 ? 0 : 1;
}
