#include "progress_server/segmented_bar.h"

#include <QPainter>
#include <QResizeEvent>

#include "progress_server/twips.h"

namespace velmora::progress_server {

JinDuTiao::JinDuTiao(QWidget* parent) : QWidget(parent), Picture1(new QLabel(this)) {
    Picture1->setObjectName("Picture1");
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void JinDuTiao::JDThua(std::int32_t& i) {
    if (state_.JDThua(i)) Redraw();
}

void JinDuTiao::UserControl_Resize() {
    Picture1->setGeometry(0, 0, width(), height());
    if (state_.UserControl_Resize(twips::FromPixels(width()), twips::FromPixels(height()))) {
        Redraw();
    }
}

void JinDuTiao::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The placement already ran the resize steps; a deferred event for the same size would
    // otherwise put the 60 % fill back over a bar that has since been set.
    if (twips::FromPixels(width()) != state_.width ||
        twips::FromPixels(height()) != state_.height) {
        UserControl_Resize();
    }
}

void JinDuTiao::Redraw() {
    ++redraws_;
    surface_ = QPixmap(std::max(1, width()), std::max(1, height()));
    surface_.fill(palette().color(QPalette::Window));
    QPainter painter(&surface_);
    painter.scale(1.0 / twips::kPerPixel, 1.0 / twips::kPerPixel);
    const std::int32_t pitch = state_.gap + state_.blockWidth;
    for (std::int32_t k = 0; k < state_.count; ++k) {
        painter.fillRect(QRectF(pitch * k, 0, state_.blockWidth, state_.height),
                         QColor(kBlockColour));
    }
    painter.end();
    Picture1->setPixmap(surface_);
}

}  // namespace velmora::progress_server
