/*
 * Test helpers for files: a fresh temporary folder removed with its contents when destroyed, files
 * written into it with their subfolders, a working-folder switch undone at scope end, whole-file
 * reads, sorted folder listings, and the process's read-byte counter.
 */
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "yvek-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the string's own buffer is passed.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  mPath = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing.
  fs::remove_all(mPath, ec);
}

std::string TempDir::write(const std::string& name, const std::string& contents) const {
  fs::path p = fs::path(mPath) / name;
  // A name such as "sub/a.xml" gets its folders made first.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << contents;
  return p.string();
}

ScopedWorkingDir::ScopedWorkingDir(const std::string& path) : mOld(fs::current_path().string()) {
  fs::current_path(path);
}

ScopedWorkingDir::~ScopedWorkingDir() { fs::current_path(mOld); }

std::string ReadFileOrEmpty(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Sorted, since directory_iterator gives no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  // Reads "key: value" pairs until "rchar:"; gives 0 when it is absent or the file is unreadable.
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}
