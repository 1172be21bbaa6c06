#pragma once

#include <string>
#include <vector>

namespace velmora::frontend {

// Velmora's run: loads the main window (start-up), shows it and runs the event loop until it
// has been closed (shut-down). When start-up fails, most often because the progress server
// cannot be reached, a notice says why and the result is 1 without entering the loop. The
// message boxes are whatever the caller installed.
// `paths` are the command line's paths (the file system's bytes): the first is selected as the
// source once the window is up (see Form1::SelectStartPath); the others are ignored.
int RunProgram(const std::vector<std::string>& paths = {});

}  // namespace velmora::frontend
