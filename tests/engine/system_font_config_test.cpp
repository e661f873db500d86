#include "engine/render/system_font_config.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The user's fonts.conf in this test's own XDG config folder (see test_main.cpp), removed after.
class UserFontsConf {
public:
    explicit UserFontsConf(const std::string& text) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        if (!config) throw std::runtime_error("the test has no XDG config folder of its own");
        file_ = std::filesystem::path(config) / "fontconfig" / "fonts.conf";
        std::filesystem::create_directories(file_.parent_path());
        std::ofstream(file_) << text;
    }
    ~UserFontsConf() { std::filesystem::remove(file_); }

private:
    std::filesystem::path file_;
};

// What a pattern resolves to under a configuration: the best match whole (file, face, hinting,
// every property the rules set) and the fallback files behind it, in order.
std::string resolve(FcConfig* config, const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    std::string out;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* text = FcNameUnparse(match);
        out = reinterpret_cast<const char*>(text);
        FcStrFree(text);
        FcPatternDestroy(match);
    }
    if (FcFontSet* fallbacks = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < fallbacks->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(fallbacks->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                out += std::string("\n") + reinterpret_cast<const char*>(file);
        }
        FcFontSetDestroy(fallbacks);
    }
    FcPatternDestroy(pattern);
    return out;
}

const char* const kPatterns[] = {
    "Sans", "Sans:bold", "sans-serif:lang=ar", "sans-serif:lang=ja", "Serif:italic", "Monospace",
    "Roboto", "Roboto:bold:pixelsize=80", "Roboto:pixelsize=8", "emoji", "Helvetica", "Arial:bold",
    "Times New Roman", "system-ui", "NoSuchFamily",
};

// A user configuration that changes what the system's would choose: another default family, full
// hinting, and one face taken away.
const char* const kUserFontsConf = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="strong"><family>sans-serif</family><prefer><family>Roboto Condensed</family></prefer></alias>
  <match target="font"><edit name="hintstyle" mode="assign"><const>hintfull</const></edit></match>
  <selectfont><rejectfont><glob>*DejaVuSerif-Italic*</glob></rejectfont></selectfont>
</fontconfig>
)";

std::vector<std::string> resolveAll(FcConfig* config) {
    std::vector<std::string> out;
    for (const char* name : kPatterns) out.push_back(resolve(config, name));
    return out;
}

struct Resolved {
    std::vector<std::string> ours, fontconfigs;
};

Resolved resolveBoth() {
    FcConfig* ours = engine::loadSystemFontConfig();
    FcConfig* fontconfigs = FcInitLoadConfigAndFonts();  // what FcInit makes current
    Resolved resolved;
    if (ours && fontconfigs) resolved = {resolveAll(ours), resolveAll(fontconfigs)};
    if (ours) FcConfigDestroy(ours);
    if (fontconfigs) FcConfigDestroy(fontconfigs);
    return resolved;
}

TEST(SystemFontConfig, ResolvesEveryPatternAsFontconfigsOwnStartWithAndWithoutAUserConfiguration) {
    const Resolved system = resolveBoth();
    ASSERT_EQ(system.ours.size(), std::size(kPatterns));
    const UserFontsConf userConf(kUserFontsConf);
    const Resolved user = resolveBoth();
    ASSERT_EQ(user.ours.size(), std::size(kPatterns));
    for (size_t i = 0; i < std::size(kPatterns); ++i) {
        SCOPED_TRACE(kPatterns[i]);
        EXPECT_EQ(system.ours[i], system.fontconfigs[i]);
        EXPECT_EQ(user.ours[i], user.fontconfigs[i]);
    }
    // The user's file was read: the same patterns resolve otherwise under it.
    EXPECT_NE(user.ours, system.ours);
}

}  // namespace
