#pragma once
// Code page 936 (GBK): the encoding of the game's own texts; and UTF-8, the
// encoding of the GUI's texts (player names keep it).
#include <cstddef>
#include <string>

namespace platform {

// GBK bytes to UTF-8 / UTF-32. Bytes that do not decode become U+FFFD and
// decoding goes on after them.
std::string GbkToUtf8(const std::string& gbk);
std::u32string GbkToUtf32(const std::string& gbk);

// UTF-8 to GBK; characters GBK cannot hold become '?'.
std::string Utf8ToGbk(const std::string& utf8);

// One double-byte character (lead, trail) to its UTF-16 unit; 0 when the pair
// is not a GBK character.
char16_t GbkPairToUtf16(unsigned char lead, unsigned char trail);

// Whether two bytes have the ranges of a double-byte character: a lead byte
// 0x81-0xFE and a second byte 0x40-0xFE but 0x7F.
bool IsGbkPair(unsigned char lead, unsigned char trail);

// The bytes of the well-formed UTF-8 sequence that starts at text[at]: 1 for
// ASCII, up to 4; 0 when none starts there (a stray continuation byte, an
// overlong form, a surrogate, a code point past U+10FFFF, a cut-off end).
size_t Utf8SequenceLength(const std::string& text, size_t at);

// Whether the whole text is well-formed UTF-8.
bool IsUtf8(const std::string& text);

}  // namespace platform
