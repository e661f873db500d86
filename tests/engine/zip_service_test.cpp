/*
 * Runs the zip service on real files in a temporary folder and judges its archives by other
 * readers: libzip directly, and unzip and Python where they are installed. The fixture turns the
 * service's callbacks into plain calls by running the loop until a result arrives. Files to pack
 * are first written to the temporary folder, and the archive lands there too. Extraction instead
 * takes the archive's bytes and returns the entries in memory. The failure cases check that an old
 * archive survives and that no partial entries come back.
 */
#include "engine/services/zip/zip_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "engine/services/launcher.h"
#include "service_loop.h"
#include "temp_folder.h"

namespace {

using engine::Folder;

// Member order matters: files is built from folder, and zip from files, log and the loop's poster.
// Destruction runs the other way, so the service goes before everything it was given.
struct ZipFixture : ::testing::Test {
    TempFolder folder;
    engine::Files files{folder / "documents", folder / "temp"};
    engine::Log log;
    ServiceLoop loop;
    std::unique_ptr<engine::ZipService> zip = engine::makeZipService(files, log, loop.poster());

    ZipFixture() { log.setEcho(false); }

    engine::ZipResult compress(std::vector<std::string> names, const std::string& archive) {
        std::optional<engine::ZipResult> result;
        // Counted apart from the result, since a second callback would merely overwrite the first
        // and go unnoticed.
        int calls = 0;
        zip->compress(std::move(names), archive, [&](const engine::ZipResult& r) {
            result = r;
            ++calls;
        });
        EXPECT_TRUE(loop.runUntil([&] { return result.has_value(); }));
        EXPECT_EQ(calls, 1);
        return result.value_or(engine::ZipResult{});
    }
    // The default limit is 1 << 20, or 1,048,576 bytes per entry, far above what these tests pack,
    // so size matters only where a test passes a smaller one.
    engine::UnzipResult extract(std::string archive, std::vector<std::string> names, size_t maxEntryBytes = 1 << 20) {
        std::optional<engine::UnzipResult> result;
        zip->extract(std::move(archive), std::move(names), maxEntryBytes, [&](const engine::UnzipResult& r) { result = r; });
        EXPECT_TRUE(loop.runUntil([&] { return result.has_value(); }));
        return result.value_or(engine::UnzipResult{});
    }
};

// Name -> bytes of every entry, read back with libzip.
std::map<std::string, std::string> readArchive(const std::filesystem::path& path) {
    std::map<std::string, std::string> entries;
    int error = 0;
    // ZIP_CHECKCONS makes libzip apply stricter consistency checks while opening. An archive that
    // fails them gives an empty map, which then differs from the expected contents.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        // stat.size is the uncompressed size, so the string has its final length before the read;
        // an empty file gives an empty string.
        std::string bytes(static_cast<size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, bytes.data(), bytes.size());
        zip_fclose(file);
        entries[stat.name] = bytes;
    }
    zip_close(archive);
    return entries;
}

// Gives repeat times 256 bytes, zero bytes included: 400 makes 102,400 and 3 makes 768. Code that
// stopped at a zero byte or altered line ends would be caught.
std::string allByteValues(size_t repeat) {
    std::string bytes;
    for (size_t r = 0; r < repeat; ++r)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST_F(ZipFixture, ArchiveHoldsTheListedFilesAndOpensWithStandardTools) {
    const std::map<std::string, std::string> contents = {
        {"wendleDat_Mar.json", R"({"R":{"Queasy":[0,1,2]}})"},
        {"wendleDat_Mar07_All_daya.png", allByteValues(400)},
        {"empty.txt", ""},
    };
    for (const auto& [name, bytes] : contents) ASSERT_TRUE(files.write(Folder::Temporary, name, bytes));
    // This is not a zip at all, so reading the entries back later proves that the file was
    // replaced.
    ASSERT_TRUE(files.write(Folder::Temporary, "wendleDat_Mar07.zip", "an older archive, to be replaced"));

    // empty.txt is listed twice, yet the archive must hold it once.
    const auto result = compress({"wendleDat_Mar.json", "wendleDat_Mar07_All_daya.png", "empty.txt", "empty.txt"},
                                 "wendleDat_Mar07.zip");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.archiveName, "wendleDat_Mar07.zip");

    const auto archivePath = *files.pathOf(Folder::Temporary, "wendleDat_Mar07.zip");
    EXPECT_EQ(readArchive(archivePath), contents);
    if (!engine::findOnPath("unzip").empty()) {
        const std::string command = "unzip -tq '" + archivePath.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << "unzip -t rejects the archive";
    }
    if (!engine::findOnPath("python3").empty()) {
        // The map above cannot show a doubled entry, because equal names fall together, so the
        // number of names is checked here. testzip returns None when every entry reads back well;
        // with three names the expression is then False, which exits with 0.
        const std::string command = "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                    "sys.exit(z.testzip() is not None or len(z.namelist()) != 3)\" '" +
                                    archivePath.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << "Python's zipfile rejects the archive";
    }
}

