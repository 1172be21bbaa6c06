/*
 * Small formatting helpers built on one another: Say builds on OwnLine and ReportLine on Shown.
 * Say flushes every line, so it is out before whatever the program does next.
 */
#include "cli/output.h"

#include "common/printable.h"

namespace velmora::cli {

std::string Shown(const std::filesystem::path& path) {
    return common::Printable(path.native());
}

std::string OwnLine(const std::string& message) {
    return "velmora-cli: " + message + "\n";
}

void Say(std::FILE* out, const std::string& message) {
    if (out == nullptr) return;
    std::fputs(OwnLine(message).c_str(), out);
    std::fflush(out);
}

std::string ReportLine(const std::filesystem::path& source, const std::filesystem::path& target) {
    return Shown(source) + " -> " + Shown(target) + "\n";
}

}  // namespace velmora::cli
