/*
 * Exercises whole-file writes, replacements that keep the old bytes aside, renames, copies and
 * name checks on real folders. The fixture gives its tests fresh documents and temporary folders,
 * and results are judged by reading files back and counting directory entries, so stray files show
 * as well as wrong content. Interruptions are staged through failBeforeRenameForTest and
 * stopSwapsForTest, whose settings last until they are changed, so a test clears them before it
 * goes on with ordinary work.
 */
#include "engine/services/files/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct FilesTest : ::testing::Test {
    // Declared before files, so the parent folder exists when Files is built and is removed only
    // after Files is gone.
    testing::TempFolder folder;
    Files files{folder.path() / "documents", folder.path() / "temporary"};

    // Counts hidden files and subfolders too, which is how leftover temporary files are noticed.
    // The folder must exist, or the iterator throws.
    size_t entriesIn(Folder f) const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(files.folder(f))) ++n;
        return n;
    }
};

TEST_F(FilesTest, FoldersAreCreatedPrivate) {
    for (Folder f : {Folder::Documents, Folder::Temporary}) {
        ASSERT_TRUE(fs::is_directory(files.folder(f)));
        EXPECT_EQ(fs::status(files.folder(f)).permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

TEST_F(FilesTest, WriteReplacesWholeFilesAndReadGivesThemBack) {
    // A missing file reads as nullopt, which callers can tell from an empty file.
    EXPECT_EQ(files.read(Folder::Documents, "Defaults.json"), std::nullopt);
    ASSERT_TRUE(files.write(Folder::Documents, "Defaults.json", "{\"a\":1}"));
    // The explicit length keeps the zero byte and what follows it. Built from the literal alone,
    // the string would end after "x", and the test would not show that content is handled as raw
    // bytes.
    ASSERT_TRUE(files.write(Folder::Documents, "Defaults.json", std::string("x\0y", 3)));
    EXPECT_EQ(files.read(Folder::Documents, "Defaults.json"), std::string("x\0y", 3));
    EXPECT_EQ(entriesIn(Folder::Documents), 1u) << "no temporary file is left behind";
}

TEST_F(FilesTest, AWriteInterruptedBeforeItsRenameKeepsTheOldFile) {
    ASSERT_TRUE(files.write(Folder::Documents, "wendleDat_Mar.json", "old month"));
    // Stays in force for both writes below: one has an old file to preserve, the other has none
    // and must leave its name absent.
    files.failBeforeRenameForTest(true);
    EXPECT_FALSE(files.write(Folder::Documents, "wendleDat_Mar.json", "new month"));
    EXPECT_FALSE(files.write(Folder::Documents, "wendleDat_Apr.json", "never"));
    files.failBeforeRenameForTest(false);
    EXPECT_EQ(files.read(Folder::Documents, "wendleDat_Mar.json"), "old month");
    EXPECT_FALSE(files.exists(Folder::Documents, "wendleDat_Apr.json"));
    // Only the March file remains, so both failed writes also cleared away their temporary files.
    EXPECT_EQ(entriesIn(Folder::Documents), 1u);
}

// The system may empty or remove the scratch folder at any time: the next use makes it again.
// A vanished documents folder is not the journal's to make again.
TEST_F(FilesTest, AVanishedTemporaryFolderIsMadeAgainAtTheNextUse) {
    // The folder is removed again before each way of using it, so write, pathToWrite and
    // writeNewInSubfolder must each make it anew without help from an earlier call.
    fs::remove_all(files.folder(Folder::Temporary));
    EXPECT_TRUE(files.write(Folder::Temporary, "graph1.png", "png"));
    EXPECT_EQ(files.read(Folder::Temporary, "graph1.png"), "png");
    fs::remove_all(files.folder(Folder::Temporary));
    const auto path = files.pathToWrite(Folder::Temporary, "report.pdf");
    ASSERT_TRUE(path);
    // pathToWrite writes nothing itself. It promises only that the folder is ready, private as
    // before, for a caller that creates the file.
    EXPECT_TRUE(fs::is_directory(path->parent_path()));
    EXPECT_EQ(fs::status(path->parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::remove_all(files.folder(Folder::Temporary));
    EXPECT_TRUE(files.writeNewInSubfolder(Folder::Temporary, "pages", "p.png", "png"));

    fs::remove_all(files.folder(Folder::Documents));
    // Here the write must fail and must not bring the folder back as a side effect.
    EXPECT_FALSE(files.write(Folder::Documents, "Defaults.json", "{}"));
    EXPECT_FALSE(fs::exists(files.folder(Folder::Documents)));
}

// Each step of a replacement, stopped there as a kill would stop it: the name always holds the
// old bytes or the new ones, the old ones are kept aside from the moment the new ones can take
// the name, and the only litter is the writer's own temporary file, which the clean-up removes.
TEST_F(FilesTest, AReplacementStoppedAtAnyStepLeavesTheOldFileOrTheNew) {
    // A fixed stamp makes the kept copy's name predictable, so it can be spelled out below.
    const KeepAside keep = keepReplaced("20270303T100000");
    const std::string kept = "wendleDat_Mar.json.replaced-20270303T100000";
    // The two columns change at different steps. Keeping aside comes first, so a stop at KeptAside
    // leaves "old" under both names, and from Renamed on the name holds "new" while the copy holds
    // "old".
    const struct {
        SwapStep step;
        const char* holds;  // what the name holds afterwards
        bool keptAside;
    } cases[] = {
        {SwapStep::Begin, "old", false}, {SwapStep::Staged, "old", false}, {SwapStep::KeptAside, "old", true},
        {SwapStep::Renamed, "new", true}, {SwapStep::Synced, "new", true},
    };
    for (const auto& c : cases) {
        // Copies kept by the previous case must go too: "old" already kept would not be kept
        // again, and the entry count would be wrong.
        for (const auto& e : fs::directory_iterator(files.folder(Folder::Documents))) fs::remove_all(e.path());
        ASSERT_TRUE(files.write(Folder::Documents, "wendleDat_Mar.json", "old"));
        std::vector<SwapStep> seen;
        // Called at each step with the path being replaced; returning true stops the replacement
        // there.
        files.stopSwapsForTest([&](SwapStep step, const fs::path& path) {
            EXPECT_TRUE(fs::exists(path)) << "the name is never missing";
            seen.push_back(step);
            return step == c.step;
        });
        std::string keptAs;
        // A false result does not mean the old content is still in place: stopped at Renamed or
        // Synced, the call fails although the new bytes already hold the name.
        EXPECT_FALSE(files.replace(Folder::Documents, "wendleDat_Mar.json", "new", &keep, &keptAs));
        // The hook refers to variables of this loop pass, so it must be cleared before they go out
        // of scope.
        files.stopSwapsForTest({});
        EXPECT_EQ(seen.back(), c.step);
        EXPECT_EQ(files.read(Folder::Documents, "wendleDat_Mar.json"), c.holds) << static_cast<int>(c.step);
        EXPECT_EQ(files.exists(Folder::Documents, kept), c.keptAside) << static_cast<int>(c.step);
        if (c.keptAside) {
            EXPECT_EQ(files.read(Folder::Documents, kept), "old");
        }
        // The clean-up takes the writer's temporary file but not the kept copy, leaving two
        // entries when a copy was made and one otherwise.
        files.removeLeftoverTemporaries(Folder::Documents);
        EXPECT_EQ(entriesIn(Folder::Documents), c.keptAside ? 2u : 1u) << static_cast<int>(c.step);
    }
    // Not stopped: every step in order.
    ASSERT_TRUE(files.write(Folder::Documents, "wendleDat_Mar.json", "old"));
    std::vector<SwapStep> seen;
    files.stopSwapsForTest([&](SwapStep step, const fs::path&) {
        seen.push_back(step);
        return false;
    });
    // The last argument may be null when the caller does not need the copy's name.
    EXPECT_TRUE(files.replace(Folder::Documents, "wendleDat_Mar.json", "newer", &keep, nullptr));
    EXPECT_EQ(seen, (std::vector<SwapStep>{SwapStep::Begin, SwapStep::Staged, SwapStep::KeptAside, SwapStep::Renamed,
                                           SwapStep::Synced}));
}

// A file is kept aside only when the new bytes differ from it, once per content, and only the
// newest three replaced copies of a file stay; damaged copies all stay, and other files' copies
// are not counted.
TEST_F(FilesTest, ReplacedCopiesAreKeptOnlyWhenTheyDifferAndOnlyTheNewestThree) {
    // Gives back the name under which the previous bytes are kept, or an empty string when the new
    // bytes were the same. The name may belong to an older copy with equal content.
    const auto replace = [&](const std::string& bytes, const std::string& stamp) {
        const KeepAside keep = keepReplaced(stamp);
        std::string keptAs;
        EXPECT_TRUE(files.replace(Folder::Documents, "indicators_data.json", bytes, &keep, &keptAs));
        return keptAs;
    };
    ASSERT_TRUE(files.write(Folder::Documents, "indicators_data.json", "v1"));
    // Older than the copies made below, so it is the first to go when a fourth would remain. The
    // damaged copy and the March copy are there to show that neither is counted or removed.
    ASSERT_TRUE(files.write(Folder::Documents, "indicators_data.json.replaced-20270101T000000", "of another time"));
    ASSERT_TRUE(files.write(Folder::Documents, "indicators_data.json.damaged-20260101T000000", "broken"));
    ASSERT_TRUE(files.write(Folder::Documents, "wendleDat_Mar.json.replaced-20260101T000000", "march"));
    EXPECT_EQ(replace("v1", "20270303T100000"), "") << "the same bytes: nothing kept, nothing written";
    EXPECT_EQ(replace("v2", "20270303T100000"), "indicators_data.json.replaced-20270303T100000");
    // "v2" is kept under a stamp already taken by "v1", so the name gets -2.
    EXPECT_EQ(replace("v3", "20270303T100000"), "indicators_data.json.replaced-20270303T100000-2");
    // Keeping "v3" makes four replaced copies: 20270101, 20270303, 20270303-2 and 20270304. The
    // first is dropped to get back to three.
    EXPECT_EQ(replace("v2", "20270304T100000"), "indicators_data.json.replaced-20270304T100000");
    // The bytes being replaced are "v2", which -2 already holds, so that name is reported and no
    // copy with the new stamp appears.
    EXPECT_EQ(replace("v3", "20270305T100000"), "indicators_data.json.replaced-20270303T100000-2")
        << "content kept already is not kept twice";
    EXPECT_EQ(keptCopiesOf(files.folder(Folder::Documents), "indicators_data.json", kReplacedLabel),
              (std::vector<std::string>{"indicators_data.json.replaced-20270303T100000", "indicators_data.json.replaced-20270303T100000-2",
                                        "indicators_data.json.replaced-20270304T100000"}));
    EXPECT_EQ(files.read(Folder::Documents, "indicators_data.json.replaced-20270303T100000-2"), "v2");
    EXPECT_EQ(files.read(Folder::Documents, "indicators_data.json"), "v3");
    EXPECT_TRUE(files.exists(Folder::Documents, "indicators_data.json.damaged-20260101T000000"));
    EXPECT_TRUE(files.exists(Folder::Documents, "wendleDat_Mar.json.replaced-20260101T000000"));
    EXPECT_FALSE(files.exists(Folder::Documents, "indicators_data.json.replaced-20270101T000000")) << "the oldest went";
    // Copies numbered past 9 still count in the order they were made.
    for (int n = 4; n <= 14; ++n) replace("w" + std::to_string(n), "20270306T100000");
    // "w4" replaces "v3", which is already kept, so it adds no copy. "w5" then keeps "w4" without
    // a number, "w6" keeps "w5" as -2, and so on until "w14" keeps "w13" as -10. Numbers freed by
    // dropped copies are not used again, or the order of age would be lost.
    const auto copies = keptCopiesOf(files.folder(Folder::Documents), "indicators_data.json", kReplacedLabel);
    EXPECT_EQ(copies, (std::vector<std::string>{"indicators_data.json.replaced-20270306T100000-8",
                                                "indicators_data.json.replaced-20270306T100000-9",
                                                "indicators_data.json.replaced-20270306T100000-10"}));
    EXPECT_EQ(files.read(Folder::Documents, copies.back()), "w13");
}

TEST(KeptCopyNames, OnlyTheLabelsStampAndNumber) {
    // The stamp needs eight digits, a T and six digits, then nothing or a dash and a number. The
    // refused names have no stamp, a short one, a trailing letter, nothing before the label, or an
    // X in place of the T.
    const std::pair<const char*, bool> cases[] = {
        {"wendleDat_Mar.json.replaced-20270303T100000", true}, {"Defaults.json.damaged-20270303T100000-12", true},
        {"secrets.json.damaged-20270303T100000", true},        {"wendleDat_Mar.json", false},
        {"wendleDat_Mar.json.replaced-2027", false},           {"a.replaced-20270303T100000x", false},
        {".replaced-20270303T100000", false},                  {"a.damaged-20270303X100000", false},
    };
    for (auto [name, kept] : cases) EXPECT_EQ(isKeptCopyName(name), kept) << name;
}

TEST_F(FilesTest, RenameNoReplaceNeverOverwrites) {
    ASSERT_TRUE(files.write(Folder::Temporary, "a.zip", "first"));
    ASSERT_TRUE(files.write(Folder::Temporary, "b.zip", "second"));
    // A refused rename must leave both files untouched, the source included, so the caller can try
    // another name.
    EXPECT_FALSE(files.renameNoReplace(Folder::Temporary, "a.zip", "b.zip"));
    EXPECT_EQ(files.read(Folder::Temporary, "a.zip"), "first");
    EXPECT_EQ(files.read(Folder::Temporary, "b.zip"), "second");

    EXPECT_TRUE(files.renameNoReplace(Folder::Temporary, "a.zip", "c.zip"));
    EXPECT_FALSE(files.exists(Folder::Temporary, "a.zip"));
    EXPECT_EQ(files.read(Folder::Temporary, "c.zip"), "first");
}

TEST_F(FilesTest, OnlyPlainFileNamesAreAccepted) {
    ASSERT_TRUE(files.write(Folder::Documents, "x", "outside"));
    for (const char* name : {"../x", "a/b", "", ".", "..", "/etc/passwd"}) {
        EXPECT_EQ(files.pathOf(Folder::Temporary, name), std::nullopt) << name;
        EXPECT_FALSE(files.write(Folder::Temporary, name, "bad")) << name;
        EXPECT_EQ(files.read(Folder::Temporary, name), std::nullopt) << name;
    }
    // This path would lead from the temporary folder to a file that exists. Since removing an
    // absent file counts as success, false can only mean that the name was refused.
    EXPECT_FALSE(files.remove(Folder::Temporary, "../documents/x"));
    EXPECT_EQ(files.read(Folder::Documents, "x"), "outside");
    EXPECT_EQ(files.pathOf(Folder::Documents, "indicators_data.json"), files.folder(Folder::Documents) / "indicators_data.json");
}

TEST_F(FilesTest, CopyAndRemove) {
    ASSERT_TRUE(files.write(Folder::Temporary, "wendleDat_Feb.json", "feb"));
    EXPECT_TRUE(files.copy(Folder::Temporary, "wendleDat_Feb.json", Folder::Documents, "wendleDat_Feb.json"));
    EXPECT_EQ(files.read(Folder::Documents, "wendleDat_Feb.json"), "feb");
    // The target already holds "feb": a copy whose source is missing must fail before it touches
    // the target.
    EXPECT_FALSE(files.copy(Folder::Temporary, "missing.json", Folder::Documents, "wendleDat_Feb.json"));
    EXPECT_EQ(files.read(Folder::Documents, "wendleDat_Feb.json"), "feb");
    EXPECT_TRUE(files.remove(Folder::Documents, "wendleDat_Feb.json"));
    EXPECT_TRUE(files.remove(Folder::Documents, "wendleDat_Feb.json")) << "gone already counts as removed";
}

}  // namespace
}  // namespace engine
