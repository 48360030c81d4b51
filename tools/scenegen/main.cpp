// wintervale-scenegen: paints the screensaver's data folder.
//
//   wintervale-scenegen [--size WxH] [--form pack|cache] [--preview FILE] OUTDIR
//
// Writes into OUTDIR (created if missing) the background BG.jpg, the 16
// collision layers COL01.gif .. COL16.gif, the sleigh, reindeer, star, flake
// and icon pictures, then last the marker painted-by that lists them with
// their digests (shell/pack_marker.h). --size sets the size of the background
// and the layers (default 1920x1080); --form cache writes the background and
// the layers in the raw form of the screensaver's cache instead (BG.wvz,
// COL01.wvz ..: the same layer pixels and palettes, the background without
// JPEG's losses), which it loads several times faster. --preview
// also writes a picture of the background beside a view of the 16 depths.
// --help and --version print to stdout and end with 0; bad arguments give
// the usage on stderr (after a line saying what is wrong, where it can) and 2.
// The output depends only on the options: the same command always writes the
// same bytes, marker included.
#include "canvas.h"
#include "marker.h"
#include "painting.h"
#include "preview.h"
#include "sprites.h"
#include "toolkit/last_resort.h"
#include "tools/command_line.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    int width = 1920;
    int height = 1080;
    PackForm form = kPackForm;
    std::string outDir;
    std::string preview;
};

constexpr const char *kUsage =
    "usage: wintervale-scenegen [--size WxH] [--form pack|cache] [--preview FILE] OUTDIR\n";

constexpr const char *kHelp =
    "usage: wintervale-scenegen [--size WxH] [--form pack|cache] [--preview FILE] OUTDIR\n"
    "Paints the default scene of the wintervale screensaver into the folder OUTDIR\n"
    "(made if missing): the background, 16 collision layers, the sleigh, reindeer,\n"
    "star, flakes and icon, and the marker painted-by that lists them.\n"
    "  --size WxH       the size of the background and the layers, each side 64 to\n"
    "                   16384 pixels (default 1920x1080)\n"
    "  --form pack      BG.jpg and COL01.gif .. COL16.gif, as every pack (default)\n"
    "  --form cache     BG.wvz and COL01.wvz .., the faster form of the saver's cache\n"
    "  --preview FILE   also write a picture of the background beside its 16 depths\n"
    "  -h, --help       print this help and exit\n"
    "  --version        print the version and exit\n"
    "Exit status: 0 done; 1 the pictures cannot be written; 2 bad arguments.\n";

// `problem` says what is wrong with a bad command line, where it can.
Request parseOptions(int argc, char **argv, Options &options, std::string &problem) {
    for (int i = 1; i < argc; ++i) {
        if (isHelpOption(argv[i])) {
            return Request::Help;
        } else if (isVersionOption(argv[i])) {
            return Request::Version;
        } else if (std::strcmp(argv[i], "--size") == 0) {
            problem = takeSizeOption(argc, argv, i, options.width, options.height);
            if (!problem.empty())
                return Request::Bad;
        } else if (std::strcmp(argv[i], "--form") == 0 && i + 1 < argc) {
            std::string form = argv[++i];
            if (form != "pack" && form != "cache")
                return Request::Bad;
            options.form = form == "cache" ? kCacheForm : kPackForm;
        } else if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
            options.preview = argv[++i];
        } else if (argv[i][0] != '-' && options.outDir.empty()) {
            options.outDir = argv[i];
        } else {
            return Request::Bad;
        }
    }
    return options.outDir.empty() ? Request::Bad : Request::Run;
}

// The picture's pixels as words 0x..RRGGBB; its rows are never padded, as a
// row of 4-byte pixels is always a whole number of cairo's 4-byte strides.
const uint32_t *pictureWords(const Canvas &canvas) {
    return reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(canvas.pictureSurface));
}

// Job 0 writes the background, job k + 1 the layer of depth k: each its own
// file from its own surface, so the cores share them. Painting them took a
// single path through the scene; encoding is most of the rest.
bool writePictures(const Options &options, const Canvas &canvas, const std::string &folder) {
    constexpr int kJobs = kDepthCount + 1;
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        std::vector<uint8_t> indexes; // buffers of a thread, reused from layer to layer
        GifPalette palette;
        const bool cache = options.form.background == kCacheForm.background;
        for (int job = next++; job < kJobs && ok; job = next++) {
            bool written;
            if (job == 0) {
                std::string path = folder + options.form.background;
                written = cache ? writeLz4Words(path, canvas.width, canvas.height, pictureWords(canvas))
                                : writeJpeg(path, imageOf(canvas.pictureSurface), 93);
            } else {
                char name[32];
                std::snprintf(name, sizeof name, "COL%02d%s", job, options.form.layerSuffix);
                layerIndexesInto(canvas, job - 1, indexes, palette);
                written = cache ? writeLz4Indexed(folder + name, canvas.width, canvas.height, indexes, palette)
                                : writeIndexedGif(folder + name, canvas.width, canvas.height, indexes, palette);
            }
            if (!written)
                ok = false;
        }
    };
    unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(kJobs)));
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < cores; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
    return ok;
}

