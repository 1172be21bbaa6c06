/*
 * Builds the main window's Qt widgets at twip positions and wires each button, list and box to a
 * handler. The handlers change the shared `MainState` through the plain functions of main_state
 * and main_job, then set labels or call `ApplyLayout`. `Form_Load` sets up the progress object
 * behind `Aclss`, the file-system object and the engine; `Form_Unload` saves the engine's noise
 * state and clears `Aclss` before the progress object goes. Jobs run through `RunJob`, with the
 * window as its `JobWindow`. A dropped or command-line path goes through `SelectStartPath`, which
 * replays the user's clicks.
 */
#include "frontend/main_window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "common/error.h"
#include "common/qt/message_boxes.h"
#include "common/qt/path_text.h"
#include "common/timer.h"
#include "frontend/job_errors.h"
#include "frontend/progress_factory.h"
#include "frontend/settings_dialog.h"
#include "frontend/start_path.h"
#include "frontend/texts.h"
#include "frontend/window_instances.h"
#include "help/help_window.h"

namespace velmora::frontend {

using common::PlaceTwips;

namespace {

// Paths stay the file system's bytes in the state; the lists and labels hold them as path
// text, which turns back into the same bytes.
QString Q(const std::string& path) {
    return common::PathText(path);
}

std::string S(const QString& text) {
    return common::PathBytes(text);
}

// The lists throw for a folder that cannot be read (it vanished, or no permission); they then
// stay as they were, which is all a list event can do about it.
template <class F>
void IfListable(F&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

std::unique_ptr<common::Fso> CreateFso() {
    return std::make_unique<common::Fso>();
}

Form1::Form1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(texts::kProgramTitle));
    setWindowIcon(QApplication::windowIcon());
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(common::Twips(6225), common::Twips(5415));
    // A file or folder dragged from a file manager is taken as the source.
    setAcceptDrops(true);

    auto button = [this](const char* name) { return common::Make<QPushButton>(this, name); };
    auto label = [this](const char* name) {
        auto* l = common::Make<QLabel>(this, name);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    auto text = [this](const char* name) { return common::Make<QLineEdit>(this, name); };
    auto menu = [this](const char* name, const char* caption) {
        // The settings and help entries are labels that emit Click rather than buttons, drawn
        // larger with a pointing cursor.
        auto* l = new ClickLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QLatin1String(name));
        l->setFont(QFont(QStringLiteral("宋体"), 12));
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };

    Command1 = button("Command1");
    Command7 = button("Command7");
    Command8 = button("Command8");
    Label6 = menu("Label6", texts::kSettings);
    Label5 = menu("Label5", texts::kHelp);
    Command2 = button("Command2");
    Label1 = label("Label1");
    Command3 = button("Command3");
    Label2 = label("Label2");
    Command6 = button("Command6");
    Label4 = label("Label4");
    Label3 = label("Label3");
    Text2 = text("Text2");
    Text3 = text("Text3");
    Command4 = button("Command4");
    Command5 = button("Command5");
    Drive1 = new common::DriveListBox(this);
    Dir1 = new common::DirListBox(this);
    File1 = new common::FileListBox(this);
    Text4 = text("Text4");
    Text1 = text("Text1");

    // Text2 and Text3 start on the same spot; StartUpLayout later moves Text3 below Text2.
    PlaceTwips(Command1, 120, 0, 1215, 375);
    PlaceTwips(Command7, 1440, 0, 1095, 375);
    PlaceTwips(Command8, 2520, 0, 1095, 375);
    PlaceTwips(Label6, 4800, 0, 615, 375);
    PlaceTwips(Label5, 5520, 0, 615, 375);
    PlaceTwips(Command2, 120, 480, 1215, 375);
    PlaceTwips(Label1, 1440, 480, 4695, 495);
    PlaceTwips(Command3, 120, 960, 1215, 375);
    PlaceTwips(Label2, 1440, 960, 4695, 495);
    PlaceTwips(Command6, 120, 1440, 1215, 375);
    PlaceTwips(Label4, 1440, 1440, 4695, 495);
    PlaceTwips(Label3, 480, 2160, 1095, 255);
    PlaceTwips(Text2, 1560, 2040, 4335, 375);
    PlaceTwips(Text3, 1560, 2040, 4335, 375);
    PlaceTwips(Command4, 2160, 2520, 1455, 375);
    PlaceTwips(Command5, 3720, 2520, 1575, 375);
    PlaceTwips(Drive1, 120, 3000, 975, 300);
    PlaceTwips(Dir1, 1200, 3000, 2295, 1770);
    PlaceTwips(File1, 3600, 3000, 2535, 1710);
    PlaceTwips(Text4, 120, 3480, 975, 375);
    PlaceTwips(Text1, 1200, 4920, 4935, 375);

