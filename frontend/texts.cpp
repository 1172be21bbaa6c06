/*
 * Builds the user-facing Chinese messages. ReasonOf turns a FileError's cause, or failing that its
 * system error number, into a short reason; FileFailure picks the message shape from the failed
 * action and splices path and reason in; the remaining functions each join fixed text with the
 * path or cause passed in. No state is kept, so the functions can be called in any order.
 */
#include "frontend/texts.h"

#include <cerrno>

namespace velmora::frontend::texts {

// Several numbers share one text (EACCES and EPERM, ENOSPC and EDQUOT, EMFILE and ENFILE); any
// number not listed, such as ETIMEDOUT, gives the generic text with the number itself appended.
std::string ReasonOf(int error) {
    switch (error) {
        case ENOENT:
            return "文件或文件夹不存在";
        case EACCES:
        case EPERM:
            return "没有访问权限";
        case EISDIR:
            return "这是一个文件夹,不是文件";
        case ENOTDIR:
            return "路径中有一部分不是文件夹";
        case ENOSPC:
        case EDQUOT:
            return "磁盘空间不足";
        case EROFS:
            return "磁盘是只读的";
        case EEXIST:
            return "同名文件已经存在";
        case ENAMETOOLONG:
            return "文件名太长";
        case EMFILE:
        case ENFILE:
            return "打开的文件太多";
        case EFBIG:
            return "文件太大";
        case EIO:
            return "磁盘读写出错";
        default:
            return "读写失败(错误号 " + std::to_string(error) + ")";
    }
}

std::string ReasonOf(const common::FileError& error) {
    using Problem = common::FileError::Problem;
    // Causes the error already names are worded directly; only kOther falls through to the system
    // error number.
    switch (error.Cause()) {
        case Problem::kNoPath:
            return "没有选择文件";
        case Problem::kMissing:
            return "文件或文件夹不存在";
        case Problem::kFolder:
            return "这是一个文件夹,不是文件";
        case Problem::kNotRegular:
            return "这不是普通文件(可能是管道或设备),不会打开";
        case Problem::kNoPermission:
            return "没有访问权限";
        case Problem::kReadOnly:
            return "磁盘是只读的";
        case Problem::kDiskFull:
            // kDiskFull also covers EFBIG, which the system code tells apart so that a file too
            // large is not reported as a full disk.
            return error.SystemCode() == EFBIG ? "文件太大" : "磁盘空间不足";
        case Problem::kBadPosition:
            return "位置必须从 1 开始";
        case Problem::kExists:
            return "同名文件已经存在";
        case Problem::kNameTooLong:
            return "文件名太长";
        case Problem::kLink:
            return "这是一个符号链接,为安全起见不会打开";
        case Problem::kChanged:
            return "文件在读取时变短了";
        case Problem::kOther:
            break;
    }
    return ReasonOf(error.SystemCode());
}

std::string FileFailure(const common::FileError& error, const std::string& source) {
    using Action = common::FileError::Action;
    const std::string& path = error.Path();
    const std::string reason = ReasonOf(error);
    // Write-side and folder actions have their own message shapes whatever the path; kOpen and any
    // other action fall through to the read wording below.
    switch (error.FailedAction()) {
        case Action::kCreate:
            return TargetUncreatable(path, reason);
        case Action::kWrite:
            return TargetUnwritable(path, reason);
        case Action::kSync:
            return NotSaved(path, reason);
        case Action::kList:
            return FolderUnlistable(path, reason);
        case Action::kCreateFolder:
            return FolderUncreatable(path, reason);
        default:
            break;
    }
    // The comparison is exact: with source "/d/a.txt", a failed read of "/d/a.txt" gives
    // SourceMissing when the cause is kMissing and SourceUnreadable otherwise, while "/d/./a.txt"
    // gets the generic read message.
    if (path == source) {
        if (error.Cause() == common::FileError::Problem::kMissing) return SourceMissing(path);
        return SourceUnreadable(path, reason);
    }
    return "无法读取文件 " + path + ":" + reason + "。";
}

std::string JobFailed(const std::string& source) {
    // The text carries no reason, for failures that have no FileError to word.
    return "处理 " + source + " 时出现了意外的错误,任务已停止。之前完成的文件都已保留。";
}

std::string NoSourceChosen() {
    return "没有选择源文件:请先在文件列表中点选一个文件,再按\"源文件\"。";
}

std::string SourceMissing(const std::string& path) {
    return "源文件 " + path + " 不存在。";
}

std::string SourceUnreadable(const std::string& path, const std::string& reason) {
    return "无法读取源文件 " + path + ":" + reason + "。";
}

std::string TargetFolderMissing(const std::string& path) {
    return "目标文件夹 " + path + " 不存在。";
}

std::string TargetUncreatable(const std::string& path, const std::string& reason) {
    return "无法创建目标文件 " + path + ":" + reason + "。";
}

std::string TargetUnwritable(const std::string& path, const std::string& reason) {
    return "无法写入目标文件 " + path + ":" + reason + "。未完成的目标文件已删除。";
}

std::string NotSaved(const std::string& path, const std::string& reason) {
    return "无法把 " + path + " 保存到磁盘:" + reason + "。断电后它可能不完整。";
}

std::string SourceFolderMissing(const std::string& path) {
    return "源文件夹 " + path + " 不存在。";
}

std::string FolderUnlistable(const std::string& path, const std::string& reason) {
    return "无法读取文件夹 " + path + " 的内容:" + reason + "。";
}

std::string FolderUncreatable(const std::string& path, const std::string& reason) {
    return "无法创建文件夹 " + path + ":" + reason + "。";
}

std::string KeyFileEmpty(const std::string& path) {
    return "密钥文件 " + path + " 是空文件,不能用作密钥。任务没有开始。";
}

std::string KeyFileUnreadable(const std::string& path, const std::string& reason) {
    return "无法读取密钥文件 " + path + ":" + reason + "。";
}

std::string NoKeyFileChosen() {
    return "没有选择密钥文件:请先在文件列表中点选一个文件,再按\"密码文件\"或\"锁文件\"。";
}

std::string SettingsUnavailable(const std::string& path, const std::string& reason) {
    return "无法打开设置文件 " + path + ":" + reason + "。所有选项按未选处理。";
}

std::string ChaosStateUnwritable(const std::string& path, const std::string& reason) {
    return "无法保存随机数状态文件 " + path + ":" + reason + "。";
}

std::string ChaosStateUnopenable(const std::string& path, const std::string& reason) {
    return "无法打开随机数状态文件 " + path + ":" + reason + "。";
}

// ExamineStartPath passes an empty path here when its argument was empty, so the notice then names
// no path.
std::string StartPathUnusable(const std::string& path, const std::string& reason) {
    return "无法选择 " + path + ":" + reason + "。";
}

std::string StartUpFailed(const std::string& cause) {
    // The cause follows after a blank line so the fixed first sentence stands as its own
    // paragraph.
    return "Velmora 不能启动。\n\n" + cause;
}

std::string ProgressServerUnavailable(const std::string& clientMessage) {
    return "无法连接进度显示程序 pellorin,Velmora 不能启动。\n\n" + clientMessage;
}

std::string ProgressServerFailed(const std::string& clientMessage) {
    return "进度显示程序 pellorin 出错,任务已停止。\n\n" + clientMessage;
}

}  // namespace velmora::frontend::texts
