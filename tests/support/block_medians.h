// What a screen shows, summed up so that falling flakes drop out: the median
// r, g, b of each 16 px square, row by row. A flake covers less than half of
// most squares, so the picture behind shows through.
#pragma once

#include "tests/loaded_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMedianBlock = 16; // px

using BlockMedians = std::vector<double>;

template <typename Pixel> BlockMedians blockMedians(int width, int height, Pixel pixel) {
    BlockMedians medians;
    std::vector<uint8_t> values;
    for (int by = 0; by + kMedianBlock <= height; by += kMedianBlock)
        for (int bx = 0; bx + kMedianBlock <= width; bx += kMedianBlock)
            for (int c = 0; c < 3; ++c) {
                values.clear();
                for (int y = by; y < by + kMedianBlock; ++y)
                    for (int x = bx; x < bx + kMedianBlock; ++x)
                        values.push_back(pixel(x, y)[c]);
                std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
                medians.push_back(values[values.size() / 2]);
            }
    return medians;
}

// Mean difference of two summaries, 0..255; 255 when they cannot be compared.
inline double medianDifference(const BlockMedians &a, const BlockMedians &b) {
    if (a.size() != b.size() || a.empty())
        return 255;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::fabs(a[i] - b[i]);
    return sum / double(a.size());
}

// A picture as it shows on a width x height screen: stretched by nearest
// pixels when its size differs.
inline BlockMedians pictureMedians(const std::string &path, int width, int height) {
    LoadedPicture picture = loadPicture(path);
    EXPECT_TRUE(picture.loaded) << path;
    if (!picture.loaded)
        return BlockMedians();
    return blockMedians(width, height, [&](int x, int y) {
        return picture.at(x * picture.width / width, y * picture.height / height);
    });
}
