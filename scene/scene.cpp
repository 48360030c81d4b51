/*
 * Holds the shared scene record; resetting restores its defaults, zeroing the rest.
 */
#include "scene/scene.h"

Scene scene;

void resetScene() {
    scene = Scene{};
}
