// The progress double of the tests: an in-process stand-in for the progress server's window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/job_context.h"
#include "engine/progress_object.h"

namespace velmora::test {

// Answers as the server's window does for its client: CFhz gives 0 while the window is hidden,
// 1 once CFmshow has shown it, and 0 again after the user's cancel or CFmunload. It records
// every call, the paths last shown, each percentage as it was sent (then clamps it in place
// as the server does) and, given the job, the job's processed total at each percentage.
class ProgressDouble : public engine::ProgressObject {
  public:
    enum class Start {
        kHidden,  // as the server's window starts: the front end shows it
        kShown,   // as the engine finds it when its caller showed it before the job
    };

    explicit ProgressDouble(Start start = Start::kHidden, engine::JobContext* job = nullptr);

    void CFmshow() override;
    std::int32_t CFhz() override;
    void Cwjm(std::u16string& i, std::u16string& j) override;
    void CpgbarV(std::int32_t& i) override;
    void CFmunload() override;

    // How often `name` was called.
    int Count(const std::string& name) const;

    std::vector<std::string> calls;                    // every call by name, in order
    std::function<void(const std::string&)> observer;  // sees every call as it arrives
    int cancelAtPoll = 0;  // the user presses cancel just before this poll (1-based); 0 never
    int polls = 0;
    bool shown = false;
    std::int32_t flag = 0;  // what CFhz answers
    std::u16string source;  // the paths of the last Cwjm
    std::u16string target;
    std::vector<std::int32_t> percentages;
    std::vector<double> totalsAtReport;  // empty without a job

  private:
    void Record(const std::string& name);

    engine::JobContext* job_ = nullptr;
};

}  // namespace velmora::test
