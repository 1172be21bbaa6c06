// A temporary folder that removes itself, for tests that work on real files.
#pragma once

#include <filesystem>
#include <string_view>

namespace velmora::test {

// A fresh, empty folder under $TMPDIR (or /tmp) whose name no other run can take, removed with
// everything in it when the object goes. A test that locked some of it away (no permissions,
// or the immutable flag for root) need not undo that for the removal to work.
class TempFolder {
  public:
    // The name starts with `prefix`, so that a folder left behind by a crash tells whose it was.
    explicit TempFolder(std::string_view prefix = "velmora-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Names `relative` inside the folder; creates nothing.
    std::filesystem::path Path(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace velmora::test