// A band of rows [top, top + rows) of a surface, as a surface of its own over
// the same pixels, so that threads painting different bands share no cairo
// object; drawn on in the whole picture's coordinates.
cairo_t *bandOf(cairo_surface_t *surface, int top, int rows) {
    cairo_surface_t *band = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(surface) + static_cast<size_t>(top) * cairo_image_surface_get_stride(surface),
        cairo_image_surface_get_format(surface), cairo_image_surface_get_width(surface), rows,
        cairo_image_surface_get_stride(surface));
    cairo_t *cr = cairo_create(band);
    cairo_surface_destroy(band); // the context keeps it
    cairo_translate(cr, 0, -top);
    return cr;
}

// The whole scene painted once per band of rows, the bands side by side. A
// band's edge may shade a few anti-aliased pixels a level or two otherwise
// than one surface would, so only the cache's paintings are made so: the
// pack's bytes stay those of one pass. The number of bands is fixed, so the
// bytes do not depend on the machine.
void paintInBands(Canvas &canvas, int bands) {
    auto paintBand = [&canvas, bands](int band) {
        int top = canvas.height * band / bands, rows = canvas.height * (band + 1) / bands - top;
        Canvas view = canvas;
        view.picture = bandOf(canvas.pictureSurface, top, rows);
        for (int k = 0; k < kDepthCount; ++k) {
            view.layers[k] = bandOf(canvas.layerSurfaces[k], top, rows);
            setUpMask(view.layers[k]);
        }
        paintScene(view);
        cairo_destroy(view.picture);
        for (cairo_t *mask : view.layers)
            cairo_destroy(mask);
    };
    std::vector<std::thread> helpers;
    for (int band = 1; band < bands; ++band)
        helpers.emplace_back(paintBand, band);
    paintBand(0);
    for (std::thread &helper : helpers)
        helper.join();
    cairo_surface_mark_dirty(canvas.pictureSurface);
    for (cairo_surface_t *layer : canvas.layerSurfaces)
        cairo_surface_mark_dirty(layer);
}

constexpr int kCacheBands = 2;   // the screensaver's machines have two cores or more
constexpr int kMinBandRows = 64; // thinner bands gain nothing

bool writeScene(const Options &options, const std::string &folder) {
    Canvas canvas;
    bool ok = openCanvas(canvas, options.width, options.height);
    canvas.unclippedStrips = options.form.background == kCacheForm.background;
    if (ok && options.form.background == kCacheForm.background && options.height >= 2 * kMinBandRows)
        paintInBands(canvas, kCacheBands);
    else if (ok)
        paintScene(canvas);
    if (ok) {
        // Flushed here, on one thread, before the writers read the pixels.
        cairo_surface_flush(canvas.pictureSurface);
        for (cairo_surface_t *layer : canvas.layerSurfaces)
            cairo_surface_flush(layer);
    }
    ok = ok && writePictures(options, canvas, folder);
    if (ok && !options.preview.empty())
        ok = writePreview(options.preview, canvas);
    closeCanvas(canvas);
    return ok;
}

} // namespace

static int run(int argc, char **argv) {
    Options options;
    std::string problem;
    Request request = parseOptions(argc, argv, options, problem);
    int answered = answerRequest(request, "wintervale-scenegen", WINTERVALE_VERSION, kHelp, kUsage, problem);
    if (answered >= 0)
        return answered;
    std::error_code error;
    std::filesystem::create_directories(options.outDir, error);
    std::string folder = options.outDir + "/";
    forgetPackMarker(folder);
    if (!writeScene(options, folder) || !writeSprites(folder) ||
        !writePackMarker(folder, options.width, options.height, options.form)) {
        std::fprintf(stderr, "wintervale-scenegen: cannot write the pictures into %s\n",
                     options.outDir.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char **argv) {
    return runOrSayWhy("wintervale-scenegen", 1, [&] { return run(argc, argv); });
}
