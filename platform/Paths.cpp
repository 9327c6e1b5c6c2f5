#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string NativePath(const std::string& gamePath) {
  std::string path = gamePath;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool MakeDirectories(const std::string& path) {
  std::string partial;
  std::stringstream parts(path);
  std::string part;
  if (!path.empty() && path[0] == '/') partial = "/";
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    partial += part;
    if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    partial += '/';
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// The folder a path stands in ("." for a bare name) and its last part.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary file's name: a dot, the file's name, a dot and six of these.
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const size_t kSuffixSize = 6;

bool IsTemporaryNameOf(const std::string& entry, const std::string& name) {
  const size_t size = 1 + name.size() + 1 + kSuffixSize;
  return entry.size() == size && entry[0] == '.' && entry.compare(1, name.size(), name) == 0 &&
         entry[1 + name.size()] == '.' &&
         entry.find_first_not_of(kLetters, size - kSuffixSize) == std::string::npos;
}

// Creates a file that was not there before, for writing, under a temporary
// name of `name` in `folder`; nothing standing there (a symlink, a FIFO, a
// folder) is opened or followed. Its mode is `mode` less the umask. -1,
// errno set, on failure.
int CreateTemporaryFile(const std::string& folder, const std::string& name, mode_t mode, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kSuffixSize];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      if (errno == EINTR) continue;
      return -1;
    }
    std::string suffix;
    for (unsigned char r : random) suffix += kLetters[r % (sizeof kLetters - 1)];
    temp = folder + "/." + name + "." + suffix;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // EEXIST: every name tried was taken
}

bool WriteAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReplacedFile(const std::string& path, std::string& target) {
  // Followed by hand, not by realpath(): a link to a file not made yet stands
  // for that file, which a write makes where the link leads.
  const int kMaxLinks = 40;  // as many as the kernel follows before ELOOP
  target = path;
  for (int links = 0;; ++links) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0) return errno == ENOENT;  // nothing there yet: made there
    if (!S_ISLNK(st.st_mode)) return true;
    if (links == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    char to[PATH_MAX];
    const ssize_t n = readlink(target.c_str(), to, sizeof to);
    if (n < 0) return false;
    if (static_cast<size_t>(n) == sizeof to) {
      errno = ENAMETOOLONG;
      return false;
    }
    // A relative link is taken from the folder the link stands in.
    const std::string link(to, static_cast<size_t>(n));
    const size_t slash = target.rfind('/');
    target = link[0] == '/' || slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
  }
}

std::vector<std::string> LeftTemporaryFiles(const std::string& file) {
  std::string folder, name;
  SplitPath(file, folder, name);
  std::vector<std::string> left;
  DIR* entries = opendir(folder.c_str());
  if (!entries) return left;
  while (const dirent* entry = readdir(entries))
    if (IsTemporaryNameOf(entry->d_name, name)) left.push_back(folder + "/" + entry->d_name);
  closedir(entries);
  return left;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents) {
  std::string target, folder, name;
  if (!ReplacedFile(path, target)) return false;
  SplitPath(target, folder, name);
  struct stat old;
  const bool replacing = stat(target.c_str(), &old) == 0;
  if (!replacing && errno != ENOENT) return false;
  // Made no more readable than the file it replaces, so whoever may not read
  // that file cannot open this one while it is written; the fchmod gives back
  // what the umask took, and the set-id and sticky bits.
  std::string temp;
  const int fd = CreateTemporaryFile(folder, name, replacing ? old.st_mode & 0777 : 0644, temp);
  bool ok = fd >= 0;
  if (ok) {
    ok = (!replacing || fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, contents) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
      const int saved = errno;
      unlink(temp.c_str());
      errno = saved;
    }
  }
  // The rename reaches the disk with the folder: a power cut after a save
  // keeps the new file. The new file is in place whatever comes of it, so a
  // folder that cannot be opened or synced does not make the save a failure
  // (the caller would take the old file for kept).
  if (ok) {
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
      fsync(folderFd);
      close(folderFd);
    }
  }
  return ok;
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
  return ReadFileHead(path, SIZE_MAX, contents);
}

int OpenFileToRead(const std::string& path, uint64_t& size) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (error) {
    close(fd);
    errno = error;
    return -1;
  }
  size = static_cast<uint64_t>(st.st_size);
  return fd;
}

bool ReadFileHead(const std::string& path, size_t limit, std::string& head) {
  head.clear();
  uint64_t size = 0;
  const int fd = OpenFileToRead(path, size);
  if (fd < 0) return false;
  bool ok = true;
  char chunk[65536];
  while (head.size() < limit) {
    const ssize_t n = read(fd, chunk, std::min(sizeof chunk, limit - head.size()));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    head.append(chunk, static_cast<size_t>(n));
  }
  const int saved = errno;
  close(fd);
  errno = saved;
  return ok;
}

std::string SetAsidePath(const std::string& stem) {
  for (int n = 1; n <= 1000; ++n) {
    const std::string kept = stem + (n > 1 ? "." + std::to_string(n) : "") + ".bad";
    struct stat st;
    if (lstat(kept.c_str(), &st) != 0 && errno == ENOENT) return kept;
  }
  return "";
}

std::string LastErrorText() { return std::strerror(errno); }

}  // namespace platform
