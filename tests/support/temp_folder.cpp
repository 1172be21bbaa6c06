#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>

#include "tests/support/read_only_file.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

fs::path TempRoot() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir != nullptr && *tmpdir != '\0' ? fs::path(tmpdir) : fs::path("/tmp");
}

// Gives the owner every right on each folder below `path` and lifts the immutable flag, so
// that remove_all can empty them. Links are not followed: nothing outside is touched.
void MakeRemovable(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec) return;
    // Other kinds are never opened: opening a pipe would wait for a writer.
    if (fs::is_regular_file(status) || fs::is_directory(status)) ClearImmutable(path.string());
    if (!fs::is_directory(status)) return;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        MakeRemovable(it->path());
    }
}

}  // namespace

TempFolder::TempFolder(std::string_view prefix) {
    std::string name = (fs::absolute(TempRoot()) / prefix).string() + "-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) {
        const int error = errno;
        throw std::system_error(error, std::generic_category(), "cannot create " + name);
    }
    path_ = name;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (!ec) return;
    // Only a test that locked something away gets here; the walk is not worth it otherwise.
    MakeRemovable(path_);
    fs::remove_all(path_, ec);
    // A destructor cannot fail the test; a folder left behind is at least reported.
    if (ec) std::cerr << "cannot remove " << path_ << ": " << ec.message() << '\n';
}

}  // namespace velmora::test
