/*
 * Gives probeAt as an ordinary function, with the same unchecked preconditions.
 */
#include "scene/probe.h"

ProbeResult probeCollision(int x, int y, int layer) {
    return probeAt(x, y, layer);
}
