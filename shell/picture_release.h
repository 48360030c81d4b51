// Freeing the pictures of the scene, at the end of a run and when a pack
// that failed half-way gives way to another.
#pragma once

// Frees every picture the loading made, what it got through, and nulls them.
void releasePictures();
