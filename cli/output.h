#pragma once

// velmora-cli's one voice. Its own messages are single lines on standard error that start with
// "velmora-cli: "; every path in any line it prints goes through `Shown`, so no file name can
// reach the terminal raw (escape codes, line breaks, bytes that are not UTF-8).

#include <cstdio>
#include <filesystem>
#include <string>

namespace velmora::cli {

// `path` as it is printed: its bytes made printable (see common::Printable).
std::string Shown(const std::filesystem::path& path);

// "velmora-cli: " + `message` and a line break: one of the program's own lines.
std::string OwnLine(const std::string& message);
// Writes OwnLine(`message`) to `out` (nothing when `out` is null).
void Say(std::FILE* out, const std::string& message);

// The report line of a finished file: "source -> target".
std::string ReportLine(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace velmora::cli
