#include "shell/desktop_scene.h"

#include "platform/host.h"
#include "scene/flakes.h"
#include "scene/scene.h"
#include "shell/assets.h"
#include "shell/chosen_scene.h"
#include "shell/desktop_layers.h"
#include "shell/painted_scene.h"
#include "shell/painter.h"
#include "toolkit/scale.h"

#include "imagewrite.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char *kPhotoTool = "wintervale-photo";

std::string windowId(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// The helper paints into a pixmap of the window's size and names what it
// painted in a property of the window: "desktop" for a grab of the screen.
// It exits 0 whatever happened, so only that name tells.
void askImageHelper(DesktopCapture &capture, unsigned long hostWindow, bool anyImage,
                    const std::string &helper) {
    if (access(helper.c_str(), X_OK) != 0) {
        capture.problem = "xscreensaver-getimage is not installed";
        return;
    }
    ImageTarget *target = openImageTarget(hostWindow);
    if (target == nullptr) {
        capture.problem = "no X display";
        return;
    }
    // Never --desktop: it would grab the screen even when the user said no.
    std::vector<std::string> arguments;
    if (!anyImage)
        arguments = {"--no-images", "--no-video"};
    arguments.push_back(windowId(imageTargetWindow(target)));
    arguments.push_back(windowId(imageTargetPixmap(target)));
    std::string complaint, name;
    if (runPainter(helper, arguments, nullptr, &complaint) != PaintOutcome::Painted)
        capture.problem = "xscreensaver-getimage failed" + (complaint.empty() ? "" : ": " + complaint);
    else if (!readImageTarget(target, capture.picture, name))
        capture.problem = "the picture xscreensaver-getimage painted cannot be read";
    else if (name == "desktop")
        capture.taken = capture.isDesktop = true;
    else if (!anyImage && imageTargetIsPane(target))
        // Colour bars, whatever the settings say: no grab goes into a pane.
        capture.problem = "xscreensaver's preview pane cannot show the desktop";
    else if (!anyImage || name.empty())
        // Colour bars: the user's settings allow no picture of this kind.
        capture.problem = anyImage ? "xscreensaver's settings allow no image"
                                   : "xscreensaver's settings do not allow grabbing the desktop";
    else
        capture.taken = true;
    closeImageTarget(target);
}

// The picture in the display format at the screen's size; null when it
// cannot be made.
SDL_Surface *screenPicture(const DesktopPicture &picture) {
    auto *pixels = const_cast<uint32_t *>(picture.pixels.data());
    SDL_Surface *wrapped = SDL_CreateRGBSurfaceFrom(pixels, picture.width, picture.height, 32,
                                                    picture.width * 4, 0xFF0000, 0xFF00, 0xFF, 0);
    if (wrapped == nullptr)
        return nullptr;
    SDL_Surface *converted = SDL_DisplayFormat(wrapped);
    SDL_FreeSurface(wrapped);
    if (converted == nullptr || (converted->w == scene.screenWidth && converted->h == scene.screenHeight))
        return converted;
    SDL_Surface *scaled = scaleSurface(converted, static_cast<uint16_t>(scene.screenWidth),
                                       static_cast<uint16_t>(scene.screenHeight));
    SDL_FreeSurface(converted);
    return scaled;
}

// The picture through the photo path, in a folder of this run's own that is
// removed at once: a picture of someone's desktop is never left on disk.
bool loadThroughPhotoTool(const DesktopPicture &picture, std::string &problem) {
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/wintervale-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        problem = "no temporary folder for the picture";
        return false;
    }
    Image image(picture.width, picture.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        uint32_t p = picture.pixels[i];
        uint8_t *to = &image.rgba[i * 4];
        to[0] = static_cast<uint8_t>(p >> 16);
        to[1] = static_cast<uint8_t>(p >> 8);
        to[2] = static_cast<uint8_t>(p);
    }
    std::string path = folder + "/picture.png";
    bool loaded = false;
    if (!writePng(path, image))
        problem = "the picture cannot be handed to " + std::string(kPhotoTool);
    else
        loaded = loadPictureOnce(path, problem);
    std::error_code error;
    fs::remove_all(folder, error);
    return loaded;
}

// Without the window manager's list, ledges come from the picture when the
// photo tool is there; else the floor alone holds snow.
bool ledgesFromPicture(const DesktopCapture &capture) {
    const char *option = capture.option.c_str();
    if (access(painterPath(kPhotoTool).c_str(), X_OK) != 0) {
        std::fprintf(stderr,
                     "wintervale: %s: no window manager lists the windows, and %s is not installed; "
                     "snow gathers along the bottom only\n",
                     option, kPhotoTool);
        return false;
    }
    std::fprintf(stderr,
                 "wintervale: %s: no window manager lists the windows; finding ledges in the picture\n",
                 option);
    std::string problem;
    if (loadThroughPhotoTool(capture.picture, problem))
        return true;
    std::fprintf(stderr, "wintervale: %s: %s; snow gathers along the bottom only\n", option, problem.c_str());
    return false;
}

bool loadWindowScene(const DesktopCapture &capture, std::string &problem) {
    if (!capture.windows.listed && ledgesFromPicture(capture))
        return true;
    std::vector<DesktopWindow> none;
    const std::vector<DesktopWindow> &windows = capture.windows.listed ? capture.windows.windows : none;
    SDL_Surface *background = screenPicture(capture.picture);
    DesktopLayers layers = makeDesktopLayers(windows, capture.picture.width, capture.picture.height,
                                             scene.screenWidth, scene.screenHeight);
    if (background == nullptr || layers[0] == nullptr) {
        SDL_FreeSurface(background);
        freeDesktopLayers(layers);
        problem = "no memory for the scene";
        return false;
    }
    // The sleigh, the star and the flakes of the pack beside the program.
    scene.dataFolder.clear();
    if (loadAssetsAround(background, layers) && setUpFlakes())
        return true;
    problem = scene.failedFile.empty() ? "its pictures cannot be set up"
                                       : pictureProblem(scene.dataFolder, scene.failedFile);
    abandonLoading();
    return false;
}

} // namespace

DesktopCapture captureDesktop(bool hostImages, const std::string &helper) {
    DesktopCapture capture;
    capture.option = hostImages ? "--host-images" : "--desktop";
    unsigned long hostWindow = hostWindowFromEnvironment();
    if (hostWindow == kBadHostWindow)
        hostWindow = kNoHostWindow; // openDisplay says what is wrong with it
    if (hostImages || hostWindow != kNoHostWindow) {
        askImageHelper(capture, hostWindow, hostImages, helper);
    } else if (readRootPicture(capture.picture)) {
        capture.taken = capture.isDesktop = true;
    } else {
        capture.problem = "the screen cannot be read";
    }
    if (capture.isDesktop)
        capture.windows = stackedWindows(hostWindow);
    return capture;
}

bool loadDesktopScene(const DesktopCapture &capture) {
    std::string problem = capture.problem;
    if (capture.taken) {
        if (capture.isDesktop ? loadWindowScene(capture, problem)
                              : loadThroughPhotoTool(capture.picture, problem))
            return true;
    }
    std::fprintf(stderr, "wintervale: %s: %s; showing the default scene\n", capture.option.c_str(),
                 problem.c_str());
    return false;
}
