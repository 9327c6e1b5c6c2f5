#include "platform/Paths.h"
#include "tests/support/EndsWithin.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(Paths, GamePathsBecomeRelativeSlashPaths) {
  EXPECT_EQ(platform::NativePath(".\\save\\bob"), "./save/bob");
  EXPECT_EQ(platform::NativePath("plain"), "plain");
}

TEST(Paths, MakeDirectoriesCreatesParents) {
  TempDir dir;
  EXPECT_TRUE(platform::MakeDirectories(dir.file("a/b/c")));
  EXPECT_TRUE(platform::MakeDirectories(dir.file("a/b/c")));
  dir.write("file", "x");
  EXPECT_FALSE(platform::MakeDirectories(dir.file("file/sub")));
}

using Names = std::vector<std::string>;

TEST(Paths, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  TempDir dir;
  std::string path = dir.write("f", "old contents");
  ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
  EXPECT_EQ(ReadFileOrEmpty(path), "new");
  EXPECT_EQ(FilesIn(dir.path()), Names{"f"});
  EXPECT_FALSE(platform::WriteFileAtomically(dir.file("missing/f"), "x"));
  EXPECT_EQ(errno, ENOENT);
}

// Saves went through one fixed temporary name, ".NAME.tmp", opened whatever
// stood there: a symlink was followed and the file it named, outside the
// folder, written over; a folder failed every save; a FIFO hung it. Each
// left there now changes nothing and stops nothing.
TEST(Paths, AtomicWriteOpensNothingLeftBesideTheFile) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&, const std::string& at)> make;
    std::function<bool(const TempDir&, const std::string& at)> unchanged;
  } cases[] = {
      {"a symlink to a file elsewhere",
       [](const TempDir& dir, const std::string& at) {
         fs::create_symlink(dir.write("elsewhere/real.txt", "mine"), at);
       },
       [](const TempDir& dir, const std::string& at) {
         return fs::is_symlink(at) && ReadFileOrEmpty(dir.file("elsewhere/real.txt")) == "mine";
       }},
      {"a folder", [](const TempDir& dir, const std::string&) { dir.write(".out.pak.tmp/in", "in"); },
       [](const TempDir&, const std::string& at) { return ReadFileOrEmpty(at + "/in") == "in"; }},
      {"a FIFO", [](const TempDir&, const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); },
       [](const TempDir&, const std::string& at) { return fs::status(at).type() == fs::file_type::fifo; }},
  };
  for (const Case& c : cases) {
    for (const bool existing : {true, false}) {
      TempDir dir;
      const std::string path = dir.file("out.pak"), at = dir.file(".out.pak.tmp");
      if (existing) dir.write("out.pak", "old");
      c.make(dir, at);
      const std::optional<int> code = EndsWithin(kHangBound, [&] {
        return platform::WriteFileAtomically(path, "new") ? 0 : 1;
      });
      ASSERT_TRUE(code) << c.what << ": the write did not end within " << kHangBound.count() << " s";
      EXPECT_EQ(*code, 0) << c.what;
      EXPECT_EQ(ReadFileOrEmpty(path), "new") << c.what;
      EXPECT_TRUE(c.unchanged(dir, at)) << c.what;
      Names left = FilesIn(dir.path());
      left.erase(std::remove(left.begin(), left.end(), "elsewhere"), left.end());
      EXPECT_EQ(left, (Names{".out.pak.tmp", "out.pak"})) << c.what;
    }
  }
}

// A pak or a save of mode 0600 became 0644 when written again.
TEST(Paths, AtomicWriteKeepsTheModeOrGivesANewFile0644LessTheUmask) {
  TempDir dir;
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0755)}) {
    const std::string path = dir.write("kept", "old");
    fs::permissions(path, mode);
    ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
    EXPECT_EQ(fs::status(path).permissions(), mode) << std::oct << int(mode);
  }
  // 002 tells a 0644 creation mode from a 0666 one, 027 that the umask is applied.
  for (const auto& [mask, mode] : {std::pair{mode_t{027}, fs::perms(0640)}, std::pair{mode_t{002}, fs::perms(0644)}}) {
    const std::string path = dir.file("new" + std::to_string(mask));
    const mode_t old = umask(mask);
    const bool written = platform::WriteFileAtomically(path, "new");
    umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(path).permissions(), mode) << "umask 0" << std::oct << mask;
  }
}

// A symlinked file was replaced by a plain one, and the file it named kept
// the old contents.
TEST(Paths, AtomicWriteThroughASymlinkWritesTheFileItNames) {
  TempDir dir;
  const std::string real = dir.write("elsewhere/real.pak", "old");
  fs::permissions(real, fs::perms(0600));
  fs::create_symlink("elsewhere/real.pak", dir.file("second"));
  fs::create_symlink("second", dir.file("out.pak"));  // a link to a link
  ASSERT_TRUE(platform::WriteFileAtomically(dir.file("out.pak"), "new"));
  EXPECT_EQ(ReadFileOrEmpty(real), "new");
  EXPECT_EQ(fs::status(real).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::read_symlink(dir.file("out.pak")), "second");
  EXPECT_EQ(FilesIn(dir.path()), (Names{"elsewhere", "out.pak", "second"}));
  EXPECT_EQ(FilesIn(dir.file("elsewhere")), Names{"real.pak"});
}

