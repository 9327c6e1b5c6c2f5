/*
 * Converts text between GBK and UTF-8, UTF-32 or UTF-16 through iconv, and checks that UTF-8 is
 * well-formed. The whole-string conversions share one helper that opens a descriptor, converts
 * into a 1024-byte buffer until the input is used up, and writes a replacement for each unit it
 * cannot convert. GbkPairToUtf16 opens and closes a descriptor of its own on each call. IsUtf8
 * walks the text one sequence at a time through Utf8SequenceLength.
 */
#include "platform/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

// Converts with iconv, replacing each input unit that does not convert (or
// that the target cannot hold) with `replacement` and going on. An
// unconvertible unit is one byte, or one UTF-8 sequence when the input is
// UTF-8.
std::string Convert(const char* to, const char* from, const std::string& in, const std::string& replacement) {
  iconv_t cd = iconv_open(to, from);
  // When the pair of encodings cannot be opened, the result is an empty string, the same as for an
  // empty input.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  const bool utf8Input = std::string(from) == "UTF-8";
  std::string out;
  out.reserve(in.size() * 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[1024];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // iconv moves dst past what it converted even when it then fails, so that output is kept
    // before the error is handled.
    out.append(buffer, sizeof buffer - dstLeft);
    if (r == static_cast<size_t>(-1)) {
      // On E2BIG the output buffer is full but src has already moved past the converted input, so
      // the loop goes on with an empty buffer.
      if (errno == E2BIG) continue;
      // EILSEQ, or EINVAL for a unit cut off at the end.
      out += replacement;
      size_t skip = 1;
      while (utf8Input && skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
      src += skip;
      srcLeft -= skip;
      // Resets the conversion state after the skip, so the next unit is read afresh.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string GbkToUtf8(const std::string& gbk) {
  return Convert("UTF-8", "GBK", gbk, "\xEF\xBF\xBD");
}

std::u32string GbkToUtf32(const std::string& gbk) {
  const char32_t replacementChar = 0xFFFD;
  std::string replacement(reinterpret_cast<const char*>(&replacementChar), 4);
  std::string bytes = Convert("UTF-32LE", "GBK", gbk, replacement);
  std::u32string result(bytes.size() / 4, U'\0');
  for (size_t i = 0; i < result.size(); ++i) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 4;
    // Puts the little-endian bytes together, e.g. 2D 4E 00 00 gives U+4E2D.
    result[i] = static_cast<char32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
  }
  return result;
}

std::string Utf8ToGbk(const std::string& utf8) { return Convert("GBK", "UTF-8", utf8, "?"); }

char16_t GbkPairToUtf16(unsigned char lead, unsigned char trail) {
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  iconv_t cd = iconv_open("UTF-16LE", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char* src = const_cast<char*>(pair);
  size_t srcLeft = 2;
  unsigned char out[4] = {0, 0, 0, 0};
  char* dst = reinterpret_cast<char*>(out);
  size_t dstLeft = sizeof out;
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // Exactly two bytes written means one UTF-16 unit. An error, unused input or any other output
  // size gives 0.
  if (r == static_cast<size_t>(-1) || srcLeft != 0 || dstLeft != 2) return 0;
  return static_cast<char16_t>(out[0] | (out[1] << 8));
}

bool IsGbkPair(unsigned char lead, unsigned char trail) {
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

size_t Utf8SequenceLength(const std::string& text, size_t at) {
  if (at >= text.size()) return 0;
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  // The lead byte gives the length; the second byte's range leaves out
  // overlong forms, surrogates and code points past U+10FFFF.
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence that the end of the text cuts off is not counted.
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[at + i]);
    // For example, ED A0 80 (surrogate U+D800) fails because ED caps the second byte at 0x9F.
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

bool IsUtf8(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8SequenceLength(text, at);
    // Stops at the first bad sequence; an empty text is valid.
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace platform
