#include "game/PlayerRecord.h"
#include "platform/Paths.h"
#include "screens/PlayerList.h"
#include "tests/support/EndsWithin.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tinyxml.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs a check in a child process, as user "nobody" when this one is root
// (who reads every file whatever its mode). The check's exit code; 100 when
// the child could not become "nobody", -1 when it did not exit.
int InAnotherUsersProcess(const std::function<int()>& check) {
  const passwd* nobody = getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : 0;
  const gid_t gid = nobody ? nobody->pw_gid : 0;
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (!nobody || setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
      _exit(100);
    _exit(check());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PlayerListFile : public ::testing::Test {
 protected:
  // What the file says: the current player and the players in order.
  std::pair<std::string, std::vector<std::string>> OnDisk() {
    TiXmlDocument doc;
    doc.Parse(ReadFileOrEmpty("record.xml").c_str(), nullptr, TIXML_ENCODING_LEGACY);
    EXPECT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root) return {};
    std::vector<std::string> names;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
      names.push_back(e->ValueStr());
    const char* current = root->Attribute("player");
    return {current ? current : "?", names};
  }

  TempDir dir;
  ScopedWorkingDir cwd{dir.path()};
};

TEST_F(PlayerListFile, AMissingFileStartsAnEmptyListAndIsWritten) {
  LogLines log;
  PlayerList list;
  list.Load();
  EXPECT_TRUE(log.Has("record.xml: not found")) << log.All();
  EXPECT_EQ(list.Current(), "");
  EXPECT_TRUE(list.Names().empty());
  EXPECT_EQ(OnDisk().first, "");
  EXPECT_TRUE(OnDisk().second.empty());
}

TEST_F(PlayerListFile, CreateAppendsAndMakesCurrent) {
  dir.write("record.xml", "<record player=\"\"/>");
  PlayerList list;
  list.Load();
  EXPECT_TRUE(list.Add("abc"));
  EXPECT_TRUE(list.Add("Abc"));  // letter case counts: another player
  EXPECT_FALSE(list.Add("abc"));
  EXPECT_EQ(list.Current(), "Abc");
  const auto disk = OnDisk();
  EXPECT_EQ(disk.first, "Abc");
  EXPECT_EQ(disk.second, (std::vector<std::string>{"abc", "Abc"}));
}

TEST_F(PlayerListFile, ChooseRewritesTheCurrentPlayer) {
  dir.write("record.xml", "<players player=\"b\"><a/><b/><c/></players>");
  PlayerList list;
  list.Load();
  EXPECT_EQ(list.Current(), "b");
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"a", "b", "c"}));
  list.SetCurrent("c");
  EXPECT_EQ(OnDisk().first, "c");
  EXPECT_EQ(OnDisk().second.size(), 3u);
}

TEST_F(PlayerListFile, DeletingTheCurrentPlayerLeavesNoCurrentPlayer) {
  dir.write("record.xml", "<record player=\"abc\"><abc/><bob/></record>");
  SPlayerRecord record = {};
  ASSERT_TRUE(WritePlayerRecord("abc", record));
  ASSERT_TRUE(WritePlayerRecord("bob", record));
  PlayerList list;
  list.Load();
  EXPECT_TRUE(list.Remove("abc"));
  EXPECT_EQ(list.Current(), "");
  EXPECT_EQ(OnDisk(), (std::pair<std::string, std::vector<std::string>>{"", {"bob"}}));
  EXPECT_FALSE(fs::exists(PlayerRecordPath("abc")));
  EXPECT_TRUE(fs::exists(PlayerRecordPath("bob")));

  // Another player's deletion keeps the current one.
  list.SetCurrent("bob");
  EXPECT_FALSE(list.Remove("nobody"));
  EXPECT_EQ(OnDisk().first, "bob");
}

