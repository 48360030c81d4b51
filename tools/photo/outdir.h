// The output folder: written whole or not at all, and never over anything.
#pragma once

#include <string>

// False, with the reason, when outDir exists and is not an empty folder.
bool outDirUsable(const std::string &outDir, std::string &reason);

// A new, empty folder beside outDir (".<name>.part-XXXXXX" in its parent,
// the parent made if missing), so the rename that publishes it stays within
// one file system.
bool makeStagingDir(const std::string &outDir, std::string &staging, std::string &reason);

// Renames the staging folder to outDir. rename(2) takes the place of an
// empty folder only: one that filled up meanwhile is kept, and this fails.
bool publishStagingDir(const std::string &staging, const std::string &outDir, std::string &reason);

void removeStagingDir(const std::string &staging);