    // Design-time state: the key-file controls hidden, the password masked with "*".
    Command6->hide();
    Label4->hide();
    SetMask(Text2, true);
    SetBackground(Label4, QColor(255, 0, 0));

    // One lambda connects each button's clicked signal to its handler through a member-function
    // pointer.
    auto click = [this](QPushButton* b, void (Form1::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(Command1, &Form1::Command1_Click);
    click(Command2, &Form1::Command2_Click);
    click(Command3, &Form1::Command3_Click);
    click(Command4, &Form1::Command4_Click);
    click(Command5, &Form1::Command5_Click);
    click(Command6, &Form1::Command6_Click);
    click(Command7, &Form1::Command7_Click);
    click(Command8, &Form1::Command8_Click);
    connect(Label5, &ClickLabel::Click, this, &Form1::Label5_Click);
    connect(Label6, &ClickLabel::Click, this, &Form1::Label6_Click);
    connect(Drive1, &common::DriveListBox::Change, this, &Form1::Drive1_Change);
    connect(Dir1, &common::DirListBox::Change, this, &Form1::Dir1_Change);
    connect(File1, &common::FileListBox::Click, this, &Form1::File1_Click);
    // textChanged also fires when the program changes the box, for example through ClearPasswords,
    // so those changes become timing samples as well.
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
}

Form1::~Form1() = default;

void Form1::Form_Load() {
    Command1->setText(QString::fromUtf8(texts::kOneFileMode));
    Command2->setText(QString::fromUtf8(texts::kSourceFile));
    Command3->setText(QString::fromUtf8(texts::kTargetFolder));
    Label3->setText(QString::fromUtf8(texts::kPasswordPrompt));
    Command4->setText(QString::fromUtf8(texts::kEncrypt));
    Command5->setText(QString::fromUtf8(texts::kDecrypt));
    Command6->setText(QString::fromUtf8(texts::kPasswordFile));
    Command7->setText(QString::fromUtf8(texts::kUsePasswordFile));
    Command8->setText(QString::fromUtf8(texts::kUseLockFile));
    Command6Caption = texts::kPasswordFile;

    const QString cwd = common::CurrentFolderText();
    B = S(common::NormaliseFolder(cwd));
    {
        // The lists start on the current folder without announcing it: Text1 stays empty.
        QSignalBlocker block(Dir1);
        // With Dir1's signals blocked, Dir1_Change does not run, so File1 is pointed at the folder
        // separately below.
        IfListable([&] { Dir1->SetPath(cwd); });
    }
    IfListable([&] { File1->SetPath(common::NormaliseFolder(cwd)); });

    SetBackground(Label1, QColor(250, 220, 10));
    SetBackground(Label2, QColor(4, 140, 250));
    // Text3 takes Text2's masking, so both password boxes look alike.
    SetMask(Text3, Masked(Text2));
    // The layout rules change the state first; ApplyLayout then moves the widgets to match it.
    StartUpLayout(*this);
    ApplyLayout();
    // Timb[1] records start-up time as the first seed sample.
    Timb[1] = common::Timer();

    progress_ = CreateProgressObject();  // throws ProgressServerError: the program cannot start
    // Aclss must be set before any job, because Fyc calls through it without checking it.
    Aclss = progress_.get();
    fso_ = CreateFso();
    engine_ = std::make_unique<engine::Jmi>();
    // A noise-state file that cannot be opened stops start-up with a JobError that names its path
    // and the reason.
    try {
        engine_->EngineStartup();
    } catch (const common::FileError& e) {
        throw JobError(
            texts::ChaosStateUnopenable(engine_->ChaosStatePath().string(), texts::ReasonOf(e)));
    }
    ForgetSettingsFailure();
    Form2Form().Get()->FormbJiekou();
}

void Form1::Form_Unload() {
    // engine_ is still null if Form_Load threw before creating it.
    if (engine_) {
        try {
            engine_->SaveChaosState();
        } catch (const std::exception&) {
            // Closing is never refused; the next start reads the state saved after the last
            // encryption.
        }
    }
    Form2Form().Unload();
    help::UnloadHelp();
    // Aclss is cleared before the object it points at is destroyed.
    Aclss = nullptr;
    progress_.reset();
}

void Form1::ApplyLayout() {
    const PasswordBlock& l = Layout;
    // Only the vertical position changes; each widget keeps the x the constructor gave it.
    auto top = [](QWidget* w, std::int32_t twips) { w->move(w->x(), common::Twips(twips)); };
    top(Label3, l.Label3Top);
    top(Text2, l.Text2Top);
    top(Text3, l.Text3Top);
    top(Command4, l.Command4Top);
    top(Command5, l.Command5Top);
    Label3->setVisible(l.Label3Visible);
    Text2->setVisible(l.Text2Visible);
    Text3->setVisible(l.Text3Visible);
    Command6->setVisible(l.Command6Visible);
    Label4->setVisible(l.Label4Visible);
}

void Form1::T3v(std::int32_t p) {
    frontend::T3v(*this, p);
    ApplyLayout();
}

void Form1::Fyd(std::int32_t p) {
    frontend::Fyd(*this, p);
    ApplyLayout();
}

void Form1::Fydb(std::int32_t p) {
    frontend::Fydb(*this, p);
    ApplyLayout();
}

void Form1::FmimaDuchu(const std::string& path) {
    ReadKeyFile(path, Amwb);
}

void Form1::Fyc() {
    hide();
    FycVisible = 1;
    Aclss->CFmshow();
    Form2Form().Unload();
    help::UnloadHelp();
}

void Form1::Fxs() {
    show();
    FycVisible = 0;
    // Unlike Fyc, this checks Aclss, so it runs even when no progress object is set.
    if (Aclss != nullptr) Aclss->CFmunload();
    // The job may have made files and folders in the folder the lists show: list it again,
    // keeping what was selected, so the new file can be picked at once.
    Dir1->Refresh();
    File1->Refresh();
}

void Form1::ShowTarget(const std::string& path) {
    Label2->setText(Q(path));
}

void Form1::ShowElapsed(float seconds) {
    Text4->setText(Q(ElapsedText(seconds)));
    // The box is narrow: show the leading digits, which carry the seconds.
    Text4->setCursorPosition(0);
}

void Form1::ClearPasswords() {
    Text2->clear();
    Text3->clear();
}

void Form1::Notice(const std::string& text) {
    common::Messages().Notice(Q(text));
}

void Form1::Command1_Click() {
    SwitchMode(*this);
    // SwitchMode has already flipped A, so the captions follow the new mode. In folder mode,
    // Label1 shows the folder that SwitchMode took as the source.
    if (A == 0) {
        Command1->setText(QString::fromUtf8(texts::kOneFileMode));
        Command2->setText(QString::fromUtf8(texts::kSourceFile));
        Label1->clear();
    } else {
        Command1->setText(QString::fromUtf8(texts::kFolderMode));
        Command2->setText(QString::fromUtf8(texts::kSourceFolder));
        Label1->setText(Q(Yw));
    }
    Command3->setText(QString::fromUtf8(texts::kTargetFolder));
}

void Form1::Command2_Click() {
    ChooseSource(*this);
    Label1->setText(Q(Yw));
    // Choosing the source also stores a timing sample in Timb[2]; the target button does the same
    // in Timb[3].
    Timb[2] = common::Timer();
}

void Form1::Command3_Click() {
    ChooseTarget(*this);
    Label2->setText(Q(B));
    Timb[3] = common::Timer();
}

void Form1::RunCommand(Direction direction) {
    JobInput input;
    input.password = Text2->text().toStdU16String();
    input.confirmation = Text3->text().toStdU16String();
    // isVisibleTo(this) reads Text3's own visibility flag, so the answer holds even while the
    // window itself is hidden.
    input.confirmationShown = Text3->isVisibleTo(this);
    input.Timb = Timb;
    JobServices services{*engine_, *fso_};
    // The outcome is not used here; anything the user sees comes through the JobWindow calls made
    // inside RunJob.
    RunJob(direction, *this, Amwb, input, services, *this);
}

void Form1::Command4_Click() {
    RunCommand(Direction::kEncrypt);
}

void Form1::Command5_Click() {
    RunCommand(Direction::kDecrypt);
}

void Form1::Command6_Click() {
    PressKeyFile(*this);
    // The key file becomes the file last clicked in the file list, and Label4 shows it.
    Label4->setText(Q(Amw));
}

void Form1::Command7_Click() {
    PressUsePasswordFile(*this);
    // Command6's caption and Label4 follow the new state. ApplyLayout then shows or hides the
    // key-file controls as Fydb set them.
    Command6->setText(Q(Command6Caption));
    Label4->setText(Q(Amw));
    ApplyLayout();
}

void Form1::Command8_Click() {
    PressUseLockFile(*this);
    Command6->setText(Q(Command6Caption));
    Label4->setText(Q(Amw));
    ApplyLayout();
}

void Form1::Drive1_Change() {
    // B first takes the raw drive text. Only if the folder list opens the drive does B become the
    // normalised root, so a failed drive leaves the raw text in B and in Text1.
    B = S(Drive1->Drive());
    const QString root = common::NormaliseFolder(Drive1->Drive());
    try {
        Dir1->SetPath(common::FolderToOpenOnDrive(root));
    } catch (const std::exception&) {
        // A drive that cannot be read: the folder list stays, Text1 shows the drive text.
        Text1->setText(Q(B));
        return;
    }
    B = S(root);
    Text1->setText(Q(B));
}

void Form1::Dir1_Change() {
    B = S(Dir1->Path());
    // If File1 cannot list the folder, it keeps its old contents, while B and Text1 still move to
    // the new folder.
    IfListable([&] { File1->SetPath(Dir1->Path()); });
    B = S(common::NormaliseFolder(Q(B)));
    Text1->setText(Q(B));
}

void Form1::File1_Click() {
    Bb = S(File1->FileName());
    // Joins the list's folder, which ends in "/", with the bare name: "/home/u/" and "a.txt" give
    // "/home/u/a.txt".
    Ba = S(common::NormaliseFolder(File1->Path())) + Bb;
    Text1->setText(Q(Ba));
}

void Form1::Text2_Change() {
    RecordPasswordChange(Timb, common::Timer());
}

void Form1::SelectStartPath(const std::string& path) {
    const StartPath start = ExamineStartPath(path, S(common::CurrentFolderText()));
    // An unusable path stops here, before any list or mode changes.
    if (start.kind == StartPath::Kind::kUnusable) {
        Notice(start.notice);
        return;
    }
    Drive1->ShowDriveOf(Q(start.folder));
    try {
        Dir1->SetPath(Q(start.folder));
    } catch (const common::FileError& e) {
        Notice(texts::StartPathUnusable(start.folder, texts::ReasonOf(e)));
        return;
    }
    if (start.kind == StartPath::Kind::kFile) {
        // A file needs one-file mode: a folder-mode window is switched back first, then the file
        // is clicked in File1 and taken as the source.
        if (A == 1) Command1_Click();
        File1->ClickFile(Q(start.name));
        Command2_Click();
    } else if (A == 0) {
        Command1_Click();  // entering folder mode takes the folder shown as the source
    } else {
        Command2_Click();
    }
    // Every branch ends with the target set to the folder the lists now show, which is where the
    // path lies.
    Command3_Click();
}

namespace {

// The local paths a drag carries, as the file system's bytes: a file manager sends them as
// file URLs, whose percent-encoding keeps names that are not UTF-8 intact.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    // An empty result makes dragEnterEvent refuse the drag and dropEvent do nothing.
    if (data == nullptr || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        // URLs that are not local files are skipped, so a mixed drag still gives its local paths.
        if (!url.isLocalFile()) continue;
        paths.push_back(
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    }
    return paths;
}

}  // namespace

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPaths(event->mimeData()).empty()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = DroppedPaths(event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    // Only the first dropped path is used; the rest are ignored.
    SelectStartPath(paths.front());
}

void Form1::Label5_Click() {
    help::ShowHelp();
}

void Form1::Label6_Click() {
    Form2Form().Get()->show();
}

}  // namespace velmora::frontend