// Names are the new-player box's UTF-8 bytes, in the file as they are; a
// file an earlier version wrote with GBK names keeps those bytes too.
TEST_F(PlayerListFile, ChineseNamesKeepTheirBytes) {
  PlayerList list;
  list.Load();
  ASSERT_TRUE(list.Add(u8"张三"));
  ASSERT_TRUE(list.Add(u8"李四_2"));
  EXPECT_NE(ReadFileOrEmpty("record.xml").find("<\xE5\xBC\xA0\xE4\xB8\x89 />"), std::string::npos);
  PlayerList again;
  again.Load();
  EXPECT_EQ(again.Current(), u8"李四_2");
  EXPECT_EQ(again.Names(), (std::vector<std::string>{u8"张三", u8"李四_2"}));

  dir.write("record.xml", "<record player=\"张三\"><张三/><李四/></record>");  // GBK
  PlayerList earlier;
  earlier.Load();
  EXPECT_EQ(earlier.Current(), "\xD5\xC5\xC8\xFD");
  EXPECT_EQ(earlier.Names(), (std::vector<std::string>{"张三", "李四"}));
  EXPECT_TRUE(earlier.Remove("李四"));
  EXPECT_EQ(OnDisk(), (std::pair<std::string, std::vector<std::string>>{"张三", {"张三"}}));
}

// A second damaged list was renamed over the copy kept of the first: each
// is kept under a name of its own.
TEST_F(PlayerListFile, EachDamagedListIsKeptUnderANameOfItsOwn) {
  LogLines log;
  const std::string first = "<record player=\"first\"><first/><second/>";  // cut short
  const std::string second = "<record player=\"a\"><a></record>";
  dir.write("record.xml", first);
  PlayerList list;
  list.Load();
  EXPECT_EQ(list.Current(), "");
  EXPECT_EQ(OnDisk().first, "");
  dir.write("record.xml", second);
  list.Load();
  EXPECT_EQ(ReadFileOrEmpty("record.xml.bad"), first);
  EXPECT_EQ(ReadFileOrEmpty("record.xml.2.bad"), second);
  EXPECT_TRUE(log.Has("record.xml: damaged; kept as record.xml.2.bad")) << log.All();
  EXPECT_EQ(OnDisk().first, "");

  dir.write("record.xml", "<record><a/></record>");  // no current player named
  list.Load();
  EXPECT_EQ(list.Current(), "");
  EXPECT_EQ(list.Names(), std::vector<std::string>{"a"});
}

// A list that is there but cannot be read was taken for a missing one and
// written over with an empty list: every player was gone from it. Such a
// list, and a damaged one that cannot be kept aside, stays as it stands,
// also when players are made in the game.
TEST_F(PlayerListFile, AListThatCannotBeReadNorKeptIsNeverWrittenOver) {
  const std::string players = "<record player=\"first\"><first/><second/></record>";
  const std::string damaged = players.substr(0, 30);
  struct Case {
    const char* what;
    std::string holding;  // the file that holds the players
    std::string contents;
    std::function<void()> make;
    const char* logged;
  } cases[] = {
      {"no read permission", "record.xml", players,
       [] { fs::permissions("record.xml", fs::perms::owner_write); },
       "record.xml: cannot be read: Permission denied; left as it is"},
      {"a folder", "record.xml/players", players, [] {}, "record.xml: cannot be read: Is a directory; left as it is"},
      {"damaged, with every name to keep it under taken", "record.xml", damaged,
       [&] {
         dir.write("record.xml.bad", "");
         for (int n = 2; n <= 1000; ++n) dir.write("record.xml." + std::to_string(n) + ".bad", "");
       },
       "record.xml: damaged, and cannot be kept aside: too many kept already; left as it is"},
  };
  // Another user may write in the folder, and so write over the list.
  fs::permissions(dir.path(), fs::perms::all);
  for (const Case& c : cases) {
    dir.write(c.holding, c.contents);
    c.make();
    const std::vector<std::string> files = FilesIn(".");
    LogLines log;
    // Bits of the exit code: 1, the list is not empty; 2, the log does not say why.
    const int failed = InAnotherUsersProcess([&] {
      PlayerList list;
      list.Load();
      const int empty = list.Names().empty() && list.Current().empty() ? 0 : 1;
      const int said = log.Has(c.logged) && !log.Has("not found") ? 0 : 2;
      list.Add("abc");
      return empty | said;
    });
    EXPECT_EQ(failed, 0) << c.what;
    fs::permissions("record.xml", fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(ReadFileOrEmpty(c.holding), c.contents) << c.what;
    EXPECT_EQ(FilesIn("."), files) << c.what;
    std::vector<fs::path> made(fs::directory_iterator("."), fs::directory_iterator());
    for (const fs::path& path : made) fs::remove_all(path);
  }
}

TEST_F(PlayerListFile, TheFileIsReplacedNotRewrittenInPlace) {
  dir.write("record.xml", "<record player=\"\"/>");
  // A second name for the same file: an in-place rewrite would change it too.
  fs::create_hard_link("record.xml", "old-record.xml");
  PlayerList list;
  list.Load();
  list.Add("abc");
  EXPECT_EQ(ReadFileOrEmpty("old-record.xml"), "<record player=\"\"/>");
  EXPECT_NE(ReadFileOrEmpty("record.xml").find("<abc"), std::string::npos);
}

TEST_F(PlayerListFile, OlderListsLoadAsTheyStand) {
  // Written before names were checked: names the game no longer accepts, a
  // declaration, a comment, and a current player missing from the list.
  dir.write("record.xml",
            "<?xml version=\"1.0\" ?>\n<!-- players -->\n<root player=\"gone\"><x:y/><a.b/><Bob></Bob></root>");
  PlayerList list;
  list.Load();
  EXPECT_EQ(list.Current(), "gone");
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"x:y", "a.b", "Bob"}));
  list.SetCurrent("x:y");
  PlayerList again;
  again.Load();
  EXPECT_EQ(again.Names().size(), 3u);
  // Such a name stays choosable, but as the current player read from the
  // file it meets the check that typed names meet.
  EXPECT_EQ(again.Current(), "");
}

