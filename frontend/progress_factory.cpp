/*
 * Makes the run's progress object with the installed factory when there is one, and otherwise with
 * the progress server on the session bus.
 */
#include "frontend/progress_factory.h"

#include "frontend/progress_client.h"

namespace velmora::frontend {

namespace {
// A function-local static, so the factory exists before its first use and one stays for the whole
// run.
ProgressFactory& Factory() {
    static ProgressFactory factory;
    return factory;
}
}  // namespace

std::unique_ptr<engine::ProgressObject> CreateProgressObject() {
    if (Factory()) return Factory()();
    return ConnectProgressServer();
}

void SetProgressFactory(ProgressFactory factory) {
    Factory() = std::move(factory);
}

}  // namespace velmora::frontend
