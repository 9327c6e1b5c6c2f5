#pragma once
// The unlock list "lock.xml": the unit types a player can unlock with gold,
// in the order of the recruit panel, each with the window of the unlock
// screen that hosts its icon. Nothing writes it; each reader reads it anew.
#include <string>
#include <vector>

struct UnlockEntry {
  std::string id;    // the unit type's key name
  std::string icon;  // full name of the window hosting its icon
};

extern const char* const kUnlockListFile;

// The "lock" children of the root element, in document order, into
// `entries`; other children are skipped. An entry without "id" is left out
// and one without "icon" keeps an empty icon, each with a log line. False
// (logged) when the text does not parse; a list that parses with no "lock"
// entry is read as it stands, empty.
bool ParseUnlockList(const std::string& text, const std::string& fileName, std::vector<UnlockEntry>& entries);

// Reads "lock.xml" through the resource groups; empty (logged) when it is
// missing or does not parse.
std::vector<UnlockEntry> ReadUnlockList();
// The same for the game's start, which cannot go on without the list: a
// missing one, or one that does not parse, throws std::runtime_error naming
// the file.
std::vector<UnlockEntry> ReadUnlockListAtStart();
