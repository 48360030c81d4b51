#include "shell/painted_scene.h"

#include "platform/host.h"
#include "scene/flakes.h"
#include "scene/scene.h"
#include "shell/assets.h"
#include "shell/loading_stop.h"
#include "shell/pack_marker.h"
#include "shell/painter.h"
#include "shell/photo_file.h"
#include "shell/progress.h"
#include "shell/scene_cache.h"
#include "tools/photo/derivation_version.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char *kScenePainter = "wintervale-scenegen";
constexpr const char *kPhotoPainter = "wintervale-photo";
constexpr int kPaintingY = 55; // loading-screen row, between the credits and the mode

// What to paint and how to tell a finished painting.
struct PaintJob {
    std::string name;                   // the cache entry
    std::string program;                // the painter, beside the saver
    std::vector<std::string> arguments; // the output folder goes last
    PackForm form;                      // of the pictures it writes
    std::string line;                   // on the loading screen while it paints
    bool (*isPainted)(const std::string &folder);
    std::string complaint; // the painter's last word when it failed
};

std::string screenSize() {
    return std::to_string(scene.screenWidth) + "x" + std::to_string(scene.screenHeight);
}

std::string screenSizeText() {
    return std::to_string(scene.screenWidth) + " x " + std::to_string(scene.screenHeight);
}

bool isFolder(const std::string &folder) {
    std::error_code error;
    return fs::is_directory(folder, error);
}

PaintJob defaultSceneJob() {
    return {cachedPackName(WINTERVALE_VERSION, scene.screenWidth, scene.screenHeight),
            painterPath(kScenePainter),
            {"--size", screenSize(), "--form", "cache"},
            kCacheForm,
            "Painting the scene for " + screenSizeText(),
            isUnchangedDefaultPack,
            ""};
}

// Runs the job's painter into `scratch`/pack, with its line on the loading
// screen. When it fails, `scratch` is removed; a stop signal ends the
// painter, then the process, leaving no painting behind.
bool paintInto(PaintJob &job, const std::string &scratch) {
    std::string folder = scratch + "/pack";
    showProgress(job.line, kPaintingY, 0);
    std::vector<std::string> arguments = job.arguments;
    arguments.push_back(folder);
    PaintOutcome outcome = runPainter(job.program, arguments, stopSignalled, &job.complaint);
    if (outcome != PaintOutcome::Painted) {
        std::error_code error;
        fs::remove_all(scratch, error);
    }
    // Ends the process here when the painting was stopped.
    endLoadingIfStopped();
    if (outcome == PaintOutcome::Painted)
        showProgress(job.line, kPaintingY, 100);
    return outcome == PaintOutcome::Painted;
}

// Loads the pack in folder and its flakes; on failure everything is undone.
bool loadPack(const std::string &folder, const PackForm &form) {
    scene.dataFolder = folder + "/";
    scene.backgroundFile = form.background;
    scene.layerSuffix = form.layerSuffix;
    if (loadAssets() && setUpFlakes())
        return true;
    abandonLoading();
    return false;
}

// The cached painting of the job, painted now if it is missing or no longer
// whole (`repaint`: also when it is). False when it cannot be had: the cache
// cannot be written, another saver paints it for too long, or the painting
// fails. The painter writes into a folder of this process's own inside the
// cache, so that whatever a crash leaves there is tidied away with it.
bool cachePainting(const std::string &root, PaintJob &job, bool repaint, bool *writable) {
    int lock = lockCachedPack(root, job.name, kPaintingWaitMs, endLoadingIfStopped, writable);
    if (lock < 0)
        return false;
    // Another saver may have painted it while this one waited.
    bool ready = !repaint && job.isPainted(root + "/" + job.name);
    if (!ready) {
        std::string painting = paintingFolder(root, job.name);
        std::error_code error;
        fs::remove_all(painting, error);
        fs::create_directories(painting, error);
        ready = paintInto(job, painting) && installPainting(root, job.name, painting + "/pack");
        fs::remove_all(painting, error);
        tidySceneCache(root, kKeptCachedPacks);
    }
    unlockCachedPack(lock);
    return ready;
}

// *writable false: the cache cannot be written, and nothing was tried.
bool loadCachedPainting(const std::string &root, PaintJob &job, bool *writable) {
    std::string folder = root + "/" + job.name;
    *writable = true;
    if (!job.isPainted(folder) && !cachePainting(root, job, false, writable))
        return false;
    if (loadPack(folder, job.form)) {
        markCachedPackUsed(root, job.name);
        return true;
    }
    // It looks whole and still would not load: paint it once more before
    // giving up on it.
    return cachePainting(root, job, true, writable) && loadPack(folder, job.form);
}

