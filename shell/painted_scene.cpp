#include "shell/painted_scene.h"

#include "platform/host.h"
#include "scene/flakes.h"
#include "scene/scene.h"
#include "shell/assets.h"
#include "shell/pack_marker.h"
#include "shell/painter.h"
#include "shell/progress.h"
#include "shell/scene_cache.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char *kPainterName = "wintervale-scenegen";
constexpr const char *kLayerSuffix = ".png";
constexpr int kPaintingY = 55; // loading-screen row, between the credits and the mode

// Paints the default scene at the screen's size into `folder` (which must
// not exist), with its line on the loading screen. A stop signal ends the
// painter and the process, leaving no painting behind.
bool paintInto(const std::string &folder) {
    std::string line = "Painting the scene for " + std::to_string(scene.screenWidth) + " x " +
                       std::to_string(scene.screenHeight);
    showProgress(line, kPaintingY, 0);
    std::string size = std::to_string(scene.screenWidth) + "x" + std::to_string(scene.screenHeight);
    PaintOutcome outcome =
        runPainter(painterPath(), {"--size", size, "--layers", "png", folder}, stopSignalled);
    if (outcome != PaintOutcome::Painted) {
        std::error_code error;
        fs::remove_all(folder, error);
    }
    // Ends the process here when the painting was stopped.
    endLoadingIfStopped();
    if (outcome == PaintOutcome::Painted)
        showProgress(line, kPaintingY, 100);
    return outcome == PaintOutcome::Painted;
}

// Loads the pack in folder and its flakes; on failure everything is undone.
bool loadPack(const std::string &folder) {
    scene.dataFolder = folder + "/";
    scene.layerSuffix = kLayerSuffix;
    if (loadAssets() && setUpFlakes())
        return true;
    abandonLoading();
    return false;
}

// The cached painting for this size, painted now if it is missing or no
// longer what the generator wrote (`repaint` also when it is). False when it
// cannot be had: the cache cannot be written, another saver paints it for too
// long, or the painting fails.
bool cachePainting(const std::string &root, const std::string &name, bool repaint, bool *writable) {
    int lock = lockCachedPack(root, name, kPaintingWaitMs, endLoadingIfStopped, writable);
    if (lock < 0)
        return false;
    std::string folder = root + "/" + name;
    // Another saver may have painted it while this one waited.
    bool ready = !repaint && isUnchangedDefaultPack(folder);
    if (!ready) {
        std::string painting = paintingFolder(root, name);
        std::error_code error;
        fs::remove_all(painting, error);
        ready = paintInto(painting) && installPainting(root, name, painting);
        tidySceneCache(root, kKeptCachedPacks);
    }
    unlockCachedPack(lock);
    return ready;
}

// *writable false: the cache cannot be written, and nothing was tried.
bool loadCachedPainting(const std::string &root, bool *writable) {
    std::string name = cachedPackName(WINTERVALE_VERSION, scene.screenWidth, scene.screenHeight);
    std::string folder = root + "/" + name;
    *writable = true;
    if (!isUnchangedDefaultPack(folder) && !cachePainting(root, name, false, writable))
        return false;
    if (loadPack(folder)) {
        markCachedPackUsed(root, name);
        return true;
    }
    // Its files agree with its marker and still would not load: paint it
    // once more before giving up on it.
    return cachePainting(root, name, true, writable) && loadPack(folder);
}

// No cache to keep it in: painted into a temporary folder, loaded, removed.
bool loadUncachedPainting() {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/wintervale-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    std::string folder = pattern + "/pack";
    bool loaded = paintInto(folder) && loadPack(folder);
    std::error_code error;
    fs::remove_all(pattern, error);
    return loaded;
}

} // namespace

std::string painterPath() {
    return executableDirectory() + kPainterName;
}

bool loadPaintedScene() {
    // A painting already cached needs no painter: only the pack beside the
    // program decides, so removing the generator does not undo the cache.
    if (!isUnchangedDefaultPack(executableDirectory() + kDataFolder))
        return false;
    showLoadingCredits();
    std::string root = sceneCacheRoot();
    bool loaded;
    if (scene.screenWidth < kMinPaintedWidth || scene.screenHeight < kMinPaintedHeight) {
        std::string nearest = root.empty() ? std::string()
                                           : nearestCachedPack(root, WINTERVALE_VERSION, scene.screenWidth,
                                                               scene.screenHeight);
        loaded = !nearest.empty() && isUnchangedDefaultPack(root + "/" + nearest) &&
                 loadPack(root + "/" + nearest);
    } else {
        bool writable = false;
        loaded = !root.empty() && loadCachedPainting(root, &writable);
        // A cache that cannot be written still gets a painting, for this run only.
        if (!loaded && !writable)
            loaded = loadUncachedPainting();
    }
    if (!loaded)
        abandonLoading(); // the pack beside the program starts on a black screen
    return loaded;
}
