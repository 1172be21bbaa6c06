#pragma once

#include <QPlainTextEdit>
#include <cstdint>

#include "common/qt/window_helpers.h"
#include "help/help_codec.h"

namespace velmora::help {

// The largest help file the window reads. The shipped text is some 20 kB; a file of many
// megabytes is not a help file, and showing it would only stall the window.
constexpr std::int64_t kHelpFileLimit = 16 * 1024 * 1024;

// The help window: one scrolling text box filled from "Help.lib" in the current directory each
// time help is asked for.
class BangZhu : public common::FormWindow {
    Q_OBJECT
  public:
    BangZhu();
    void Form_Load() override;
    void Form_Resize();
    // Rereads and decodes "Help.lib" and puts the text into Text1. An empty file leaves Text1
    // as it is; a missing or unreadable one puts a single line there naming the file.
    void FmeJiekou();

    QPlainTextEdit* Text1;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    help::HelpCodec codec_;
};

// The program's one help window, created and loaded when first asked for.
common::DefaultInstance<BangZhu>& BangZhuForm();

// The main window's "帮助" label: shows the help window modeless (loading it when needed),
// then fills it from "Help.lib".
void ShowHelp();

// The main window's shut-down, and the start of a job that shows the progress window: unloads
// the help window; does nothing when it is not loaded.
void UnloadHelp();

}  // namespace velmora::help
