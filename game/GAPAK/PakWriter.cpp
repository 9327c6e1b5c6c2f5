#include "game/GAPAK/PakWriter.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

const size_t kHeaderSize = 72;
const size_t kNameSize = 64;

void PutU32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Adds the header of an entry whose `size` data bytes follow. False (with a
// reason) for a name that does not fit, or an entry that would take the pak
// past the 4 GiB its 32-bit offsets and sizes reach.
bool AppendHeader(std::string& pak, const std::string& name, uint64_t size, std::string& error) {
  if (name.empty() || name.size() >= kNameSize) {
    error = "entry name '" + name + "' must have 1 to 63 bytes";
    return false;
  }
  if (pak.size() + kHeaderSize + size > UINT32_MAX) {
    error = "entry '" + name + "' of " + std::to_string(size) + " bytes would take the pak past 4 GiB";
    return false;
  }
  char header[kHeaderSize] = {};
  std::copy(name.begin(), name.end(), header);
  PutU32(header + kNameSize, static_cast<uint32_t>(pak.size()));
  PutU32(header + kNameSize + 4, static_cast<uint32_t>(size));
  pak.append(header, kHeaderSize);
  return true;
}

bool Store(const std::string& path, const std::string& pak, std::string& error) {
  if (!platform::WriteFileAtomically(path, pak)) {
    error = "cannot write " + path + ": " + platform::LastErrorText();
    return false;
  }
  return true;
}

// A file by its device and inode: the same whatever path or link names it.
using FileId = std::pair<dev_t, ino_t>;

bool IdOf(const std::string& path, FileId& id) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// The files a pack written to `path` leaves out: the pak the write replaces
// and the temporary files killed writes of it left beside it, so that a pak
// inside the folder it packs is not packed into itself. False (with a
// reason) where the pak cannot be written: links that loop.
bool OwnFiles(const std::string& path, std::set<FileId>& own, std::string& error) {
  std::string pak;
  if (!platform::ReplacedFile(path, pak)) {
    error = "cannot write " + path + ": " + platform::LastErrorText();
    return false;
  }
  FileId id;
  if (IdOf(pak, id)) own.insert(id);
  // Only files as the writer makes them: a link under such a name leads to
  // the folder's data.
  for (const std::string& temp : platform::LeftTemporaryFiles(pak)) {
    struct stat st;
    if (lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) own.insert({st.st_dev, st.st_ino});
  }
  return true;
}

// Every regular file under the folder, a symlink to one included, but for
// those in `leftOut`; linked folders are not entered. False (naming the
// entry) where the listing fails, or where a symlink leads nowhere or round
// in a loop.
bool ListFiles(const fs::path& folder, const std::set<FileId>& leftOut, std::vector<fs::path>& files,
               std::string& error) {
  std::error_code ec;
  fs::path at = folder;  // the folder being entered when the listing fails
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    at = it->path();
    const bool regular = it->is_regular_file(ec);
    if (ec) {
      error = "cannot pack " + at.string() + ": " + ec.message();
      return false;
    }
    FileId id;
    if (regular && !(IdOf(at.string(), id) && leftOut.count(id))) files.push_back(at);
  }
  if (ec) {
    error = "cannot list " + at.string() + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  return true;
}

// Reads exactly `size` bytes into `out`; false (with a reason) when a read
// fails, or the file ends early or goes on past them.
bool ReadExactly(int fd, char* out, size_t size, std::string& error) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, out + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      error = n < 0 ? std::strerror(errno)
                    : "it ended at " + std::to_string(done) + " of its " + std::to_string(size) + " bytes";
      return false;
    }
  }
  // A byte more must find the end: a file that grew while read is not whole.
  char more;
  ssize_t n;
  do n = read(fd, &more, 1);
  while (n < 0 && errno == EINTR);
  if (n != 0) {
    error = n < 0 ? std::strerror(errno) : "it grew past its " + std::to_string(size) + " bytes while read";
    return false;
  }
  return true;
}

// Closes a descriptor however the scope is left: a bad_alloc included.
class FileCloser {
 public:
  explicit FileCloser(int fd) : mFd(fd) {}
  ~FileCloser() { close(mFd); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int mFd;
};

// Adds a file as the entry `name`: refused by its size before a byte is read,
// and whole or not at all.
bool AppendFile(std::string& pak, const fs::path& file, const std::string& name, std::string& error) {
  // A file swapped for a pipe since the listing is refused, not waited on.
  uint64_t size = 0;
  const int fd = platform::OpenFileToRead(file.string(), size);
  if (fd < 0) {
    error = errno == EINVAL ? "it is not a regular file" : std::strerror(errno);
    return false;
  }
  const FileCloser closer(fd);
  if (!AppendHeader(pak, name, size, error)) return false;
  const size_t start = pak.size();
  pak.resize(start + static_cast<size_t>(size));
  return ReadExactly(fd, &pak[start], static_cast<size_t>(size), error);
}

}  // namespace

bool WritePak(const std::string& path, const std::vector<PakSource>& entries, std::string& error) {
  // The whole pak is made before the file is touched, and replaces it in one
  // step: a bad entry, or a failed write, leaves the pak that was there.
  std::string pak;
  for (const PakSource& entry : entries) {
    if (!AppendHeader(pak, entry.name, entry.data.size(), error)) return false;
    pak += entry.data;
  }
  return Store(path, pak, error);
}

bool PackFolder(const std::string& folder, const std::string& path, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder + " is not a folder";
    return false;
  }
  // Departs from packing every file there: the pak's own files are left out.
  std::set<FileId> own;
  std::vector<fs::path> files;
  if (!OwnFiles(path, own, error) || !ListFiles(folder, own, files, error)) return false;
  // Files go straight into the pak, so it is the one copy of their data.
  std::string pak;
  for (const fs::path& file : files) {
    bool ok;
    try {
      // Named by the path under the folder, never by where a symlink leads.
      ok = AppendFile(pak, file, file.lexically_relative(folder).generic_string(), error);
    } catch (const std::bad_alloc&) {
      ok = false;
      error = "not enough memory";
    }
    if (!ok) {
      error = "cannot pack " + file.string() + ": " + error;
      return false;
    }
  }
  return Store(path, pak, error);
}
