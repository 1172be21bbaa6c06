/*
 * Works out how many blocks the segmented bar shows. It takes the clamped percentage of the width,
 * divides it by a block's pitch and rounds half to even, throwing OverflowError instead of
 * wrapping.
 */
#include "progress_server/segmented_bar_state.h"

#include <cmath>
#include <limits>

namespace velmora::progress_server {

std::int32_t RoundHalfEven32(double value) {
    if (!std::isfinite(value)) throw OverflowError();
    double floor = std::floor(value);
    double diff = value - floor;
    double rounded = floor;
    // For example 2.5 becomes 2, 3.5 becomes 4 and 2.6 becomes 3; for -0.5 the floor is -1, which
    // is odd, so the result is 0.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
    if (rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max()) {
        throw OverflowError();
    }
    return static_cast<std::int32_t>(rounded);
}

bool JinDuTiaoState::JDThua(std::int32_t& i) {
    if (i > 100) i = 100;
    if (i < 0) i = 0;
    std::int64_t product = static_cast<std::int64_t>(width) * i;
    if (product < std::numeric_limits<std::int32_t>::min() ||
        product > std::numeric_limits<std::int32_t>::max()) {
        throw OverflowError();
    }
    double p = static_cast<double>(product);
    // With a width of 4575 twips at 60 %, the pitch is 40 + 80 = 120, so 274500 / 100 / 120 =
    // 22.875, which rounds to 23 blocks.
    std::int32_t n = RoundHalfEven32(p / 100.0 / (static_cast<double>(gap) + blockWidth));
    count = n;
    // count is always updated, but only a change from drawnCount asks for a redraw.
    if (n == drawnCount) return false;
    drawnCount = n;
    return true;
}

bool JinDuTiaoState::UserControl_Resize(double widthTwips, double heightTwips) {
    width = RoundHalfEven32(widthTwips);
    height = RoundHalfEven32(heightTwips);
    blockWidth = 80;
    gap = 40;
    std::int32_t sixty = 60;
    return JDThua(sixty);
}

}  // namespace velmora::progress_server
