#include "shell/assets.h"

#include "platform/host.h"
#include "scene/layers.h"
#include "scene/scene.h"
#include "scene/sleigh.h"
#include "scene/star.h"
#include "shell/decode_ahead.h"
#include "shell/loading_stop.h"
#include "shell/pack_marker.h"
#include "shell/picture_release.h"
#include "shell/pictures.h"
#include "shell/progress.h"
#include "shell/video.h"
#include "toolkit/scale.h"
#include "toolkit/surface.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The third credits line; the README explains it.
constexpr const char *kMakersAddress = "wintervale.example.org";

// Loading-screen rows, top edge of each 8-px line.
constexpr int kTitleY = 10;
constexpr int kCreditsY = 25;
constexpr int kAddressY = 40;
constexpr int kModeY = 70;
constexpr int kBackgroundY = 85;
constexpr int kLayersY = 100;
constexpr int kSleighY = 115;
constexpr int kStarY = 130;

// Sleigh and reindeer pictures, by kind: sleighImages[2 * kind] and its half.
constexpr const char *kSleighFiles[4] = {
    "SANTA_LEFT.png",
    "SANTA_RIGHT.png",
    "REINDEER_LEFT.png",
    "REINDEER_RIGHT.png",
};

std::string dataPath(const char *name) {
    return scene.dataFolder + name;
}

std::string layerName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "COL%02i", i);
    return name + scene.layerSuffix;
}

// Job 0 is the background, job i the collision layer i (1..16).
std::vector<PictureJob> screenSizedJobs() {
    std::vector<PictureJob> jobs{{dataPath(scene.backgroundFile.c_str()), loadScreenSized}};
    for (int i = 1; i <= kCollisionLayerCount; ++i)
        jobs.push_back({dataPath(layerName(i).c_str()), loadCollisionLayer});
    return jobs;
}

} // namespace

void showLoadingCredits() {
    showProgress("Wintervale", kTitleY, kTextOnly);
    showProgress("Written by Orvandel / Image processing by Quillethorn", kCreditsY, kTextOnly);
    showProgress(kMakersAddress, kAddressY, kTextOnly);
    char mode[64];
    std::snprintf(mode, sizeof mode, "SDL initialized: %i x %i x %i", scene.screenWidth, scene.screenHeight,
                  SDL_GetVideoInfo()->vfmt->BitsPerPixel);
    showProgress(mode, kModeY, kTextOnly);
}

namespace {

bool loadBackground(DecodeAhead *ahead) {
    showProgress("Loading background image", kBackgroundY, 0);
    scene.background = takePicture(ahead, 0);
    if (scene.background == nullptr) {
        scene.failedFile = scene.backgroundFile;
        return false;
    }
    showProgress("Loading background image", kBackgroundY, 100);
    return true;
}

bool loadCollisionLayers(DecodeAhead *ahead) {
    showProgress("Loading collision layers", kLayersY, 0);
    clearSetLayers();
    for (int i = 1; i <= kCollisionLayerCount; ++i) {
        SDL_Surface *layer = takePicture(ahead, static_cast<size_t>(i));
        if (layer == nullptr || !adoptCollisionLayer(i - 1, layer)) {
            scene.failedFile = layerName(i);
            return false;
        }
        // While the workers make the next layers.
        addLayerToSetLayers(i - 1);
        // Sixteen layers over fifteen steps: 0 after the first, 100 after the last.
        showProgress("Loading collision layers", kLayersY, static_cast<int>((i - 1) * (100.0 / 15)));
    }
    rebuildLayerTops();
    return true;
}

bool loadSleighPictures() {
    showProgress("Loading Santa Claus", kSleighY, 0);
    for (int kind = 0; kind < 4; ++kind) {
        // Too small to halve counts as the picture's failure.
        scene.failedFile = kSleighFiles[kind];
        SDL_Surface *full = loadImage(dataPath(kSleighFiles[kind]).c_str(), true);
        scene.sleighImages[2 * kind] = full;
        if (full == nullptr)
            return false;
        scene.sleighImages[2 * kind + 1] =
            scaleSurface(full, static_cast<uint16_t>(full->w / 2), static_cast<uint16_t>(full->h / 2));
        if (scene.sleighImages[2 * kind + 1] == nullptr)
            return false;
        showProgress("Loading Santa Claus", kSleighY, 25 * (kind + 1));
    }
    return true;
}

bool loadStar() {
    showProgress("Loading star", kStarY, 0);
    // Both loads are made before either is tested.
    scene.starImage = loadImage(dataPath("STAR.png").c_str(), true);
    scene.starOriginal = loadImage(dataPath("STAR.png").c_str(), true);
    if (scene.starImage == nullptr || scene.starOriginal == nullptr) {
        scene.failedFile = "STAR.png";
        return false;
    }
    showProgress("Loading star", kStarY, 100);
    return true;
}

} // namespace

