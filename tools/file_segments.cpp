/*
 * Writes generator bytes over a 1-based range of a file and cuts files short. The append first
 * mixes the time and two fixed values into the shared generator. It then fills and writes one
 * chunk at a time through a single open file. A file failure cuts the file back to the length it
 * had before the call.
 */
#include "tools/file_segments.h"

#include <algorithm>
#include <vector>

#include "common/binary_file.h"
#include "common/error.h"
#include "common/timer.h"
#include "tools/byte_generator.h"
#include "tools/tool_numbers.h"

namespace velmora::tools {

using velmora::common::Error;

void WenJianTianJiaSuiJi(const std::string& path, std::int32_t& start, std::int32_t& end) {
    if (start < 1) start = 1;
    std::int32_t n = 0;
    // n = end - start + 1, so 1..10 gives 10; a result outside int32 throws NumberRangeError
    // naming end.
    if (__builtin_sub_overflow(end, start, &n) || __builtin_add_overflow(n, 1, &n)) {
        throw NumberRangeError(std::to_string(end));
    }
    if (n < 1) return;
    auto& gen = TongYongSuiJi();
    gen.SuiJiJiaRu(static_cast<std::int32_t>(velmora::common::Timer()));
    gen.SuiJiJiaRu(7834596);
    gen.SuiJiJiaRu(965646);
    constexpr std::int64_t kChunk = 1000000;
    velmora::common::OpenBinaryFile file(path);
    const std::int64_t old_length = file.Length();
    std::int64_t position = start;
    try {
        while (position <= end) {
            // Chunks stay within 1000000 bytes: the range 1..2500000 is written as 1000000,
            // 1000000 and 500000.
            std::int64_t m = std::min<std::int64_t>(std::int64_t{end} - position + 1, kChunk);
            std::vector<std::uint8_t> buffer(static_cast<std::size_t>(m));
            for (auto& b : buffer) b = gen.SuiJiZiJie();
            file.Write(position, buffer);
            position += m;
        }
    } catch (const velmora::common::FileError& failure) {
        try {
            if (file.Length() > old_length) file.Shorten(old_length);
        } catch (const velmora::common::FileError&) {
            // The cut failed too, so the write's own error is rethrown in place of
            // AppendUndoneError.
            throw failure;
        }
        throw AppendUndoneError(failure);
    }
}

void CutToLength(const std::string& path, std::int64_t remaining) {
    std::int64_t length = velmora::common::FileLength(path);  // a missing file is not created
    if (remaining < 1 || remaining > length) throw Error("Cannot cut " + path + " to that length.");
    velmora::common::OpenBinaryFile(path).Shorten(remaining);
}

}  // namespace velmora::tools
