#include "platform/Paths.h"
#include "platform/Profile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace {

// A text in UTF-16 units with its byte-order mark, in either byte order.
std::string Utf16File(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

struct IntCase {
  const char* text;
  int expected;
};
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ProfileIntValues : public ::testing::TestWithParam<IntCase> {};

TEST_P(ProfileIntValues, ReadsLeadingDigits) {
  TempDir dir;
  std::string file = dir.write("game.cfg", std::string("[system]\nvol=") + GetParam().text + "\n");
  EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ProfileIntValues,
                         ::testing::Values(IntCase{"37", 37}, IntCase{"12abc", 12}, IntCase{"abc", 0},
                                           IntCase{"", 0}, IntCase{"  5 ", 5}, IntCase{"-3", -3},
                                           IntCase{"010", 10}, IntCase{"99999999999", 2147483647}));

TEST(Profile, MissingFileSectionOrKeyGiveTheDefault) {
  TempDir dir;
  std::string file = dir.write("game.cfg", "[other]\nvol=1\n[system]\nfull=1\n");
  EXPECT_EQ(platform::GetProfileInt(dir.file("none.cfg"), "system", "vol", 50), 50);
  EXPECT_EQ(platform::GetProfileInt(file, "absent", "vol", 7), 7);
  EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 50);
  EXPECT_EQ(platform::GetProfileInt(file, "system", "full", 0), 1);
}

TEST(Profile, SectionsAndKeysIgnoreCaseAndCarriageReturns) {
  TempDir dir;
  std::string file = dir.write("game.cfg", "; comment\r\n[System]\r\n Full = 1\r\n");
  EXPECT_EQ(platform::GetProfileInt(file, "system", "full", 0), 1);
  EXPECT_EQ(platform::GetProfileString(file, "SYSTEM", "FULL", ""), "1");
}

TEST(Profile, WriteCreatesFileAndSection) {
  TempDir dir;
  std::string file = dir.file("game.cfg");
  ASSERT_TRUE(platform::WriteProfileString(file, "system", "vol", "37"));
  EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 37);
  ASSERT_TRUE(platform::WriteProfileString(file, "update", "LocalVersion", "3"));
  EXPECT_EQ(platform::GetProfileInt(file, "update", "LocalVersion", 0), 3);
  EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 37);
}

TEST(Profile, WriteReplacesOnlyItsKey) {
  TempDir dir;
  std::string file = dir.write("game.cfg", "[system]\nvol=10\nfull=1\n\n[other]\nvol=3\n");
  ASSERT_TRUE(platform::WriteProfileString(file, "system", "vol", "99"));
  ASSERT_TRUE(platform::WriteProfileString(file, "system", "level", "2"));
  EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 0), 99);
  EXPECT_EQ(platform::GetProfileInt(file, "system", "full", 0), 1);
  EXPECT_EQ(platform::GetProfileInt(file, "system", "level", 0), 2);
  EXPECT_EQ(platform::GetProfileInt(file, "other", "vol", 0), 3);
  EXPECT_EQ(platform::GetProfileInt(file, "other", "level", 0), 0);
}

// A settings file of a gigabyte was read whole at every setting: no file
// larger than kMaxProfileBytes is read, and none is written (its other lines
// would be lost). The bound itself is a size a file may have, read and
// written.
TEST(Profile, AFileLargerThanAnyProfileIsNeitherReadNorWritten) {
  TempDir dir;
  const std::string head = "[system]\r\nvol=37\r\n";
  const std::string file =
      dir.write("game.cfg", head + std::string(platform::kMaxProfileBytes - head.size() - 2, ';') + "\r\n");
  EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 37);
  ASSERT_TRUE(platform::WriteProfileString(file, "system", "vol", "38"));
  EXPECT_EQ(std::filesystem::file_size(file), platform::kMaxProfileBytes);
  EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 38);

  for (uint64_t size : {uint64_t(platform::kMaxProfileBytes) + 8, uint64_t(64) << 20}) {
    std::filesystem::resize_file(file, size);  // sparse beyond the text
    const uint64_t before = BytesReadSoFar();
    std::string value;
    EXPECT_EQ(platform::FindProfileValue(file, "system", "vol", value), platform::ProfileLookup::Unreadable);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 50);
    EXPECT_FALSE(platform::WriteProfileString(file, "system", "vol", "39"));
    EXPECT_LT(BytesReadSoFar() - before, 4 * uint64_t(platform::kMaxProfileBytes) + 4096);
    EXPECT_EQ(std::filesystem::file_size(file), size);
    std::string start;
    ASSERT_TRUE(platform::ReadFileHead(file, 16, start));
    EXPECT_EQ(start, "[system]\r\nvol=38");
  }
}

