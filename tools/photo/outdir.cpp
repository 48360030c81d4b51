/*
 * Builds the output in a hidden sibling folder and moves it into place with one rename. A caller
 * first asks whether the target is free, then makes the staging folder, fills it, and either
 * publishes or removes it. The early check only saves work; the rename itself decides again, so a
 * target filled in between is kept.
 */
#include "outdir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// "a/b/" and "a/b" name the same folder; the name is what follows the last slash.
fs::path withoutTrailingSlash(const std::string &path) {
    std::string text = path;
    // "a/b/" becomes "a/b", as filename() would be empty after a trailing slash; "/" alone stays.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::path(text);
}

} // namespace

bool outDirUsable(const std::string &outDir, std::string &reason) {
    std::error_code error;
    fs::path path = withoutTrailingSlash(outDir);
    // Does not follow a link, so a dangling one counts as existing.
    fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (error) {
        reason = error.message();
        return false;
    }
    if (!fs::is_directory(fs::status(path, error))) {
        reason = "exists and is not a folder";
        return false;
    }
    if (!fs::is_empty(path, error) || error) {
        reason = error ? error.message() : "exists and is not empty; it is left as it is";
        return false;
    }
    return true;
}

bool makeStagingDir(const std::string &outDir, std::string &staging, std::string &reason) {
    fs::path path = withoutTrailingSlash(outDir);
    fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code error;
    // A failure here goes unreported by itself: mkdtemp then fails too and gives the reason.
    fs::create_directories(parent, error);
    // "pics/out/" gives "pics/.out.part-XXXXXX".
    std::string pattern = (parent / ("." + path.filename().string() + ".part-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        reason = std::string("cannot make a folder beside it: ") + std::strerror(errno);
        return false;
    }
    staging = name.data();
    // mkdtemp keeps the folder private; the pack gets a folder's usual mode.
    mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once.
    umask(mask);
    // A mask of 022 gives 0755.
    chmod(staging.c_str(), 0777 & ~mask);
    return true;
}

bool publishStagingDir(const std::string &staging, const std::string &outDir, std::string &reason) {
    fs::path path = withoutTrailingSlash(outDir);
    if (std::rename(staging.c_str(), path.c_str()) == 0)
        return true;
    // POSIX allows either code for a folder that is not empty.
    reason = errno == ENOTEMPTY || errno == EEXIST ? "was filled by someone else meanwhile; it is left as it is"
                                                     : std::string("cannot be made: ") + std::strerror(errno);
    return false;
}

void removeStagingDir(const std::string &staging) {
    std::error_code error;
    // Errors are dropped, leaving the caller's earlier reason to be reported.
    fs::remove_all(staging, error);
}
