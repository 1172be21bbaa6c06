#include <QApplication>
#include <string>
#include <vector>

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
    // QApplication has taken its own options out of argv; what is left are the paths to open,
    // kept as the bytes the caller gave (a name need not be UTF-8).
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--" && paths.empty()) continue;
        paths.emplace_back(argv[i]);
    }
    return velmora::frontend::RunProgram(paths);
}
