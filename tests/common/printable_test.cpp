// Paths as lines show them: nothing in a name may steer the terminal or pass for another name.

#include "common/printable.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::common {
namespace {

TEST(Printable, ControlCharactersAndForeignBytesAreEscapedAndTextStays) {
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"plain", "/data/report.txt", "/data/report.txt"},
        {"plain Chinese", "/数据/报告.txt", "/数据/报告.txt"},
        {"colour escape", "esc\x1b[31mRED\x1b[0m", "esc\\x1b[31mRED\\x1b[0m"},
        {"newline, tab, return", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"DEL and a C1 control",
         "a\x7f"
         "b\xc2\x9b"
         "c",
         "a\\x7fb\\u009bc"},
        {"Latin-1 byte", "caf\xe9", "caf\\xe9"},
        {"cut sequence", "\xe6\x8a", "\\xe6\\x8a"},
        {"backslash itself", "a\\x1b", "a\\\\x1b"},
        {"direction override", "gpj\xe2\x80\xae.exe", "gpj\\u202e.exe"},
        {"emoji", "🔑.key", "🔑.key"},
    };
    for (const Case& c : cases) {
        // The trace names the failing case, since the escaped strings are hard to tell apart.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Printable(c.name), c.shown);
    }
}

}  // namespace
}  // namespace velmora::common
