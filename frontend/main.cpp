#include <QApplication>

#include "common/qt/message_boxes.h"
#include "data/app_icon.h"
#include "frontend/program.h"
#include "frontend/texts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmora::data::SetApplicationIcon();
    QApplication::setApplicationName(QString::fromUtf8(velmora::frontend::texts::kProgramTitle));
    velmora::common::QtMessageBoxes boxes(
        QString::fromUtf8(velmora::frontend::texts::kProgramTitle));
    velmora::common::SetMessageBoxes(&boxes);
    return velmora::frontend::RunProgram();
}
