/*
 * Tests the block-level file helpers against real files in a per-test temporary folder. Positions
 * are 1-based: a block written at 5 starts at the fifth byte, and position 0 is an error. Reading
 * past the end pads the result with zeros without growing the file. A read-write read of a missing
 * file creates it empty, while read-only access, ReadHead and ReadWholeFile create nothing.
 * Devices and FIFOs are refused with FileError or a non-read status, so no call blocks on a pipe.
 */
#include "common/binary_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "tests/support/read_only_file.h"
#include "tests/support/temp_folder.h"

namespace velmora::common {
namespace {

namespace fs = std::filesystem;
using test::MakeReadOnly;
using test::Writable;

class BinaryFileTest : public ::testing::Test {
  protected:
    // Returns the full path of a name inside the fixture's folder as a string, the form every
    // helper under test takes.
    std::string Path(const std::string& name) const { return folder_.Path(name).string(); }
    // Truncates any old file and writes the bytes. The stream is a temporary, so it is closed and
    // flushed before the next statement reads the file.
    void Make(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    test::TempFolder folder_{"velmora-binfile"};
    // Declared after folder_, so it is initialised from a folder that already exists; swapping the
    // two members would read folder_ before its construction.
    const fs::path dir_ = folder_.Path();
};

TEST_F(BinaryFileTest, WritesInsideAndPastTheEndWithoutShortening) {
    Make("f", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    WriteBlock(Path("f"), 5, {50, 60, 70});
    // Writing 3 bytes at position 12 of a 10-byte file leaves position 11 as a zero gap and makes
    // the file 14 bytes long.
    WriteBlock(Path("f"), 12, {120, 130, 140});
    // Reading 14 bytes from position 1 covers the whole file exactly, so no padding is mixed in.
    EXPECT_EQ(ReadBlock(Path("f"), 1, 14),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 50, 60, 70, 8, 9, 10, 0, 120, 130, 140}));
    EXPECT_EQ(FileLength(Path("f")), 14);
}

TEST_F(BinaryFileTest, ReadingPastTheEndGivesZerosAndLeavesTheFile) {
    Make("f", {9, 8, 7});
    // Position 2 gives bytes 8 and 7, then three zero pads for the positions past the 3-byte end.
    EXPECT_EQ(ReadBlock(Path("f"), 2, 5), (std::vector<std::uint8_t>{8, 7, 0, 0, 0}));
    EXPECT_EQ(FileLength(Path("f")), 3);
}

TEST_F(BinaryFileTest, MissingFileIsCreatedEmpty) {
    // The default read-write access creates the missing file with length 0 and returns only
    // padding.
    EXPECT_EQ(ReadBlock(Path("new"), 1, 2), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(FileLength(Path("new")), 0);
}

// Reading must never wait on a pipe nor hand back a device's endless zeros as file bytes.
TEST_F(BinaryFileTest, DevicesAndPipesAreRefusedNotRead) {
    // Opening a FIFO for reading would block until a writer appears, so the type check must refuse
    // it before any read.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/null"), Path("fifo")}) {
        SCOPED_TRACE(path);
        for (Access access : {Access::kReadWrite, Access::kReadOnly}) {
            try {
                ReadBlock(path, 1, 4, access);
                ADD_FAILURE() << "read a non-regular file";
            } catch (const FileError& e) {
                // Both access modes report kNotRegular and carry back the path exactly as it was
                // passed.
                EXPECT_EQ(e.Cause(), FileError::Problem::kNotRegular);
                EXPECT_EQ(e.Path(), path);
            }
        }
        EXPECT_THROW(WriteBlock(path, 1, {1}), FileError);
        EXPECT_THROW(ReadHead(path, 10), FileError);
        EXPECT_THROW(FileLength(path), FileError);
    }
}

TEST_F(BinaryFileTest, ReadOnlyAccessReadsWhatCannotBeWrittenAndCreatesNothing) {
    Make("key", {1, 2, 3, 4, 5});
    // Skips the test where the file's permissions cannot be made read-only.
    if (!MakeReadOnly(Path("key"))) GTEST_SKIP() << "cannot make a read-only file here";
    // The default access is read-write, so opening the read-only file must fail.
    EXPECT_THROW(ReadBlock(Path("key"), 1, 2), FileError) << "read-write access must fail here";
    // Position 4 of a 5-byte file gives bytes 4 and 5, then one zero pad.
    EXPECT_EQ(ReadBlock(Path("key"), 4, 3, Access::kReadOnly),
              (std::vector<std::uint8_t>{4, 5, 0}));
    EXPECT_EQ(ReadHead(Path("key"), 3), (std::vector<std::uint8_t>{1, 2, 3}));
    // A limit far above the length returns just the file's 5 bytes, with none of the padding
    // ReadBlock adds.
    EXPECT_EQ(ReadHead(Path("key"), 500000), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    Writable(Path("key"));

    try {
        ReadBlock(Path("gone"), 1, 1, Access::kReadOnly);
        ADD_FAILURE() << "read a missing file";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Cause(), FileError::Problem::kMissing);
    }
    EXPECT_THROW(ReadHead(Path("gone"), 1), FileError);
    // Neither the read-only ReadBlock nor ReadHead created the missing file.
    EXPECT_FALSE(fs::exists(Path("gone")));
}

TEST_F(BinaryFileTest, FolderEmptyPathAndBadPositionAreErrors) {
    EXPECT_THROW(ReadBlock(dir_.string(), 1, 1), Error);
    EXPECT_THROW(WriteBlock("", 1, {1}), Error);
    // Position 0 is rejected before the file is opened, so no file f is left behind.
    EXPECT_THROW(WriteBlock(Path("f"), 0, {1}), Error);
    EXPECT_FALSE(fs::exists(Path("f")));
    EXPECT_THROW(FileLength(dir_.string()), Error);
}

TEST_F(BinaryFileTest, WholeFileReadsWithoutCreatingOrWaiting) {
    using Status = WholeFile::Status;
    Make("f", {1, 2, 3});
    Make("empty", {});
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    // The link's target never exists, so the link must read as missing rather than unreadable.
    fs::create_symlink(dir_ / "gone", dir_ / "dangling");
    struct Case {
        std::string name;
        std::int64_t limit;
        Status status;
        std::vector<std::uint8_t> bytes;
    };
    // Limit 2 on a 3-byte file gives kTooLarge with no bytes, while limit 3 reads it, so the limit
    // is the largest size accepted.
    const Case cases[] = {
        {"f", 3, Status::kRead, {1, 2, 3}},
        {"empty", 3, Status::kRead, {}},
        {"f", 2, Status::kTooLarge, {}},
        {"missing", 3, Status::kMissing, {}},
        {"dangling", 3, Status::kMissing, {}},
        {"folder", 3, Status::kUnreadable, {}},
        // A reader that opened a pipe for reading would wait here for a writer forever.
        {"pipe", 3, Status::kUnreadable, {}},
    };
    for (const auto& c : cases) {
        const WholeFile file = ReadWholeFile(Path(c.name), c.limit);
        EXPECT_EQ(file.status, c.status) << c.name;
        EXPECT_EQ(file.bytes, c.bytes) << c.name;
    }
    EXPECT_FALSE(fs::exists(Path("missing")));
    // An empty path is reported through the status as missing rather than thrown.
    EXPECT_EQ(ReadWholeFile("", 3).status, Status::kMissing);
}

}  // namespace
}  // namespace velmora::common
