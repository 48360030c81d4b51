// The cache's folder names, from any text: a name read as one of the
// cache's packs is the name the cache makes for it, not another.
#include "shell/pack_name.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name(reinterpret_cast<const char *>(data), size);
    std::string version;
    int width = 0, height = 0;
    if (parsePackName(name, version, width, height) && cachedPackName(version, width, height) != name)
        std::abort();
    isPackName(name, true);
    return 0;
}
