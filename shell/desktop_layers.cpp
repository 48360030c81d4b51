#include "shell/desktop_layers.h"

#include <algorithm>
#include <vector>

namespace {

// Which window is seen at a point, in 16 bits: a quarter of a 32-bit screen.
// Windows past the 65535th in the stack are left out.
using WindowIndex = uint16_t;
constexpr WindowIndex kNoWindow = 0xFFFF;

// One window's frame on the layers, clipped to them.
struct Span {
    int left, top, right, bottom; // right and bottom exclusive
};

Span scaledFrame(const DesktopWindow &window, int pictureWidth, int pictureHeight, int width, int height) {
    auto scaleX = [&](long long x) { return static_cast<int>(x * width / std::max(pictureWidth, 1)); };
    auto scaleY = [&](long long y) { return static_cast<int>(y * height / std::max(pictureHeight, 1)); };
    Span span{scaleX(window.x), scaleY(window.y), scaleX(static_cast<long long>(window.x) + window.width),
              scaleY(static_cast<long long>(window.y) + window.height)};
    span.left = std::clamp(span.left, 0, width);
    span.right = std::clamp(span.right, 0, width);
    span.top = std::clamp(span.top, 0, height);
    span.bottom = std::clamp(span.bottom, 0, height);
    return span;
}

SDL_Surface *emptyLayer(int k, int width, int height) {
    SDL_Surface *layer = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    if (layer == nullptr)
        return nullptr;
    SDL_Color colours[2] = {{0, 0, 0, 0}, desktopSnow(k)};
    SDL_SetPalette(layer, SDL_LOGPAL, colours, 0, 2);
    SDL_FillRect(layer, nullptr, 0);
    return layer;
}

} // namespace

int windowLayer(int index, int count) {
    if (count <= 0)
        return kCollisionLayerCount - 1;
    // (index + 1) * 16 / count - 1: the top window at 15, and with up to 16
    // windows each at a depth of its own.
    long long layer = (static_cast<long long>(index) + 1) * kCollisionLayerCount / count - 1;
    return static_cast<int>(std::clamp(layer, 0LL, static_cast<long long>(kCollisionLayerCount - 1)));
}

SDL_Color desktopSnow(int k) {
    // 60 levels between the farthest and the nearest: far snow greyer, as
    // through the air between.
    auto level = static_cast<Uint8>(195 + 60 * k / (kCollisionLayerCount - 1));
    return SDL_Color{static_cast<Uint8>(level - 12), static_cast<Uint8>(level - 6), level, 0};
}

DesktopLayers makeDesktopLayers(const std::vector<DesktopWindow> &windows, int pictureWidth,
                                int pictureHeight, int width, int height) {
    DesktopLayers layers{};
    for (int k = 0; k < kCollisionLayerCount; ++k)
        if ((layers[k] = emptyLayer(k, width, height)) == nullptr) {
            freeDesktopLayers(layers);
            return layers;
        }
    // Which window is seen at each point: later windows in the stack are
    // painted over earlier ones.
    std::vector<WindowIndex> seen(static_cast<size_t>(width) * static_cast<size_t>(height), kNoWindow);
    const int count = static_cast<int>(std::min<size_t>(windows.size(), kNoWindow));
    for (int i = 0; i < count; ++i) {
        Span span = scaledFrame(windows[static_cast<size_t>(i)], pictureWidth, pictureHeight, width, height);
        for (int y = span.top; y < span.bottom; ++y)
            std::fill(&seen[static_cast<size_t>(y) * width + span.left],
                      &seen[static_cast<size_t>(y) * width + span.right], static_cast<WindowIndex>(i));
    }
    std::vector<SDL_Surface *> layerOf(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        layerOf[static_cast<size_t>(i)] = layers[static_cast<size_t>(windowLayer(i, count))];
    for (int y = 0; y < height; ++y) {
        const WindowIndex *row = &seen[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x)
            if (row[x] != kNoWindow) {
                SDL_Surface *layer = layerOf[row[x]];
                static_cast<uint8_t *>(
                    layer->pixels)[static_cast<size_t>(y) * layer->pitch + static_cast<size_t>(x)] = 1;
            }
    }
    for (SDL_Surface *layer : layers)
        std::fill_n(static_cast<uint8_t *>(layer->pixels) + static_cast<size_t>(height - 1) * layer->pitch,
                    width, uint8_t{1});
    return layers;
}

void freeDesktopLayers(DesktopLayers &layers) {
    for (SDL_Surface *&layer : layers) {
        if (layer != nullptr)
            SDL_FreeSurface(layer);
        layer = nullptr;
    }
}
