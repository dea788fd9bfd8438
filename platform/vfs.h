// Helpers over the virtual file system (PhysicsFS): mounting the data tree and reading whole
// files with a case-insensitive retry.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

// Mounts the data tree (initialising the virtual file system first when needed): the expansion
// folders in order, the core archive "zarnochcore.zip" ahead of everything and the working
// directory last. A folder or archive that is missing is skipped without a message. Symbolic
// links in the tree are followed.
void MountDataTree();

// The name under which the virtual file system holds `name`: backslashes and doubled slashes are
// normalised ("game//x" -> "game/x"); when the exact name is missing each component is matched
// ignoring case. "" when nothing matches.
std::string VfsResolveName(const std::string& name);

// Why the file the virtual file system holds as `name` (as stored, see VfsResolveName) is not to
// be read, as FileReadProblem (platform/platform.h) tells it of a file on disk: "" when it can be.
// A file in a mounted folder is looked at on disk, links followed, without being opened; *where
// is then set to its path on disk, else to `name`.
std::string VfsFileProblem(const std::string& name, uint64_t maxBytes, std::string* where);

// Reads a whole file into `out`. False (and `out` empty) when the file is missing or unreadable;
// a file that is not a regular one of at most maxBytes bytes is not opened but reported
// (ReportSkippedFile).
bool VfsReadFile(const std::string& name, std::vector<char>& out, uint64_t maxBytes = kMaxReadFileBytes);

// Mounts a folder or an archive at mountPoint as PHYSFS_mount does, after looking at it:
// anything else (a named pipe or a device, which would block the mount for ever) is reported
// (ReportSkippedFile) and not mounted. True when mounted.
bool VfsMountChecked(const std::string& path, const char* mountPoint, int append);

// True when the file or folder exists in the virtual file system (same lookup as VfsReadFile).
bool VfsExists(const std::string& name);
