// Where the default scene's generator puts the cabin, its pond and the lone
// pines, checked on its layout rather than on pixels: at every size the
// cabin's door and windows show, and on a portrait (or nearly square)
// screen no pine stands in front of the cabin or behind it, and the cabin
// and its pond fit beside each other.
#include "layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PictureSize {
    int width, height;
};

std::string nameOf(const PictureSize &size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Portrait screens, from 9:16 phones and monitors turned on end to 4:5, and
// the few nearly square ones.
const PictureSize kNarrow[] = {{1080, 1920}, {1200, 1920}, {800, 1280},  {720, 1280},
                               {1440, 2560}, {768, 1024},  {1080, 1350}, {600, 1024},
                               {480, 640},   {1000, 1000}, {1200, 1000}};
const PictureSize kWide[] = {{1920, 1080}, {1366, 768},  {3840, 2160}, {2560, 1080},
                             {1024, 768},  {1280, 1024}, {1280, 800}};

// The layout laid out on its ground, as the generator paints it.
struct Laid {
    Layout layout;
    Pond pond;
    CabinShape cabin;
    std::vector<PlacedPine> pines;
};

Laid lay(const PictureSize &size) {
    Canvas canvas; // no surfaces: the ground needs only the size
    canvas.width = size.width;
    canvas.height = size.height;
    Laid laid;
    laid.layout = sceneLayout(size.width, size.height);
    Terrain terrain = layLand(canvas, laid.layout, laid.pond);
    laid.cabin = cabinShape(terrain, kCabinDepth, laid.layout.cabinX, laid.layout.cabinSize);
    for (const PineGroup &group : laid.layout.pines)
        for (const PlacedPine &pine : placePines(group, terrain, size.width, size.height))
            laid.pines.push_back(pine);
    return laid;
}

std::string describe(const PlacedPine &pine) {
    return "the pine of depth " + std::to_string(pine.depth) + " at x " + std::to_string(int(pine.x)) + ", " +
           std::to_string(int(pine.height)) + " px tall";
}

} // namespace

TEST(SceneLayout, NoPineInFrontOfTheCabinHidesItsDoorOrWindows) {
    std::vector<PictureSize> sizes(std::begin(kNarrow), std::end(kNarrow));
    sizes.insert(sizes.end(), std::begin(kWide), std::end(kWide));
    for (const PictureSize &size : sizes) {
        SCOPED_TRACE(nameOf(size));
        Laid laid = lay(size);
        std::vector<Box> openings = cabinOpenings(laid.cabin);
        ASSERT_EQ(openings.size(), 4u); // the door, the loft window and two along the wall
        for (const PlacedPine &pine : laid.pines)
            for (size_t i = 0; i < openings.size(); ++i)
                EXPECT_FALSE(pine.depth > kCabinDepth && overlaps(pineBox(pine), openings[i]))
                    << describe(pine) << " hides " << (i == 0 ? "the door" : "a window");
    }
}

TEST(SceneLayout, OnANarrowScreenNoPineOverlapsTheCabin) {
    for (const PictureSize &size : kNarrow) {
        SCOPED_TRACE(nameOf(size));
        ASSERT_TRUE(isNarrowPicture(size.width, size.height));
        Laid laid = lay(size);
        Box cabin = cabinBox(laid.cabin);
        for (const PlacedPine &pine : laid.pines)
            EXPECT_FALSE(overlaps(pineBox(pine), cabin))
                << describe(pine) << (pine.depth > kCabinDepth ? " stands in front of" : " stands behind")
                << " the cabin";
    }
}

TEST(SceneLayout, OnANarrowScreenTheCabinAndItsPondFitSideBySide) {
    for (const PictureSize &size : kNarrow) {
        SCOPED_TRACE(nameOf(size));
        Laid laid = lay(size);
        Box cabin = cabinBox(laid.cabin);
        EXPECT_GE(cabin.left, 0);
        EXPECT_LE(cabin.right, size.width);
        EXPECT_GE(laid.pond.left, 0);
        EXPECT_LT(laid.pond.right, cabin.left) << "the pond runs under the cabin";
    }
}

// The wide composition is the one the shipped pack was painted with, whose
// bytes the renderer's digests hold; the narrow one must not leak into it.
TEST(SceneLayout, OnlyPicturesNarrowerThan5To4AreLaidOutNarrow) {
    for (const PictureSize &size : kWide)
        EXPECT_FALSE(isNarrowPicture(size.width, size.height)) << nameOf(size);
    for (const PictureSize &size : kNarrow)
        EXPECT_TRUE(isNarrowPicture(size.width, size.height)) << nameOf(size);
}
