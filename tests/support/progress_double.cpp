/*
 * Implements the test double. Every override first records its name and hands it to the observer,
 * then changes shown and flag the way the server's window answers. CFhz also counts polls so that
 * a cancel can be simulated at a chosen poll.
 */
#include "tests/support/progress_double.h"

#include <algorithm>

namespace velmora::test {

ProgressDouble::ProgressDouble(Start start, engine::JobContext* job)
    : shown(start == Start::kShown), flag(start == Start::kShown ? 1 : 0), job_(job) {}

void ProgressDouble::CFmshow() {
    Record("CFmshow");
    if (!shown) flag = 1;
    shown = true;
}

std::int32_t ProgressDouble::CFhz() {
    Record("CFhz");
    ++polls;
    // The first poll numbered at least cancelAtPoll that finds the window shown clears the flag
    // and hides it, so that very poll already answers 0.
    if (cancelAtPoll > 0 && polls >= cancelAtPoll && shown) {
        flag = 0;
        shown = false;
    }
    return flag;
}

void ProgressDouble::Cwjm(std::u16string& i, std::u16string& j) {
    Record("Cwjm");
    source = i;
    target = j;
}

void ProgressDouble::CpgbarV(std::int32_t& i) {
    Record("CpgbarV");
    percentages.push_back(i);
    if (job_ != nullptr) totalsAtReport.push_back(job_->ProcessedTotal);
    i = std::clamp(i, 0, 100);
}

void ProgressDouble::CFmunload() {
    Record("CFmunload");
    shown = false;
    flag = 0;
}

int ProgressDouble::Count(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

void ProgressDouble::Record(const std::string& name) {
    calls.push_back(name);
    if (observer) observer(name);
}

}  // namespace velmora::test
