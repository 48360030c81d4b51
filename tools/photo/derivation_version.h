// The version of how wintervale-photo derives a scene from a photo: the sky,
// the ledges, their depths and the snow's colours. It goes up whenever the
// same photo would give other layers, so that the screensaver's cache, which
// knows a photo's pack by the photo's bytes, paints photos anew with it.
#pragma once

constexpr int kDerivationVersion = 17;
