// Profile files of any contents: reads never fail, and a written key reads
// back with the written value while other sections keep theirs. A file that
// cannot be read (a UTF-16 one cut inside a unit) is never written; one that
// can is written back whole, so writing the same value again changes no byte.
#include "FuzzSupport.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteScratchFile("fuzz.cfg", data, size);
  std::string value;
  const bool readable =
      platform::FindProfileValue(path, "system", "vol", value) != platform::ProfileLookup::Unreadable;
  platform::GetProfileString(path, "update", "LocalVersion", "");
  const int other = platform::GetProfileInt(path, "other", "key", -12345);
  if (platform::WriteProfileString(path, "system", "vol", "123") != readable) std::abort();
  std::string written;
  if (!platform::ReadWholeFile(path, written)) std::abort();
  if (!readable) {
    if (written != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    return 0;
  }
  if (platform::GetProfileInt(path, "system", "vol", 50) != 123) std::abort();
  if (platform::GetProfileInt(path, "other", "key", -12345) != other) std::abort();
  std::string again;
  if (!platform::WriteProfileString(path, "system", "vol", "123") || !platform::ReadWholeFile(path, again) ||
      again != written)
    std::abort();
  return 0;
}