// A link to a file not made yet failed every save with ENOENT (the link was
// resolved with realpath): it stands for that file, made where the link
// leads, a relative link read from its own folder. Only a link whose folder
// is missing, or links that loop, fail, and nothing is made anywhere.
TEST(Paths, AtomicWriteThroughALinkToAFileNotMadeYetMakesIt) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // at, to ("@/" for the folder's absolute path)
    std::string made;                                        // where the file is made; empty: the write fails
    int error;
  } cases[] = {
      {"a relative link", {{"save/rec", "../elsewhere/rec"}}, "elsewhere/rec", 0},
      {"an absolute link", {{"save/rec", "@/elsewhere/rec"}}, "elsewhere/rec", 0},
      {"a link to a link, each read from its own folder",
       {{"save/rec", "../links/rec"}, {"links/rec", "../elsewhere/rec"}},
       "elsewhere/rec",
       0},
      {"a link into a missing folder", {{"save/rec", "../missing/rec"}}, "", ENOENT},
      {"a link to itself", {{"save/rec", "rec"}}, "", ELOOP},
      {"two links to each other", {{"save/rec", "../links/rec"}, {"links/rec", "../save/rec"}}, "", ELOOP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const char* folder : {"save", "links", "elsewhere"}) fs::create_directories(dir.file(folder));
    for (const auto& [at, to] : c.links)
      fs::create_symlink(to.rfind("@/", 0) == 0 ? dir.file(to.substr(2)) : to, dir.file(at));
    const bool written = platform::WriteFileAtomically(dir.file("save/rec"), "new");
    const int error = errno;
    if (c.made.empty()) {
      EXPECT_FALSE(written);
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_TRUE(written) << std::strerror(error);
      EXPECT_EQ(ReadFileOrEmpty(dir.file(c.made)), "new");
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("save/rec")));
    // Nothing but the links, and the file made.
    for (const char* folder : {"save", "links", "elsewhere"}) {
      Names expected;
      for (const auto& link : c.links)
        if (link.first.rfind(folder, 0) == 0) expected.push_back(link.first.substr(link.first.find('/') + 1));
      if (!c.made.empty() && c.made.rfind(folder, 0) == 0) expected.push_back(c.made.substr(c.made.find('/') + 1));
      EXPECT_EQ(FilesIn(dir.file(folder)), expected) << folder;
    }
  }
}

// A write that fails part way (the file size limit reached), and a rename
// that fails (a folder at the target), leave no temporary file behind.
TEST(Paths, AFailedAtomicWriteRemovesItsTemporaryFile) {
  TempDir dir;
  const std::string path = dir.write("f", "old");
  const std::optional<int> code = EndsWithin(kHangBound, [&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    return !platform::WriteFileAtomically(path, std::string(5000, 'x')) && errno == EFBIG ? 0 : 1;
  });
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(ReadFileOrEmpty(path), "old");
  EXPECT_EQ(FilesIn(dir.path()), Names{"f"});

  dir.write("folder/in", "in");
  EXPECT_FALSE(platform::WriteFileAtomically(dir.file("folder"), "x"));
  EXPECT_EQ(FilesIn(dir.path()), (Names{"f", "folder"}));
  EXPECT_EQ(FilesIn(dir.file("folder")), Names{"in"});
}

TEST(Paths, ReadFileHeadReadsNoMoreThanAsked) {
  TempDir dir;
  const std::string path = dir.write("f", "0123456789");
  std::string head;
  ASSERT_TRUE(platform::ReadFileHead(path, 4, head));
  EXPECT_EQ(head, "0123");
  ASSERT_TRUE(platform::ReadFileHead(path, 100, head));
  EXPECT_EQ(head, "0123456789");
  EXPECT_FALSE(platform::ReadFileHead(dir.file("missing"), 4, head));
  EXPECT_EQ(errno, ENOENT);
}

// A FIFO where a file was read waited for a writer for good. Only files are
// read; a folder, a FIFO or a device is a file that cannot be read.
TEST(Paths, OnlyFilesAreReadAndNothingElseIsWaitedOn) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
  fs::create_symlink(dir.write("real", "text"), dir.file("link"));
  struct Case {
    std::string path;
    int error;  // 0: read
  } cases[] = {{dir.file("link"), 0}, {dir.path(), EISDIR}, {dir.file("fifo"), EINVAL}, {"/dev/zero", EINVAL}};
  for (const Case& c : cases) {
    const std::optional<int> code = EndsWithin(kHangBound, [&] {
      std::string head;
      if (platform::ReadFileHead(c.path, 100, head)) return head == "text" ? 0 : 255;
      return errno;
    });
    ASSERT_TRUE(code) << c.path << ": the read did not end within " << kHangBound.count() << " s";
    EXPECT_EQ(*code, c.error) << c.path;
  }
}
