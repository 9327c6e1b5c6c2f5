#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, NarrowLiteralsAreGbk) {
  // The game's texts are compiled as code page 936.
  EXPECT_EQ(std::string("中文"), std::string("\xD6\xD0\xCE\xC4"));
}

TEST(CodePage, GbkRoundTripsThroughUtf8) {
  const std::string gbk = "\xD6\xD0\xCE\xC4 ok";
  EXPECT_EQ(platform::GbkToUtf8(gbk), "\xE4\xB8\xAD\xE6\x96\x87 ok");
  EXPECT_EQ(platform::Utf8ToGbk("\xE4\xB8\xAD\xE6\x96\x87 ok"), gbk);
  EXPECT_EQ(platform::GbkToUtf32(gbk), (std::u32string{0x4E2D, 0x6587, ' ', 'o', 'k'}));
}

TEST(CodePage, BadBytesBecomeReplacementCharacters) {
  EXPECT_EQ(platform::GbkToUtf32("a\xFF" "b"), (std::u32string{'a', 0xFFFD, 'b'}));
  EXPECT_EQ(platform::GbkToUtf32("a\xD6"), (std::u32string{'a', 0xFFFD}));  // cut-off pair
  EXPECT_EQ(platform::Utf8ToGbk("a\xF0\x9F\x98\x80" "b"), "a?b");            // no GBK emoji
}

TEST(CodePage, PairsConvertToOneUtf16Unit) {
  EXPECT_EQ(platform::GbkPairToUtf16(0xD6, 0xD0), u'\u4E2D');
  EXPECT_EQ(platform::GbkPairToUtf16(0xFF, 0xFF), 0);
}

// Player names are told apart by this: UTF-8 ones are kept as they are, and
// one that is not UTF-8 is an earlier version's GBK. Each edge of the
// well-formed ranges, and what lies just past it.
TEST(CodePage, Utf8SequencesAreWellFormedOrNone) {
  struct Case {
    std::string text;
    size_t length;
  } cases[] = {
      {"a", 1},
      {"\x7F", 1},
      {"\xC2\x80", 2},          // U+0080, the first of two bytes
      {"\xC1\xBF", 0},          // overlong
      {"\xDF\xBF", 2},
      {"\xE0\xA0\x80", 3},      // U+0800
      {"\xE0\x9F\xBF", 0},      // overlong
      {u8"张", 3},
      {"\xED\x9F\xBF", 3},      // U+D7FF
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF0\x90\x80\x80", 4},  // U+10000
      {"\xF0\x8F\xBF\xBF", 0},  // overlong
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"\x80", 0},              // a continuation byte alone
      {"\xE5\xBC", 0},          // cut off
      {"\xE5\xBC" "a", 0},      // a continuation byte missing
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Utf8SequenceLength(c.text, 0), c.length) << c.text;
  EXPECT_EQ(platform::Utf8SequenceLength(u8"a张", 1), 3u);

  EXPECT_TRUE(platform::IsUtf8(u8"张三 ok"));
  EXPECT_TRUE(platform::IsUtf8(""));
  EXPECT_FALSE(platform::IsUtf8("张三"));  // GBK
  EXPECT_FALSE(platform::IsUtf8(u8"张三" "\xE5"));
}
