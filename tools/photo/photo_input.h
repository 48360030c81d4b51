// Reading the photo: JPEG, PNG or GIF, whatever their colour model, as 8-bit
// RGB. Ordinary variants are converted, not refused: grey, CMYK (Adobe's
// inverted form included), 16 bits per channel, palettes, alpha (laid over
// black), interlacing, and an animated GIF (its first frame, on its screen).
// A JPEG's EXIF orientation is applied: a phone's photo comes out upright.
#pragma once

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int kMinPhotoSide = 64;                  // px, each way
constexpr long long kMaxPhotoPixels = 100000000LL; // 100 megapixels

// Reads the photo at `path` into `rgb` (CV_8UC3, channels in r g b order).
// Only a regular file of at most 256 MB is opened (shell/photo_file.h): a
// folder, a pipe or a device is refused without waiting on it. The size is
// checked from the file's header before any pixel is decoded.
// On failure returns false, leaves `rgb` empty and sets `reason` to a short
// phrase for the user ("no such file", "truncated JPEG", "too small: ...").
// `maxPixels` lowers the pixel limit (a test's, a fuzzer's).
bool readPhoto(const std::string &path, cv::Mat &rgb, std::string &reason,
               long long maxPixels = kMaxPhotoPixels);
// The same from a file already open, read from its start (readPhoto's own
// reader), and from the photo's bytes in memory.
bool readPhotoFile(std::FILE *file, cv::Mat &rgb, std::string &reason, long long maxPixels = kMaxPhotoPixels);
bool readPhotoBytes(const uint8_t *bytes, size_t size, cv::Mat &rgb, std::string &reason,
                    long long maxPixels = kMaxPhotoPixels);