// No cache to keep it in: painted into a temporary folder, loaded, removed.
bool loadUncachedPainting(PaintJob &job) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/wintervale-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    bool loaded = paintInto(job, pattern) && loadPack(pattern + "/pack", job.form);
    std::error_code error;
    fs::remove_all(pattern, error);
    return loaded;
}

// The job's painting from the cache, or painted for this run alone when the
// cache cannot be written.
bool loadPainting(PaintJob &job) {
    std::string root = sceneCacheRoot();
    bool writable = false;
    bool loaded = !root.empty() && loadCachedPainting(root, job, &writable);
    if (!loaded && !writable)
        loaded = loadUncachedPainting(job);
    if (!loaded)
        abandonLoading(); // what is loaded next starts on a black screen
    return loaded;
}

// A photo's pack is known by the photo's bytes, not its name: a photo
// replaced under the same name is painted anew. The derivation's own version
// ("d" and its number) beside the program's makes a new way of deriving reach photos
// cached before it.
std::string photoPackName(uint64_t digest) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, digest);
    return std::string("photo-") + hex + "-" + WINTERVALE_VERSION + "-d" + std::to_string(kDerivationVersion) +
           "-" + screenSize();
}

// Why the photo gave no scene, from the tool's own line
// ("wintervale-photo: FILE: REASON") when it left one.
std::string photoProblem(const PaintJob &job, const std::string &photo) {
    std::string prefix = std::string(kPhotoPainter) + ": " + photo + ": ";
    if (job.complaint.rfind(prefix, 0) == 0)
        return job.complaint.substr(prefix.size());
    std::string other = std::string(kPhotoPainter) + ": ";
    if (job.complaint.rfind(other, 0) == 0)
        return job.complaint.substr(other.size());
    return job.complaint.empty() ? "it could not be made into a scene" : job.complaint;
}

} // namespace

std::string painterPath(const std::string &name) {
    return executableDirectory() + name;
}

bool loadPaintedScene() {
    // A painting already cached needs no painter: only the pack beside the
    // program decides, so removing the generator does not undo the cache.
    if (!isUnchangedDefaultPack(executableDirectory() + kDataFolder))
        return false;
    showLoadingCredits();
    PaintJob job = defaultSceneJob();
    if (scene.screenWidth >= kMinPaintedWidth && scene.screenHeight >= kMinPaintedHeight)
        return loadPainting(job);
    std::string root = sceneCacheRoot();
    std::string nearest =
        root.empty() ? std::string()
                     : nearestCachedPack(root, WINTERVALE_VERSION, scene.screenWidth, scene.screenHeight);
    if (!nearest.empty() && isUnchangedDefaultPack(root + "/" + nearest) && loadPack(root + "/" + nearest, kCacheForm))
        return true;
    abandonLoading();
    return false;
}

bool loadPictureOnce(const std::string &picture, std::string &problem) {
    showLoadingCredits();
    PaintJob job{"", painterPath(kPhotoPainter), {"--size", screenSize(), "--", picture}, kPackForm,
                 "Snowing on the picture at " + screenSizeText(), isFolder, ""};
    if (access(job.program.c_str(), X_OK) != 0) {
        problem = std::string(kPhotoPainter) + " is not installed";
    } else {
        if (loadUncachedPainting(job))
            return true;
        problem = photoProblem(job, picture);
    }
    abandonLoading();
    return false;
}

bool loadPhotoScene(const std::string &photo) {
    // A photo of a few hundred megabytes takes a moment to read: the loading
    // screen shows meanwhile, and a stop signal ends the read.
    showLoadingCredits();
    std::string problem;
    uint64_t digest = 0;
    if (!photoDigest(photo, digest, stopSignalled, problem)) {
        endLoadingIfStopped();
    } else {
        PaintJob job{photoPackName(digest),
                     painterPath(kPhotoPainter),
                     {"--size", screenSize(), "--", photo},
                     kPackForm,
                     "Snowing on the photo at " + screenSizeText(),
                     isFolder,
                     ""};
        std::string root = sceneCacheRoot();
        // A photo's pack already cached needs no tool.
        bool cached = !root.empty() && job.isPainted(root + "/" + job.name);
        if (!cached && access(job.program.c_str(), X_OK) != 0) {
            problem = std::string(kPhotoPainter) + " is not installed";
        } else {
            if (loadPainting(job))
                return true;
            problem = photoProblem(job, photo);
        }
    }
    abandonLoading(); // the default scene starts on a black screen
    std::fprintf(stderr, "wintervale: --photo %s: %s; showing the default scene\n", photo.c_str(),
                 problem.c_str());
    return false;
}
