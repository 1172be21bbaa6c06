// Target names and key-file reading: the file rules the windows and the command line share.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "common/error.h"
#include "frontend/core/key_file.h"
#include "frontend/core/target_names.h"
#include "tests/support/temp_folder.h"

namespace velmora::frontend {
namespace {

namespace fs = std::filesystem;

// folder_ is the temporary folder with a trailing slash, the prefix the name functions take and
// put in front of the name they return. Touch writes size bytes of 'k', truncating any file
// already there.
class FrontendFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = dir_.string() + "/"; }
    void Touch(const std::string& name, std::size_t size = 1) {
        std::ofstream(dir_ / name, std::ios::binary) << std::string(size, 'k');
    }

    test::TempFolder temp_{"velmora-names"};
    const fs::path dir_ = temp_.Path();
    std::string folder_;
    common::Fso fso_;
};

TEST_F(FrontendFilesTest, NewNamesAreNumberedInFrontWhileTaken) {
    struct Case {
        const char* existing;  // files present before the call, separated by '|'
        bool encrypt;
        const char* name;
        const char* expected;
    };
    // Encrypting appends ".jmw". Decrypting removes one final ".jmw" in any case, so "x.jmw.jmw"
    // becomes "x.jmw". A bare ".jmw" would leave an empty name, so it is kept. A taken name gets
    // 1, 2 and so on in front.
    const Case cases[] = {
        {"", true, "a.txt", "a.txt.jmw"},
        {"a.txt.jmw", true, "a.txt", "1a.txt.jmw"},
        {"a.txt.jmw|1a.txt.jmw", true, "a.txt", "2a.txt.jmw"},
        {"", false, "a.txt.jmw", "a.txt"},
        {"a.txt", false, "a.txt.jmw", "1a.txt"},
        {"", false, "DATA.JMW", "DATA"},
        {"", false, "data.bin", "data.bin"},
        {"data.bin", false, "data.bin", "1data.bin"},
        {"", false, "x.jmw.jmw", "x.jmw"},
        {"", false, ".jmw", ".jmw"},  // never the folder itself
        {"", false, "报告.jmw", "报告"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with [" + c.existing + "]");
        // Starts each case with only its own files present.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string existing = c.existing;
        for (std::size_t start = 0; start < existing.size();) {
            // find returns npos when there is no further '|', and min clamps that to the string's
            // end. An empty list creates no files.
            const std::size_t end = std::min(existing.find('|', start), existing.size());
            Touch(existing.substr(start, end - start));
            start = end + 1;
        }
        const std::string got = c.encrypt ? FSmdcl::EncTargetName(fso_, folder_, c.name)
                                          : FSmdcl::DecTargetName(fso_, folder_, c.name);
        EXPECT_EQ(got, folder_ + c.expected);
    }
}

TEST_F(FrontendFilesTest, ANameTakenByAnythingMovesOnToTheNextNumber) {
    // Chosen and then refused, a name taken by something other than a file would fail the job.
    fs::create_directory(dir_ / "a.txt.jmw");
    // A directory, a dangling symlink and a FIFO each occupy a name, so encryption skips to 3. A
    // directory likewise makes "notes" taken for decryption.
    fs::create_symlink(dir_ / "nowhere", dir_ / "1a.txt.jmw");
    ASSERT_EQ(::mkfifo((dir_ / "2a.txt.jmw").c_str(), 0600), 0);
    EXPECT_EQ(FSmdcl::EncTargetName(fso_, folder_, "a.txt"), folder_ + "3a.txt.jmw");
    fs::create_directory(dir_ / "notes");
    EXPECT_EQ(FSmdcl::DecTargetName(fso_, folder_, "notes.jmw"), folder_ + "1notes");
}

TEST_F(FrontendFilesTest, KeyFilesGiveAtMostTheirFirst500000Bytes) {
    struct Case {
        std::size_t size;
        std::size_t expected;
    };
    // Material is capped at 500000 bytes. A smaller file gives all its bytes, and an empty file
    // gives none.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{500000, 500000}, Case{500001, 500000},
                         Case{700000, 500000}}) {
        SCOPED_TRACE(c.size);
        Touch("key", c.size);
        EXPECT_EQ(ReadKeyMaterial(dir_ / "key").size(), c.expected);
    }
    // Both a missing file and a directory must throw.
    EXPECT_THROW(ReadKeyMaterial(dir_ / "missing"), common::Error);
    EXPECT_THROW(ReadKeyMaterial(dir_), common::Error);
}

}  // namespace
}  // namespace velmora::frontend
