/*
 * Reads the unlock list from the resource groups and turns its "lock" elements into id and icon
 * pairs. ParseUnlockList works on text already in memory. The unnamed ReadList fetches
 * kUnlockListFile and reduces any failure to a short phrase. The two public readers share ReadList
 * and differ only in what they do with that phrase: ReadUnlockList logs it and returns what it
 * has, and ReadUnlockListAtStart throws it.
 */
#include "screens/UnlockList.h"

#include "game/DataFiles.h"
#include "game/GameLog.h"

#include <tinyxml.h>

#include <stdexcept>

const char* const kUnlockListFile = "lock.xml";

bool ParseUnlockList(const std::string& text, const std::string& fileName, std::vector<UnlockEntry>& entries) {
  // Cleared first, so a failed parse or a rootless document hands back no entries left over from
  // the caller's earlier contents.
  entries.clear();
  TiXmlDocument doc;
  if (!ParseDataXml(doc, text, fileName)) return false;
  const TiXmlElement* root = doc.FirstChildElement();
  // A document without a root element counts as read, with an empty list, not as a failure.
  if (!root) return true;
  for (const TiXmlElement* e = root->FirstChildElement("lock"); e; e = e->NextSiblingElement("lock")) {
    const char* id = e->Attribute("id");
    // An empty id is treated like a missing one, so every kept entry has a non-empty id.
    if (!id || !*id) {
      GameLog(XmlWhere(fileName, e) + "<lock> without \"id\" left out");
      continue;
    }
    entries.push_back(UnlockEntry{id, RequiredText(e, "icon", fileName)});
  }
  return true;
}

namespace {

// Reads the list into `entries`; what kept it from being read ("not found",
// "does not parse"), or empty when it was read.
std::string ReadList(std::vector<UnlockEntry>& entries) {
  std::string text;
  if (!ReadResourceText(kUnlockListFile, text)) return "not found";
  if (!ParseUnlockList(text, kUnlockListFile, entries)) return "does not parse";
  return std::string();
}

}  // namespace

std::vector<UnlockEntry> ReadUnlockList() {
  std::vector<UnlockEntry> entries;
  const std::string problem = ReadList(entries);
  // For a missing file this logs "lock.xml: not found; no unit type can be unlocked" and returns
  // the empty list.
  if (!problem.empty()) GameLog(std::string(kUnlockListFile) + ": " + problem + "; no unit type can be unlocked");
  return entries;
}

std::vector<UnlockEntry> ReadUnlockListAtStart() {
  std::vector<UnlockEntry> entries;
  const std::string problem = ReadList(entries);
  if (!problem.empty())
    throw std::runtime_error(std::string(kUnlockListFile) + " " + problem +
                             ": without it no unit type can be recruited, so the game cannot start");
  return entries;
}
