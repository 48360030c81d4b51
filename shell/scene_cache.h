// The per-user cache of scenes painted for a screen's size:
//   $XDG_CACHE_HOME/wintervale/   (else ~/.cache/wintervale/)
//     default-0.1.0-2560x1080/     a pack, named by what painted it, the
//                                  program's version and the size
//     photo-9c0e…-0.1.0-1920x1080/ one made from a photo, by its content
//     default-0.1.0-2560x1080.lock held while a saver paints that pack
//     .paint-default-0.1.0-2560x1080-4711/  a painting under way (pid 4711)
// A pack appears whole or not at all: it is painted under its temporary name
// and renamed. The few most recently used packs are kept (a pack's folder
// time is its last use); the rest are removed after each painting.
// Only file-system work here: no SDL, nothing drawn.
#pragma once

#include <functional>
#include <string>

constexpr int kKeptCachedPacks = 4;

// The cache folder without a trailing '/', from XDG_CACHE_HOME (when it is an
// absolute path) or HOME; empty when neither gives one.
std::string sceneCacheRoot();

// "default-VERSION-WxH": the default scene painted at that size.
std::string cachedPackName(const std::string &version, int width, int height);

// The cached pack of `version` whose shape is nearest to width x height (the
// smallest of equally near ones), as a name in root; empty when none. For
// screens too small to be worth a painting of their own.
std::string nearestCachedPack(const std::string &root, const std::string &version, int width, int height);

// Sets the pack's folder time to now: it was just used.
void markCachedPackUsed(const std::string &root, const std::string &name);

// Removes all but the `keep` most recently used packs (the default scene's
// and those made from photos alike), and paintings whose painter is gone
// (left by a crash or a power cut).
void tidySceneCache(const std::string &root, int keep);

// The folder a painting of `name` by this process goes into before renaming.
std::string paintingFolder(const std::string &root, const std::string &name);

// Takes the lock of `name`, creating the cache folder as needed. Polls until
// timeoutMs, calling `waiting` between tries (it may end the process).
// Returns the lock's descriptor, or -1 when the cache cannot be written
// (*writable false) or the time ran out (*writable true). The lock goes with
// the descriptor: unlockCachedPack, or the end of the process.
int lockCachedPack(const std::string &root, const std::string &name, int timeoutMs,
                   const std::function<void()> &waiting, bool *writable);
void unlockCachedPack(int lock);

// Replaces the pack `name` with the finished painting in `painted`: false,
// and the painting removed, when the rename fails. Call with the lock held.
bool installPainting(const std::string &root, const std::string &name, const std::string &painted);
