// The engine tests' fixture: a temporary folder with an engine in it, and file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/jmi.h"
#include "tests/support/progress_double.h"
#include "tests/support/temp_folder.h"

namespace velmora::test {

using Bytes = std::vector<std::uint8_t>;

// A temporary folder, an engine whose timer and state folder are fixed, and file helpers.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;

    std::filesystem::path Path(const std::string& name) const { return folder_.Path(name); }
    void WriteFile(const std::filesystem::path& path, const Bytes& bytes) const;
    Bytes ReadFile(const std::filesystem::path& path) const;

    // Encrypts `plain` from a file and decrypts it back; returns the decrypted bytes.
    Bytes RoundTripFile(const Bytes& plain, const std::u16string& password);
    // A progress window the engine finds shown; it records the job's total at each report.
    ProgressDouble ShownProgress() { return ProgressDouble(ProgressDouble::Start::kShown, &job_); }

    TempFolder folder_{"velmora-engine"};
    const std::filesystem::path dir_ = folder_.Path();
    engine::Jmi jmi_{[] { return 43210.5f; }, {}};
    engine::JobContext job_;
};

// Deterministic filler for plaintexts: byte i = (a*i + b) mod 256.
Bytes Pattern(std::size_t length, unsigned a = 31, unsigned b = 7);

}  // namespace velmora::test
