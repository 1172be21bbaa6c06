#pragma once

// The failure of the progress server, apart from its client, so that the plain job logic can
// tell it from a file's failure without linking the session bus.

#include "common/error.h"

namespace velmora::frontend {

// Raised when the progress server cannot be reached or answers wrongly. The message names the
// cause and what to do about it, so the front end can show it as it stands.
class ProgressServerError : public common::Error {
  public:
    using common::Error::Error;
};

}  // namespace velmora::frontend