// A name longer than the new-player box takes is longer than the game
// allows: it is not listed, and the file keeps it. Characters count as one
// whatever their bytes: sixteen Chinese ones are 48 bytes in UTF-8 and 32 in
// an earlier version's GBK.
TEST_F(PlayerListFile, NamesLongerThanTheGameAllowsAreNotListed) {
  LogLines log;
  const std::string sixteen = u8"张三张三张三张三张三张三张三张三";  // as long as the box allows
  const std::string sixteenGbk = "张三张三张三张三张三张三张三张三";
  const std::string tooLong(300, 'n');
  dir.write("record.xml", "<record player=\"a\">\n<a/>\n<" + tooLong + "/>\n<" + sixteen + "/><" + sixteen +
                              "x/>\n<" + sixteenGbk + "/><" + sixteenGbk + "x/></record>");
  PlayerList list;
  list.Load();
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"a", sixteen, sixteenGbk}));
  EXPECT_TRUE(log.Has({"record.xml:3: ", "more than 16 characters", tooLong})) << log.All();
  EXPECT_TRUE(log.Has({"record.xml:4: ", sixteen + "x"})) << log.All();
  EXPECT_TRUE(log.Has({"record.xml:5: ", sixteenGbk + "x"})) << log.All();
  list.SetCurrent("a");
  EXPECT_EQ(OnDisk().second.size(), 6u);
}

TEST_F(PlayerListFile, ACurrentPlayerThatIsNoAllowedNameLeavesNoCurrentPlayer) {
  LogLines log;
  for (const std::string& current :
       {std::string("a&#0;b"), std::string("../x"), std::string("a&#10;"), std::string(17, 'n')}) {
    dir.write("record.xml", "<record player=\"" + current + "\"><a/></record>");
    PlayerList list;
    list.Load();
    EXPECT_EQ(list.Current(), "") << current;
    EXPECT_EQ(list.Names(), std::vector<std::string>{"a"});
    EXPECT_TRUE(log.Has({"record.xml", "no current player"})) << current;
    log.lines.clear();
  }
  // Allowed names stay current: the longest, and a UTF-8 one that GBK pairs
  // would split into a character and a stray byte followed by '1'.
  for (const std::string& current : {std::string(16, 'n'), std::string(u8"张1"), std::string("张1")}) {
    dir.write("record.xml", "<record player=\"" + current + "\"/>");
    PlayerList list;
    list.Load();
    EXPECT_EQ(list.Current(), current);
  }
}

