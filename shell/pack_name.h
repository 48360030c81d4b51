// The names of the cache's folders (shell/scene_cache.h): what the cache
// painted, and what else in the folder it leaves alone. Kept apart from the
// file-system work so the reading can be checked on its own.
#pragma once

#include <string>

// "default-VERSION-WxH": the default scene painted at that size.
std::string cachedPackName(const std::string &version, int width, int height);

// Reads a name cachedPackName makes; false for anything else.
bool parsePackName(const std::string &name, std::string &version, int &width, int &height);

// A default scene's pack, or with `photos` also a pack made from a photo
// ("photo-DIGEST-VERSION-dDERIVATION-WxH").
bool isPackName(const std::string &name, bool photos);
