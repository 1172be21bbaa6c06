/*
 * Builds the text of every failure notice the tools show. FileFailure joins a verb for the failed
 * action, the quoted path, and a reason with its remedy. ForFailure picks a notice for any
 * exception by its type, most specific first. It gives Unexpected for everything else, so no
 * library's own text reaches the user.
 */
#include "tools/messages.h"

#include "tools/file_segments.h"
#include "tools/tool_numbers.h"

namespace velmora::tools::msg {

namespace {

using velmora::common::FileError;

// Wraps a path or a typed value in curly double quotes.
QString Quoted(const QString& path) {
    return QStringLiteral("“") + path + QStringLiteral("”");
}

QString Doing(FileError::Action action) {
    switch (action) {
        case FileError::Action::kOpen:
            return QStringLiteral("打开");
        case FileError::Action::kRead:
            return QStringLiteral("读取");
        case FileError::Action::kWrite:
            return QStringLiteral("写入");
        case FileError::Action::kShorten:
            return QStringLiteral("截短");
        case FileError::Action::kMeasure:
            return QStringLiteral("访问");
        case FileError::Action::kRemove:
            return QStringLiteral("删除");
        case FileError::Action::kCreate:
            return QStringLiteral("创建");
        case FileError::Action::kCreateFolder:
            return QStringLiteral("创建文件夹");
        case FileError::Action::kList:
            return QStringLiteral("列出");
        case FileError::Action::kSync:
            return QStringLiteral("保存");
    }
    // Reached only for an action value that the switch does not name.
    return QStringLiteral("使用");
}

// The reason and what the user can do about it.
QString Reason(FileError::Problem problem, int code) {
    // kOther, and any value the switch does not name, ends in the text that carries the system
    // code.
    switch (problem) {
        case FileError::Problem::kNoPath:
            return QStringLiteral("还没有选择文件。请先在文件列表中单击一个文件");
        case FileError::Problem::kMissing:
            return QStringLiteral("文件不存在（可能已被删除、移动或改名）。请在文件列表中重新选择");
        case FileError::Problem::kFolder:
            return QStringLiteral("这是一个文件夹，不是文件。请在文件列表中单击一个文件");
        case FileError::Problem::kNotRegular:
            return QStringLiteral("这不是普通文件（是设备或管道）。请选择一个普通文件");
        case FileError::Problem::kNoPermission:
            return QStringLiteral("没有权限。请检查文件和文件夹的权限");
        case FileError::Problem::kReadOnly:
            return QStringLiteral("所在的磁盘是只读的。请选择可写的位置");
        case FileError::Problem::kDiskFull:
            return QStringLiteral("磁盘已满或超出了文件大小的限制。请腾出空间后再试");
        case FileError::Problem::kBadPosition:
            return QStringLiteral("位置从 1 开始。请填写 1 或更大的数");
        case FileError::Problem::kExists:
            return QStringLiteral("已经有同名的文件。请换一个文件名");
        case FileError::Problem::kNameTooLong:
            return QStringLiteral("文件名太长。请换一个短一些的文件名");
        case FileError::Problem::kLink:
            return QStringLiteral("这是一个符号链接，为安全起见不会打开。请选择它指向的文件");
        case FileError::Problem::kChanged:
            return QStringLiteral("文件在读取时变短了。请等它不再变化后再试");
        case FileError::Problem::kOther:
            break;
    }
    // For example, code 13 gives the generic text ending in 13.
    return QStringLiteral("系统错误（代码 %1）。请检查该文件后再试").arg(code);
}

}  // namespace

QString BadFileName(const QString& name) {
    return QStringLiteral("文件名") + Quoted(name) +
           QStringLiteral("不能使用：文件名中不能有“/”，也不能是“.”或“..”。请换一个文件名。");
}

QString StartBelowOne(const QString& typed) {
    return QStringLiteral("写入的起始位置") + Quoted(typed) +
           QStringLiteral("小于 1。文件的第一个字节是位置 1，请填写 1 或更大的数。");
}

QString NumberOutOfRange(const QString& typed) {
    return QStringLiteral("数值") + Quoted(typed) +
           QStringLiteral("超出了可用的范围（-2147483648 到 2147483647）。请重新填写。");
}

QString NoFileChosen() {
    // Same wording as the kNoPath reason, plus a closing full stop.
    return QStringLiteral("还没有选择文件。请先在文件列表中单击一个文件。");
}

QString FileGone(const QString& path) {
    return QStringLiteral("文件") + Quoted(path) +
           QStringLiteral("已不存在（可能已被删除、移动或改名）。请在文件列表中重新单击一个文件。");
}

// 2147483648 is one past INT32_MAX, the first length that LengthOfChosen refuses.
QString FileTooLarge(const QString& path) {
    return QStringLiteral("文件") + Quoted(path) +
           QStringLiteral(
               "的长度达到或超过 2147483648 字节，本工具只能处理更短的文件。"
               "原先选择的文件保持不变。");
}

QString CannotRemove(const QString& path, FileError::Problem problem) {
    // Passes code 0, so a kOther problem shows code 0.
    return QStringLiteral("无法删除已有的文件") + Quoted(path) + QStringLiteral("：") +
           Reason(problem, 0) + QStringLiteral("。没有写入任何内容。");
}

QString FileFailure(const FileError& error) {
    // With no path there is nothing to quote, so the short notice is used.
    if (error.Cause() == FileError::Problem::kNoPath) return NoFileChosen();
    return QStringLiteral("无法") + Doing(error.FailedAction()) + QStringLiteral("文件") +
           Quoted(QString::fromStdString(error.Path())) + QStringLiteral("：") +
           Reason(error.Cause(), error.SystemCode()) + QStringLiteral("。");
}

QString AppendUndone(const FileError& error) {
    // Uses the error's cause and code as FileFailure does, but tells the user the file was
    // restored.
    return QStringLiteral("向文件") + Quoted(QString::fromStdString(error.Path())) +
           QStringLiteral("追加随机数据时出错：") + Reason(error.Cause(), error.SystemCode()) +
           QStringLiteral("。文件已恢复为追加前的样子。");
}

QString Unexpected() {
    return QStringLiteral("操作没有完成：发生了意外的错误。窗口仍可使用，请检查所选的文件后再试。");
}

QString ForFailure(const std::exception& failure) {
    // Tested before FileError, its base, so an undone append gets its own notice saying the file
    // was restored.
    if (auto* undone = dynamic_cast<const AppendUndoneError*>(&failure)) {
        return AppendUndone(*undone);
    }
    // ToolError texts are already written for the user and are shown as they stand.
    if (auto* own = dynamic_cast<const ToolError*>(&failure)) return own->Text();
    if (auto* file = dynamic_cast<const FileError*>(&failure)) return FileFailure(*file);
    if (auto* number = dynamic_cast<const NumberRangeError*>(&failure)) {
        // The typed value is trimmed before it is quoted.
        return NumberOutOfRange(QString::fromStdString(number->Typed()).trimmed());
    }
    return Unexpected();
}

}  // namespace velmora::tools::msg
