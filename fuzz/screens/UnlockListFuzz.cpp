// Unlock lists of any bytes: read without a crash; every entry has an id.
#include "FuzzSupport.h"
#include "screens/UnlockList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietEngineLog();
  std::vector<UnlockEntry> entries;
  ParseUnlockList(std::string(reinterpret_cast<const char*>(data), size), "lock.xml", entries);
  for (const UnlockEntry& entry : entries)
    if (entry.id.empty()) std::abort();
  return 0;
}
