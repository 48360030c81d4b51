/*
 * Paints a small data folder and writes it out as JPEG, GIF and PNG files. writeFixturePack takes
 * sizes from the FixturePack, draws the pictures in memory and carries one success flag through
 * the writes. After the first failure the remaining writes are skipped, which leaves a partly
 * filled folder.
 */
#include "tests/support/fixture_pack.h"

#include <cstdio>
#include <filesystem>

namespace {

Image opaqueBlock(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // A see-through border of one pixel around an opaque body; a picture too
    // small for a border is opaque all over, so that it still shows.
    if (w < 3 || h < 3)
        return Image(w, h, r, g, b, 255);
    Image image(w, h, 0, 0, 0, 0);
    image.fillRect(1, 1, w - 2, h - 2, r, g, b, 255);
    return image;
}

Image background(const FixturePack &pack) {
    Image image(pack.width, pack.height);
    // Blue climbs by one per row and starts over every 100 rows: row 0 has 40; row 47, the last by
    // default, has 87.
    for (int y = 0; y < pack.height; ++y)
        image.fillRect(0, y, pack.width, 1, 10, 20, static_cast<uint8_t>(40 + y % 100));
    return image;
}

Image layer(const FixturePack &pack, int k) {
    Image image(pack.width, pack.height, 0, 0, 0);
    // By default the band starts at 48 - 4 = 44 and fills rows 44 to 47.
    image.fillRect(0, pack.height - pack.groundRows, pack.width, pack.groundRows, 200, 200, groundBlue(k));
    // Runs last, so an edit can paint over the band.
    if (pack.editLayer)
        pack.editLayer(k, image);
    return image;
}

} // namespace

bool writeFixturePack(const std::string &folder, const FixturePack &pack) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = writeJpeg(folder + "BG.jpg", background(pack), 95);
    for (int k = 0; k < 16; ++k) {
        char name[32];
        // File names count from 1: layer 0 goes to COL01.gif, layer 15 to COL16.gif.
        std::snprintf(name, sizeof name, "COL%02i.gif", k + 1);
        ok = ok && writeGif(folder + name, layer(pack, k));
    }
    const Image sleigh = opaqueBlock(pack.sleighWidth, pack.sleighHeight, 160, 30, 30);
    const Image reindeer = opaqueBlock(pack.reindeerWidth, pack.reindeerHeight, 120, 80, 40);
    ok = ok && writePng(folder + "SANTA_LEFT.png", sleigh) && writePng(folder + "SANTA_RIGHT.png", sleigh) &&
         writePng(folder + "REINDEER_LEFT.png", reindeer) &&
         writePng(folder + "REINDEER_RIGHT.png", reindeer);
    ok = ok && writePng(folder + "STAR.png", opaqueBlock(pack.starSize, pack.starSize, 255, 255, 200));
    for (int k = 1; k <= 6; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Flake%i.png", k);
        ok = ok && writePng(folder + name, opaqueBlock(pack.flakeSize, pack.flakeSize, 255, 255, 255));
    }
    Image icon(32, 32, 238, 0, 100);
    icon.fillRect(8, 8, 16, 16, 255, 255, 255);
    return ok && writePng(folder + "Snowcrest.png", icon);
}
