/*
 * Supplies two clocks, each read through a function held in a function-local static that the Set
 * calls replace or clear. Timer falls back to SystemTimer (seconds since local midnight) when no
 * source is set, and SteadySeconds falls back to steady_clock seconds since its epoch.
 */
#include "common/timer.h"

#include <chrono>
#include <ctime>

namespace velmora::common {

namespace {
TimerSource& CurrentSource() {
    static TimerSource source;
    return source;
}
SteadySource& CurrentSteadySource() {
    static SteadySource source;
    return source;
}
}  // namespace

double SteadySeconds() {
    const SteadySource& source = CurrentSteadySource();
    if (source) return source();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SetSteadySource(SteadySource source) {
    CurrentSteadySource() = std::move(source);
}

float SystemTimer() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Microseconds since the epoch modulo one million give the fraction of the current second; at
    // 13:05:07.25 local time the sum is 46800 + 300 + 7 + 0.25 = 47107.25.
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
    const double seconds =
        local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + micros / 1e6;
    return static_cast<float>(seconds);
}

float Timer() {
    const TimerSource& source = CurrentSource();
    return source ? source() : SystemTimer();
}

void SetTimerSource(TimerSource source) {
    CurrentSource() = std::move(source);
}

}  // namespace velmora::common
