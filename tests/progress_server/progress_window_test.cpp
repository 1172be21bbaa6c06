/*
 * Drives a Class1 bound to a WindowReference through the calls the bus endpoint makes (CFmshow,
 * CFhz, Cwjm, CpgbarV, CFmunload), and stands in for the user with a real mouse click on Command1
 * or a spontaneous close event. CurrentState reads five states back from the reference, and
 * BringTo reaches each one from a fresh fixture. A transition table then checks the state after
 * each event and the flag that the next CFhz answers. The remaining tests cover what a second show
 * keeps, what a show after cancel resets, the bar's clamping and redraws, the scrolling pattern
 * label and the layout in twips.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>

#include "progress_server/progress_methods.h"
#include "progress_server/progress_window.h"
#include "progress_server/twips.h"
#include "progress_server/window_reference.h"

namespace velmora::progress_server {
namespace {

// A to D as the window's states; kCancelled is A or B after the user's cancel, until the next
// CFmshow.
enum class State { kA, kB, kC, kD, kCancelled };

// Gives the name used in failure messages and in the generated test names; the value after the
// switch covers anything outside the enumerators.
const char* Name(State s) {
    switch (s) {
        case State::kA:
            return "A";
        case State::kB:
            return "B";
        case State::kC:
            return "C";
        case State::kD:
            return "D";
        case State::kCancelled:
            return "Cancelled";
    }
    return "?";
}

// One server's worth of window: a reference and a Class1 on it, as the bus endpoint uses them.
class Class1Test : public testing::Test {
  protected:
    ~Class1Test() override {
        // Unloaded windows go on the next pass of the event loop; let them go between tests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The cancelled check comes first, so a cancelled reference with no form or an unloaded form
    // reads as kCancelled rather than kA or kB. A loaded form is never kCancelled; it falls
    // through to kC or kD by its visibility.
    State CurrentState() const {
        Form1* form = window_.Peek();
        if (window_.Cancelled() && (!form || !form->IsLoaded())) return State::kCancelled;
        if (!form) return State::kA;
        if (!form->IsLoaded()) return State::kB;
        return form->isVisible() ? State::kD : State::kC;
    }

    // Each start state takes one call on a fresh fixture. CFhz makes an unloaded form, Cwjm loads
    // it without showing it, and CFmshow shows it. kCancelled shows the window and then clicks
    // cancel. The assertion records a fatal failure when the setup lands elsewhere.
    void BringTo(State s) {
        switch (s) {
            case State::kA:
                break;
            case State::kB:
                class1_.CFhz();
                break;
            case State::kC: {
                QString i = "src", j = "dst";
                class1_.Cwjm(i, j);
                break;
            }
            case State::kD:
                class1_.CFmshow();
                break;
            case State::kCancelled:
                class1_.CFmshow();
                ClickCancel();
                break;
        }
        ASSERT_EQ(CurrentState(), s);
    }

    // The user's click, delivered as the window system delivers it.
    void ClickCancel() {
        // Maps the button's centre from its own coordinates into the form's, which are the
        // coordinates the click on the form's window handle uses.
        const QPoint centre = Form().Command1->mapTo(&Form(), Form().Command1->rect().center());
        QTest::mouseClick(Form().windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    // The window manager's close box, as the window system hands it to the window.
    void CloseBox() {
        QCloseEvent close;
        // Marks the event as coming from the window system, not from a programmatic close.
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::sendEvent(Form().windowHandle(), &close);
    }

    // Dereferences without a check, so the caller must already have a form, that is, be past kA.
    Form1& Form() { return *window_.Peek(); }

    WindowReference window_;
    // Declared after window_, because members are built in declaration order and Class1 needs the
    // reference to exist first.
    Class1 class1_{window_};
};

// One table row: the start state, an event name as Fire spells it, the expected state, and the
// expected answer of the next CFhz.
struct Transition {
    State from;
    const char* event;
    State to;
    std::int32_t flagAfter;  // what the next CFhz answers
};

// GoogleTest uses this to print a row in failure output instead of its raw bytes.
void PrintTo(const Transition& t, std::ostream* os) {
    *os << Name(t.from) << " " << t.event << " -> " << Name(t.to);
}

class Class1TransitionTest : public Class1Test, public testing::WithParamInterface<Transition> {
  protected:
    // Compares the event against each name. An unknown name fires nothing, so a misspelt row could
    // pass only where from equals to. The arguments are named variables because the calls may
    // write back into them.
    void Fire(const std::string& event) {
        if (event == "CFmshow") class1_.CFmshow();
        if (event == "CFhz") class1_.CFhz();
        if (event == "Cwjm") {
            QString i = "a", j = "b";
            class1_.Cwjm(i, j);
        }
        if (event == "CpgbarV") {
            std::int32_t i = 40;
            class1_.CpgbarV(i);
        }
        if (event == "CFmunload") class1_.CFmunload();
        if (event == "cancel") ClickCancel();
        if (event == "closebox") CloseBox();
    }
};

// After the state check the flag is read once more. A cancelled window answers 0 and must stay
// cancelled. From kA the read itself creates an unloaded form, which is why that branch expects
// kB. Every other target answers its row's flagAfter.
TEST_P(Class1TransitionTest, MovesToTheRightState) {
    const Transition& t = GetParam();
    BringTo(t.from);
    Fire(t.event);
    EXPECT_EQ(CurrentState(), t.to)
        << Name(t.from) << " --" << t.event << "--> " << Name(CurrentState());
    if (t.to == State::kCancelled) {
        EXPECT_EQ(class1_.CFhz(), 0);
        EXPECT_EQ(CurrentState(), State::kCancelled)
            << "reading the flag must neither load nor show";
    } else if (t.to != State::kA) {
        EXPECT_EQ(class1_.CFhz(), t.flagAfter);
    } else {
        EXPECT_EQ(class1_.CFhz(), 0);
        EXPECT_EQ(CurrentState(), State::kB) << "reading the flag must neither load nor show";
    }
}

// CFmunload from kA goes to kB for the same reason: the call creates a form without loading it.
INSTANTIATE_TEST_SUITE_P(
    Table, Class1TransitionTest,
    testing::Values(
        Transition{State::kA, "CFmshow", State::kD, 1},
        Transition{State::kB, "CFmshow", State::kD, 1},
        Transition{State::kC, "CFmshow", State::kD, 1},
        Transition{State::kD, "CFmshow", State::kD, 1}, Transition{State::kA, "CFhz", State::kB, 0},
        Transition{State::kB, "CFhz", State::kB, 0}, Transition{State::kC, "CFhz", State::kC, 1},
        Transition{State::kD, "CFhz", State::kD, 1}, Transition{State::kA, "Cwjm", State::kC, 1},
        Transition{State::kB, "Cwjm", State::kC, 1}, Transition{State::kC, "Cwjm", State::kC, 1},
        Transition{State::kD, "Cwjm", State::kD, 1}, Transition{State::kA, "CpgbarV", State::kC, 1},
        Transition{State::kB, "CpgbarV", State::kC, 1},
        Transition{State::kC, "CpgbarV", State::kC, 1},
        Transition{State::kD, "CpgbarV", State::kD, 1},
        Transition{State::kD, "cancel", State::kCancelled, 0},
        Transition{State::kD, "closebox", State::kCancelled, 0},
        // A job's calls that come in after the user's cancel
        // change nothing; only the next show starts afresh.
        Transition{State::kCancelled, "CFhz", State::kCancelled, 0},
        Transition{State::kCancelled, "Cwjm", State::kCancelled, 0},
        Transition{State::kCancelled, "CpgbarV", State::kCancelled, 0},
        Transition{State::kCancelled, "CFmunload", State::kCancelled, 0},
        Transition{State::kCancelled, "CFmshow", State::kD, 1},
        Transition{State::kC, "CFmunload", State::kA, 0},
        Transition{State::kD, "CFmunload", State::kA, 0},
        Transition{State::kA, "CFmunload", State::kB, 0},
        Transition{State::kB, "CFmunload", State::kB, 0}),
    [](const testing::TestParamInfo<Transition>& info) {
        // Builds names such as "D_cancel"; every from/event pair in the table is distinct, as
        // GoogleTest requires of test names.
        return std::string(Name(info.param.from)) + "_" + info.param.event;
    });

// Counts the window's moves in the stacking order.
class ZOrderCount : public QObject {
  public:
    // Counts the ZOrderChange events the form has received since the filter was installed.
    int changes = 0;

  protected:
    // Returning false passes every event on to the form unchanged; the filter only watches.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange) ++changes;
        return false;
    }
};

// Clfa is set by hand to 7, so the final CFhz proves that the second show kept the value instead
// of resetting the flag to 1. The expected 19 blocks is 50 % of a 4575-twip bar: 2287.5 / 120 =
// 19.06 → 19.
TEST_F(Class1Test, ShowingAgainResetsNothingAndBringsTheWindowToTheFront) {
    class1_.CFmshow();
    ZOrderCount raised;
    Form().installEventFilter(&raised);
    QString i = "C:/from/a.txt", j = "C:/to/a.txt";
    class1_.Cwjm(i, j);
    std::int32_t p = 50;
    class1_.CpgbarV(p);
    Form().Clfa = 7;  // any value the window_ holds survives a second show
    Form1* before = &Form();
    class1_.CFmshow();
    EXPECT_EQ(&Form(), before);
    // At least one stacking-order change is the evidence that the window was raised.
    EXPECT_GE(raised.changes, 1) << "a second CFmshow must bring the window_ to the front";
    Form().removeEventFilter(&raised);
    EXPECT_EQ(Form().Label1->text(), "C:/from/a.txt");
    EXPECT_EQ(Form().Label2->text(), "C:/to/a.txt");
    EXPECT_EQ(Form().JinDuTiao1->State().count, 19);
    EXPECT_EQ(class1_.CFhz(), 7);
}

// After cancel, the job's late calls still get answers and the flag stays 0. The next CFmshow must
// give empty labels, a bar at 0 and the button's own text, not the cancelled window's contents.
TEST_F(Class1Test, ShowAfterCancelStartsFromAFreshWindow) {
    class1_.CFmshow();
    QString i = "one", j = "two";
    class1_.Cwjm(i, j);
    std::int32_t p = 90;
    class1_.CpgbarV(p);
    ClickCancel();
    EXPECT_EQ(class1_.CFhz(), 0);
    // The job's calls that were on their way: the percentage still comes back clamped.
    QString late = "three";
    class1_.Cwjm(late, late);
    // 250 comes back as 100 and −5 as 0, even though no window is loaded at this point.
    for (std::int32_t sent : {250, -5}) {
        std::int32_t back = sent;
        class1_.CpgbarV(back);
        EXPECT_EQ(back, sent < 0 ? 0 : 100);
    }
    EXPECT_EQ(class1_.CFhz(), 0);
    class1_.CFmshow();
    EXPECT_EQ(class1_.CFhz(), 1);
    EXPECT_TRUE(Form().Label1->text().isEmpty());
    EXPECT_TRUE(Form().Label2->text().isEmpty());
    EXPECT_EQ(Form().JinDuTiao1->State().count, 0);
    EXPECT_EQ(Form().Command1->text(), QStringLiteral("取消"));
}

TEST_F(Class1Test, ShowingAHiddenWindowKeepsItsBar) {
    std::int32_t p = 40;
    class1_.CpgbarV(p);
    // CpgbarV alone loads the form hidden with 15 blocks (40 %). This snapshot lets the test see
    // whether showing the form redraws the bar.
    const int redraws = Form().JinDuTiao1->RedrawCount();
    class1_.CFmshow();
    // Showing delivers the bar's first resize event; it must not bring back the 60 % fill.
    EXPECT_EQ(Form().JinDuTiao1->State().count, 15);
    EXPECT_EQ(Form().JinDuTiao1->RedrawCount(), redraws);
}

// 400 copies of one non-Latin character make a long path, and an empty string is passed as the
// target. Both must come back unchanged, and the label must hold the whole path. Cwjm alone leaves
// the window loaded but hidden.
TEST_F(Class1Test, PathsArriveWholeAndComeBackUnchanged) {
    const QString longPath = QString("/very/long/") + QString(400, QChar(u'长')) + "/file.bin";
    QString i = longPath, j = "";
    class1_.Cwjm(i, j);
    EXPECT_EQ(i, longPath);
    EXPECT_EQ(j, "");
    EXPECT_EQ(Form().Label1->text(), longPath);
    EXPECT_EQ(CurrentState(), State::kC);
}

// At 4575 twips, 100 % gives 4575 / 120 = 38.125 → 38 blocks, and 40 % gives 1830 / 120 = 15.25 →
// 15. The final −5 checks the fall to 0 from a non-zero count, where the first −5 only checked it
// from the start.
TEST_F(Class1Test, PercentageIsClampedWrittenBackAndDrawn) {
    class1_.CFmshow();
    struct Case {
        std::int32_t in, back, blocks;
    };
    for (Case c : {Case{-5, 0, 0}, Case{250, 100, 38}, Case{40, 40, 15}, Case{-5, 0, 0}}) {
        std::int32_t i = c.in;
        class1_.CpgbarV(i);
        EXPECT_EQ(i, c.back) << c.in;
        EXPECT_EQ(Form().JinDuTiao1->State().count, c.blocks) << c.in;
    }
}

// There should be two redraws: the placement at 60 % (23 blocks), then the load's reset to 0.
TEST_F(Class1Test, LoadClearsThePlacementFillAndSetsUpThePattern) {
    class1_.CFmshow();
    const JinDuTiao& bar = *Form().JinDuTiao1;
    EXPECT_EQ(bar.State().count, 0);
    EXPECT_EQ(bar.RedrawCount(), 2) << "placement at 60 %, then the load's reset to 0";
    // The cleared surface holds no blue.
    QImage surface = bar.Surface().toImage();
    for (int x = 0; x < surface.width(); ++x) {
        // Scans the middle row of the surface; the assertion stops at the first pixel in the block
        // colour.
        ASSERT_NE(surface.pixel(x, surface.height() / 2), JinDuTiao::kBlockColour) << x;
    }
    const QString text = Form().Label3->text();
    // The three text checks together match 23 lines, each a line break plus 33 characters: 23 × 35
    // = 805.
    EXPECT_TRUE(text.startsWith("\r\n110100101001010101010101001001011"));
    EXPECT_EQ(text.count("\r\n"), 23);
    EXPECT_EQ(text.size(), 23 * 35);
    EXPECT_EQ(Form().windowTitle(), "Tiberane");
    EXPECT_EQ(Form().Label3->parentWidget(), Form().Picture1);
    EXPECT_TRUE(Form().Timer1->isActive());
    EXPECT_EQ(Form().Timer1->interval(), 150);
}

// CFhz only creates the form without loading it, and such a form's timer is not running.
TEST_F(Class1Test, UnloadedWindowRunsNoTimer) {
    class1_.CFhz();
    EXPECT_FALSE(Form().Timer1->isActive());
}

// The label starts at −25 twips and each tick moves it up by 100. Tick 32 leaves it at −3225, tick
// 33 puts it back at −25, and the next cycle repeats the same steps.
TEST_F(Class1Test, PatternScrollsUpAndWrapsEveryThirtyThreeTicks) {
    class1_.CFmshow();
    EXPECT_EQ(Form().Label3Top(), -25);
    for (int n = 1; n <= 32; ++n) {
        Form().Timer1_Timer();
        ASSERT_EQ(Form().Label3Top(), -25 - 100 * n) << "tick " << n;
        ASSERT_EQ(Form().Label3->y(), twips::ToPixels(-25 - 100 * n)) << "tick " << n;
    }
    Form().Timer1_Timer();
    EXPECT_EQ(Form().Label3Top(), -25);
    Form().Timer1_Timer();
    EXPECT_EQ(Form().Label3Top(), -125) << "the second cycle runs like the first";
}

// Each percentage from 0 to 100 is sent three times. One percent adds 0.38 blocks, so the count
// passes through every value from 1 to 38 exactly once. Only those 38 changes redraw; the repeats
// and the 0 % sends (already 0 after the load) do not.
TEST_F(Class1Test, BarRedrawsOnlyWhenTheCountChanges) {
    class1_.CFmshow();
    const JinDuTiao& bar = *Form().JinDuTiao1;
    const int before = bar.RedrawCount();
    for (std::int32_t p = 0; p <= 100; ++p) {
        for (int again = 0; again < 3; ++again) {
            std::int32_t i = p;
            class1_.CpgbarV(i);
        }
    }
    EXPECT_EQ(bar.RedrawCount() - before, 38);
}

TEST_F(Class1Test, ControlsSitWhereTheLayoutSays) {
    class1_.CFmshow();
    struct Case {
        QWidget* widget;
        int left, top, width, height;
    };
    for (Case c : {Case{Form().Label1, 0, 0, 5895, 375}, Case{Form().Label2, 0, 360, 5895, 375},
                   Case{Form().Picture1, 1440, 840, 2895, 615},
                   Case{Form().JinDuTiao1, 120, 1560, 4575, 375},
                   // Inside Picture1: its width plus 50, overhanging the frame on every side.
                   Case{Form().Label3, -5, -25, 2895 + 50, 4000},
                   Case{Form().Command1, 4800, 1560, 975, 375}}) {
        // The expected positions are given in twips and converted by twips::Rect, the same way the
        // widgets are placed.
        EXPECT_EQ(c.widget->geometry(), twips::Rect(c.left, c.top, c.width, c.height))
            << c.widget->objectName().toStdString();
    }
    EXPECT_EQ(Form().size(), QSize(twips::ToPixels(5910), twips::ToPixels(2055)));
}

}  // namespace
}  // namespace velmora::progress_server