// Typed names are UTF-8; the GBK cases are names an earlier version stored,
// read back as the current player.
TEST(PlayerName, OnlyNamesThatKeepTheFileReadable) {
  struct Case {
    std::string name;
    PlayerNameProblem problem;
  } cases[] = {
      {"abc", PlayerNameProblem::None},
      {"_x", PlayerNameProblem::None},
      {"a-1.b", PlayerNameProblem::None},
      {u8"张三", PlayerNameProblem::None},
      {u8"张3", PlayerNameProblem::None},
      {u8"张1", PlayerNameProblem::None},      // GBK pairs would end on A0 '1'
      {u8"？", PlayerNameProblem::None},
      {u8"é\U0001F600", PlayerNameProblem::None},  // two and four bytes
      {"", PlayerNameProblem::Empty},
      {"1abc", PlayerNameProblem::StartsWithDigit},
      {"a b", PlayerNameProblem::BadCharacter},
      {" a", PlayerNameProblem::BadCharacter},
      {"a<b", PlayerNameProblem::BadCharacter},
      {"a/b", PlayerNameProblem::BadCharacter},
      {"a\\b", PlayerNameProblem::BadCharacter},
      {u8"张\\", PlayerNameProblem::BadCharacter},  // GBK pairs would take the '\\' into A0 5C
      {u8"张[", PlayerNameProblem::BadCharacter},
      {"..", PlayerNameProblem::StartsWithDashOrDot},
      {".a", PlayerNameProblem::StartsWithDashOrDot},
      {"-a", PlayerNameProblem::StartsWithDashOrDot},
      {"a:b", PlayerNameProblem::BadCharacter},
      {"a&b", PlayerNameProblem::BadCharacter},
      {std::string(16, 'a'), PlayerNameProblem::None},  // as many characters as the edit box holds
      {std::string(17, 'a'), PlayerNameProblem::TooLong},
      {u8"张三张三张三张三张三张三张三张三", PlayerNameProblem::None},  // 16 characters, 48 bytes
      {u8"张三张三张三张三张三张三张三张三张", PlayerNameProblem::TooLong},
      // An earlier version's GBK.
      {"张三", PlayerNameProblem::None},
      {"？", PlayerNameProblem::None},                // a double-byte character with a high second byte
      {"\x81\x5b", PlayerNameProblem::BadCharacter},  // second byte '[' would end the element name
      {"\x81\x5c", PlayerNameProblem::BadCharacter},  // second byte '\\'
      {"\x81\x41", PlayerNameProblem::None},          // second byte 'A'
      {"a\xd5", PlayerNameProblem::BadCharacter},     // a lead byte alone
      {"张三张三张三张三张三张三张三张三", PlayerNameProblem::None},
      {"张三张三张三张三张三张三张三张三张", PlayerNameProblem::TooLong},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckPlayerName(c.name), c.problem) << c.name;
}

// A FIFO at the list's place held the game before its start screen for
// good, and one left at the old fixed temporary name ".record.xml.tmp" hung
// every save of the list (a folder there failed them: players made were gone
// at the next start). The list at a FIFO cannot be read: it is kept and the
// reason logged; what stands beside the list stops no save.
TEST_F(PlayerListFile, AFifoWhereTheListIsOrWasWrittenHangsNothing) {
  LogLines log;
  ASSERT_EQ(mkfifo("record.xml", 0644), 0);
  const std::optional<int> loaded = EndsWithin(kHangBound, [&] {
    PlayerList list;
    list.Load();
    const int empty = list.Names().empty() && list.Current().empty() ? 0 : 1;
    const int said = log.Has("record.xml: cannot be read: Invalid argument; left as it is") ? 0 : 2;
    list.Add("abc");
    return empty | said;
  });
  ASSERT_TRUE(loaded) << "the list at a FIFO was not loaded within " << kHangBound.count() << " s";
  EXPECT_EQ(*loaded, 0) << "bit 1: the list is not empty; bit 2: the log does not say why";
  EXPECT_EQ(fs::status("record.xml").type(), fs::file_type::fifo);
  fs::remove("record.xml");

  for (const char* left : {"a FIFO", "a folder"}) {
    dir.write("record.xml", "<record player=\"\"/>");
    if (left == std::string("a FIFO"))
      ASSERT_EQ(mkfifo(".record.xml.tmp", 0644), 0);
    else
      dir.write(".record.xml.tmp/in", "");
    const std::optional<int> saved = EndsWithin(kHangBound, [] {
      PlayerList list;
      list.Load();
      return list.Add("abc") ? 0 : 1;
    });
    ASSERT_TRUE(saved) << left << ": a player was not made within " << kHangBound.count() << " s";
    EXPECT_EQ(*saved, 0) << left;
    EXPECT_EQ(OnDisk(), (std::pair<std::string, std::vector<std::string>>{"abc", {"abc"}})) << left;
    fs::remove_all(".record.xml.tmp");
  }
}

