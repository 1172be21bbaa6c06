#pragma once

// The checks of a job's source, target folder and key file, and the errors that carry a
// message for the window.

#include <string>

#include "common/error.h"

namespace velmora::frontend {

// A job that cannot start or cannot go on, with a message for the window (it names the file
// and the reason in the window's language).
class JobError : public common::Error {
  public:
    using common::Error::Error;
};

// Throws JobError unless `path` names a regular file that can be opened for reading now. A pipe
// or a device is refused without waiting on it.
void CheckSourceFile(const std::string& path);
// Throws JobError unless `folder` is an existing folder.
void CheckTargetFolder(const std::string& folder);
// Throws JobError unless `folder` is an existing folder whose entries can be read.
void CheckSourceFolder(const std::string& folder);

}  // namespace velmora::frontend
