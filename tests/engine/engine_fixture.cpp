/*
 * Supports the engine tests: SetUp gives the engine a timer fixed at 43210.5 and the temporary
 * folder as its state folder, and the helpers write, read and round-trip whole files there.
 */
#include "tests/engine/engine_fixture.h"

#include <fstream>
#include <iterator>

namespace velmora::test {

void EngineTest::SetUp() {
    // The member initializer built the engine with an empty folder; replacing it before start-up
    // puts the state file in the temporary folder.
    jmi_ = engine::Jmi([] { return 43210.5f; }, dir_);
    jmi_.EngineStartup();
}

void EngineTest::WriteFile(const std::filesystem::path& path, const Bytes& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes EngineTest::ReadFile(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes EngineTest::RoundTripFile(const Bytes& plain, const std::u16string& password) {
    // The static counter gives every call its own stem, so no earlier output already holds the new
    // target's name.
    static int counter = 0;
    const std::string stem = "rt" + std::to_string(++counter);
    WriteFile(Path(stem), plain);
    jmi_.SetKeyFromPassword(password, 0);
    jmi_.EncryptFile(Path(stem), Path(stem + ".jmw"), job_);
    jmi_.SetKeyFromPassword(password, 1);
    jmi_.DecryptFile(Path(stem + ".jmw"), Path(stem + ".out"), job_);
    return ReadFile(Path(stem + ".out"));
}

Bytes Pattern(std::size_t length, unsigned a, unsigned b) {
    Bytes bytes(length);
    // Unsigned arithmetic wraps and the cast keeps the low byte: with a = 31, b = 7 the bytes run
    // 7, 38, 69.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(a * i + b);
    return bytes;
}

}  // namespace velmora::test
