/*
 * Starts the tools: sets the icon, routes message boxes through a Qt implementation titled Tools,
 * shows the launcher and runs the event loop.
 */
#include <QApplication>

#include "common/qt/message_boxes.h"
#include "data/app_icon.h"
#include "tools/launcher.h"
#include "tools/window_instances.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmora::data::SetApplicationIcon();
    velmora::common::QtMessageBoxes boxes(QStringLiteral("Tools"));
    velmora::common::SetMessageBoxes(&boxes);
    velmora::tools::GongJuForm().Get()->show();
    return app.exec();
}