namespace {

// Everything before the screen-sized pictures: the data folder, the window's
// caption and icon, the loading screen's credits.
void startLoading() {
    scene.basePath = executableDirectory();
    if (scene.dataFolder.empty())
        scene.dataFolder = scene.basePath + kDataFolder;
    // SDL_image loads its JPEG and PNG libraries here, on this thread, so
    // that the workers find them loaded.
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
}

void showLoadingScreen() {
    // A host's window keeps its own name: with our title on it, a run of our
    // own started later would take the host's window for a running instance.
    if (scene.hostWindow == 0)
        setCaptionAndIcon(kWindowTitle, dataPath("Snowcrest.png").c_str(), kIconKeyRed, kIconKeyGreen,
                          kIconKeyBlue);
    // The flake set-up that follows draws its lines on this loading screen.
    scene.loadingLine = showProgress;
    scene.loadingPause = endLoadingIfStopped;
    SDL_ShowCursor(0);
    showLoadingCredits();
}

// Everything after the screen-sized pictures.
bool finishLoading() {
    if (!loadSleighPictures() || !loadStar())
        return false;
    scene.failedFile.clear();
    placeStar();
    // The first flight waits for the time drawn here.
    startSleighFlight();
    scene.sleighDirection = 0;
    return true;
}

} // namespace

bool loadAssets() {
    scene.failedFile.clear();
    if (scene.screenWidth < 1 || scene.screenHeight < kMinScreenHeight)
        return false;
    startLoading();
    // The background and the layers are most of start-up's work: workers make
    // them from here on, while the loading screen is drawn here and each is
    // installed in its turn. Every picture made here is kept to the end of
    // the run, so the workers may run ahead by all of them: none waits for
    // the loading screen.
    std::vector<PictureJob> jobs = screenSizedJobs();
    DecodeAhead *ahead = startDecodeAhead(jobs, scene.screenWidth, scene.screenHeight, decodeWorkerCount(),
                                          static_cast<int>(jobs.size()));
    showLoadingScreen();
    bool screenSized = loadBackground(ahead) && loadCollisionLayers(ahead);
    // Pictures after a failed one are made and not taken: freed here.
    endDecodeAhead(ahead);
    return screenSized && finishLoading();
}

bool loadAssetsAround(SDL_Surface *background,
                      const std::array<SDL_Surface *, kCollisionLayerCount> &layers) {
    scene.failedFile.clear();
    // Taken over first, so that a failure frees them with the rest.
    scene.background = background;
    clearSetLayers();
    bool adopted = true;
    for (int k = 0; k < kCollisionLayerCount; ++k) {
        adopted = adoptCollisionLayer(k, layers[static_cast<size_t>(k)]) && adopted;
        if (adopted)
            addLayerToSetLayers(k);
    }
    if (scene.screenWidth < 1 || scene.screenHeight < kMinScreenHeight || !adopted)
        return false;
    rebuildLayerTops();
    startLoading();
    showLoadingScreen();
    showProgress("Loading background image", kBackgroundY, 100);
    showProgress("Loading collision layers", kLayersY, 100);
    return finishLoading();
}

void abandonLoading() {
    releasePictures();
    // The loading screen is drawn over what is there and never cleared, so a
    // second start needs a black screen; showing it waits for the first line.
    SDL_FillRect(scene.screen, nullptr, SDL_MapRGB(scene.screen->format, 0, 0, 0));
    scene.screenShown = false;
    scene.dataFolder.clear();
    scene.backgroundFile = kPackForm.background;
    scene.layerSuffix = kPackForm.layerSuffix;
}

bool pictureFileOpens(const std::string &path) {
    std::error_code error;
    // A folder opens as a stream on Linux, but holds no picture. The path is
    // UTF-8: on Windows it becomes the wide-character name of the file.
    const std::filesystem::path file = std::filesystem::u8path(path);
    return std::filesystem::is_regular_file(file, error) && std::ifstream(file).is_open();
}

std::string directoryOf(const std::string &path) {
    for (size_t i = path.size(); i-- > 1;)
        if (path[i] == '/')
            return path.substr(0, i + 1);
    return path.substr(0, 1);
}

std::string executableDirectory() {
    return directoryOf(hostExecutablePath());
}

void setCaptionAndIcon(const char *title, const char *iconPath, int red, int green, int blue) {
    SDL_WM_SetCaption(title, iconPath);
    if (*iconPath == '\0')
        return;
    if (scene.windowIcon != nullptr)
        SDL_FreeSurface(scene.windowIcon);
    scene.windowIcon = loadImage(iconPath, false);
    if (scene.windowIcon == nullptr)
        return;
    SDL_SetColorKey(scene.windowIcon, SDL_SRCCOLORKEY,
                    SDL_MapRGB(scene.windowIcon->format, static_cast<Uint8>(red), static_cast<Uint8>(green),
                               static_cast<Uint8>(blue)));
    SDL_WM_SetIcon(scene.windowIcon, nullptr);
}
