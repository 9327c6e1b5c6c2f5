// The mode a save's temporary file is made with. This program's own open()
// and openat() stand in front of the system's for every caller in the
// process and note each file they create, with its mode as made.
#include "platform/Paths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Made {
  std::string path;
  mode_t mode;  // as the file was made, the umask applied
};
std::vector<Made> gMade;

int OpenAt(int folder, const char* path, int flags, va_list args) {
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  const int fd = static_cast<int>(syscall(SYS_openat, folder, path, flags, mode));
  struct stat st;
  if (fd >= 0 && (flags & O_CREAT) && fstat(fd, &st) == 0) gMade.push_back({path, st.st_mode & 07777});
  return fd;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenAt(AT_FDCWD, path, flags, args);
  va_end(args);
  return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenAt(AT_FDCWD, path, flags, args);
  va_end(args);
  return fd;
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenAt(folder, path, flags, args);
  va_end(args);
  return fd;
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenAt(folder, path, flags, args);
  va_end(args);
  return fd;
}

namespace {

// The temporary file was made 0644 and narrowed only before the rename:
// another user who opened it meanwhile read a 0600 file's contents as they
// were written. It is made with no permission its target lacks; the umask
// is cleared, so the mode asked for is the mode made.
TEST(TemporaryFileMode, NoWiderThanTheFileItReplaces) {
  struct NoUmask {
    const mode_t old = umask(0);
    ~NoUmask() { umask(old); }
  } noUmask;
  TempDir dir;
  for (const mode_t mode : {0600, 0640, 0400, 04750}) {
    char trace[32];
    std::snprintf(trace, sizeof trace, "target mode 0%o", unsigned(mode));
    SCOPED_TRACE(trace);
    const std::string path = dir.write("save/rec", "old");
    fs::permissions(path, fs::perms(mode));
    gMade.clear();
    ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
    ASSERT_EQ(gMade.size(), 1u) << "one file made: the temporary one";
    EXPECT_NE(gMade[0].path.find("/.rec."), std::string::npos) << gMade[0].path;
    EXPECT_EQ(gMade[0].mode & ~mode, 0u) << "made with mode 0" << std::oct << gMade[0].mode;
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(mode)) << "and the target keeps its own";
    fs::permissions(path, fs::perms(0600));
  }
}

}  // namespace
