#include "shell/scene_cache.h"

#include "shell/pack_name.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char *kPaintingPrefix = ".paint-";
constexpr int kLockPollMs = 20;

constexpr const char *kLockSuffix = ".lock";

struct CachedPack {
    std::string name;
    fs::file_time_type used;
};

std::string lockPath(const std::string &root, const std::string &name) {
    return root + "/" + name + kLockSuffix;
}

bool isAbsolute(const char *path) {
    return path != nullptr && path[0] == '/';
}

// The paintings of the default scene, or with `photos` also the packs made
// from photos.
std::vector<CachedPack> cachedPacks(const std::string &root, bool photos = false) {
    std::vector<CachedPack> packs;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(root, error)) {
        std::string name = entry.path().filename().string();
        if (entry.is_directory(error) && isPackName(name, photos))
            packs.push_back({name, entry.last_write_time(error)});
    }
    return packs;
}

// The bytes of the files in a pack's folder.
std::uintmax_t packBytes(const std::string &folder) {
    std::uintmax_t bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code fileError;
        std::uintmax_t size = it->is_regular_file(fileError) ? it->file_size(fileError) : 0;
        if (!fileError)
            bytes += size;
    }
    return bytes;
}

// Removes a pack and its lock file while holding that lock, so that no saver
// is painting it meanwhile; nothing when one is. A saver already waiting on
// the removed file takes the lock that replaces it (lockCachedPack).
void removePack(const std::string &root, const std::string &name) {
    bool writable = false;
    int lock = lockCachedPack(root, name, 0, nullptr, &writable);
    if (lock < 0)
        return;
    std::error_code error;
    fs::remove_all(root + "/" + name, error);
    unlink(lockPath(root, name).c_str());
    unlockCachedPack(lock);
}

// Lock files whose pack has been removed: left by an earlier version of the
// cache, or by a painting that failed.
void removeLonelyLocks(const std::string &root) {
    std::error_code error;
    std::vector<std::string> lonely;
    const std::string suffix = kLockSuffix;
    for (const fs::directory_entry &entry : fs::directory_iterator(root, error)) {
        std::string file = entry.path().filename().string();
        if (file.size() <= suffix.size() ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string name = file.substr(0, file.size() - suffix.size());
        std::error_code missing;
        if (isPackName(name, true) && !fs::exists(root + "/" + name, missing))
            lonely.push_back(name);
    }
    for (const std::string &name : lonely)
        removePack(root, name);
}

// A painting's folder ends in its painter's pid; one whose painter is gone
// will never be finished.
bool paintingIsAbandoned(const std::string &name) {
    size_t dash = name.rfind('-');
    if (dash == std::string::npos)
        return true;
    char *end = nullptr;
    long pid = std::strtol(name.c_str() + dash + 1, &end, 10);
    if (end == name.c_str() + dash + 1 || *end != '\0' || pid <= 0)
        return true;
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void removeAbandonedPaintings(const std::string &root) {
    std::error_code error;
    std::vector<fs::path> abandoned;
    for (const fs::directory_entry &entry : fs::directory_iterator(root, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(kPaintingPrefix, 0) == 0 && paintingIsAbandoned(name))
            abandoned.push_back(entry.path());
    }
    for (const fs::path &path : abandoned)
        fs::remove_all(path, error);
}

// Polls for the lock until the deadline, calling `waiting` between tries.
bool waitForLock(int lock, std::chrono::steady_clock::time_point deadline,
                 const std::function<void()> &waiting) {
    while (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (waiting)
            waiting();
        // poll, not a sleep: the program's sleeps are its frame pacing,
        // which bench/startup.sh watches for.
        poll(nullptr, 0, kLockPollMs);
    }
    return true;
}

// Whether the open file is still the one at the path, not one removed since.
bool isAtPath(int file, const std::string &path) {
    struct stat opened, named;
    return fstat(file, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

std::string sceneCacheRoot() {
    const char *cache = std::getenv("XDG_CACHE_HOME");
    if (isAbsolute(cache))
        return std::string(cache) + "/wintervale";
    const char *home = std::getenv("HOME");
    if (isAbsolute(home))
        return std::string(home) + "/.cache/wintervale";
    return std::string();
}

std::string nearestCachedPack(const std::string &root, const std::string &wanted, int width, int height) {
    std::string best;
    double bestDistance = 0;
    long bestArea = 0;
    for (const CachedPack &pack : cachedPacks(root)) {
        std::string version;
        int w = 0, h = 0;
        parsePackName(pack.name, version, w, h);
        if (version != wanted)
            continue;
        // Shapes compare as ratios: 4:3 is as far from 16:9 either way up.
        double distance = std::fabs(std::log((double(w) / h) / (double(width) / height)));
        long area = long(w) * h;
        if (best.empty() || distance < bestDistance - 1e-9 ||
            (distance < bestDistance + 1e-9 && area < bestArea)) {
            best = pack.name;
            bestDistance = distance;
            bestArea = area;
        }
    }
    return best;
}

void markCachedPackUsed(const std::string &root, const std::string &name) {
    std::error_code error;
    fs::last_write_time(root + "/" + name, fs::file_time_type::clock::now(), error);
}

void tidySceneCache(const std::string &root, int keep, std::uintmax_t budgetBytes) {
    removeAbandonedPaintings(root);
    std::vector<CachedPack> packs = cachedPacks(root, true);
    std::sort(packs.begin(), packs.end(),
              [](const CachedPack &a, const CachedPack &b) { return a.used > b.used; });
    // Once one pack is over the count or the budget, so are all older ones:
    // a small old pack does not outstay a larger recent one.
    std::uintmax_t bytes = 0;
    size_t kept = 0;
    while (kept < packs.size() && static_cast<int>(kept) < keep) {
        bytes += packBytes(root + "/" + packs[kept].name);
        if (kept > 0 && bytes > budgetBytes)
            break;
        ++kept;
    }
    for (size_t i = kept; i < packs.size(); ++i)
        removePack(root, packs[i].name);
    removeLonelyLocks(root);
}

std::string paintingFolder(const std::string &root, const std::string &name) {
    return root + "/" + kPaintingPrefix + name + "-" + std::to_string(getpid());
}

int lockCachedPack(const std::string &root, const std::string &name, int timeoutMs,
                   const std::function<void()> &waiting, bool *writable) {
    *writable = false;
    std::error_code error;
    fs::create_directories(root, error);
    std::string path = lockPath(root, name);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock < 0 || access(root.c_str(), W_OK) != 0) {
            if (lock >= 0)
                close(lock);
            return -1;
        }
        *writable = true;
        if (!waitForLock(lock, deadline, waiting)) {
            close(lock);
            return -1;
        }
        if (isAtPath(lock, path))
            return lock;
        // Tidying removed the file while this process waited on it: whoever
        // comes now locks the file at the path, so that is the one to hold.
        close(lock);
    }
}

void unlockCachedPack(int lock) {
    if (lock >= 0)
        close(lock);
}

bool installPainting(const std::string &root, const std::string &name, const std::string &painted) {
    std::error_code error;
    std::string folder = root + "/" + name;
    fs::remove_all(folder, error);
    if (std::rename(painted.c_str(), folder.c_str()) == 0) {
        markCachedPackUsed(root, name);
        return true;
    }
    fs::remove_all(painted, error);
    return false;
}
