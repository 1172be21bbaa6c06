#include "cli/output.h"

#include "common/printable.h"

namespace velmora::cli {

std::string Shown(const std::filesystem::path& path) {
    return common::Printable(path.native());
}

void Say(std::FILE* out, const std::string& message) {
    if (out == nullptr) return;
    std::fprintf(out, "velmora-cli: %s\n", message.c_str());
    std::fflush(out);
}

std::string ReportLine(const std::filesystem::path& source, const std::filesystem::path& target) {
    return Shown(source) + " -> " + Shown(target) + "\n";
}

}  // namespace velmora::cli
