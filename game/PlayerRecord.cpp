/*
 * Keeps the current player's progress as the raw bytes of SPlayerRecord in a file named after the
 * player inside the save folder, with PlayerRecord and PlayerName as the shared state the other
 * code reads and writes. Names are split into characters (UTF-8 sequences, or GBK pairs and single
 * bytes) and checked before any path is built from them, so a record path stays inside the folder
 * and never starts with a dot. Writing goes through the platform's atomic file write. Reading
 * starts from new-player defaults, takes what bytes a short or long file gives, and moves an
 * unreadable file to a dot-named path so the next save cannot overwrite it.
 */
#include "game/PlayerRecord.h"

#include "game/GameLog.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

SPlayerRecord PlayerRecord = {};
std::string PlayerName;
const char* const kSaveFolder = ".\\save\\";

namespace {

void SetAside(const std::string& name) {
  const std::string path = PlayerRecordPath(name);
  // A name no player can have: it begins with a dot.
  const std::string kept = platform::SetAsidePath(PlayerRecordPath("." + name));
  if (!kept.empty() && std::rename(path.c_str(), kept.c_str()) == 0)
    GameLog("Player record " + path + " cannot be read; kept as " + kept + ", the player starts anew");
  else
    GameLog("Player record " + path + " cannot be read, nor kept aside: " +
            (kept.empty() ? std::string("too many kept already") : platform::LastErrorText()));
}

}  // namespace

std::vector<std::string> PlayerNameCharacters(const std::string& name) {
  // The test covers the whole name once, so a name that is not valid UTF-8 throughout is split as
  // GBK.
  const bool utf8 = platform::IsUtf8(name);
  std::vector<std::string> characters;
  for (size_t at = 0; at < name.size();) {
    size_t length = 1;
    if (utf8)
      length = platform::Utf8SequenceLength(name, at);
    else if (at + 1 < name.size() &&
             platform::IsGbkPair(static_cast<unsigned char>(name[at]), static_cast<unsigned char>(name[at + 1])))
      length = 2;
    characters.push_back(name.substr(at, length));
    at += length;
  }
  return characters;
}

bool IsValidPlayerName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  for (const std::string& character : PlayerNameCharacters(name)) {
    if (character.size() > 1) continue;  // a GBK second byte may look like '\\'; no UTF-8 one does
    const unsigned char c = static_cast<unsigned char>(character[0]);
    // Rejecting both separators and all control bytes keeps the path inside the save folder: "a/b"
    // fails at '/'.
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  }
  return true;
}

std::string PlayerRecordPath(const std::string& name) {
  return platform::NativePath(kSaveFolder) + name;
}

bool WritePlayerRecord(const std::string& name, const SPlayerRecord& record) {
  if (!IsValidPlayerName(name)) {
    GameLog("Player record not saved: invalid player name '" + name + "'");
    return false;
  }
  const std::string folder = platform::NativePath(kSaveFolder);
  if (!platform::MakeDirectories(folder)) {
    GameLog("Player record not saved: cannot create folder " + folder + ": " + platform::LastErrorText());
    return false;
  }
  const std::string path = PlayerRecordPath(name);
  // The file holds the struct's in-memory bytes exactly, so its layout is the struct's layout.
  std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
  if (!platform::WriteFileAtomically(path, bytes)) {
    GameLog("Player record not saved: cannot write " + path + ": " + platform::LastErrorText());
    return false;
  }
  return true;
}

bool ReadPlayerRecord(const std::string& name, SPlayerRecord& record) {
  // Defaults are set before any early return, so every failing path hands back a new player's
  // record.
  std::memset(&record, 0, sizeof record);
  record.Gold = kNewPlayerGold;
  if (name.empty()) return false;  // no current player: a new player's record
  if (!IsValidPlayerName(name)) {
    GameLog("Player record not read: invalid player name '" + name + "'");
    return false;
  }
  const std::string path = PlayerRecordPath(name);
  std::error_code error;
  // The error_code overload does not throw; an unreachable path comes back as a status other than
  // not_found.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return false;  // a new player
  // One byte more than a record tells a longer file; the rest is never read.
  std::string bytes;
  // A directory or other non-regular file is handled as unreadable and set aside as well.
  if (status.type() != std::filesystem::file_type::regular ||
      !platform::ReadFileHead(path, sizeof record + 1, bytes)) {
    SetAside(name);
    return false;
  }
  if (bytes.size() < sizeof record)
    GameLog("Player record " + path + " holds " + std::to_string(bytes.size()) + " bytes, not " +
            std::to_string(sizeof record) + "; the rest keeps the defaults");
  else if (bytes.size() > sizeof record)
    GameLog("Player record " + path + " holds " + std::to_string(std::filesystem::file_size(path, error)) +
            " bytes, not " + std::to_string(sizeof record) + "; the rest is ignored");
  // For a 10-byte file, Reserved0, Progress and two bytes of Reserved2 are replaced while Gold
  // keeps 500; only an empty file returns false.
  const size_t size = std::min(bytes.size(), sizeof record);
  std::memcpy(&record, bytes.data(), size);
  return size > 0;
}
