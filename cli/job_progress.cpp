#include "cli/job_progress.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <vector>

namespace velmora::cli {

namespace {

// Set when the terminal changed its size; the next drawing asks for the new width.
std::atomic<int> resized{1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnResize(int) {
    resized = 1;
}

// The columns of the terminal `out` is, less one: a line that reaches the last column makes
// some terminals wrap, and every redraw would then add a line. 0 (no limit) when it is none.
std::size_t UsableColumns(std::FILE* out) {
    winsize size{};
    if (::ioctl(::fileno(out), TIOCGWINSZ, &size) != 0 || size.ws_col < 2) return 0;
    return static_cast<std::size_t>(size.ws_col) - 1;
}

std::string Bytes(std::int64_t bytes) {
    const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

std::string Duration(double seconds) {
    const auto s = static_cast<std::int64_t>(std::llround(seconds));
    char text[32];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    }
    return text;
}

}  // namespace

JobProgress::JobProgress(std::FILE* out, bool draw, std::int64_t totalBytes,
                         std::int64_t totalFiles)
    : out_(out), draw_(draw && out != nullptr), totalBytes_(totalBytes), totalFiles_(totalFiles) {
    if (!draw_) return;
    // SA_RESTART: a resize must not make a read or a write of the job fail with EINTR.
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    resized = 1;
}

void JobProgress::AddBytes(std::int64_t bytes) {
    if (bytes == 0) return;
    bytes_ += bytes;
    Draw(false);
}

void JobProgress::FileDone() {
    ++files_;
    Draw(files_.load() == totalFiles_);
}

void JobProgress::Finish() {
    if (!draw_) return;
    std::lock_guard lock(drawing_);
    if (drawn_) std::fputc('\n', out_);
    drawn_ = false;
    std::fflush(out_);
}

std::string JobProgress::Line(std::int64_t bytes, std::int64_t totalBytes, std::int64_t files,
                              std::int64_t totalFiles, double seconds, std::size_t width) {
    const double share =
        totalBytes > 0 ? std::clamp(static_cast<double>(bytes) / totalBytes, 0.0, 1.0) : 1.0;
    char text[64];
    std::snprintf(text, sizeof text, "%3d%%", static_cast<int>(share * 100));
    const std::string percent = text;
    // The parts after the bar, in the order they are given up when the line does not fit.
    std::vector<std::string> parts{"  " + Bytes(bytes) + " of " + Bytes(totalBytes)};
    std::snprintf(text, sizeof text, "  %lld of %lld files", static_cast<long long>(files),
                  static_cast<long long>(totalFiles));
    parts.push_back(text);
    // Rate and time left need a moment of history to mean anything.
    if (seconds >= 0.5 && bytes > 0) {
        const double rate = static_cast<double>(bytes) / seconds;
        parts.push_back("  " + Bytes(static_cast<std::int64_t>(rate)) + "/s");
        if (totalBytes > bytes) {
            parts.push_back("  " + Duration(static_cast<double>(totalBytes - bytes) / rate) +
                            " left");
        }
    }
    constexpr std::size_t kBarWidth = 24;
    constexpr std::size_t kNarrowestBar = 4;
    const auto length = [&](std::size_t bar) {
        std::size_t n = bar + 3 + percent.size();  // "[" bar "] " percent
        for (const std::string& part : parts) n += part.size();
        return n;
    };
    std::size_t bar = kBarWidth;
    if (width > 0) {
        while (!parts.empty() && length(bar) > width) parts.pop_back();
        while (bar > kNarrowestBar && length(bar) > width) --bar;
    }
    const auto filled = static_cast<std::size_t>(share * static_cast<double>(bar));
    std::string line = "[";
    line.append(filled, '#');
    line.append(bar - filled, ' ');
    line += "] " + percent;
    for (const std::string& part : parts) line += part;
    if (width > 0 && line.size() > width) line.resize(width);
    return line;
}

void JobProgress::Print(std::FILE* out, const std::string& line) {
    if (!draw_) {
        std::fputs(line.c_str(), out);
        std::fflush(out);
        return;
    }
    std::lock_guard lock(drawing_);
    if (drawn_) {
        std::fputs("\r\x1b[K", out_);
        std::fflush(out_);
    }
    std::fputs(line.c_str(), out);
    std::fflush(out);
    if (drawn_) DrawLocked(std::chrono::steady_clock::now());
}

void JobProgress::Draw(bool force) {
    if (!draw_) return;
    const auto now = std::chrono::steady_clock::now();
    // A worker that finds the bar being drawn goes on with its file.
    std::unique_lock lock(drawing_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    if (!force && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    DrawLocked(now);
}

void JobProgress::DrawLocked(std::chrono::steady_clock::time_point now) {
    lastDraw_ = now;
    drawn_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    if (resized.exchange(0) != 0) columns_ = UsableColumns(out_);
    const std::string line =
        Line(bytes_.load(), totalBytes_, files_.load(), totalFiles_, seconds, columns_);
    std::fprintf(out_, "\r%s\x1b[K", line.c_str());
    std::fflush(out_);
}

}  // namespace velmora::cli
