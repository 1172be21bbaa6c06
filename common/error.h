#pragma once

#include <stdexcept>
#include <string>

namespace velmora::common {

// The base of the suite's errors: a failure that ends the running command. Its message is meant
// for the user, so it names the file and the reason. Failures of a file operation are the
// derived FileError (common/binary_file.h), which also carries the action, the path and the
// system's error number, so that each front end can word them in its own language.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// The reason behind a failed system call (`errno`), in the suite's own English words for the
// failures a user can act on, so messages do not depend on a library's wording.
std::string SystemReason(int error);

}  // namespace velmora::common
