#pragma once

#include <string>

#include "common/error.h"

// Every caption and message of Velmora's windows, in Simplified Chinese, in one place. Texts are
// UTF-8; the windows turn them into QString.
namespace velmora::frontend::texts {

// ----- Captions ----------------------------------------------------------------------------
inline constexpr const char* kProgramTitle = "Velmora";
inline constexpr const char* kOneFileMode = "单目标加密";
inline constexpr const char* kFolderMode = "成组加密";
inline constexpr const char* kSourceFile = "源文件";
inline constexpr const char* kSourceFolder = "源文件夹";
inline constexpr const char* kTargetFolder = "目标文件夹";
inline constexpr const char* kPasswordPrompt = "请输入密码:";
inline constexpr const char* kEncrypt = "开始加密";
inline constexpr const char* kDecrypt = "开始解密";
inline constexpr const char* kPasswordFile = "密码文件";
inline constexpr const char* kLockFile = "锁文件";
inline constexpr const char* kUsePasswordFile = "用密码文件";
inline constexpr const char* kUseLockFile = "用锁文件";
inline constexpr const char* kSettings = "设置";
inline constexpr const char* kHelp = "帮助";

inline constexpr const char* kSettingsTitle = "加密设置";
inline constexpr const char* kOfferPasswordFile = "可用密码文件";
inline constexpr const char* kOfferLockFile = "可用锁文件";
inline constexpr const char* kPlainPassword = "密码输入禁用\"*\"";
inline constexpr const char* kTypeTwice = "需两次输入密码以确认";
inline constexpr const char* kTake = "确定";
inline constexpr const char* kSaveSettings = "保存设置";

// ----- Messages ----------------------------------------------------------------------------
inline constexpr const char* kPasswordMismatch = "密码填写有误,请重新填写.";

// Why a file operation failed, from the cause it carries, in words a user can act on.
std::string ReasonOf(const common::FileError& error);
// The same from a bare system error number.
std::string ReasonOf(int error);

// The notice for a file operation that failed during a job, from what it was doing: reading
// a file, creating or writing the target, listing or making a folder. `source` is the file in
// hand, so a failure to read it is called the source's.
std::string FileFailure(const common::FileError& error, const std::string& source);
// The notice for a failure that carries no cause: the job over `source` stopped.
std::string JobFailed(const std::string& source);

std::string NoSourceChosen();
std::string SourceMissing(const std::string& path);
std::string SourceUnreadable(const std::string& path, const std::string& reason);
std::string SourceFolderMissing(const std::string& path);
std::string TargetFolderMissing(const std::string& path);
std::string TargetUncreatable(const std::string& path, const std::string& reason);
std::string TargetUnwritable(const std::string& path, const std::string& reason);
// A new file or folder whose bytes or names could not be synced to the disk.
std::string NotSaved(const std::string& path, const std::string& reason);
std::string FolderUnlistable(const std::string& path, const std::string& reason);
std::string FolderUncreatable(const std::string& path, const std::string& reason);
std::string KeyFileEmpty(const std::string& path);
std::string KeyFileUnreadable(const std::string& path, const std::string& reason);
std::string NoKeyFileChosen();
std::string SettingsUnavailable(const std::string& path, const std::string& reason);
std::string ChaosStateUnwritable(const std::string& path, const std::string& reason);
std::string ChaosStateUnopenable(const std::string& path, const std::string& reason);
std::string StartUpFailed(const std::string& cause);
std::string StartPathUnusable(const std::string& path, const std::string& reason);
std::string ProgressServerUnavailable(const std::string& clientMessage);
std::string ProgressServerFailed(const std::string& clientMessage);

}  // namespace velmora::frontend::texts
