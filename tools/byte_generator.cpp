/*
 * A table-driven byte generator with one shared state. SuiJiChuShi resets the counters, fills the
 * 1001 table entries with their indices, puts the whole-number Timer() value in entry 1 and
 * discards 100000 draws. Each SuiJiZiJie draw then feeds the table entry, sum, counter, last byte
 * and index into the next one. SuiJiJiaRu adds an outside value to the sum before it draws.
 */
#include "tools/byte_generator.h"

#include <cstdlib>

#include "common/error.h"
#include "common/timer.h"

namespace velmora::tools {

namespace {

std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        throw velmora::common::Error("Overflow in the generator.");
    return r;
}

std::int32_t WholeSecondsSinceMidnight() {
    return static_cast<std::int32_t>(velmora::common::Timer());
}

}  // namespace

void TongYongSuiJiState::SuiJiChuShi() {
    sum_ = 1;
    index_ = 0;
    counter_ = 0;
    lastByte_ = 0;
    for (std::int32_t i = 0; i <= kSize; ++i) table_[static_cast<std::size_t>(i)] = i;
    table_[1] = WholeSecondsSinceMidnight();
    for (int i = 0; i < 100000; ++i) SuiJiZiJie();
}

std::uint8_t TongYongSuiJiState::SuiJiZiJie() {
    if (++counter_ > kSize) counter_ = 0;
    // In the first draw after SuiJiChuShi, 0 + 1 + 1 + 0 + 0 = 2, so table_[0] and sum_ become 2,
    // index_ becomes 2 and the byte is 2.
    std::int32_t s = CheckedAdd(table_[static_cast<std::size_t>(index_)], sum_);
    s = CheckedAdd(s, counter_);
    s = CheckedAdd(s, lastByte_);
    s = CheckedAdd(s, index_);
    while (s > kCap) s -= kCap;
    sum_ = s;
    table_[static_cast<std::size_t>(index_)] = s;
    index_ = s % kSize;
    lastByte_ = static_cast<std::uint8_t>(s % 256);
    return lastByte_;
}

std::uint8_t TongYongSuiJiState::SuiJiJiaRu(std::int32_t v) {
    if (v == INT32_MIN) throw velmora::common::Error("Overflow in the generator.");
    std::int32_t s = CheckedAdd(sum_, std::abs(v));
    while (s > kCap) s -= kCap;
    sum_ = s;
    return SuiJiZiJie();
}

TongYongSuiJiState& TongYongSuiJi() {
    static TongYongSuiJiState state;
    return state;
}

}  // namespace velmora::tools
