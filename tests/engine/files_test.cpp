/*
 * Exercises Files on real folders, checking both its return values and what is left on disk. Each
 * test has a temporary folder of its own holding the documents and temporary folders, so tests
 * cannot see each other's files. Failures are reported through false or an empty optional, and the
 * tests then read the files again to confirm that a refused operation changed nothing.
 */
#include "engine/services/files/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The order of the members matters: files is built from the path of folder, and folder is deleted
// only after files is gone.
struct FilesTest : ::testing::Test {
    testing::TempFolder folder;
    Files files{folder.path() / "documents", folder.path() / "temporary"};

    // Counts every entry whatever its name, which reveals leftovers that a lookup by name would
    // miss.
    size_t entriesIn(Folder f) const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(files.folder(f))) ++n;
        return n;
    }
};

TEST_F(FilesTest, FoldersAreCreatedPrivate) {
    for (Folder f : {Folder::Documents, Folder::Temporary}) {
        ASSERT_TRUE(fs::is_directory(files.folder(f)));
        // The mask keeps only the read, write and execute bits, so the folder must be exactly
        // 0700, with nothing for group or others.
        EXPECT_EQ(fs::status(files.folder(f)).permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

TEST_F(FilesTest, WriteReplacesWholeFilesAndReadGivesThemBack) {
    // A missing file gives an empty optional, which keeps it distinct from a file that exists but
    // is empty.
    EXPECT_EQ(files.read(Folder::Documents, "Defaults.json"), std::nullopt);
    ASSERT_TRUE(files.write(Folder::Documents, "Defaults.json", "{\"a\":1}"));
    // The length is passed explicitly because the string would otherwise end at the zero byte.
    // Reading all three bytes back shows that content is handled as binary.
    ASSERT_TRUE(files.write(Folder::Documents, "Defaults.json", std::string("x\0y", 3)));
    EXPECT_EQ(files.read(Folder::Documents, "Defaults.json"), std::string("x\0y", 3));
    EXPECT_EQ(entriesIn(Folder::Documents), 1u) << "no temporary file is left behind";
}

TEST_F(FilesTest, AWriteInterruptedBeforeItsRenameKeepsTheOldFile) {
    ASSERT_TRUE(files.write(Folder::Documents, "wendleDat_Mar.json", "old month"));
    // Makes write fail after the new content is prepared but before it takes the final name, the
    // point at which a crash would do most harm.
    files.failBeforeRenameForTest(true);
    EXPECT_FALSE(files.write(Folder::Documents, "wendleDat_Mar.json", "new month"));
    EXPECT_FALSE(files.write(Folder::Documents, "wendleDat_Apr.json", "never"));
    files.failBeforeRenameForTest(false);
    EXPECT_EQ(files.read(Folder::Documents, "wendleDat_Mar.json"), "old month");
    EXPECT_FALSE(files.exists(Folder::Documents, "wendleDat_Apr.json"));
    // Only the old month remains, so a failed write also clears away its own temporary file.
    EXPECT_EQ(entriesIn(Folder::Documents), 1u);
}

TEST_F(FilesTest, AWriteIntoAVanishedFolderReportsFailure) {
    fs::remove_all(files.folder(Folder::Temporary));
    // The folder was there when files was built and has gone since; write returns false rather
    // than throwing or creating it again.
    EXPECT_FALSE(files.write(Folder::Temporary, "graph1.png", "png"));
}

TEST_F(FilesTest, RenameNoReplaceNeverOverwrites) {
    ASSERT_TRUE(files.write(Folder::Temporary, "a.zip", "first"));
    ASSERT_TRUE(files.write(Folder::Temporary, "b.zip", "second"));
    // The target exists, so the call is refused and both files keep their content. The source must
    // not be lost either.
    EXPECT_FALSE(files.renameNoReplace(Folder::Temporary, "a.zip", "b.zip"));
    EXPECT_EQ(files.read(Folder::Temporary, "a.zip"), "first");
    EXPECT_EQ(files.read(Folder::Temporary, "b.zip"), "second");

    EXPECT_TRUE(files.renameNoReplace(Folder::Temporary, "a.zip", "c.zip"));
    EXPECT_FALSE(files.exists(Folder::Temporary, "a.zip"));
    EXPECT_EQ(files.read(Folder::Temporary, "c.zip"), "first");
}

TEST_F(FilesTest, OnlyPlainFileNamesAreAccepted) {
    // Gives the escaping path used in the remove below a real file to hit, so that a refusal
    // differs from simply finding nothing.
    ASSERT_TRUE(files.write(Folder::Documents, "x", "outside"));
    for (const char* name : {"../x", "a/b", "", ".", "..", "/etc/passwd"}) {
        EXPECT_EQ(files.pathOf(Folder::Temporary, name), std::nullopt) << name;
        EXPECT_FALSE(files.write(Folder::Temporary, name, "bad")) << name;
        EXPECT_EQ(files.read(Folder::Temporary, name), std::nullopt) << name;
    }
    EXPECT_FALSE(files.remove(Folder::Temporary, "../documents/x"));
    EXPECT_EQ(files.read(Folder::Documents, "x"), "outside");
    // The file was never written: pathOf checks the name alone, not whether the file exists.
    EXPECT_EQ(files.pathOf(Folder::Documents, "indicators_data.json"), files.folder(Folder::Documents) / "indicators_data.json");
}

TEST_F(FilesTest, CopyAndRemove) {
    ASSERT_TRUE(files.write(Folder::Temporary, "wendleDat_Feb.json", "feb"));
    EXPECT_TRUE(files.copy(Folder::Temporary, "wendleDat_Feb.json", Folder::Documents, "wendleDat_Feb.json"));
    EXPECT_EQ(files.read(Folder::Documents, "wendleDat_Feb.json"), "feb");
    // With no source the copy fails before it touches the destination, which still reads "feb"
    // afterwards.
    EXPECT_FALSE(files.copy(Folder::Temporary, "missing.json", Folder::Documents, "wendleDat_Feb.json"));
    EXPECT_EQ(files.read(Folder::Documents, "wendleDat_Feb.json"), "feb");
    EXPECT_TRUE(files.remove(Folder::Documents, "wendleDat_Feb.json"));
    EXPECT_TRUE(files.remove(Folder::Documents, "wendleDat_Feb.json")) << "gone already counts as removed";
}

}  // namespace
}  // namespace engine
