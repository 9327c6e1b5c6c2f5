#include "screens/PlayerList.h"

#include "game/DataFiles.h"
#include "game/GameLog.h"
#include "game/PlayerRecord.h"
#include "platform/Paths.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

const char* const kPlayerListFile = "record.xml";

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A byte the XML reader takes as part of a name after a character's first:
// any from 0x80, as every UTF-8 one is; a GBK second byte like '[' or '\\'
// would end the name early.
bool IsNameTrailByte(unsigned char c) { return c >= 0x80 || IsAsciiLetter(c) || c == '_'; }

// A name for a log line: control characters (a NUL included) as '?'.
std::string Printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

}  // namespace

bool PlayerNameTooLong(const std::string& name) {
  return name.size() > kMaxPlayerNameLength && PlayerNameCharacters(name).size() > kMaxPlayerNameLength;
}

PlayerNameProblem CheckPlayerName(const std::string& name) {
  if (name.empty()) return PlayerNameProblem::Empty;
  if (IsAsciiDigit(static_cast<unsigned char>(name[0]))) return PlayerNameProblem::StartsWithDigit;
  if (name[0] == '-' || name[0] == '.') return PlayerNameProblem::StartsWithDashOrDot;
  const std::vector<std::string> characters = PlayerNameCharacters(name);
  for (size_t i = 0; i < characters.size(); ++i) {
    const std::string& character = characters[i];
    const unsigned char c = static_cast<unsigned char>(character[0]);
    if (character.size() > 1) {
      if (!std::all_of(character.begin() + 1, character.end(),
                       [](char byte) { return IsNameTrailByte(static_cast<unsigned char>(byte)); }))
        return PlayerNameProblem::BadCharacter;
      continue;
    }
    if (IsAsciiLetter(c) || c == '_') continue;
    if (i > 0 && (IsAsciiDigit(c) || c == '-' || c == '.')) continue;
    return PlayerNameProblem::BadCharacter;  // markup, a blank, a stray byte from 0x80
  }
  if (!IsValidPlayerName(name)) return PlayerNameProblem::BadCharacter;
  return characters.size() > kMaxPlayerNameLength ? PlayerNameProblem::TooLong : PlayerNameProblem::None;
}

PlayerList::PlayerList(const std::string& path) : mPath(path), mDoc(new TiXmlDocument()) {}

PlayerList::~PlayerList() {}

TiXmlElement* PlayerList::Root() { return mDoc->FirstChildElement(); }

void PlayerList::StartEmpty() {
  mDoc.reset(new TiXmlDocument());
  TiXmlElement root("record");
  root.SetAttribute("player", "");
  mDoc->InsertEndChild(root);
  mCurrent.clear();
}

void PlayerList::LeaveFile() {
  StartEmpty();
  mLeaveFile = true;
}

