// wintervale-photo: makes a data folder for the screensaver out of a photo.
//
//   wintervale-photo [--size WxH] [--] PHOTO OUTDIR
//
// Writes the folder OUTDIR: BG.jpg, the photo fitted to the size (default
// 1920x1080) by covering it and cropping the centre, never stretched; the 16
// collision layers COL01.gif .. COL16.gif derived from it (layers.h); and
// the default scene's sleigh, reindeer, star, flakes and icon. The output
// depends only on the photo's pixels and the size.
//
// OUTDIR must not exist or be an empty folder; it is written under another
// name beside it and renamed at the end, so it appears whole or not at all.
// Exit status 0 on success; otherwise one line on stderr naming the file and
// the reason, and 1 (the photo cannot be used), 2 (bad arguments) or 3
// (OUTDIR cannot be made).
#include "fit.h"
#include "layers.h"
#include "outdir.h"
#include "pack.h"
#include "photo_input.h"

#include <opencv2/core/utility.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char *kUsage = "usage: wintervale-photo [--size WxH] [--] PHOTO OUTDIR";

struct Options {
    int width = 1920;
    int height = 1080;
    std::string photo;
    std::string outDir;
};

bool parseSize(const char *text, int &width, int &height) {
    char tail = 0;
    return std::sscanf(text, "%dx%d%c", &width, &height, &tail) == 2 && width >= 64 && height >= 64 &&
           width <= 16384 && height <= 16384;
}

// After "--" every argument is a path, even one that starts with '-'.
bool parseOptions(int argc, char **argv, Options &options) {
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        if (!optionsEnded && std::strcmp(argv[i], "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded && std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (!parseSize(argv[++i], options.width, options.height))
                return false;
        } else if (!optionsEnded && argv[i][0] == '-' && argv[i][1] != '\0') {
            return false;
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2 || paths[0].empty() || paths[1].empty())
        return false;
    options.photo = paths[0];
    options.outDir = paths[1];
    return true;
}

int fail(const std::string &file, const std::string &reason, int status) {
    std::fprintf(stderr, "wintervale-photo: %s: %s\n", file.c_str(), reason.c_str());
    return status;
}

} // namespace

int main(int argc, char **argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    // One thread: every step then runs in one fixed order, and the output
    // cannot depend on how the work was split.
    cv::setNumThreads(1);
    std::string reason;
    if (!outDirUsable(options.outDir, reason))
        return fail(options.outDir, reason, 3);
    cv::Mat picture;
    {
        cv::Mat photo;
        if (!readPhoto(options.photo, photo, reason))
            return fail(options.photo, reason, 1);
        picture = coverAndCrop(photo, options.width, options.height);
    }
    PhotoLayers layers = derivePhotoLayers(picture);
    std::string staging;
    if (!makeStagingDir(options.outDir, staging, reason))
        return fail(options.outDir, reason, 3);
    if (!writePhotoPack(staging + "/", picture, layers)) {
        removeStagingDir(staging);
        return fail(options.outDir, "cannot write the pictures", 3);
    }
    if (!publishStagingDir(staging, options.outDir, reason)) {
        removeStagingDir(staging);
        return fail(options.outDir, reason, 3);
    }
    return 0;
}
