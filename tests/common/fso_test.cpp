/*
 * Checks Fso's listing, sizing, existence tests, path normalising, folder creation and volume
 * queries against a small temporary tree. SetUp writes the tree out of name order, so sorted
 * listings show, and its files total 3 + 5 + 7 = 15 bytes for the recursive size check.
 */
#include "common/fso.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using velmora::common::Error;
using velmora::common::Fso;

namespace {

// A small tree written out of name order, so that sorting and summing are both visible.
class FsoTree : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_ / "zeta" / "inner");
        fs::create_directories(root_ / "alpha");
        Write(root_ / "b.bin", 3);
        Write(root_ / "a.bin", 5);
        Write(root_ / "zeta" / "inner" / "c.bin", 7);
    }
    // Writes n 'x' characters, so the file is exactly n bytes.
    static void Write(const fs::path& p, int n) {
        std::ofstream(p, std::ios::binary) << std::string(n, 'x');
    }
    std::string Root() const { return root_.string(); }

    velmora::test::TempFolder folder_{"velmora-fso"};
    const fs::path root_ = folder_.Path();
    Fso fso_;
};

TEST_F(FsoTree, ListsSortedSumsTheTreeAndTellsFilesFromFolders) {
    EXPECT_EQ(fso_.SubFolders(Root()), (std::vector<std::string>{"alpha", "zeta"}));
    // A trailing slash on the folder is accepted, and only the two top-level files are listed, not
    // the nested c.bin.
    EXPECT_EQ(fso_.Files(Root() + "/"), (std::vector<std::string>{"a.bin", "b.bin"}));
    // The nested file counts too: 3 + 5 + 7 = 15.
    EXPECT_EQ(fso_.FolderSize(Root()), 15);
    EXPECT_TRUE(fso_.fileexists(Root() + "/a.bin"));
    EXPECT_FALSE(fso_.fileexists(Root() + "/alpha"));
    EXPECT_TRUE(fso_.folderexists(Root() + "/alpha"));
    EXPECT_FALSE(fso_.folderexists(Root() + "/a.bin"));
    // The path is normalised by name, so zeta/.. collapses back to the root.
    EXPECT_EQ(fso_.GetAbsolutePathName(Root() + "/zeta/../a.bin"), Root() + "/a.bin");
}

TEST_F(FsoTree, CreatesOneFolderAndRefusesWhatCannotBe) {
    fso_.CreateFolder(Root() + "/made");
    EXPECT_TRUE(fso_.folderexists(Root() + "/made"));
    // Only the last level is created; a missing parent is an error.
    EXPECT_THROW(fso_.CreateFolder(Root() + "/missing/child"), Error);
    EXPECT_EQ(fso_.GetFile(Root() + "/b.bin"), Root() + "/b.bin");
    EXPECT_THROW(fso_.GetFile(Root() + "/alpha"), Error);
    EXPECT_THROW(fso_.Files(Root() + "/nowhere"), Error);
}

TEST_F(FsoTree, VolumeIsAnEnclosingRootWithSpaceInUse) {
    const std::string volume = fso_.VolumeOf(Root());
    ASSERT_FALSE(volume.empty());
    EXPECT_EQ(volume.back(), '/');
    // The volume root is a leading part of every path on it.
    EXPECT_EQ((Root() + "/").rfind(volume, 0), 0u);
    EXPECT_GT(fso_.UsedSpace(Root()), 0);
}

}  // namespace
