/*
 * Drives the file-backed credential store on its own, then whichever store openCredentialStore
 * picks for this machine. In the tests a store is given a temporary folder and a log, secrets pass
 * through set, get and remove, and the log is then searched to see that no secret value reached
 * it. Permission bits and kept damaged copies are read straight from the disk, so the store's
 * answers are held against what it really left there.
 */
#include "engine/services/credentials/credential_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/services/credentials/file_credential_store.h"
#include "engine/services/credentials/open_credential_store.h"
#include "temp_folder.h"

namespace {

// A path that cannot be examined gives 0, which equals neither 0700 nor 0600, so a missing file
// fails a mode check. The mask drops the file type bits, letting folders and files be compared by
// permissions alone.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Matches substrings, so a secret buried inside a longer message counts as a leak.
bool logMentions(const engine::Log& log, const std::string& secret) {
    for (const auto& line : log.recent())
        if (line.find(secret) != std::string::npos) return true;
    return false;
}

// The kept copies of damaged files, oldest name first (secrets.json.damaged-STAMP[-N]).
std::vector<std::filesystem::path> keptCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("secrets.json.damaged-", 0) == 0) kept.push_back(entry.path());
    // Shorter names go first because the number has no leading zeros: plain text order would put
    // -10 before -9. With one stamp the unnumbered copy comes first, then -2, and so on.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.string().size() != b.string().size() ? a.string().size() < b.string().size() : a < b;
    });
    return kept;
}

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kToken = "sl.B3cr3t-T0ken_value.ZZZ";

TEST(FileCredentialStore, KeepsSecretsPrivateAndOutOfTheLog) {
    TempFolder folder;
    engine::Log log;
    log.setEcho(false);
    const auto privateFolder = folder / "private";
    {
        // The inner scope destroys this store before the folder is opened again, so the reopened
        // one can only answer from the file.
        auto store = engine::makeFileCredentialStore(privateFolder, log);
        EXPECT_FALSE(store->get("access_token").has_value());
        ASSERT_TRUE(store->set("access_token", kToken));
        ASSERT_TRUE(store->set("other", "second secret"));
    }
    EXPECT_EQ(modeOf(privateFolder), 0700u);
    EXPECT_EQ(modeOf(privateFolder / "secrets.json"), 0600u);

    auto reopened = engine::makeFileCredentialStore(privateFolder, log);
    EXPECT_EQ(reopened->get("access_token"), kToken);
    EXPECT_TRUE(reopened->remove("access_token"));
    EXPECT_FALSE(reopened->get("access_token").has_value());
    EXPECT_EQ(reopened->get("other"), "second secret");
    // Removing a name that was never there is a success, so callers need not look first.
    EXPECT_TRUE(reopened->remove("never stored"));

    EXPECT_TRUE(log.contains("credentials: stored access_token"));
    EXPECT_FALSE(logMentions(log, kToken));
    EXPECT_FALSE(logMentions(log, "second secret"));
}

TEST(FileCredentialStore, TightensLooseModesAndSetsADamagedFileAside) {
    TempFolder folder;
    engine::Log log;
    log.setEcho(false);
    const auto privateFolder = folder / "private";
    std::filesystem::create_directories(privateFolder);
    ::chmod(privateFolder.c_str(), 0755);
    // The unclosed text does not parse as JSON yet still holds the token, which gives the later
    // log search something to find if the damaged content were logged.
    std::ofstream(privateFolder / "secrets.json") << "{\"access_token\": \"" << kToken;  // cut short
    ::chmod((privateFolder / "secrets.json").c_str(), 0644);

    auto store = engine::makeFileCredentialStore(privateFolder, log);
    // The folder is tightened on opening, before the first get or set.
    EXPECT_EQ(modeOf(privateFolder), 0700u);
    EXPECT_FALSE(store->get("access_token").has_value());
    auto kept = keptCopies(privateFolder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(modeOf(kept[0]), 0600u) << "the damaged file is kept, restricted";
    ASSERT_TRUE(store->set("access_token", "fresh"));
    EXPECT_EQ(store->get("access_token"), "fresh");
    EXPECT_EQ(modeOf(privateFolder / "secrets.json"), 0600u);
    EXPECT_FALSE(logMentions(log, kToken));

    // Damaged again (within the same second, as a rule): the second copy takes another name and the
    // first survives.
    std::ofstream(privateFolder / "secrets.json", std::ios::trunc) << "second damage";
    // The file changed underneath a store that is still open. Getting nothing here, not "fresh",
    // shows that get goes back to the file and does not answer from memory.
    EXPECT_FALSE(store->get("access_token").has_value());
    kept = keptCopies(privateFolder);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(contentOf(kept[0]), std::string("{\"access_token\": \"") + kToken);
    EXPECT_EQ(contentOf(kept[1]), "second damage");
}

TEST(CredentialStore, OpeningSaysWhichStoreIsInUse) {
    TempFolder folder;
    engine::Log log;
    log.setEcho(false);
    engine::CredentialOptions options;
    options.application = "rozazed-test";
    options.privateFolder = folder / "private";
    options.serviceTimeoutMs = 1000;
    auto store = engine::openCredentialStore(options, log);
    ASSERT_TRUE(store);
    // Which store opens depends on the machine, so the expected line is built from the store's own
    // description.
    EXPECT_TRUE(log.contains("credentials: using the " + store->description()));

    ASSERT_TRUE(store->set("probe", kToken));
    EXPECT_EQ(store->get("probe"), kToken);
    EXPECT_TRUE(store->remove("probe"));
    EXPECT_FALSE(store->get("probe").has_value());
    EXPECT_FALSE(logMentions(log, kToken));
}

}  // namespace
