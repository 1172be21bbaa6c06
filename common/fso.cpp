/*
 * Answers file-system questions on byte-string paths through std::filesystem and lstat/stat, and
 * turns failures into FileError with the attempted action and the system error number. The
 * existence checks swallow errors and answer false, while listing, measuring, volume lookup and
 * folder creation throw. Entries serves both SubFolders and Files and sorts the names it collects.
 * VolumeOf and GetFile build on GetAbsolutePathName.
 */
#include "common/fso.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/error.h"

namespace velmora::common {

namespace fs = std::filesystem;

bool Fso::fileexists(const std::string& path) const {
    std::error_code ec;
    // When the check itself fails (for example, a folder on the way is unreadable), ec is set and
    // the answer is false, so an unreachable file reads as absent instead of throwing.
    return fs::is_regular_file(fs::path(path), ec);
}

bool Fso::folderexists(const std::string& path) const {
    std::error_code ec;
    return fs::is_directory(fs::path(path), ec);
}

bool Fso::Exists(const std::string& path) const {
    struct stat st {};
    // lstat does not follow a final link, so a dangling link still counts as existing, where the
    // link-following fileexists and folderexists answer false.
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {

std::vector<std::string> Entries(const std::string& folder, bool want_folders) {
    std::error_code ec;
    std::vector<std::string> names;
    fs::directory_iterator it(fs::path(folder), ec);
    // Only a failure to open the folder throws; entries that turn up later are filtered quietly.
    if (ec) throw FileError::FromSystem(FileError::Action::kList, folder, ec.value());
    for (const auto& entry : it) {
        std::error_code type_ec;
        // Both tests follow links and ignore errors, so a link to a folder lists as a folder, and
        // an entry whose type cannot be read is left out of both lists.
        bool is_folder = entry.is_directory(type_ec);
        bool is_file = entry.is_regular_file(type_ec);
        if (want_folders ? is_folder : is_file) names.push_back(entry.path().filename().string());
    }
    // A byte-wise sort, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> Fso::SubFolders(const std::string& folder) const {
    return Entries(folder, true);
}

std::vector<std::string> Fso::Files(const std::string& folder) const {
    return Entries(folder, false);
}

std::int64_t Fso::FolderSize(const std::string& folder) const {
    std::error_code ec;
    std::int64_t total = 0;
    fs::recursive_directory_iterator it(fs::path(folder),
                                        fs::directory_options::skip_permission_denied, ec);
    if (ec) throw FileError::FromSystem(FileError::Action::kList, folder, ec.value());
    // With skip_permission_denied an unreadable subfolder is skipped, but any other error while
    // stepping throws.
    for (auto end = fs::recursive_directory_iterator(); it != end; it.increment(ec)) {
        if (ec) throw FileError::FromSystem(FileError::Action::kList, folder, ec.value());
        std::error_code size_ec;
        if (it->is_regular_file(size_ec)) {
            auto size = it->file_size(size_ec);
            // A file whose size cannot be read adds nothing instead of failing the whole total.
            if (!size_ec) total += static_cast<std::int64_t>(size);
        }
    }
    return total;
}

std::string Fso::GetAbsolutePathName(const std::string& path) const {
    std::error_code ec;
    auto abs = fs::absolute(fs::path(path), ec);
    if (ec) throw FileError::FromSystem(FileError::Action::kOpen, path, ec.value());
    // The normalisation is textual and resolves no links: "/home/x/../y" becomes "/home/y". A
    // trailing "/" is kept.
    return abs.lexically_normal().string();
}

std::string Fso::VolumeOf(const std::string& path) const {
    fs::path p = fs::path(GetAbsolutePathName(path));
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        throw FileError::FromSystem(FileError::Action::kOpen, path, errno);
    // Walk up while the parent is on the same device; the last such folder is the mount root.
    fs::path root = p;
    // Stops at "/", whose parent is itself. For "/mnt/usb/docs" on a volume mounted at /mnt/usb,
    // /mnt has another st_dev, so the walk ends at /mnt/usb. A failed stat also ends it.
    while (root.has_parent_path() && root.parent_path() != root) {
        struct stat parent {};
        if (::stat(root.parent_path().c_str(), &parent) != 0 || parent.st_dev != st.st_dev) break;
        root = root.parent_path();
    }
    std::string text = root.string();
    // "/mnt/usb" becomes "/mnt/usb/", and "/" stays as it is.
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

std::int64_t Fso::UsedSpace(const std::string& path) const {
    std::error_code ec;
    auto info = fs::space(fs::path(path), ec);
    if (ec) throw FileError::FromSystem(FileError::Action::kMeasure, path, ec.value());
    return static_cast<std::int64_t>(info.capacity - info.free);
}

void Fso::CreateFolder(const std::string& path) const {
    std::error_code ec;
    // create_directory returns false without setting ec when a folder of that name already exists.
    // EEXIST is passed so that case is reported as a taken name.
    if (!fs::create_directory(fs::path(path), ec) || ec) {
        throw FileError::FromSystem(FileError::Action::kCreateFolder, path,
                                    ec ? ec.value() : EEXIST);
    }
}

std::string Fso::GetFile(const std::string& path) const {
    // A folder, a device or an unreachable name all fail this test, and each is reported as
    // kMissing with system code 0.
    if (!fileexists(path))
        throw FileError(FileError::Action::kOpen, FileError::Problem::kMissing, path);
    return GetAbsolutePathName(path);
}

}  // namespace velmora::common
