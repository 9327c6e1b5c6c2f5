// Packing a folder when its files do not read as they should. The reads of
// one watched file go through a script of the test's: this program's own
// read() stands in front of the system's for every caller in the process,
// the standard library's streams included.
#include "game/GAPAK/PakWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

ssize_t RealRead(int fd, void* buf, size_t count) { return syscall(SYS_read, fd, buf, count); }

// A script gets the number of the read on the watched file (from 0) and the
// read's arguments, and returns what read() returns.
using ReadScript = std::function<ssize_t(int nth, int fd, void* buf, size_t count)>;

struct WatchedFile {
  dev_t dev = 0;
  ino_t ino = 0;
  ReadScript script;
  int reads = 0;
};
WatchedFile gWatched;
std::atomic<bool> gWatching{false};

bool IsWatched(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && st.st_dev == gWatched.dev && st.st_ino == gWatched.ino;
}

// Watches a file's reads for one test.
class ScopedReadScript {
 public:
  ScopedReadScript(const std::string& path, ReadScript script) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    gWatched = {st.st_dev, st.st_ino, std::move(script), 0};
    gWatching = true;
  }
  ~ScopedReadScript() { gWatching = false; }
  int reads() const { return gWatched.reads; }
};

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t count) {
  if (!gWatching || !IsWatched(fd)) return RealRead(fd, buf, count);
  return gWatched.script(gWatched.reads++, fd, buf, count);
}

namespace {

ssize_t Fail(int error) {
  errno = error;
  return -1;
}

// The entries of a pak, in file order.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& pak) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (size_t at = 0; at + 72 <= pak.size();) {
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= uint32_t(uint8_t(pak[at + 68 + i])) << (8 * i);
    entries.emplace_back(pak.substr(at, pak.find('\0', at) - at), pak.substr(at + 72, size));
    at += 72 + size;
  }
  return entries;
}

// A folder to pack, beside a pak packed before.
struct PakWriterTest : ::testing::Test {
  void SetUp() override {
    dir.write("data/a.txt", "a");
    ASSERT_TRUE(WritePak(pak, {{"old.txt", "old"}}, error)) << error;
    oldPak = ReadFileOrEmpty(pak);
  }

  // The pack failed naming `file`, and left the old pak and nothing else.
  void ExpectFailedNaming(const std::string& file, const std::string& reason) {
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    EXPECT_TRUE(ReadFileOrEmpty(pak) == oldPak) << "the old pak was written over";
    EXPECT_EQ(FilesIn(dir.file("out")), std::vector<std::string>{"out.pak"});
  }

  // A file of `size` bytes that takes no room on disk.
  std::string Sparse(const std::string& name, uint64_t size) {
    const std::string path = dir.write("data/" + name, "");
    fs::resize_file(path, size);
    return path;
  }

  // Packs three times with 256 MiB of address space to spare, in a child
  // process; 0 when each failed, kept the old pak and left no descriptor open.
  int PackInLittleMemory() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
    const rlimit rl = {limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    const size_t descriptors = FilesIn("/proc/self/fd").size();
    for (int i = 0; i < 3; ++i) {
      const bool packed = PackFolder(dir.file("data"), pak, error);
      std::fprintf(stderr, "%s\n", error.c_str());
      if (packed || ReadFileOrEmpty(pak) != oldPak) return 1;
    }
    const size_t open = FilesIn("/proc/self/fd").size();
    if (open != descriptors) std::fprintf(stderr, "%zu descriptors open, %zu before\n", open, descriptors);
    return open == descriptors ? 0 : 1;
  }

  TempDir dir;
  const std::string pak = dir.write("out/out.pak", "");
  std::string oldPak;
  std::string error;
};

