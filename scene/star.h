// A star fades in and out at a random free place in the upper sky.
#pragma once

// A new place, the fade restarted, and the time of the next placement
// (three random draws).
void placeStar();

// Places a due star, advances the fade and draws the star where collision
// layer 0 is free at its centre; does nothing at all when the star is off
// (scene.starShows).
void stepStar();
