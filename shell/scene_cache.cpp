#include "shell/scene_cache.h"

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

struct CachedPack {
    std::string name;
    fs::file_time_type used;
};

bool isAbsolute(const char *path) {
    return path != nullptr && path[0] == '/';
}

// Reads "default-VERSION-WxH"; false for anything else in the folder.
bool parsePackName(const std::string &name, std::string &version, int &width, int &height) {
    const std::string prefix = "default-";
    size_t dash = name.rfind('-');
    if (name.rfind(prefix, 0) != 0 || dash == std::string::npos || dash < prefix.size())
        return false;
    char tail = 0;
    if (std::sscanf(name.c_str() + dash + 1, "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 ||
        height <= 0)
        return false;
    version = name.substr(prefix.size(), dash - prefix.size());
    return !version.empty();
}

// The paintings of the default scene, or with `photos` also the packs made
// from photos ("photo-DIGEST-VERSION-WxH").
std::vector<CachedPack> cachedPacks(const std::string &root, bool photos = false) {
    std::vector<CachedPack> packs;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(root, error)) {
        std::string name = entry.path().filename().string(), version;
        int width = 0, height = 0;
        bool listed = parsePackName(name, version, width, height) || (photos && name.rfind("photo-", 0) == 0);
        if (entry.is_directory(error) && listed)
            packs.push_back({name, entry.last_write_time(error)});
    }
    return packs;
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

std::string cachedPackName(const std::string &version, int width, int height) {
    return "default-" + version + "-" + std::to_string(width) + "x" + std::to_string(height);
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

void tidySceneCache(const std::string &root, int keep) {
    removeAbandonedPaintings(root);
    std::vector<CachedPack> packs = cachedPacks(root, true);
    if (static_cast<int>(packs.size()) <= keep)
        return;
    std::sort(packs.begin(), packs.end(),
              [](const CachedPack &a, const CachedPack &b) { return a.used > b.used; });
    std::error_code error;
    for (size_t i = static_cast<size_t>(keep); i < packs.size(); ++i)
        fs::remove_all(root + "/" + packs[i].name, error);
}

std::string paintingFolder(const std::string &root, const std::string &name) {
    return root + "/" + kPaintingPrefix + name + "-" + std::to_string(getpid());
}

int lockCachedPack(const std::string &root, const std::string &name, int timeoutMs,
                   const std::function<void()> &waiting, bool *writable) {
    *writable = false;
    std::error_code error;
    fs::create_directories(root, error);
    std::string path = root + "/" + name + ".lock";
    int lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || access(root.c_str(), W_OK) != 0) {
        if (lock >= 0)
            close(lock);
        return -1;
    }
    *writable = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(lock);
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            close(lock);
            return -1;
        }
        if (waiting)
            waiting();
        // poll, not a sleep: the program's sleeps are its frame pacing,
        // which bench/startup.sh watches for.
        poll(nullptr, 0, kLockPollMs);
    }
    return lock;
}

void unlockCachedPack(int lock) {
    if (lock >= 0)
        close(lock);
}

bool installPainting(const std::string &root, const std::string &name, const std::string &painted) {
    std::error_code error;
    std::string folder = root + "/" + name;
    fs::remove_all(folder, error);
    if (std::rename(painted.c_str(), folder.c_str()) == 0)
        return true;
    fs::remove_all(painted, error);
    return false;
}
