// A pack's marker (painted-by), from any text. The pictures it names read as
// their own names, so a marker can agree with them: a seed whose lines carry
// the digests of the names takes the fuzzer through every line's check.
#include "shell/pack_marker.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    markerAgrees(text, [](const std::string &name, std::string &bytes) {
        bytes = name;
        return true;
    });
    return 0;
}