TEST_F(ZipFixture, BadListsGiveAClearErrorAndLeaveTheOldArchive) {
    ASSERT_TRUE(files.write(Folder::Temporary, "present.json", "{}"));
    std::filesystem::create_directory(folder / "temp" / "a_folder.png");
    struct Case {
        std::vector<std::string> names;
        std::string archive;
        std::string errorPart;
    };
    // Two cases put a readable file before the bad one, so a failure partway through the list must
    // also leave the old archive alone. The folder has a picture's name but cannot be read as a
    // file.
    std::vector<Case> cases = {
        {{"present.json", "missing.png"}, "out.zip", "cannot read \"missing.png\""},
        {{"present.json", "a_folder.png"}, "out.zip", "cannot read \"a_folder.png\""},
        {{"../documents/secret"}, "out.zip", "not a plain file name"},
        {{"present.json"}, "../out.zip", "not a plain file name"},
        {{}, "out.zip", "no files"},
    };
    // A file that exists but may not be read; root reads anything, so there the case says nothing.
    if (::geteuid() != 0) {
        ASSERT_TRUE(files.write(Folder::Temporary, "locked.json", "{}"));
        ASSERT_EQ(::chmod((folder / "temp" / "locked.json").c_str(), 0), 0);
        cases.push_back({{"present.json", "locked.json"}, "out.zip", "cannot read \"locked.json\""});
    }
    for (const auto& c : cases) {
        // Written anew for each case, so damage done by one cannot pass into the next.
        ASSERT_TRUE(files.write(Folder::Temporary, "out.zip", "previous archive"));
        const auto result = compress(c.names, c.archive);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
        EXPECT_EQ(files.read(Folder::Temporary, "out.zip"), "previous archive") << c.errorPart;
    }
    EXPECT_TRUE(log.contains("zip: out.zip failed: cannot read \"missing.png\""));
}

TEST_F(ZipFixture, AnArchiveIsReadBackEntryByEntryAndABadOneGivesNothing) {
    ASSERT_TRUE(files.write(Folder::Temporary, "wendleDat_Mar.json", R"({"R":{}})"));
    ASSERT_TRUE(files.write(Folder::Temporary, "wendleDat_Feb.json", allByteValues(3)));
    ASSERT_TRUE(compress({"wendleDat_Mar.json", "wendleDat_Feb.json"}, "backup.zip").ok);
    const std::string archive = *files.read(Folder::Temporary, "backup.zip");

    // The January file was never packed. A name the archive lacks is left out without an error,
    // and March, which is there but not asked for, does not come back either.
    const auto read = extract(archive, {"wendleDat_Feb.json", "wendleDat_Jan.json"});
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.entries, (std::map<std::string, std::string>{{"wendleDat_Feb.json", allByteValues(3)}}));

    // With a limit of 100 bytes, March's 8 fit and February's 768 do not. One entry over the limit
    // fails the whole call, so March is not returned either.
    const auto tooLarge = extract(archive, {"wendleDat_Mar.json", "wendleDat_Feb.json"}, 100);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_TRUE(tooLarge.entries.empty());
    EXPECT_NE(tooLarge.error.find("\"wendleDat_Feb.json\" in the archive is larger"), std::string::npos) << tooLarge.error;

    // Text that merely starts like a zip, the first half of a real one, and no bytes at all. A zip
    // keeps its directory at the end, so the half has lost it.
    for (const std::string& bad : {std::string("PK not an archive"), archive.substr(0, archive.size() / 2), std::string()}) {
        const auto broken = extract(bad, {"wendleDat_Mar.json"});
        EXPECT_FALSE(broken.ok && !broken.entries.empty()) << "a damaged archive gave entries";
        EXPECT_TRUE(broken.entries.empty());
    }
}

}  // namespace
