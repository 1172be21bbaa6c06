/*
 * Picks one key source and hands it to the engine for the given direction. When a password or lock
 * file is named, the key is that file's bytes; otherwise it is a password read from the given
 * stream or asked on the terminal. The StopAtOnce guard lives for the whole function, so a signal
 * during any of these reads ends the process at once.
 */
#include "cli/key_source.h"

#include "cli/interrupt.h"
#include "cli/output.h"
#include "cli/password_prompt.h"
#include "common/error.h"
#include "common/utf16le.h"
#include "frontend/core/key_file.h"

namespace velmora::cli {

void PrepareKey(engine::Jmi& jmi, const JobOptions& options, Direction direction,
                std::FILE* passwordInput) {
    const std::int32_t dir = frontend::EngineDirection(direction);
    // Nothing has been written yet, and a key file may be a FIFO that waits for its writer.
    const StopAtOnce stop;
    // A password file wins when both are given; either one is read the same way.
    const std::optional<std::string>& keyFile =
        options.passwordFile ? options.passwordFile : options.lockFile;
    if (keyFile) {
        const std::vector<std::uint8_t> bytes =
            frontend::ReadKeyMaterial(*keyFile, frontend::Pipes::kWait);
        if (bytes.empty()) {
            throw common::Error("The key file " + Shown(*keyFile) +
                                " is empty: it provides no key material.");
        }
        jmi.SetKeyFromBytes(bytes, dir);
        return;
    }

    std::string password;
    if (options.passwordStdin) {
        password = ReadPasswordLine(passwordInput);
    } else {
        password = AskPassword("Password: ");
        if (direction == Direction::kEncrypt && AskPassword("Repeat password: ") != password) {
            throw common::Error("The two passwords differ; nothing was encrypted.");
        }
    }
    // The password is converted from UTF-8 to UTF-16 before the engine gets it.
    jmi.SetKeyFromPassword(common::Utf8ToUtf16(password), dir);
}

}  // namespace velmora::cli
