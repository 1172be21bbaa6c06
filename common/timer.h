#pragma once

#include <functional>

namespace velmora::common {

// "The timer": seconds since local midnight with a fraction, at single precision.
using TimerSource = std::function<float()>;

// Reads the system clock.
float SystemTimer();

// Reads the current timer source: the system clock unless a test has installed another.
float Timer();

// Replaces the timer source (tests); an empty source restores the system clock.
void SetTimerSource(TimerSource source);

// Seconds on a clock that only goes forward, for elapsed times: unlike the timer it does not
// start again at midnight or move with the system clock, so a job's duration is never negative.
using SteadySource = std::function<double()>;
double SteadySeconds();
// Replaces the steady clock (tests); an empty source restores the system's.
void SetSteadySource(SteadySource source);

}  // namespace velmora::common
