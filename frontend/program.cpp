/*
 * Gets and shows the main window, then selects the first command-line path, if there is one, as
 * the source. A failure during this unloads the main window and shows one notice. It then returns
 * 1 without entering the event loop. Otherwise the Qt event loop's result is returned.
 */
#include "frontend/program.h"

#include <QApplication>

#include "common/qt/message_boxes.h"
#include "frontend/main_window.h"
#include "frontend/progress_client.h"
#include "frontend/texts.h"
#include "frontend/window_instances.h"

namespace velmora::frontend {

int RunProgram(const std::vector<std::string>& paths) {
    std::string failure;
    try {
        Form1* main = Form1Form().Get();
        main->show();
        if (!paths.empty()) main->SelectStartPath(paths.front());
    } catch (const ProgressServerError& e) {
        // A progress server that cannot be reached gets its own message; any other exception is
        // reported as a general start-up failure.
        failure = texts::ProgressServerUnavailable(e.what());
    } catch (const std::exception& e) {
        failure = texts::StartUpFailed(e.what());
    }
    // failure stays empty only when no exception was caught.
    if (!failure.empty()) {
        // Whatever start-up had set up goes again, the settings dialog with it.
        Form1Form().Unload();
        common::Messages().Notice(QString::fromStdString(failure));
        return 1;
    }
    return QApplication::exec();
}

}  // namespace velmora::frontend
