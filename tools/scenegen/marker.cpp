/*
 * Deletes a pack's marker, or builds its text and writes it to a .part file that takes the
 * marker's name only after a complete write and close.
 */
#include "marker.h"

#include "shell/pack_marker.h"

#include <cstdio>

void forgetPackMarker(const std::string &folder) {
    std::remove((folder + kPackMarkerName).c_str());
}

bool writePackMarker(const std::string &folder, int width, int height, const PackForm &form) {
    std::string text = packMarkerText(folder, WINTERVALE_VERSION, width, height, form);
    if (text.empty())
        return false;
    std::string path = folder + kPackMarkerName;
    std::string temporary = path + ".part";
    FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing comes first so it happens even after a short write, and a failure while flushing
    // still counts.
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}
