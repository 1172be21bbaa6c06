#pragma once

#include <array>
#include <cstdint>

namespace velmora::tools {

// The tools' table-driven byte generator. One module-wide state for the whole program, as the
// append window restarts it at every load and then lets it run on between appends.
class TongYongSuiJiState {
  public:
    static constexpr std::int32_t kCap = 900000000;
    static constexpr std::int32_t kSize = 1000;

    // (Re)starts: table[i] = i, table[1] = whole seconds since midnight, then 100000 draws.
    void SuiJiChuShi();
    // Draws the next byte.
    std::uint8_t SuiJiZiJie();
    // Mixes |v| into the running sum and draws one byte. Throws for INT32_MIN.
    std::uint8_t SuiJiJiaRu(std::int32_t v);

    std::int32_t Sum() const { return sum_; }
    std::int32_t Index() const { return index_; }
    std::int32_t Counter() const { return counter_; }
    std::uint8_t LastByte() const { return lastByte_; }

  private:
    std::array<std::int32_t, kSize + 1> table_{};
    std::int32_t sum_ = 1;
    std::int32_t index_ = 0;
    std::int32_t counter_ = 0;
    std::uint8_t lastByte_ = 0;
};

// The program's one generator.
TongYongSuiJiState& TongYongSuiJi();

}  // namespace velmora::tools
