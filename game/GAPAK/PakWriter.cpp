#include "game/GAPAK/PakWriter.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const size_t kHeaderSize = 72;
const size_t kNameSize = 64;

void PutU32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

bool WritePak(const std::string& path, const std::vector<PakSource>& entries, std::string& error) {
  // The whole pak is made before the file is touched, and replaces it in one
  // step: a bad entry, or a failed write, leaves the pak that was there.
  std::string pak;
  for (const PakSource& entry : entries) {
    if (entry.name.empty() || entry.name.size() >= kNameSize) {
      error = "entry name '" + entry.name + "' must have 1 to 63 bytes";
      return false;
    }
    if (pak.size() + kHeaderSize + entry.data.size() > UINT32_MAX) {
      error = "pak file would pass 4 GiB at entry '" + entry.name + "'";
      return false;
    }
    char header[kHeaderSize] = {};
    std::copy(entry.name.begin(), entry.name.end(), header);
    PutU32(header + kNameSize, static_cast<uint32_t>(pak.size()));
    PutU32(header + kNameSize + 4, static_cast<uint32_t>(entry.data.size()));
    pak.append(header, kHeaderSize);
    pak += entry.data;
  }
  if (!platform::WriteFileAtomically(path, pak)) {
    error = "cannot write " + path + ": " + platform::LastErrorText();
    return false;
  }
  return true;
}

bool PackFolder(const std::string& folder, const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder + " is not a folder";
    return false;
  }
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (ec) {
    error = "cannot list " + folder + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  std::vector<PakSource> entries;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    if (!in) {
      error = "cannot read " + file.string();
      return false;
    }
    entries.push_back({fs::relative(file, folder).generic_string(), data.str()});
  }
  return WritePak(path, entries, error);
}
