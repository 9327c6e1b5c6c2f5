#pragma once
// INI-style profile files: "[section]" headers and "key=value" lines, each
// ended by a carriage return, a line feed or both. Sections and keys match
// without regard to letter case. A file may begin with a byte-order mark:
// UTF-8's is skipped; behind a UTF-16 one (either byte order) the text is
// read in UTF-16, its values given in UTF-8. A write keeps the file's form,
// its mark and its byte order. A file with no UTF-16 mark that holds a NUL
// byte is no text the game writes (UTF-16 without its mark, most likely):
// it is taken as a file that cannot be read.
#include <cstddef>
#include <string>

namespace platform {

// A profile holds a few hundred bytes. A file larger than this is not read
// (a damaged or hostile one was read whole at every setting): like a file
// that cannot be read, it gives the defaults and takes no writes, so it
// stays as it is.
constexpr size_t kMaxProfileBytes = size_t(1) << 20;

// What a lookup found.
enum class ProfileLookup {
  Found,       // the key, its value given
  Missing,     // no file, section or key
  // The file is there but cannot be read, is too large, holds a NUL byte
  // outside UTF-16, or is UTF-16 cut inside a unit (errno says which).
  Unreadable,
};
ProfileLookup FindProfileValue(const std::string& file, const std::string& section, const std::string& key,
                               std::string& value);

// The integer value of a key, or the default when the file, the section or
// the key is missing or the file cannot be read. A value reads as its
// leading digits (an optional sign, then digits); a value with no leading
// digits reads as 0.
int GetProfileInt(const std::string& file, const std::string& section,
                  const std::string& key, int defaultValue);

// The text value of a key, or the default when it is missing or the file
// cannot be read.
std::string GetProfileString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& defaultValue);

// Writes key=value, creating the file and the section when missing and keeping
// every other line. The file is replaced whole (a temporary file renamed over
// it), so a crash never leaves it half written. Every line is written back
// ended by CRLF. Returns false, errno set, on failure; a file that cannot be
// read is not written (its other lines would be lost), and no file is written
// that could not be read back: one that would grow past kMaxProfileBytes
// fails with EFBIG and stays as it was.
bool WriteProfileString(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& value);

// Parses the leading integer of a profile value the way GetProfileInt does.
int ParseProfileInt(const std::string& value);

}  // namespace platform
