#pragma once
// Writing pak files (the format PakArchive reads). Needs no engine.
#include <string>
#include <vector>

struct PakSource {
  std::string name;  // entry name, at most 63 bytes
  std::string data;
};

// Writes the entries in order, through a temporary file renamed over the
// target; false (with a reason, and the target as it was) on a bad name or
// a write failure.
bool WritePak(const std::string& path, const std::vector<PakSource>& entries, std::string& error);

// Packs every regular file under a folder, named by its path relative to the
// folder with '/' separators, in sorted order. A symlink to a file is packed
// under its own path in the folder; a symlinked folder is not entered. The
// pak's own files are left out, so a pak inside the folder is not packed
// into itself: the file the write replaces (however its path is spelled, or
// a link to it), and the temporary files killed writes of it left beside it
// (a dot, its name, a dot and six letters). Fails
// naming the file (and leaves the pak as it was) when a file cannot be listed
// or read whole, or would take the pak past 4 GiB: that is known by its size
// before it is read.
bool PackFolder(const std::string& folder, const std::string& path, std::string& error);