// A write rewrote every line end as CRLF and wrote whatever length came of
// it: a 1 MiB file with LF line ends grew past the bound, and from then on
// every setting read its default. A write whose file would pass the bound,
// by one byte (one unit in UTF-16), fails and leaves the file as it was.
TEST(Profile, AWriteThatWouldPassTheBoundFailsAndLeavesTheFile) {
  const size_t bound = platform::kMaxProfileBytes;
  // head, then a comment line of ';' that brings the file to size bytes.
  const auto filled = [](const std::string& head, size_t size, const std::string& lineEnd) {
    return head + std::string(size - head.size() - lineEnd.size(), ';') + lineEnd;
  };
  const std::string head = "[system]\r\nvol=37\r\n";
  // The same in UTF-16 units, the mark one of them.
  const std::u16string utf16Head = u"[system]\r\nvol=37\r\n";
  const size_t utf16Units = (bound - 2) / 2;
  const std::string utf16 =
      Utf16File(utf16Head + std::u16string(utf16Units - 1 - utf16Head.size() - 2, u';') + u"\r\n", false);
  struct Case {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    const char* value;
  };
  for (const Case& c : {
           Case{"LF line ends become CRLF", filled("[system]\nvol=37\n", bound - 2, "\n"), "system", "vol", "37"},
           Case{"a longer value", filled(head, bound - 1, "\r\n"), "system", "vol", "3700"},
           Case{"a new key", filled(head, bound - 7, "\r\n"), "system", "full", "1"},
           Case{"a new section", filled(head, bound - 25, "\r\n"), "update", "LocalVersion", "3"},
           Case{"a longer value in UTF-16", utf16, "system", "vol", "3700"},
       }) {
    TempDir dir;
    const std::string file = dir.write("game.cfg", c.text);
    ASSERT_LT(c.text.size(), bound) << c.what;
    EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 37) << c.what;
    errno = 0;
    EXPECT_FALSE(platform::WriteProfileString(file, c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(errno, EFBIG) << c.what;
    EXPECT_TRUE(ReadFileOrEmpty(file) == c.text) << c.what;
    EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 37) << c.what;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"game.cfg"}) << c.what;
  }
}

TEST(Profile, AFileThatCannotBeReadIsNotWritten) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("game.cfg"));  // no file to read
  std::string value;
  EXPECT_EQ(platform::FindProfileValue(dir.file("game.cfg"), "system", "vol", value),
            platform::ProfileLookup::Unreadable);
  EXPECT_EQ(platform::FindProfileValue(dir.file("none.cfg"), "system", "vol", value),
            platform::ProfileLookup::Missing);
  EXPECT_FALSE(platform::WriteProfileString(dir.file("game.cfg"), "system", "vol", "1"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("game.cfg")));
}

// Editors save a UTF-8 byte-order mark in front: "[system]" behind it was
// not seen, so every key read its default and a write added a second
// "[system]" at the end.
TEST(Profile, AByteOrderMarkIsSkippedAndKept) {
  TempDir dir;
  const std::string file = dir.write("game.cfg", "\xEF\xBB\xBF[system]\r\nfull=1\r\n");
  EXPECT_EQ(platform::GetProfileInt(file, "system", "full", 0), 1);
  ASSERT_TRUE(platform::WriteProfileString(file, "system", "vol", "37"));
  EXPECT_EQ(ReadFileOrEmpty(file), "\xEF\xBB\xBF[system]\r\nfull=1\r\nvol=37\r\n");
}

