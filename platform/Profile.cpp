#include "platform/Profile.h"

#include "platform/Paths.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {
namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A section header line "[name]" gives name; anything else gives false.
bool SectionName(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// A "key=value" line gives both; comments and other lines give false.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

// How a profile file stores its text: the byte-order mark in front (empty
// when none; editors put one there, and "[system]" behind it must still open
// its section), and whether its text is in 16-bit units, as a UTF-16 mark
// says, in which order their bytes stand.
struct FileForm {
  enum class Units { Bytes, Utf16LittleEndian, Utf16BigEndian };
  std::string mark;
  Units units = Units::Bytes;
};

const char kUtf8Mark[] = "\xEF\xBB\xBF";
const char kUtf16LittleEndianMark[] = "\xFF\xFE";
const char kUtf16BigEndianMark[] = "\xFE\xFF";

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// UTF-16 units (an even number of bytes) to UTF-8. A surrogate without its
// pair keeps a three-byte form of its own, so Utf8ToUtf16 gives back every
// unit as it was: a file the game rewrites loses nothing.
std::string Utf16ToUtf8(const std::string& bytes, bool bigEndian) {
  const size_t count = bytes.size() / 2;
  const auto unit = [&](size_t i) {
    const uint32_t first = static_cast<unsigned char>(bytes[2 * i]);
    const uint32_t second = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? first << 8 | second : second << 8 | first;
  };
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = unit(i);
    if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(unit(i + 1))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    }
    AppendUtf8(text, c);
  }
  return text;
}

// The way back. A byte that starts no sequence stands for the unit of its
// value.
std::string Utf8ToUtf16(const std::string& text, bool bigEndian) {
  std::string bytes;
  const auto put = [&](uint32_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (i + length > text.size()) length = 0;
    uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) length = 0;
      c = c << 6 | (next & 0x3F);
    }
    if (length == 0 || c > 0x10FFFF) {
      put(lead);
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
    i += length;
  }
  return bytes;
}

// Lines end at a carriage return, a line feed, or both in that order; a last
// line end opens no further line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// The lines of a profile file's bytes and how it stores them, or why they
// are not profile text (errno says). The writer holds what it would write to
// the same checks, so it never leaves a file that this refuses.
ProfileLookup DecodeProfile(std::string text, std::vector<std::string>& lines, FileForm& form) {
  lines.clear();
  form = FileForm();
  if (text.size() > kMaxProfileBytes) {
    errno = EFBIG;
    return ProfileLookup::Unreadable;
  }
  for (const auto& [mark, units] : {std::make_pair(kUtf8Mark, FileForm::Units::Bytes),
                                    std::make_pair(kUtf16LittleEndianMark, FileForm::Units::Utf16LittleEndian),
                                    std::make_pair(kUtf16BigEndianMark, FileForm::Units::Utf16BigEndian)}) {
    if (text.compare(0, std::strlen(mark), mark) == 0) {
      form.mark = mark;
      form.units = units;
      text.erase(0, form.mark.size());
      break;
    }
  }
  if (form.units == FileForm::Units::Bytes) {
    // Departs from reading any bytes as 8-bit text: no text the game writes
    // holds a NUL, and UTF-16 with no mark, which does, would be garbled by
    // the first write. Read as a file that cannot be read, it gives the
    // defaults and stays as it is.
    if (text.find('\0') != std::string::npos) {
      errno = EILSEQ;
      return ProfileLookup::Unreadable;
    }
  } else {
    // Departs from a reader of 8-bit text, which sees no section in UTF-16:
    // the text behind a UTF-16 mark is read, and a write keeps it UTF-16.
    // A UTF-16 text cut in the middle of a unit cannot be written back as it
    // was: read as a file that cannot be read, it gives the defaults and
    // stays as it is.
    if (text.size() % 2 != 0) {
      errno = EILSEQ;
      return ProfileLookup::Unreadable;
    }
    text = Utf16ToUtf8(text, form.units == FileForm::Units::Utf16BigEndian);
  }
  lines = SplitLines(text);
  return ProfileLookup::Found;
}

