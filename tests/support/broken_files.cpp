/*
 * Supplies two tables of test cases, ways to damage a data folder and ways to make photos that are
 * no ordinary picture file, each with the error text expected. A pack entry's action changes the
 * folder it is given and returns whether that worked; a photo entry's maker returns a path, or an
 * empty string on failure. Underneath, writeBytes and makeDirectoryAt replace whatever stands at a
 * path, and claimSize changes the dimensions in a picture's header but not its image data. Folder
 * and file names are joined directly, so a folder must end in '/'.
 */
#include "tests/support/broken_files.h"

#include "imagewrite.h"
#include "tests/support/xvfb.h"

#include "shell/photo_file.h"

#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <zlib.h>

// Clearing the path first lets a file take the place of a folder, and keeps the write from
// following a symbolic link or opening a pipe. Nothing being there is no error.
bool writeBytes(const std::string &path, const std::string &bytes) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// keptFraction runs from 0 to 1 and the length rounds down: half of 1001 bytes is 500. When
// nothing could be read the result is false and the path is left alone.
bool truncateFile(const std::string &path, double keptFraction) {
    std::string bytes = readFile(path);
    size_t kept = static_cast<size_t>(bytes.size() * keptFraction);
    return !bytes.empty() && writeBytes(path, bytes.substr(0, kept));
}

// create_directory returns false for a folder that already exists, so the path is cleared first
// and true means a new, empty one. The parent must exist.
bool makeDirectoryAt(const std::string &path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return std::filesystem::create_directory(path, error);
}

namespace {

// Overwrites count bytes in place, highest first: 16000 in two bytes is 3E 80. The caller makes
// sure the range lies inside bytes.
void putBigEndian(std::string &bytes, size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * (count - 1 - i)));
}

void putLittleEndian16(std::string &bytes, size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// IHDR is the first chunk: width and height at 16 and 20, its CRC at 29.
bool claimPngSize(std::string &bytes, int width, int height) {
    // The signature takes 8 bytes, then IHDR has 4 of length, 4 of type, 13 of data and 4 of CRC:
    // 33 together.
    if (bytes.size() < 33)
        return false;
    putBigEndian(bytes, 16, static_cast<uint32_t>(width), 4);
    putBigEndian(bytes, 20, static_cast<uint32_t>(height), 4);
    // The CRC covers the chunk's type and data, 17 bytes from offset 12, and so must follow both
    // size changes. With a stale CRC a reader could reject the file for its checksum instead of
    // its size.
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(bytes.data() + 12), 17);
    putBigEndian(bytes, 29, static_cast<uint32_t>(crc), 4);
    return true;
}

// The logical screen at 6, then the first image descriptor (0x2C) after the
// global colour table and any extensions.
bool claimGifSize(std::string &bytes, int width, int height) {
    putLittleEndian16(bytes, 6, width);
    putLittleEndian16(bytes, 8, height);
    uint8_t flags = static_cast<uint8_t>(bytes[10]);
    // The header and screen descriptor take 13 bytes. Bit 0x80 announces a colour table of 2^(n +
    // 1) entries of 3 bytes, n being the low three bits: n = 7 gives 3 << 8 = 768, so the search
    // starts at 781.
    size_t at = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0);
    while (at < bytes.size() && bytes[at] == 0x21) { // extension: skip its sub-blocks
        // Passes the introducer and label. Each sub-block is a length byte and that many bytes,
        // and a zero length ends the list. The cast keeps lengths above 127 positive where char is
        // signed.
        at += 2;
        while (at < bytes.size() && bytes[at] != 0)
            at += static_cast<uint8_t>(bytes[at]) + 1u;
        ++at;
    }
    // Width and height end 9 bytes into the descriptor. On false the screen size in bytes has
    // already changed, but claimSize then writes nothing back.
    if (at + 9 > bytes.size() || bytes[at] != 0x2C)
        return false;
    putLittleEndian16(bytes, at + 5, width);
    putLittleEndian16(bytes, at + 7, height);
    return true;
}

// The baseline frame header FF C0: height at +5, width at +7.
bool claimJpegSize(std::string &bytes, int width, int height) {
    // A progressive JPEG has FF C2 instead, so unless these two bytes turn up elsewhere it yields
    // false. Height comes before width here, unlike in PNG and GIF.
    size_t at = bytes.find("\xFF\xC0");
    if (at == std::string::npos || at + 9 > bytes.size())
        return false;
    putBigEndian(bytes, at + 5, static_cast<uint32_t>(height), 2);
    putBigEndian(bytes, at + 7, static_cast<uint32_t>(width), 2);
    return true;
}

} // namespace