// A list of a gigabyte was read whole at the start, and one just under a
// cap of 64 MiB took gigabytes of memory. A file longer than the cap is a
// damaged list: it is kept aside unread, byte for byte, and a new list takes
// the players made. A list of exactly the cap is still read.
TEST_F(PlayerListFile, AListLongerThanTheCapIsKeptAsideUnreadAndANewOneSaved) {
  // A list that would parse, padded out to a size: only its size makes it damaged.
  const auto list = [](size_t size) {
    std::string text = "<record player=\"first\"><first/></record>";
    text.resize(size, '\n');
    return text;
  };
  struct Case {
    const char* what;
    uint64_t size;
    bool sparse;  // padded with zero bytes, not written: too big to compare whole
  } cases[] = {
      {"one byte over the cap", kMaxPlayerListBytes + 1, false},
      {"a gigabyte of zero bytes", uint64_t(1) << 30, true},
  };
  for (const Case& c : cases) {
    const std::string head = list(40);
    if (c.sparse) {
      dir.write("record.xml", head);
      fs::resize_file("record.xml", c.size);
    } else {
      dir.write("record.xml", list(c.size));
    }
    LogLines log;
    const uint64_t before = BytesReadSoFar();
    PlayerList players;
    players.Load();
    EXPECT_LT(BytesReadSoFar() - before, 65536u) << c.what << ": read";
    EXPECT_TRUE(log.Has("record.xml: damaged: longer than the " + std::to_string(kMaxPlayerListBytes) +
                        " bytes a player list may hold; kept as record.xml.bad, starting an empty player list"))
        << c.what << "\n" << log.All();
    EXPECT_TRUE(players.Names().empty()) << c.what;
    ASSERT_TRUE(players.Add("abc")) << c.what;

    PlayerList again;
    again.Load();
    EXPECT_EQ(again.Names(), std::vector<std::string>{"abc"}) << c.what;
    EXPECT_EQ(again.Current(), "abc") << c.what;
    ASSERT_EQ(fs::file_size("record.xml.bad"), c.size) << c.what;
    if (c.sparse) {
      std::string kept;
      ASSERT_TRUE(platform::ReadFileHead("record.xml.bad", head.size(), kept));
      EXPECT_EQ(kept, head) << c.what;
    } else {
      EXPECT_EQ(ReadFileOrEmpty("record.xml.bad"), list(c.size)) << c.what;
    }
    fs::remove("record.xml.bad");
  }

  dir.write("record.xml", list(kMaxPlayerListBytes));
  PlayerList players;
  players.Load();
  EXPECT_EQ(players.Names(), std::vector<std::string>{"first"});
  EXPECT_FALSE(fs::exists("record.xml.bad"));
}

TEST_F(PlayerListFile, EveryAllowedNameSurvivesTheFile) {
  PlayerList list;
  list.Load();
  const std::vector<std::string> names = {"abc", u8"张三", u8"é\U0001F600", "张三", "\x81\x41z", "_1", "a.b-c"};
  for (const std::string& name : names) ASSERT_TRUE(list.Add(name)) << name;
  PlayerList again;
  again.Load();
  EXPECT_EQ(again.Names(), names);
}

}  // namespace
