/*
 * Writes the red variant of the fixture pack and tells the two packs apart by counting pixels of
 * the wanted colour in a screenshot.
 */
#include "tests/support/two_scenes.h"

#include "tests/support/fixture_pack.h"

namespace {

bool mostly(const Screenshot &shot, bool red) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t *p = shot.at(x, y);
            // The sky's top row, painted (10, 20, 40), just counts as blue: 40 > 10 + 20.
            count += red ? p[0] > 150 && p[1] < 90 && p[2] < 90 : p[2] > p[0] + 20 && p[0] < 60;
        }
    return count > shot.width * shot.height / 2;
}

} // namespace

bool writeRedPack(const std::string &folder) {
    FixturePack pack;
    // The second BG.jpg replaces the blue one.
    return writeFixturePack(folder, pack) &&
           writeJpeg(folder + "BG.jpg", Image(pack.width, pack.height, 200, 40, 40), 95);
}

bool showsRedScene(const Screenshot &shot) {
    return mostly(shot, true);
}

bool showsFixtureScene(const Screenshot &shot) {
    return mostly(shot, false);
}
