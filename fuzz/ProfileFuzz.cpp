// Profile files of any contents: reads never fail, and a written key reads
// back with the written value while other sections keep theirs. A file that
// cannot be read (a NUL with no UTF-16 mark, UTF-16 cut inside a unit) is
// never written. One that can is written back whole, so writing the same
// value again changes no byte, unless the file would pass the bound: then
// the write fails and the file stays as it was. No write leaves a file
// larger than the bound.
#include "FuzzSupport.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

#include <cerrno>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteScratchFile("fuzz.cfg", data, size);
  std::string value;
  const bool readable =
      platform::FindProfileValue(path, "system", "vol", value) != platform::ProfileLookup::Unreadable;
  platform::GetProfileString(path, "update", "LocalVersion", "");
  const int other = platform::GetProfileInt(path, "other", "key", -12345);
  const bool wrote = platform::WriteProfileString(path, "system", "vol", "123");
  const int writeError = errno;
  std::string written;
  if (!platform::ReadWholeFile(path, written)) std::abort();
  if (!wrote) {
    if (written != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    // A file that reads fails only at the bound, which a rewrite cannot pass
    // from under half of it: it at most doubles the text (a line end takes
    // one byte more, or one unit) and adds the key's line.
    if (readable && (writeError != EFBIG || size + 64 < platform::kMaxProfileBytes / 2)) std::abort();
    return 0;
  }
  if (!readable || written.size() > platform::kMaxProfileBytes) std::abort();
  if (platform::GetProfileInt(path, "system", "vol", 50) != 123) std::abort();
  if (platform::GetProfileInt(path, "other", "key", -12345) != other) std::abort();
  std::string again;
  if (!platform::WriteProfileString(path, "system", "vol", "123") || !platform::ReadWholeFile(path, again) ||
      again != written)
    std::abort();
  return 0;
}