void PlayerList::Load() {
  mLeaveFile = false;
  // A file longer than any list is a damaged list, told by its size alone and
  // set aside unread: read, it would take the game's memory, and left in place
  // it would keep every new player from being saved.
  std::error_code noSize;
  const uintmax_t size = std::filesystem::file_size(mPath, noSize);
  bool tooLong = !noSize && size > kMaxPlayerListBytes;
  std::string text;
  // One byte more than a list may hold tells a file that grew since; the rest is never read.
  const bool read = tooLong || platform::ReadFileHead(mPath, kMaxPlayerListBytes + 1, text);
  tooLong = tooLong || text.size() > kMaxPlayerListBytes;
  if (!read) {
    if (errno == ENOENT) {
      GameLog(mPath + ": not found; starting an empty player list");
      StartEmpty();
      Save();
      return;
    }
    // There but not readable (its mode, a FIFO, a folder): written over, its
    // players would be lost for good; as it stands, the next start may read it.
    GameLog(mPath + ": cannot be read: " + platform::LastErrorText() +
            "; left as it is, and the player list starts empty");
    LeaveFile();
    return;
  }
  mDoc.reset(new TiXmlDocument());
  if (tooLong || !ParseDataXml(*mDoc, text, mPath) || !Root()) {
    const std::string why =
        tooLong ? "damaged: longer than the " + std::to_string(kMaxPlayerListBytes) + " bytes a player list may hold"
                : "damaged";
    // Keep the damaged file for whoever wants to mend it, under a name of
    // its own; the players' record files stay where they are.
    const std::string kept = platform::SetAsidePath(mPath);
    if (!kept.empty() && std::rename(mPath.c_str(), kept.c_str()) == 0) {
      GameLog(mPath + ": " + why + "; kept as " + kept + ", starting an empty player list");
      StartEmpty();
      Save();
    } else {
      GameLog(mPath + ": " + why + ", and cannot be kept aside: " +
              (kept.empty() ? std::string("too many kept already") : platform::LastErrorText()) +
              "; left as it is, and the player list starts empty");
      LeaveFile();
    }
    return;
  }
  // The whole value: a character reference to NUL would cut a C string short.
  const std::string* current = Root()->Attribute(std::string("player"));
  mCurrent.clear();
  if (!current) {
    GameLog(XmlWhere(mPath, Root()) + "no attribute \"player\": no current player");
  } else if (!current->empty() && CheckPlayerName(*current) != PlayerNameProblem::None) {
    GameLog(XmlWhere(mPath, Root()) + "the current player \"" + Printable(*current) +
            "\" is not a player name the game allows: no current player");
  } else {
    mCurrent = *current;
  }
  for (const TiXmlElement* e = Root()->FirstChildElement(); e; e = e->NextSiblingElement())
    if (PlayerNameTooLong(e->ValueStr()))
      GameLog(XmlWhere(mPath, e) + "a player name of more than " + std::to_string(kMaxPlayerNameLength) +
              " characters, longer than the game allows, is not listed: \"" + Printable(e->ValueStr()) + "\"");
}

std::vector<std::string> PlayerList::Names() const {
  std::vector<std::string> names;
  if (const TiXmlElement* root = mDoc->FirstChildElement())
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
      if (!PlayerNameTooLong(e->ValueStr())) names.push_back(e->ValueStr());
  return names;
}

bool PlayerList::Has(const std::string& name) const {
  const TiXmlElement* root = mDoc->FirstChildElement();
  return root && root->FirstChildElement(name);
}

bool PlayerList::Add(const std::string& name) {
  if (CheckPlayerName(name) != PlayerNameProblem::None || Has(name) || !Root()) return false;
  Root()->InsertEndChild(TiXmlElement(name));
  SetCurrent(name);
  return true;
}

void PlayerList::SetCurrent(const std::string& name) {
  mCurrent = name;
  if (Root()) Root()->SetAttribute("player", name);
  Save();
}

bool PlayerList::Remove(const std::string& name) {
  bool removed = false;
  if (TiXmlElement* player = Root() ? Root()->FirstChildElement(name) : nullptr) {
    // Only a plain name may name a file to delete (the list can be edited by hand).
    if (IsValidPlayerName(name)) std::remove(PlayerRecordPath(name).c_str());
    Root()->RemoveChild(player);
    removed = true;
  }
  if (removed && name == mCurrent) {
    // The deleted player must not stay current: its record would be written again.
    mCurrent.clear();
    Root()->SetAttribute("player", "");
  }
  Save();
  return removed;
}

void PlayerList::Save() {
  if (mLeaveFile) {
    GameLog(mPath + ": not written, so as not to lose the list there that could not be read; "
            "the change holds until the game ends");
    return;
  }
  TiXmlPrinter printer;
  printer.SetIndent("  ");
  mDoc->Accept(&printer);
  if (!platform::WriteFileAtomically(mPath, printer.Str()))
    GameLog(mPath + ": cannot be written: " + platform::LastErrorText() + "; the change holds until the game ends");
}
