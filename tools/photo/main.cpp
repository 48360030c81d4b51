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
// On success stderr holds two lines: which cues the ledges came from (the
// photo's outlines and steps, or also its strongest long edges when those
// found too little), then "OUTDIR: written". Exit status 0 on success;
// otherwise one line on stderr naming the file and the reason (after the
// first of those lines when the pictures cannot be written), and 1 (the photo cannot be used), 2 (bad arguments: the usage,
// after a line saying what is wrong where it can) or 3 (OUTDIR cannot be
// made). --help and --version print to stdout and end with 0.
#include "fit.h"
#include "layers.h"
#include "outdir.h"
#include "pack.h"
#include "photo_input.h"

#include "toolkit/last_resort.h"
#include "tools/command_line.h"

#include <opencv2/core/utility.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *kUsage = "usage: wintervale-photo [--size WxH] [--] PHOTO OUTDIR\n";

constexpr const char *kHelp =
    "usage: wintervale-photo [--size WxH] [--] PHOTO OUTDIR\n"
    "Makes a scene for the wintervale screensaver out of a photo: the folder OUTDIR\n"
    "(new, or an empty folder) with the photo fitted to the size, its 16 collision\n"
    "layers, the sleigh, reindeer, star and flakes. PHOTO is a JPEG, PNG or GIF\n"
    "file of at most 256 MB and 100 megapixels, each side at least 64 pixels.\n"
    "  --size WxH   the scene's size, each side 64 to 16384 pixels (default 1920x1080)\n"
    "  --           every argument after it is a path, even one starting with '-'\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "Exit status: 0 done; 1 the photo cannot be used; 2 bad arguments;\n"
    "3 OUTDIR cannot be made. Failures print one line on stderr.\n";

struct Options {
    int width = 1920;
    int height = 1080;
    std::string photo;
    std::string outDir;
};

// After "--" every argument is a path, even one that starts with '-'.
// `problem` says what is wrong with a bad command line, where it can.
Request parseOptions(int argc, char **argv, Options &options, std::string &problem) {
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        if (optionsEnded) {
            paths.push_back(argv[i]);
        } else if (std::strcmp(argv[i], "--") == 0) {
            optionsEnded = true;
        } else if (isHelpOption(argv[i])) {
            return Request::Help;
        } else if (isVersionOption(argv[i])) {
            return Request::Version;
        } else if (std::strcmp(argv[i], "--size") == 0) {
            problem = takeSizeOption(argc, argv, i, options.width, options.height);
            if (!problem.empty())
                return Request::Bad;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            problem = std::string("unknown option ") + argv[i];
            return Request::Bad;
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2 || paths[0].empty() || paths[1].empty())
        return Request::Bad;
    options.photo = paths[0];
    options.outDir = paths[1];
    return Request::Run;
}

int fail(const std::string &file, const std::string &reason, int status) {
    std::fprintf(stderr, "wintervale-photo: %s: %s\n", file.c_str(), reason.c_str());
    return status;
}

} // namespace

static int run(int argc, char **argv) {
    Options options;
    std::string problem;
    Request request = parseOptions(argc, argv, options, problem);
    int answered = answerRequest(request, "wintervale-photo", WINTERVALE_VERSION, kHelp, kUsage, problem);
    if (answered >= 0)
        return answered;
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
    std::string path;
    PhotoLayers layers = derivePhotoLayers(picture, path);
    // Which way the ledges came: worth knowing when a photo holds little
    // snow. Never the last line (the saver shows that as the reason a photo
    // failed): a failure or "written" follows it.
    std::fprintf(stderr, "wintervale-photo: %s: %s\n", options.photo.c_str(), path.c_str());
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
    std::fprintf(stderr, "wintervale-photo: %s: written\n", options.outDir.c_str());
    return 0;
}

int main(int argc, char **argv) {
    return runOrSayWhy("wintervale-photo", 1, [&] { return run(argc, argv); });
}
