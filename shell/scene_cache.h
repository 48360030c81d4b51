// The per-user cache of scenes painted for a screen's size:
//   $XDG_CACHE_HOME/wintervale/   (else ~/.cache/wintervale/)
//     default-0.1.0-2560x1080/     a pack, named by what painted it, the
//                                  program's version and the size
//     photo-9c0e…-0.1.0-d2-1920x1080/ one made from a photo, by its content
//     default-0.1.0-2560x1080.lock held while a saver paints that pack
//     .paint-default-0.1.0-2560x1080-4711/  a painting under way (pid 4711)
// A pack appears whole or not at all: it is painted under its temporary name
// and renamed. The most recently used packs are kept (a pack's folder time is
// its last use), up to kKeptCachedPacks of them and kCachedPacksBudget bytes
// together, whichever is reached first; the rest are removed after each
// painting, each with its lock file.
// Only file-system work here: no SDL, nothing drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/pack_name.h" // cachedPackName

// Two monitors, the settings preview and a photo or two each keep a pack of
// their own without evicting one another...
constexpr int kKeptCachedPacks = 8;
// ...and however large the screens (a 3840x2160 painting is about 6 MB), the
// cache stays a small part of a home folder.
constexpr std::uintmax_t kCachedPacksBudget = 200u * 1000 * 1000;

// The cache folder without a trailing '/', from XDG_CACHE_HOME (when it is an
// absolute path) or HOME; empty when neither gives one.
std::string sceneCacheRoot();

// The cached pack of `version` whose shape is nearest to width x height (the
// smallest of equally near ones), as a name in root; empty when none. For
// screens too small to be worth a painting of their own.
std::string nearestCachedPack(const std::string &root, const std::string &version, int width, int height);

// Sets the pack's folder time to now: it was just used.
void markCachedPackUsed(const std::string &root, const std::string &name);

// Keeps the most recently used packs (the default scene's and those made from
// photos alike) while there are at most `keep` of them and their files add up
// to at most `budgetBytes`; the most recent one is kept whatever its size.
// Each older pack is removed with its lock file, holding that lock, so a pack
// whose lock a saver holds (it is painting it) stays. Also removes lock files
// left without a pack, and paintings whose painter is gone (left by a crash
// or a power cut).
void tidySceneCache(const std::string &root, int keep = kKeptCachedPacks,
                    std::uintmax_t budgetBytes = kCachedPacksBudget);

// The folder a painting of `name` by this process goes into before renaming.
std::string paintingFolder(const std::string &root, const std::string &name);

// Takes the lock of `name`, creating the cache folder as needed. Polls until
// timeoutMs, calling `waiting` between tries (it may end the process).
// Returns the lock's descriptor, or -1 when the cache cannot be written
// (*writable false) or the time ran out (*writable true). The lock goes with
// the descriptor: unlockCachedPack, or the end of the process. A lock file
// removed by tidying while this one waited for it is let go and the one now
// at its path taken instead: the lock held is always the one others find.
int lockCachedPack(const std::string &root, const std::string &name, int timeoutMs,
                   const std::function<void()> &waiting, bool *writable);
void unlockCachedPack(int lock);

// Replaces the pack `name` with the finished painting in `painted`, marked
// as used now: false, and the painting removed, when the rename fails. Call
// with the lock held.
bool installPainting(const std::string &root, const std::string &name, const std::string &painted);