TEST_F(PakWriterTest, AFileThatDoesNotReadWholeFailsNamingIt) {
  const std::string big = dir.write("data/big.bin", std::string(1000000, 'b'));
  const struct {
    const char* what;
    ReadScript script;
    const std::string reason;
  } cases[] = {
      {"a read error after the first read",
       [](int nth, int fd, void* buf, size_t count) {
         return nth == 0 ? RealRead(fd, buf, std::min<size_t>(count, 8191)) : Fail(EIO);
       },
       "Input/output error"},
      {"the file ending after the first read",
       [](int nth, int fd, void* buf, size_t count) {
         return nth == 0 ? RealRead(fd, buf, std::min<size_t>(count, 8191)) : 0;
       },
       "it ended at 8191 of its 1000000 bytes"},
      {"a byte more after the end",
       [grew = false](int, int fd, void* buf, size_t count) mutable {
         const ssize_t n = RealRead(fd, buf, count);
         if (n != 0 || grew) return n;
         grew = true;
         return ssize_t{1};
       },
       "it grew past its 1000000 bytes while read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedReadScript reads(big, c.script);
    EXPECT_FALSE(PackFolder(dir.file("data"), pak, error));
    EXPECT_GE(reads.reads(), 2);
    ExpectFailedNaming(big, c.reason);
  }
}

TEST_F(PakWriterTest, AFileTooLargeForThePakIsRefusedByItsSizeUnread) {
  const uint64_t roomAfterA = UINT32_MAX - (72 + 1) - 72;
  const struct {
    const char* what;
    uint64_t size;
  } cases[] = {
      {"larger than any pak", uint64_t{UINT32_MAX} + 1},
      {"one byte past what the entry before it leaves", roomAfterA + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string huge = Sparse("huge.bin", c.size);
    ScopedReadScript reads(huge, [](int, int, void*, size_t) { return Fail(EIO); });
    EXPECT_FALSE(PackFolder(dir.file("data"), pak, error));
    EXPECT_EQ(reads.reads(), 0);
    ExpectFailedNaming(huge, "4 GiB");
  }
}

// A file whose memory cannot be had fails naming it: it was cut where the
// memory ran out and packed short, or ended the tool with an uncaught
// exception; and its descriptor was left open. The address space is limited
// in a child process, which the sanitizers' own reservations do not allow.
TEST_F(PakWriterTest, AFileThatDoesNotFitInMemoryFailsNamingIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs an unlimited address space";
#endif
  const std::string big = Sparse("big.bin", uint64_t{1} << 30);
  EXPECT_EXIT(std::exit(PackInLittleMemory()), ::testing::ExitedWithCode(0), big + ": not enough memory");
}

TEST_F(PakWriterTest, ASymlinkThatLeadsNowhereFailsNamingIt) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, target
  } cases[] = {
      {"a link to itself", {{"loop", "loop"}}},
      {"two links to each other", {{"loop", "../other"}, {"../other", "data/loop"}}},
      {"a link to a missing file", {{"loop", "missing.txt"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, target] : c.links) fs::create_symlink(target, dir.file("data/" + name));
    EXPECT_FALSE(PackFolder(dir.file("data"), pak, error));
    ExpectFailedNaming(dir.file("data/loop"), "cannot pack");
    for (const auto& link : c.links) fs::remove(dir.file("data/" + link.first));
  }
}

// A symlinked file was packed under the path of the file it leads to, taken
// relative to the folder: "../elsewhere/real.txt", or a second "a.txt".
TEST_F(PakWriterTest, ASymlinkedFileIsNamedByItsOwnPathInTheFolder) {
  dir.write("elsewhere/real.txt", "real");
  fs::create_symlink("../elsewhere/real.txt", dir.file("data/outside.txt"));
  fs::create_symlink(dir.file("elsewhere"), dir.file("data/linked"));
  fs::create_directories(dir.file("data/sub"));
  fs::create_symlink("../a.txt", dir.file("data/sub/alias.txt"));
  // The folder named with a trailing slash, as a shell's completion gives it.
  ASSERT_TRUE(PackFolder(dir.file("data/"), pak, error)) << error;
  using Entry = std::pair<std::string, std::string>;
  EXPECT_EQ(Entries(ReadFileOrEmpty(pak)),
            (std::vector<Entry>{{"a.txt", "a"}, {"outside.txt", "real"}, {"sub/alias.txt", "a"}}));
}

// A pak written inside the folder it packs took in the pak it replaced (a
// second run packed "out.pak"), whichever way its path was given.
TEST_F(PakWriterTest, APakInsideItsFolderIsNotPackedIntoItself) {
  fs::create_directories(dir.file("data/sub"));
  const struct {
    const char* what;
    std::string path;
    std::pair<std::string, std::string> link;  // at, to; none when empty
    std::string made;                          // the pak file that the write makes or replaces
  } cases[] = {
      {"its plain path", "data/out.pak", {}, "data/out.pak"},
      {"another spelling of it", "data/sub/.././out.pak", {}, "data/out.pak"},
      {"a link to it outside the folder", "out/in-data.pak", {"out/in-data.pak", "../data/out.pak"}, "data/out.pak"},
      {"a link in the folder to a pak outside it", "data/link.pak", {"data/link.pak", "../out/out.pak"}, "out/out.pak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.link.first.empty()) fs::create_symlink(c.link.second, dir.file(c.link.first));
    for (int run = 1; run <= 2; ++run) {
      ASSERT_TRUE(PackFolder(dir.file("data"), dir.file(c.path), error)) << error;
      EXPECT_EQ(Entries(ReadFileOrEmpty(dir.file(c.made))),
                (std::vector<std::pair<std::string, std::string>>{{"a.txt", "a"}}))
          << "run " << run;
    }
    fs::remove(dir.file("data/out.pak"));
    if (!c.link.first.empty()) fs::remove(dir.file(c.link.first));
  }
}

// A temporary file of the pak left by a killed write was packed as an entry.
// Only the writer's own naming beside the pak is left out: other hidden
// files are the folder's data like any other, so names near it are packed.
TEST_F(PakWriterTest, TemporaryFilesLeftBesideThePakAreNotPacked) {
  dir.write("data/.out.pak.Xy3kQ9", "left by a killed write");
  const std::vector<std::string> packed = {".out.pak.Xy3k9", ".out.pak.Xy3kQ9a", ".out.pak.Xy3-Q9", ".tmp.pak.Xy3kQ9",
                                           "sub/.out.pak.Xy3kQ9"};
  for (const std::string& name : packed) dir.write("data/" + name, name);
  ASSERT_TRUE(PackFolder(dir.file("data"), dir.file("data/out.pak"), error)) << error;
  std::vector<std::string> names;
  for (const auto& entry : Entries(ReadFileOrEmpty(dir.file("data/out.pak")))) names.push_back(entry.first);
  std::vector<std::string> expected = packed;
  expected.push_back("a.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(ReadFileOrEmpty(dir.file("data/.out.pak.Xy3kQ9")), "left by a killed write");
}

}  // namespace
