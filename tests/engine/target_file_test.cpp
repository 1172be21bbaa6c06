// The publishing of a finished target where the file system has no hard links: the rename that
// stands in for the link must never replace a file that took the name meanwhile.

#include "engine/target_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace velmora::engine {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TargetFile, WithoutLinksTheRenamePublishesUnderAFreeNameAndNeverReplacesOne) {
    // The errors with which a file system says it has no hard links (or none to spare).
    for (const int error : {EPERM, EOPNOTSUPP, EMLINK}) {
        SCOPED_TRACE(std::strerror(error));
        test::TempFolder folder("velmora-target");
        const fs::path planned = folder.Path("a.jmw");
        const auto namer = [&](const std::set<std::string>& taken) {
            return taken.empty() ? planned : folder.Path(std::to_string(taken.size()) + "a.jmw");
        };
        const LinkFailureSeam noLinks(error);

        TargetFile first(planned, 0644);
        first.Write({reinterpret_cast<const std::uint8_t*>("first"), 5});
        EXPECT_EQ(first.Publish(namer), planned);

        // Another program takes the next name while the second file is written.
        TargetFile second(planned, 0644);
        std::ofstream(folder.Path("1a.jmw"), std::ios::binary) << "someone else's";
        second.Write({reinterpret_cast<const std::uint8_t*>("second"), 6});
        EXPECT_EQ(second.Publish(namer), folder.Path("2a.jmw"));

        EXPECT_EQ(Read(planned), "first");
        EXPECT_EQ(Read(folder.Path("1a.jmw")), "someone else's");
        EXPECT_EQ(Read(folder.Path("2a.jmw")), "second");
        EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"1a.jmw", "2a.jmw", "a.jmw"}))
            << "no temporary name is left";
    }
}

}  // namespace
}  // namespace velmora::engine
