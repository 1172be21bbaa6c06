#include "common/qt/window_helpers.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QWindow>

namespace velmora::common {

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

int CheckValue(Qt::CheckState state) {
    switch (state) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

Qt::CheckState CheckStateOf(int value) {
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

void FormWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide is the window system's (minimising): it restores the place itself.
    if (event->spontaneous()) return;
    place_ = geometry();
    placed_ = true;
}

void FormWindow::showEvent(QShowEvent* event) {
    if (placed_ && !event->spontaneous()) {
        resize(place_.size());
        // Before the window is mapped again, so the window manager takes it as the window's
        // own wish rather than placing it anew.
        if (windowHandle()) {
            windowHandle()->setPosition(place_.topLeft());
        } else {
            move(place_.topLeft());
        }
    }
    QWidget::showEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (unloader_) {
        auto unloader = unloader_;
        unloader();
    }
}

}  // namespace velmora::common
