// Files that this process cannot write, even as root, and the way back.
#pragma once

#include <string>

namespace velmora::test {

// Makes a file that this process cannot open for writing: no write permission, and for root,
// who ignores permission bits, the immutable flag. False when the file system does not allow
// it. Writable undoes it; a TempFolder removes such a file either way.
bool MakeReadOnly(const std::string& path);

// Lifts what MakeReadOnly did and leaves the file 0644.
void Writable(const std::string& path);

// Lifts the immutable flag of a file or folder, where it is set; no error when it cannot.
void ClearImmutable(const std::string& path);

}  // namespace velmora::test
