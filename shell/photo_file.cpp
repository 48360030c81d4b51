/*
 * Lets a user's file through only after its kind and size pass, then hashes it piece by piece.
 * photoDigest takes its descriptor from openPhotoFile and closes it itself, while a refused file
 * is closed before openPhotoFile returns. The helpers turn an errno, a mode or a byte count into
 * the phrase left in reason, which the reading loop also uses as its failure flag.
 */
#include "shell/photo_file.h"

#include "shell/pack_marker.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long long kMegabyte = 1LL << 20;

std::string systemReason(int error) {
    return std::string("cannot be read: ") + std::strerror(error);
}

// What a file that is not a regular one is, for the user.
std::string kindReason(mode_t mode) {
    if (S_ISDIR(mode))
        return "is a folder, not a picture";
    if (S_ISFIFO(mode))
        return "is a pipe, not a picture";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a picture";
    if (S_ISSOCK(mode))
        return "is a socket, not a picture";
    return "not a regular file";
}

// One byte over the limit, 268435457, gives 257 MB.
std::string tooLarge(long long bytes) {
    // Rounded up: a byte over the limit does not read "256 MB, over 256 MB".
    return "too large: " + std::to_string((bytes + kMegabyte - 1) / kMegabyte) + " MB, over " +
           std::to_string(kMaxPhotoBytes / kMegabyte) + " MB";
}

// Why open failed: a socket cannot be opened at all (ENXIO), so the file's
// kind is looked up by name then.
std::string openFailure(const std::string &path, int error) {
    if (error == ENOENT)
        return "no such file";
    struct stat info;
    // stat may overwrite errno, so open's own error comes in as a parameter and is still reported
    // if stat fails.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return kindReason(info.st_mode);
    return systemReason(error);
}

} // namespace

int openPhotoFile(const std::string &path, std::string &reason) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = openFailure(path, errno);
        return -1;
    }
    // The descriptor is examined, not the path, so the file checked is the file later read.
    struct stat info;
    if (fstat(fd, &info) != 0)
        reason = systemReason(errno);
    else if (!S_ISREG(info.st_mode))
        reason = kindReason(info.st_mode);
    else if (info.st_size > kMaxPhotoBytes)
        reason = tooLarge(info.st_size);
    else if (int flags = fcntl(fd, F_GETFL); flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        reason = systemReason(errno);
    else
        return fd;
    close(fd);
    return -1;
}

bool photoDigest(const std::string &path, uint64_t &digest, const std::function<bool()> &stopRequested,
                 std::string &reason) {
    int fd = openPhotoFile(path, reason);
    if (fd < 0)
        return false;
    // A phrase left over from the caller would end the loop before its first read.
    reason.clear();
    std::vector<unsigned char> piece(kPhotoPieceBytes);
    uint64_t hash = kFnv1a64Start;
    long long total = 0;
    bool ended = false;
    while (!ended && reason.empty() && !stopRequested()) {
        ssize_t got = read(fd, piece.data(), piece.size());
        // The retry passes through the loop condition, so a stop is noticed first.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = systemReason(errno);
        } else if ((total += got) > kMaxPhotoBytes) {
            reason = tooLarge(total); // it grew while it was read
        } else {
            hash = fnv1a64Add(hash, piece.data(), static_cast<size_t>(got));
            // Only a read of 0 bytes marks the end, so a stop after the last piece still returns
            // false.
            ended = got == 0;
        }
    }
    close(fd);
    if (ended)
        digest = hash;
    return ended;
}
