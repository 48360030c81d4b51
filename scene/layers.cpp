#include "scene/layers.h"

#include "toolkit/scale.h"

namespace {

void classify(LayerTable &table, int index, uint32_t value) {
    table.displayValue[index] = value;
    table.probeClass[index] = value == table.black     ? LayerFree
                              : value == table.magenta ? LayerMagenta
                                                       : LayerSolid;
}

// Each palette index run through the same conversion to the display format
// that a whole picture would take, so that every value, and every colour
// that becomes black or magenta on a shallow screen, is exactly what the
// converted picture would hold.
bool fillIndexTable(LayerTable &table, const SDL_Palette *palette) {
    SDL_Surface *strip = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 1, 8, 0, 0, 0, 0);
    if (strip == nullptr)
        return false;
    SDL_SetPalette(strip, SDL_LOGPAL, palette->colors, 0, palette->ncolors);
    for (int i = 0; i < 256; ++i)
        putPixel(strip, i, 0, static_cast<uint32_t>(i));
    SDL_Surface *converted = SDL_DisplayFormat(strip);
    SDL_FreeSurface(strip);
    if (converted == nullptr)
        return false;
    table.indexed = true;
    table.black = SDL_MapRGB(converted->format, 0, 0, 0);
    table.magenta = SDL_MapRGB(converted->format, 255, 0, 255);
    lockIfNeeded(converted);
    for (int i = 0; i < 256; ++i)
        classify(table, i, getPixel(converted, i, 0));
    unlockIfNeeded(converted);
    SDL_FreeSurface(converted);
    return true;
}

bool isPalettized(const SDL_Surface *picture) {
    return picture->format->BitsPerPixel == 8 && picture->format->palette != nullptr;
}

uint16_t setLayersFromLayers(int x, int y) {
    uint16_t set = 0;
    for (int k = 0; k < kCollisionLayerCount; ++k)
        if (layerClassAt(k, x, y) != LayerFree)
            set = static_cast<uint16_t>(set | 1u << k);
    return set;
}

// A palettized picture is never converted to the display format, but one
// that such a copy could not hold (SDL keeps a row's length in 16 bits and a
// surface's size in an int) is refused all the same, as a damaged GIF that
// claims a huge size must be.
bool fitsDisplaySurface(const SDL_Surface *picture) {
    const long long bytes = SDL_GetVideoSurface()->format->BytesPerPixel;
    const long long pitch = (picture->w * bytes + 3) & ~3LL;
    return pitch <= 0xFFFF && pitch * picture->h <= 0x7FFFFFFF;
}

// The surface at width x height, taken over: kept when it has that size
// already (a pack painted for this screen needs no copy), else scaled.
SDL_Surface *toScreenSize(SDL_Surface *surface, int width, int height) {
    if (surface == nullptr || (surface->w == width && surface->h == height))
        return surface;
    SDL_Surface *scaled = scaleSurface(surface, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    SDL_FreeSurface(surface);
    return scaled;
}

} // namespace

SDL_Surface *makeCollisionLayer(SDL_Surface *loaded, int width, int height) {
    if (!isPalettized(loaded)) {
        SDL_Surface *converted = SDL_DisplayFormat(loaded);
        SDL_FreeSurface(loaded);
        return toScreenSize(converted, width, height);
    }
    if (fitsDisplaySurface(loaded))
        return toScreenSize(loaded, width, height);
    SDL_FreeSurface(loaded);
    return nullptr;
}

// On an 8-bit screen a layer in the display format is also 8-bit with a
// palette, the screen's; read through the table it gives the same values.
bool adoptCollisionLayer(int k, SDL_Surface *layer) {
    scene.collisionLayers[k] = layer;
    LayerTable &table = scene.layerTables[k];
    table = LayerTable{};
    if (isPalettized(layer))
        return fillIndexTable(table, layer->format->palette);
    table.black = SDL_MapRGB(layer->format, 0, 0, 0);
    table.magenta = SDL_MapRGB(layer->format, 255, 0, 255);
    return true;
}

// From the set-layer record, row by row: the first row where a column holds
// a layer is that layer's top there. Rows past 65535 are kept as 65535,
// which only makes the tops answer less.
void rebuildLayerTops() {
    const int width = scene.screenWidth;
    const auto none = static_cast<uint16_t>(scene.screenHeight < 0xFFFF ? scene.screenHeight : 0xFFFF);
    scene.layerTops.assign(static_cast<size_t>(kCollisionLayerCount) * static_cast<size_t>(width), none);
    std::vector<uint16_t> seen(static_cast<size_t>(width), 0); // layers met so far in each column
    for (int y = 0; y < scene.screenHeight; ++y) {
        const uint16_t *set = &setLayersAt(0, y);
        const auto row = static_cast<uint16_t>(y < 0xFFFF ? y : 0xFFFF);
        for (int x = 0; x < width; ++x) {
            for (unsigned fresh = set[x] & ~seen[x]; fresh != 0; fresh &= fresh - 1) {
                const int k = __builtin_ctz(fresh);
                scene.layerTops[static_cast<size_t>(k) * static_cast<size_t>(width) + x] = row;
            }
            seen[x] |= set[x];
        }
    }
}

void clearSetLayers() {
    const size_t pixels = static_cast<size_t>(scene.screenWidth) * static_cast<size_t>(scene.screenHeight);
    scene.setLayers.assign(pixels, 0);
}

// Row by row, so the memory is read in order; an 8-bit layer through a table
// of each index's bit, without a branch.
void addLayerToSetLayers(int k) {
    SDL_Surface *layer = scene.collisionLayers[k];
    const LayerTable &table = scene.layerTables[k];
    const auto bit = static_cast<uint16_t>(1u << k);
    uint16_t bitOf[256];
    for (int i = 0; i < 256; ++i)
        bitOf[i] = table.probeClass[i] != LayerFree ? bit : 0;
    lockIfNeeded(layer);
    for (int y = 0; y < scene.screenHeight; ++y) {
        uint16_t *set = &setLayersAt(0, y);
        if (table.indexed) {
            const uint8_t *row = pixelAddress(layer, 0, y);
            for (int x = 0; x < scene.screenWidth; ++x)
                set[x] |= bitOf[row[x]];
        } else {
            for (int x = 0; x < scene.screenWidth; ++x)
                if (layerClassAt(k, x, y) != LayerFree)
                    set[x] |= bit;
        }
    }
    unlockIfNeeded(layer);
}

void rebuildSetLayers() {
    clearSetLayers();
    for (int k = 0; k < kCollisionLayerCount; ++k)
        addLayerToSetLayers(k);
    rebuildLayerTops();
}

void refreshSetLayers(int x, int y) {
    setLayersAt(x, y) = setLayersFromLayers(x, y);
    rebuildLayerTops();
}

void releaseCollisionLayers() {
    for (SDL_Surface *&layer : scene.collisionLayers) {
        if (layer != nullptr)
            SDL_FreeSurface(layer);
        layer = nullptr;
    }
    for (LayerTable &table : scene.layerTables)
        table = LayerTable{};
    decltype(scene.setLayers)().swap(scene.setLayers);
    std::vector<uint16_t>().swap(scene.layerTops);
}