// Lines that ended at a carriage return alone were one line: every key read
// its default. Lines end at CR, LF or CRLF, mixed in one file too.
TEST(Profile, LinesEndAtCarriageReturnsLineFeedsOrBoth) {
  TempDir dir;
  const std::string file = dir.write("game.cfg", "[other]\rvol=1\n[system]\r\nvol=37\rfull=1");
  EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 37);
  EXPECT_EQ(platform::GetProfileInt(file, "system", "full", 0), 1);
  EXPECT_EQ(platform::GetProfileInt(file, "other", "vol", 0), 1);
  ASSERT_TRUE(platform::WriteProfileString(file, "system", "level", "2"));
  EXPECT_EQ(ReadFileOrEmpty(file), "[other]\r\nvol=1\r\n[system]\r\nvol=37\r\nfull=1\r\nlevel=2\r\n");
}

// A UTF-16 file was read as bytes: every key read its default, and the
// first setting saved put ASCII after its UTF-16 text. It is read as its
// text and written back in UTF-16 in its byte order with its mark, every
// unit kept (a pair, and a surrogate without its pair). One cut inside a
// unit cannot be written back whole: it is not read, and left as it is.
TEST(Profile, AUtf16FileIsReadAndWrittenBackInItsOwnForm) {
  const std::u16string before = u"[system]\r\nvol=37\r\n; \u97F3\u91CF \U0001F600 \xD800!\r\n\u97F3=5";
  for (const bool bigEndian : {false, true}) {
    TempDir dir;
    const std::string file = dir.write("game.cfg", Utf16File(before, bigEndian));
    EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 37) << bigEndian;
    EXPECT_EQ(platform::GetProfileString(file, "System", u8"音", ""), "5") << bigEndian;
    ASSERT_TRUE(platform::WriteProfileString(file, "system", "full", "1"));
    EXPECT_EQ(ReadFileOrEmpty(file), Utf16File(before + u"\r\nfull=1\r\n", bigEndian)) << bigEndian;
    EXPECT_EQ(platform::GetProfileInt(file, "system", "full", 0), 1) << bigEndian;

    const std::string cut = Utf16File(before, bigEndian) + "x";
    dir.write("game.cfg", cut);
    std::string value;
    EXPECT_EQ(platform::FindProfileValue(file, "system", "vol", value), platform::ProfileLookup::Unreadable);
    EXPECT_EQ(errno, EILSEQ);
    EXPECT_FALSE(platform::WriteProfileString(file, "system", "full", "0"));
    EXPECT_EQ(ReadFileOrEmpty(file), cut);
  }
}

// A UTF-16 file without its mark was read as 8-bit text: every key read its
// default, and the first write put ASCII lines after the UTF-16 and broke
// its line ends. A file with no UTF-16 mark that holds a NUL is not read and
// left byte for byte. Also pinned: a NUL behind a UTF-8 mark (it is no
// UTF-16 mark), and a value with a NUL, which would make a file the reader
// refuses, is not written into 8-bit text.
TEST(Profile, AFileWithANulAndNoUtf16MarkIsNotReadAndLeftAsItIs) {
  for (const bool bigEndian : {false, true}) {
    std::string text = Utf16File(u"[system]\r\nvol=37\r\n", bigEndian).substr(2);
    for (const std::string& unmarked : {text, "\xEF\xBB\xBF" + text}) {
      TempDir dir;
      const std::string file = dir.write("game.cfg", unmarked);
      std::string value;
      EXPECT_EQ(platform::FindProfileValue(file, "system", "vol", value), platform::ProfileLookup::Unreadable)
          << bigEndian;
      EXPECT_EQ(errno, EILSEQ) << bigEndian;
      EXPECT_EQ(platform::GetProfileInt(file, "system", "vol", 50), 50) << bigEndian;
      EXPECT_FALSE(platform::WriteProfileString(file, "system", "full", "1")) << bigEndian;
      EXPECT_EQ(ReadFileOrEmpty(file), unmarked) << bigEndian;
    }
  }

  TempDir dir;
  const std::string file = dir.write("game.cfg", "[system]\r\nvol=37\r\n");
  EXPECT_FALSE(platform::WriteProfileString(file, "system", "name", std::string("a\0b", 3)));
  EXPECT_EQ(ReadFileOrEmpty(file), "[system]\r\nvol=37\r\n");
}

TEST(Profile, WriteIntoMissingFolderFails) {
  TempDir dir;
  EXPECT_FALSE(platform::WriteProfileString(dir.file("no/such/game.cfg"), "system", "vol", "1"));
}

}  // namespace
