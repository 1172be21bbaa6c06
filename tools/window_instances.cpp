/*
 * Defines one accessor per tool window. Each returns a function-local static DefaultInstance, so
 * its holder is built on the first call and shared by every later caller.
 */
#include "tools/window_instances.h"

#include "tools/launcher.h"
#include "tools/password_file_reader.h"
#include "tools/password_file_writer.h"
#include "tools/segment_windows.h"
#include "tools/unicode_windows.h"

namespace velmora::tools {

// The macro is undefined after use, so it stays local to this file.
#define TOOLS_FORM(Class)                                        \
    velmora::common::DefaultInstance<Class>& Class##Form() {     \
        static velmora::common::DefaultInstance<Class> instance; \
        return instance;                                         \
    }

TOOLS_FORM(GongJu)
TOOLS_FORM(XieMiMaWenJian)
TOOLS_FORM(XieMiMaWJb)
TOOLS_FORM(DuMiMaWenJian)
TOOLS_FORM(XieUnicode)
TOOLS_FORM(DuUnicode)
TOOLS_FORM(WenJianTianJiaSuiJiDuan)
TOOLS_FORM(WenJianQuWei)

#undef TOOLS_FORM

}  // namespace velmora::tools
