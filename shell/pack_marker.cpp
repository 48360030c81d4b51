/*
 * Writes and checks the text that ties a pack to the exact bytes of its pictures. packMarkerText
 * reads each picture and lists its digest; markerAgrees rebuilds those lines from the bytes it is
 * given and compares them whole. Both take the names from defaultPackFiles and the line format
 * from digestLine, so a change to either makes markers written earlier fail the check.
 */
#include "shell/pack_marker.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Regular files only: a pipe or a device put in a pack would hold the
// check (and the start of the run) until someone wrote to it.
bool readBytes(const std::string &path, std::string &bytes) {
    // O_NONBLOCK lets the open of a pipe without a writer return at once, so that the type check
    // below gets to refuse it.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    bytes.clear();
    // The size is taken once: bytes appended later are not read, and an empty file succeeds with
    // no bytes.
    if (ok)
        bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t got = read(fd, &bytes[done], bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 here means that the file became shorter than its recorded size; that counts
        // as a failure and ends the loop.
        ok = got > 0;
        done += got > 0 ? static_cast<size_t>(got) : 0;
    }
    close(fd);
    return ok;
}

// An empty folder stays empty, since adding a slash would turn it into the root directory.
std::string withSlash(const std::string &folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// The digest is padded to 16 digits, so the name always starts at column 8 + 16 + 2 = 26, where
// markerAgrees cuts it out.
std::string digestLine(uint64_t digest, const std::string &name) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, digest);
    return std::string("fnv1a64 ") + hex + "  " + name;
}

} // namespace

std::vector<std::string> defaultPackFiles(const PackForm &form) {
    std::vector<std::string> names{form.background};
    for (int i = 1; i <= 16; ++i)
        names.push_back((i < 10 ? "COL0" : "COL") + std::to_string(i) + form.layerSuffix);
    for (int i = 1; i <= 6; ++i)
        names.push_back("Flake" + std::to_string(i) + ".png");
    for (const char *name : {"SANTA_LEFT.png", "SANTA_RIGHT.png", "REINDEER_LEFT.png", "REINDEER_RIGHT.png",
                             "STAR.png", "Snowcrest.png"})
        names.push_back(name);
    return names;
}

uint64_t fnv1a64(const std::string &bytes) {
    return fnv1a64Add(kFnv1a64Start, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

// One unreadable picture gives an empty text instead of a shorter list, as markerAgrees would
// refuse a partial marker anyway.
std::string packMarkerText(const std::string &folder, const std::string &version, int width, int height,
                           const PackForm &form) {
    std::string text = std::string("painter ") + kPackPainter + " " + version + "\n" + "size " +
                       std::to_string(width) + "x" + std::to_string(height) + "\n";
    std::string dir = withSlash(folder), bytes;
    for (const std::string &name : defaultPackFiles(form)) {
        if (!readBytes(dir + name, bytes))
            return "";
        text += digestLine(fnv1a64(bytes), name) + "\n";
    }
    return text;
}

bool isUnchangedDefaultPack(const std::string &folder) {
    std::string dir = withSlash(folder), text;
    if (!readBytes(dir + kPackMarkerName, text))
        return false;
    return markerAgrees(text, [&dir](const std::string &name, std::string &bytes) {
        return readBytes(dir + name, bytes);
    });
}

// Every line is checked against the form the generator writes, so a marker
// cut short, garbled or edited by hand counts as none.
bool markerAgrees(const std::string &text, const PackPictureReader &readPicture) {
    std::string bytes;
    std::istringstream lines(text);
    std::string line;
    std::string painter = std::string("painter ") + kPackPainter + " ";
    // The size comparison refuses a line with nothing after the painter's name; any version is
    // accepted.
    if (!std::getline(lines, line) || line.rfind(painter, 0) != 0 || line.size() == painter.size())
        return false;
    int width = 0, height = 0;
    char tail = 0;
    // The final %c catches trailing text: "size 1920x1080" converts two fields and passes, "size
    // 1920x1080a" converts three and fails.
    if (!std::getline(lines, line) ||
        std::sscanf(line.c_str(), "size %dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0)
        return false;
    // The background's line says which form the pack is in.
    bool cacheForm = text.find(std::string("  ") + kCacheForm.background + "\n") != std::string::npos;
    const std::vector<std::string> expected = defaultPackFiles(cacheForm ? kCacheForm : kPackForm);
    std::set<std::string> pending(expected.begin(), expected.end());
    while (std::getline(lines, line)) {
        // "fnv1a64 " + 16 hex digits + two spaces + the name.
        if (line.size() <= 26 || line.compare(0, 8, "fnv1a64 ") != 0 || line.compare(24, 2, "  ") != 0)
            return false;
        std::string name = line.substr(26);
        // A name is erased when met, so a repeated or unknown one erases nothing and fails before
        // readPicture is called.
        if (pending.erase(name) != 1 || !readPicture(name, bytes) || digestLine(fnv1a64(bytes), name) != line)
            return false;
    }
    // A picture left in pending was never listed. getline also accepts a last line without its
    // newline, so that is checked here.
    return pending.empty() && !text.empty() && text.back() == '\n';
}
