/*
 * Builds the progress window's controls with twips geometry and runs its load and unload steps.
 * Load runs Form_Load once and starts the 150 ms timer that scrolls Label3's text upward inside
 * the Picture1 frame. The cancel button and the close box both set Clfa to 0, raise
 * CancelledByUser while loaded, and unload. Unload stops the timer, hides the window and raises
 * Unloaded.
 */
#include "progress_server/progress_window.h"

#include <QCloseEvent>

#include "progress_server/twips.h"

namespace velmora::progress_server {

namespace {

void PaintBackground(QLabel* label, QColor colour) {
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent),
      Label1(new QLabel(this)),
      Label2(new QLabel(this)),
      Picture1(new QFrame(this)),
      Label3(new QLabel(Picture1)),
      JinDuTiao1(new JinDuTiao(this)),
      Command1(new QPushButton(this)),
      Timer1(new QTimer(this)) {
    setObjectName("Form1");
    Label1->setObjectName("Label1");
    Label2->setObjectName("Label2");
    Picture1->setObjectName("Picture1");
    Label3->setObjectName("Label3");
    JinDuTiao1->setObjectName("JinDuTiao1");
    Command1->setObjectName("Command1");
    Timer1->setObjectName("Timer1");

    setWindowTitle(QStringLiteral("Tiberane"));
    resize(twips::ToPixels(5910), twips::ToPixels(2055));

    twips::Place(Label1, 0, 0, 5895, 375);
    twips::Place(Label2, 0, 360, 5895, 375);
    twips::Place(Picture1, 1440, 840, 2895, 615);
    twips::Place(JinDuTiao1, 120, 1560, 4575, 375);
    twips::Place(Command1, 4800, 1560, 975, 375);
    // Placing a hidden bar yields no resize event yet, so its resize steps are run here by hand.
    JinDuTiao1->UserControl_Resize();

    for (QLabel* line : {Label1, Label2}) {
        line->setTextFormat(Qt::PlainText);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    PaintBackground(Label1, QColor(0, 255, 0));
    PaintBackground(Label2, QColor(128, 128, 255));
    Picture1->setFrameShape(QFrame::Box);
    Label3->setTextFormat(Qt::PlainText);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QWidget::setTabOrder(Label1, Label2);
    QWidget::setTabOrder(Label2, Command1);
    QWidget::setTabOrder(Command1, Picture1);
    QWidget::setTabOrder(Picture1, Label3);
    QWidget::setTabOrder(Label3, JinDuTiao1);

    Timer1->setInterval(150);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
}

void Form1::Load() {
    if (loaded_) return;
    loaded_ = true;
    Form_Load();
    // The timer belongs to the loaded window; an Unloaded object must cost nothing.
    Timer1->start();
}

void Form1::Form_Load() {
    Clfa = 1;
    Command1->setText(QStringLiteral("取消"));
    // Label3 is 50 twips wider than the frame and starts at (-5, -25), so its edges sit just
    // outside the frame's clip.
    label3Width_ = twips::FromPixels(Picture1->width()) + 50;
    label3Height_ = kLabel3Height;
    label3Top_ = -25;
    label3Left_ = -5;
    PlaceLabel3();
    QString pattern;
    for (int line = 0; line < 23; ++line) {
        pattern += QStringLiteral("\r\n110100101001010101010101001001011");
    }
    Label3->setText(pattern);
    std::int32_t zero = 0;
    JinDuTiao1->JDThua(zero);
}

void Form1::PlaceLabel3() {
    twips::Place(Label3, label3Left_, label3Top_, label3Width_, label3Height_);
}

// Moves Label3 up 100 twips per tick, and snaps it back to -25 once its top would fall below 700 -
// 4000 = -3300. From -25 that takes 33 ticks, about 5 s at 150 ms, so the text loops.
void Form1::Timer1_Timer() {
    label3Top_ -= 100;
    if (700 - label3Height_ > label3Top_) label3Top_ = -25;
    PlaceLabel3();
}

void Form1::Command1_Click() {
    Clfa = 0;
    // The signal fires only from a loaded window; a click on an unloaded object still zeroes Clfa
    // but announces nothing.
    if (loaded_) emit CancelledByUser();
    Unload();
}

void Form1::closeEvent(QCloseEvent* event) {
    // The close box is the user's other way of cancelling the job.
    event->accept();
    Command1_Click();
}

void Form1::Unload() {
    // unloading_ is never cleared, so the unload steps run at most once per object, and the owner
    // lets go of it after Unloaded.
    if (!loaded_ || unloading_) return;
    unloading_ = true;
    Form_Unload();
}

void Form1::Form_Unload() {
    Clfa = 0;
    Timer1->stop();
    hide();
    // loaded_ is cleared before Unloaded is raised, so handlers of that signal already see an
    // unloaded window.
    loaded_ = false;
    emit Unloaded();
}

}  // namespace velmora::progress_server
