// Test fixtures on SDL's dummy video driver: in-memory surfaces, no window.
#pragma once

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

// Opens a w x h dummy screen of `depth` bits per pixel (8, 16, 24 or 32) as
// scene.screen (with screenWidth and screenHeight set) on a fresh scene and
// the virtual clock; shuts SDL down after the test.
class DummyVideoTest : public ::testing::Test {
  protected:
    void openScreen(int width, int height, int depth = 32);
    void TearDown() override;
};

// A 32-bit software surface with the display's channel layout (r g b in
// bits 16..23, 8..15, 0..7; alpha in 24..31 when withAlpha).
SDL_Surface *makeSurface(int width, int height, bool withAlpha = false);

// A fresh, empty directory under the test temp dir, removed with its contents
// when the process ends.
std::string makeTempDir(const std::string &name);
