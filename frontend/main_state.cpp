/*
 * Applies the main window's button rules to `MainState` as plain data. The key-source toggles, the
 * mode switch and the list choices set state fields. The layout helpers move the password block's
 * controls and show or hide them in `Layout`. `Fydb` sets the typed-password flag before it calls
 * `T3v`, because `T3v` reads that flag. The window redraws from `Layout` after each call.
 */
#include "frontend/main_state.h"

#include "frontend/texts.h"

namespace velmora::frontend {

void T3v(MainState& s, std::int32_t p) {
    PasswordBlock& l = s.Layout;
    // The confirmation box shows only when all three hold: it is asked for (p = 1), the settings
    // require the password twice, and typed-password mode is on. For example, Text3Top 2040 with
    // height 375 puts both buttons at 2475.
    if (p == 1 && s.Fmaqra == 1 && s.Fmqrt2v == 1) {
        l.Text3Visible = true;
        l.Command4Top = l.Text3Top + l.Text3Height + 60;
    } else {
        l.Text3Visible = false;
        l.Command4Top = l.Text2Top + l.Text2Height + 130;
    }
    l.Command5Top = l.Command4Top;
}

void Fyd(MainState& s, std::int32_t p) {
    const std::int32_t step = p == 1 ? 400 : -400;
    PasswordBlock& l = s.Layout;
    l.Label3Top += step;
    l.Text2Top += step;
    l.Command4Top += step;
    l.Command5Top += step;
    l.Text3Top += step;
}

void Fydb(MainState& s, std::int32_t p) {
    PasswordBlock& l = s.Layout;
    const bool keyFile = p == 1;
    l.Command6Visible = keyFile;
    l.Label4Visible = keyFile;
    l.Label3Visible = !keyFile;
    l.Text2Visible = !keyFile;
    if (keyFile) {
        s.Fmqrt2v = 0;
        // Fmqrt2v is cleared first, so in key-file mode T3v always hides the confirmation box.
        T3v(s, 0);
    } else {
        s.Fmqrt2v = 1;
        T3v(s, 1);
        // Going back to the typed password turns off both key-file sources, whichever one was on.
        s.Cmwa = 0;
        s.Cmwb = 0;
    }
}

void StartUpLayout(MainState& s) {
    PasswordBlock& l = s.Layout;
    // The confirmation box is placed 400 twips below the password box, then Fyd(s, 0) lifts the
    // whole block. With the design values, Text2Top goes 2040 -> 1640 and Text3Top goes 2440 ->
    // 2040.
    l.Text3Top = l.Text2Top + 400;
    l.Text3Height = l.Text2Height;
    l.Command4Top = l.Text2Top + l.Text2Height + 130;
    l.Command5Top = l.Command4Top;
    s.Fmqrt2v = 1;
    Fyd(s, 0);
}

namespace {

// "用密码文件" and "用锁文件" mirror each other: each switches its own key file on or off and
// always switches the other one off.
void ToggleKeyFileSource(MainState& s, const char* caption, const std::string& preset,
                         std::int32_t& own, std::int32_t& other) {
    s.Command6Caption = caption;
    s.Amw = preset;
    other = 0;
    // A second press of the same button switches back: own goes 1 -> 0, and Fydb(0) also clears
    // the other flag.
    own = own != 0 ? 0 : 1;
    Fydb(s, own);
}

}  // namespace

void PressUsePasswordFile(MainState& s) {
    ToggleKeyFileSource(s, texts::kPasswordFile, s.Fmaa, s.Cmwa, s.Cmwb);
}

void PressUseLockFile(MainState& s) {
    ToggleKeyFileSource(s, texts::kLockFile, s.Fmab, s.Cmwb, s.Cmwa);
}

void PressKeyFile(MainState& s) {
    s.Amw = s.Ba;
}

void RecordPasswordChange(TimingSamples& Timb, double now) {
    // Copies from the top down, so no sample is overwritten before it is moved: i = 1 copies
    // Timb[9] to Timb[10], and i = 5 copies Timb[5] to Timb[6].
    for (std::size_t i = 1; i <= 5; ++i) Timb[11 - i] = Timb[10 - i];
    Timb[5] = now;
}

void SwitchMode(MainState& s) {
    if (s.A == 1) {
        s.A = 0;
        s.Ab = 0;
    } else {
        s.A = 1;
        s.Yw = s.B;
        s.Ab = 1;
    }
}

void ChooseSource(MainState& s) {
    s.Ab = 1;
    if (s.A == 1) {
        s.Yw = s.B;
    } else {
        s.Yw = s.Ba;
        s.Ywb = s.Bb;
    }
}

void ChooseTarget(MainState& s) {
    s.Ac = 1;
    s.Amb = s.B;
}

}  // namespace velmora::frontend
