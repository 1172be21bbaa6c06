// velmora-cli's file job run in process: what syncing costs a tree job, and what its plan takes
// per file. Syncing is measured on a disk, not in memory (where it costs nothing): run it as
//     VELMORA_BENCH_DIR=build build/bench/cli_job_bench
// `sync` 0 leaves the syncs out (the seam tests use), 1 makes them as a job does.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "bench/bench_files.h"
#include "cli/file_job.h"
#include "cli/folder_plan.h"
#include "common/durable.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

fs::path BenchFolder() {
    return bench::BenchFolder("velmora-cli-bench");
}

// A tree of `files` files of `size` bytes in ten folders, made once.
fs::path Tree(int files, std::size_t size) {
    std::string name = "tree";
    name += std::to_string(files);
    name += 'x';
    name += std::to_string(size);
    const fs::path folder = BenchFolder() / name;
    if (!fs::exists(folder)) {
        for (int i = 0; i < files; ++i) {
            const fs::path sub = folder / ('d' + std::to_string(i % 10));
            fs::create_directories(sub);
            bench::WriteRandomFile(sub / ('f' + std::to_string(i)), size,
                                   static_cast<std::uint32_t>(i));
        }
    }
    return folder;
}

// One encryption of the tree into a fresh output folder with two workers.
void BM_TreeJob(benchmark::State& state) {
    const auto files = static_cast<int>(state.range(0));
    const auto size = static_cast<std::size_t>(state.range(1));
    const bool sync = state.range(2) != 0;
    const fs::path source = Tree(files, size);
    const fs::path key = BenchFolder() / "key";
    if (!fs::exists(key)) bench::WriteRandomFile(key, 64, 5);
    const fs::path out = BenchFolder() / "out";
    cli::JobEnvironment env;
    env.stateFolder = BenchFolder();
    env.report = nullptr;
    env.warnings = nullptr;
    cli::JobOptions options;
    options.sources = {source.string()};
    options.outputFolder = out.string();
    options.lockFile = key.string();
    options.jobs = 2;
    const common::SyncSeam seam({}, !sync);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        // Every run starts with nothing of the last one left to write back.
        ::sync();
        state.ResumeTiming();
        cli::RunFileJob(options, frontend::Direction::kEncrypt, env);
    }
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_TreeJob)
    ->ArgNames({"files", "size", "sync"})
    ->Args({400, 262144, 0})
    ->Args({400, 262144, 1})
    ->Args({4000, 1024, 0})
    ->Args({4000, 1024, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The plan of a tree of empty files: the walk's entries and the set of planned names the job
// keeps beside them, as heap bytes per file.
void BM_PlanPerFile(benchmark::State& state) {
    const auto files = static_cast<int>(state.range(0));
    const fs::path source = Tree(files, 0);
    const common::Fso fso;
    double bytesPerFile = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        std::vector<cli::PlannedFile> plan;
        std::vector<frontend::FSmdcl::NewFolder> folders;
        std::vector<std::string> warnings;
        const fs::path target = BenchFolder() / "plan-out";
        fs::create_directories(target);
        cli::PlanFolder(fso, source.string() + "/", target.string() + "/",
                        frontend::Direction::kEncrypt, false, false, plan, folders, warnings);
        const cli::PlannedNames names(plan);
        bytesPerFile = static_cast<double>(mallinfo2().uordblks - before) / files;
        benchmark::DoNotOptimize(names);
    }
    state.counters["bytes per file"] = bytesPerFile;
}
BENCHMARK(BM_PlanPerFile)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