// The format is told by the first bytes, not by the file's extension. An unknown or empty file
// gives false and stays as it was.
bool claimSize(const std::string &path, int width, int height) {
    std::string bytes = readFile(path);
    bool ok = false;
    if (bytes.compare(0, 4, "\x89PNG") == 0)
        ok = claimPngSize(bytes, width, height);
    else if (bytes.compare(0, 3, "GIF") == 0)
        ok = claimGifSize(bytes, width, height);
    else if (bytes.compare(0, 2, "\xFF\xD8") == 0)
        ok = claimJpegSize(bytes, width, height);
    return ok && writeBytes(path, bytes);
}

namespace {

using Apply = std::function<bool(const std::string &)>;

// False when there was no such file, so a misspelt name shows up as a breakage that did not
// happen. Like the makers below, it keeps the name as a bare pointer, which suits string literals.
Apply removeFile(const char *name) {
    return [name](const std::string &folder) { return std::filesystem::remove(folder + name); };
}
// Creates the file if it is absent, so unlike removeFile it does not prove that the name was there
// before.
Apply emptyFile(const char *name) {
    return [name](const std::string &folder) { return writeBytes(folder + name, ""); };
}
Apply truncated(const char *name, double keptFraction = 0.5) {
    return [=](const std::string &folder) { return truncateFile(folder + name, keptFraction); };
}
Apply textFile(const char *name) {
    return [name](const std::string &folder) { return writeBytes(folder + name, "not a picture\n"); };
}
Apply directory(const char *name) {
    return [name](const std::string &folder) { return makeDirectoryAt(folder + name); };
}
Apply claimed(const char *name, int width, int height) {
    return [=](const std::string &folder) { return claimSize(folder + name, width, height); };
}
// Writes a complete PNG, so its size is what has to make it unusable.
Apply tinyPng(const char *name, int width, int height) {
    return [=](const std::string &folder) {
        return writePng(folder + name, Image(width, height, 200, 100, 50, 255));
    };
}

} // namespace

// The actions are destructive, and truncated and claimed need the original file to work on, so
// each entry should start from an intact folder.
std::vector<PackBreakage> failingPackBreakages() {
    const std::string bg = "Loading background image", layers = "Loading collision layers",
                      sleigh = "Loading Santa Claus", star = "Loading star";
    // A missing file or a folder in its place is expected to give the first text; a file that
    // opens but holds no acceptable picture gives the second.
    auto unread = [](const char *name) { return std::string(name) + ": cannot be read"; };
    auto unusable = [](const char *name) { return std::string(name) + ": not a usable picture"; };
    // Pictures whose header claims more than memory could hold, and just
    // under SDL's own limits on a surface's size (16383 x 65535).
    return {
        {"BG.jpg missing", removeFile("BG.jpg"), bg, 85, 0, unread("BG.jpg")},
        {"BG.jpg empty", emptyFile("BG.jpg"), bg, 85, 0, unusable("BG.jpg")},
        {"BG.jpg cut in half", truncated("BG.jpg"), bg, 85, 0, unusable("BG.jpg")},
        {"BG.jpg a text file", textFile("BG.jpg"), bg, 85, 0, unusable("BG.jpg")},
        {"BG.jpg a folder", directory("BG.jpg"), bg, 85, 0, unread("BG.jpg")},
        {"BG.jpg claims 65500 x 65500", claimed("BG.jpg", 65500, 65500), bg, 85, 0, unusable("BG.jpg")},
        {"BG.jpg claims 16000 x 65000", claimed("BG.jpg", 16000, 65000), bg, 85, 0, unusable("BG.jpg")},
        {"COL01.gif missing", removeFile("COL01.gif"), layers, 100, 0, unread("COL01.gif")},
        {"COL03.gif claims 16000 x 65000", claimed("COL03.gif", 16000, 65000), layers, 100, 6,
         unusable("COL03.gif")},
        {"COL05.gif cut just before its end", truncated("COL05.gif", 0.999), layers, 100, 20,
         unusable("COL05.gif")},
        {"COL07.gif missing", removeFile("COL07.gif"), layers, 100, 33, unread("COL07.gif")},
        {"COL16.gif empty", emptyFile("COL16.gif"), layers, 100, 93, unusable("COL16.gif")},
        {"SANTA_LEFT.png missing", removeFile("SANTA_LEFT.png"), sleigh, 115, 0, unread("SANTA_LEFT.png")},
        {"SANTA_LEFT.png one pixel wide", tinyPng("SANTA_LEFT.png", 1, 30), sleigh, 115, 0,
         unusable("SANTA_LEFT.png")},
        {"SANTA_RIGHT.png cut in half", truncated("SANTA_RIGHT.png"), sleigh, 115, 25,
         unusable("SANTA_RIGHT.png")},
        {"SANTA_RIGHT.png cut short", truncated("SANTA_RIGHT.png", 0.3), sleigh, 115, 25,
         unusable("SANTA_RIGHT.png")},
        {"REINDEER_LEFT.png claims 16000 x 65000", claimed("REINDEER_LEFT.png", 16000, 65000), sleigh, 115,
         50, unusable("REINDEER_LEFT.png")},
        {"REINDEER_RIGHT.png one pixel high", tinyPng("REINDEER_RIGHT.png", 40, 1), sleigh, 115, 75,
         unusable("REINDEER_RIGHT.png")},
        {"STAR.png missing", removeFile("STAR.png"), star, 130, 0, unread("STAR.png")},
        {"STAR.png a folder", directory("STAR.png"), star, 130, 0, unread("STAR.png")},
        {"STAR.png a text file", textFile("STAR.png"), star, 130, 0, unusable("STAR.png")},
        {"data folder missing",
         [](const std::string &folder) { return std::filesystem::remove_all(folder) > 0; }, bg, 85, 0,
         unread("BG.jpg")},
        {"data folder a file",
         [](const std::string &folder) {
             std::filesystem::remove_all(folder);
             std::string path = folder.substr(0, folder.size() - 1); // without the trailing '/'
             // With a plain file where the folder was, no path below it can be opened, so the
             // expected error names BG.jpg just as for a missing folder.
             return writeBytes(path, "not a folder\n");
         },
         bg, 85, 0, unread("BG.jpg")},
    };
}

