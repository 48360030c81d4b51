// A photo a user names, read by the screensaver (for its digest) and by
// wintervale-photo (for its pixels): only a regular file is opened, and only
// up to kMaxPhotoBytes. A setting can name anything: a folder, a pipe that
// no one writes to, /dev/zero, a film of several gigabytes. Each of these is
// refused at once, with a reason, before any byte is read.
//
// Kept free of SDL and of the saver's state: wintervale-photo builds this
// file into itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr long long kMaxPhotoBytes = 256LL << 20; // 256 MB: far above any camera's JPEG

// Opens path read-only without waiting: the open of a pipe would wait for a
// writer, and as the stop signals restart what they interrupt (SA_RESTART)
// it would never return. Returns the descriptor of a regular file of at most
// kMaxPhotoBytes, in blocking mode again; else -1 and `reason`, a phrase for
// the user: "no such file" (a link to nothing too), "cannot be read: WHY",
// "is a folder, not a picture", "is a pipe, not a picture" (a device, a
// socket), "too large: N MB, over 256 MB".
int openPhotoFile(const std::string &path, std::string &reason);

// The fnv1a64 digest of the photo's bytes (pack_marker.h), read in pieces of
// kPhotoPieceBytes so that memory stays small and `stopRequested` is asked
// before each piece: true there ends the read at once. False when the photo
// cannot be opened or read (`reason` as above) or the read was stopped
// (`reason` empty); `digest` is set only on success.
constexpr size_t kPhotoPieceBytes = 1 << 20;
bool photoDigest(const std::string &path, uint64_t &digest, const std::function<bool()> &stopRequested,
                 std::string &reason);
