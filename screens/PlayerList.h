#pragma once
// The player list "record.xml" in the working directory: the root's
// attribute "player" names the current player (empty: none), and each child
// element is one player, named by the player's name, in creation order.
// A name is the UTF-8 text of the new-player box, kept byte for byte; names
// an earlier version stored in GBK keep their bytes too. The whole file is
// rewritten after every change, through a temporary file.
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

extern const char* const kPlayerListFile;

// The most characters a name may have: what the new-player edit box holds
// (a character counts as one whatever its bytes).
constexpr size_t kMaxPlayerNameLength = 16;

// More characters than the new-player edit box holds: longer than the game
// allows a name to be (a record file takes longer names).
bool PlayerNameTooLong(const std::string& name);

// Why a text cannot name a player: it names an element of the player list
// and a file in the save folder, so it must be an element name (a letter,
// "_" or a character beyond ASCII first; then also digits, "-" and ".") and
// a plain file name, of at most kMaxPlayerNameLength characters.
enum class PlayerNameProblem { None, Empty, StartsWithDigit, StartsWithDashOrDot, BadCharacter, TooLong };
PlayerNameProblem CheckPlayerName(const std::string& name);

// The most bytes of the player list that are read. The game writes a player
// a line ("  <name />"): 256 KiB holds some 11,000 names of 16 letters, 4,700
// of 16 Chinese characters. Each player listed costs the game about 1.4 KB,
// so with a list of this size its peak (measured, the player panel open) is
// about 211 MB for short elements ("<p1/><p2/>..."), 184 MB for 16-letter
// names, 194 MB for 16 Chinese characters, against 168-170 MB with a usual
// list; 1 MiB of short elements took 325 MB. A longer file is a damaged list.
constexpr size_t kMaxPlayerListBytes = size_t(256) << 10;

class PlayerList {
 public:
  explicit PlayerList(const std::string& path = kPlayerListFile);
  ~PlayerList();

  // Reads the file. A missing file starts an empty list and writes it; so
  // does a damaged file, once kept aside (platform::SetAsidePath): one that
  // does not parse, or one longer than kMaxPlayerListBytes, which is kept
  // aside unread. A file that is there but cannot be read (its mode, no file,
  // such as a folder or a FIFO, a read error), or a damaged one that cannot
  // be kept aside, is left where it is: the list starts empty and is never
  // written over it. A root without "player", or whose "player" fails
  // CheckPlayerName, has no current player. Each case is logged.
  void Load();

  const std::string& Current() const { return mCurrent; }
  // The players in file order, but for names longer than the game allows
  // (the file can be edited by hand), which Load logs.
  std::vector<std::string> Names() const;
  // Exact, byte for byte: "Abc" and "abc" are two players.
  bool Has(const std::string& name) const;

  // Appends a player and makes it current; false (and nothing changes) when
  // a player of that name exists or the name is not allowed.
  bool Add(const std::string& name);
  // Makes a player current.
  void SetCurrent(const std::string& name);
  // Removes the first player of that name and its record file; when it was
  // the current player there is no current player afterwards. The file is
  // written also when no player matched. Returns whether one was removed.
  bool Remove(const std::string& name);

 private:
  TiXmlElement* Root();
  void StartEmpty();
  // Starts an empty list that is never written over the file.
  void LeaveFile();
  void Save();

  std::string mPath;
  std::unique_ptr<TiXmlDocument> mDoc;
  std::string mCurrent;
  bool mLeaveFile = false;  // the file there stays as it is: Save writes nothing
};
