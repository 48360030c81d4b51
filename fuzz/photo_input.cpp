// wintervale-photo's reading of a photo, from any bytes: JPEG (with its EXIF
// orientation), PNG or GIF, decoded, turned upright and fitted to a small
// screen as the tool fits it to a real one. The pixel limit is lowered so a
// header claiming a huge picture costs milliseconds, not 300 MB.
#include "fit.h"
#include "photo_input.h"

#include <cstdint>
#include <cstdlib>

namespace {
constexpr long long kFuzzMaxPixels = 1 << 19;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    cv::Mat rgb;
    std::string reason;
    if (!readPhotoBytes(data, size, rgb, reason, kFuzzMaxPixels)) {
        // A refusal says why and leaves nothing behind.
        if (reason.empty() || !rgb.empty())
            std::abort();
        return 0;
    }
    if (rgb.type() != CV_8UC3 || rgb.cols < kMinPhotoSide || rgb.rows < kMinPhotoSide ||
        (long long)rgb.cols * rgb.rows > kFuzzMaxPixels || !reason.empty())
        std::abort();
    cv::Mat fitted = coverAndCrop(rgb, 80, 45);
    if (fitted.cols != 80 || fitted.rows != 45)
        std::abort();
    return 0;
}