namespace {

// A socket's file stays when the socket is closed.
std::string makeSocketAt(const std::string &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed, and refusing a path that fills sun_path keeps a terminating zero
    // after it.
    if (path.size() >= sizeof address.sun_path)
        return "";
    path.copy(address.sun_path, path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // bind is what creates the file, and it fails if the name is already taken.
    bool made = fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return made ? path : "";
}

// A sparse file: it takes no room on the disk whatever its length.
std::string makeSparseFile(const std::string &path, long long bytes) {
    // truncate needs an existing file, so an empty one is made first and then stretched to the
    // length asked for.
    return writeBytes(path, "") && truncate(path.c_str(), bytes) == 0 ? path : "";
}

} // namespace

// The pipe, socket and link makers fail if their name is taken, so they need a fresh folder, while
// the others there replace what they find. The device entry makes nothing and ignores the folder.
// The huge file is one byte over the limit, yet its text says 257 MB, so that text relies on
// rounding up.
std::vector<OddPhoto> oddPhotos() {
    using Dir = const std::string &;
    return {
        {"folder", [](Dir dir) { return makeDirectoryAt(dir + "photos") ? dir + "photos" : ""; },
         "is a folder, not a picture", false},
        {"pipe",
         [](Dir dir) { return mkfifo((dir + "pipe.jpg").c_str(), 0600) == 0 ? dir + "pipe.jpg" : ""; },
         "is a pipe, not a picture", false},
        {"dev_zero", [](Dir) { return std::string("/dev/zero"); }, "is a device, not a picture", false},
        {"socket", [](Dir dir) { return makeSocketAt(dir + "socket.jpg"); }, "is a socket, not a picture",
         false},
        {"over_the_limit", [](Dir dir) { return makeSparseFile(dir + "huge.jpg", kMaxPhotoBytes + 1); },
         "too large: 257 MB, over 256 MB", false},
        {"unreadable",
         [](Dir dir) {
             // The mode is set last, because writeBytes replaces the file and would lose it. Root
             // can read a file of mode 0, so this case depends on who runs it; it is the one entry
             // whose last value is true.
             return writeBytes(dir + "locked.jpg", "x") && chmod((dir + "locked.jpg").c_str(), 0) == 0
                        ? dir + "locked.jpg"
                        : "";
         },
         "cannot be read: Permission denied", true},
        {"link_to_nothing",
         [](Dir dir) { return symlink("gone.jpg", (dir + "link.jpg").c_str()) == 0 ? dir + "link.jpg" : ""; },
         "no such file", false},
    };
}
