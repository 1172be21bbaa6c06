#pragma once

#include <cstdint>

// A job's direction, the one way the front ends, the folder walk and the target names say it.
namespace velmora::frontend {

enum class Direction { kEncrypt, kDecrypt };

// The engine's direction word (0 encrypts, 1 decrypts), which its key preparation takes.
constexpr std::int32_t EngineDirection(Direction direction) {
    return direction == Direction::kDecrypt ? 1 : 0;
}

}  // namespace velmora::frontend
