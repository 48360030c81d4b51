// wintervale-scenegen: paints the screensaver's data folder.
//
//   wintervale-scenegen [--size WxH] [--preview FILE] OUTDIR
//
// Writes into OUTDIR (created if missing) the background BG.jpg, the 16
// collision layers COL01.gif .. COL16.gif, the sleigh, reindeer, star, flake
// and icon pictures, then last the marker painted-by that lists them with
// their digests (shell/pack_marker.h). --size sets the size of the background
// and the layers (default 1920x1080); --preview also writes a picture of the
// background beside a view of the 16 depths. The output depends only on the
// size: the same command always writes the same bytes, marker included.
#include "canvas.h"
#include "marker.h"
#include "painting.h"
#include "preview.h"
#include "sprites.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Options {
    int width = 1920;
    int height = 1080;
    std::string outDir;
    std::string preview;
};

bool parseSize(const char *text, int &width, int &height) {
    char tail = 0;
    return std::sscanf(text, "%dx%d%c", &width, &height, &tail) == 2 && width >= 64 && height >= 64 &&
           width <= 16384 && height <= 16384;
}

bool parseOptions(int argc, char **argv, Options &options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (!parseSize(argv[++i], options.width, options.height))
                return false;
        } else if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
            options.preview = argv[++i];
        } else if (argv[i][0] != '-' && options.outDir.empty()) {
            options.outDir = argv[i];
        } else {
            return false;
        }
    }
    return !options.outDir.empty();
}

bool writeScene(const Options &options, const std::string &folder) {
    Canvas canvas;
    bool ok = openCanvas(canvas, options.width, options.height);
    if (ok)
        paintScene(canvas);
    ok = ok && writeJpeg(folder + "BG.jpg", imageOf(canvas.pictureSurface), 93);
    for (int k = 0; ok && k < kDepthCount; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "COL%02d.gif", k + 1);
        ok = writeGif(folder + name, imageOf(canvas.layerSurfaces[k]));
    }
    if (ok && !options.preview.empty())
        ok = writePreview(options.preview, canvas);
    closeCanvas(canvas);
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: wintervale-scenegen [--size WxH] [--preview FILE] OUTDIR\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(options.outDir, error);
    std::string folder = options.outDir + "/";
    forgetPackMarker(folder);
    if (!writeScene(options, folder) || !writeSprites(folder) ||
        !writePackMarker(folder, options.width, options.height)) {
        std::fprintf(stderr, "wintervale-scenegen: cannot write the pictures into %s\n",
                     options.outDir.c_str());
        return 1;
    }
    return 0;
}