// The lines of a profile file and how it stores them. One byte past the
// bound is read, enough to know the file is too large.
ProfileLookup ReadLines(const std::string& path, std::vector<std::string>& lines, FileForm& form) {
  std::string text;
  if (!ReadFileHead(path, kMaxProfileBytes + 1, text)) {
    lines.clear();
    form = FileForm();
    return errno == ENOENT ? ProfileLookup::Missing : ProfileLookup::Unreadable;
  }
  return DecodeProfile(std::move(text), lines, form);
}

// A file's text in the form it was read in.
std::string StoredText(const std::string& text, const FileForm& form) {
  if (form.units == FileForm::Units::Bytes) return form.mark + text;
  return form.mark + Utf8ToUtf16(text, form.units == FileForm::Units::Utf16BigEndian);
}

}  // namespace

int ParseProfileInt(const std::string& value) {
  size_t i = 0;
  while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
    negative = value[i] == '-';
    ++i;
  }
  long long n = 0;
  for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
    n = n * 10 + (value[i] - '0');
    if (n > INT_MAX) { n = INT_MAX; break; }
  }
  return static_cast<int>(negative ? -n : n);
}

ProfileLookup FindProfileValue(const std::string& file, const std::string& section, const std::string& key,
                               std::string& value) {
  std::vector<std::string> lines;
  FileForm form;
  const ProfileLookup read = ReadLines(NativePath(file), lines, form);
  if (read != ProfileLookup::Found) return read;
  bool inSection = false;
  for (const std::string& line : lines) {
    std::string name, k, v;
    if (SectionName(line, name)) {
      inSection = SameName(name, section);
    } else if (inSection && KeyValue(line, k, v) && SameName(k, key)) {
      value = v;
      return ProfileLookup::Found;
    }
  }
  return ProfileLookup::Missing;
}

int GetProfileInt(const std::string& file, const std::string& section,
                  const std::string& key, int defaultValue) {
  std::string value;
  if (FindProfileValue(file, section, key, value) != ProfileLookup::Found) return defaultValue;
  return ParseProfileInt(value);
}

std::string GetProfileString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& defaultValue) {
  std::string value;
  return FindProfileValue(file, section, key, value) == ProfileLookup::Found ? value : defaultValue;
}

bool WriteProfileString(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& value) {
  const std::string path = NativePath(file);
  std::vector<std::string> lines;
  FileForm form;
  if (ReadLines(path, lines, form) == ProfileLookup::Unreadable) return false;

  const std::string entry = key + "=" + value;
  bool inSection = false, sectionSeen = false, written = false;
  size_t sectionEnd = 0;  // line index after the section's last key line
  for (size_t i = 0; i < lines.size() && !written; ++i) {
    std::string name, k, v;
    if (SectionName(lines[i], name)) {
      if (inSection) break;  // the key was not in our section
      inSection = SameName(name, section);
      if (inSection) { sectionSeen = true; sectionEnd = i + 1; }
    } else if (inSection) {
      if (KeyValue(lines[i], k, v)) {
        if (SameName(k, key)) { lines[i] = entry; written = true; }
        else sectionEnd = i + 1;
      }
    }
  }
  if (!written) {
    if (sectionSeen) {
      lines.insert(lines.begin() + static_cast<long>(sectionEnd), entry);
    } else {
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    }
  }

  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  const std::string stored = StoredText(text, form);  // as its editor saved it
  // Departs from a write that always succeeds: a file the reader refuses (one
  // over kMaxProfileBytes above all, as CRLF line ends or a longer value can
  // make it) would lose every setting, so the write fails and leaves the file.
  std::vector<std::string> storedLines;
  FileForm storedForm;
  if (DecodeProfile(stored, storedLines, storedForm) != ProfileLookup::Found) return false;
  return WriteFileAtomically(path, stored);
}

}  // namespace platform
