#include "screens/UnlockList.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"

#include <OgreResourceGroupManager.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

std::vector<UnlockEntry> ParseLocks(const std::string& text) {
  std::vector<UnlockEntry> entries;
  EXPECT_TRUE(ParseUnlockList(text, "lock.xml", entries)) << text;
  return entries;
}

TEST(UnlockList, LockChildrenInFileOrder) {
  const auto entries = ParseLocks(
      "<locks><lock id=\"archer\" icon=\"Root/unlock/icon_0\"/><note id=\"x\"/>"
      "<lock id=\"priest\" icon=\"Root/unlock/icon_1\"/></locks>");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, "archer");
  EXPECT_EQ(entries[0].icon, "Root/unlock/icon_0");
  EXPECT_EQ(entries[1].id, "priest");
}

TEST(UnlockList, EntriesWithoutIdAreLeftOut) {
  const auto entries = ParseLocks("<r><lock icon=\"a\"/><lock id=\"b\"/></r>");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, "b");
  EXPECT_EQ(entries[0].icon, "");
}

// A text that parses is taken as it stands, also with no "lock" entry; one
// that does not parse says so and gives none.
TEST(UnlockList, AListThatParsesIsTakenAsItStands) {
  for (const char* text : {"<locks/>", "<locks><note id=\"x\"/></locks>", "<?xml version=\"1.0\"?>"})
    EXPECT_TRUE(ParseLocks(text).empty()) << text;
  for (const char* text : {"", "<r", "<locks><lock id=\"archer\"></locks>"}) {
    std::vector<UnlockEntry> entries{{"stale", ""}};
    EXPECT_FALSE(ParseUnlockList(text, "lock.xml", entries)) << text;
    EXPECT_TRUE(entries.empty()) << text;
  }
}

// Without a list to read no unit type could be recruited: the first recruit
// wave would open an empty panel that cannot be passed, leaving the player a
// restart or the menu only. So a list that is missing or does not parse ends
// the start, naming the file; one that parses with no entry starts the game
// as it stands. A reader after the start logs the problem and reads no entry.
TEST(UnlockList, AListMissingOrNotParsingEndsTheStartAndIsLoggedAfterIt) {
  struct Case {
    const char* text;     // null: no file
    const char* problem;  // null: read
  };
  LogLines log;  // resource groups without the list
  for (const Case& c : {Case{nullptr, "not found"}, Case{"", "does not parse"},
                        Case{"<locks><lock id=\"archer\"></locks>", "does not parse"}, Case{"<locks/>", nullptr}}) {
    const std::string what = c.text ? std::string("lock.xml of \"") + c.text + "\"" : "no lock.xml";
    std::unique_ptr<TempDir> dir;
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    if (c.text) {
      dir = std::make_unique<TempDir>();
      dir->write("lock.xml", c.text);
      groups.addResourceLocation(dir->path(), "FileSystem", Ogre::RGN_DEFAULT);
    }
    log.Clear();
    try {
      EXPECT_TRUE(ReadUnlockListAtStart().empty()) << what;
      EXPECT_EQ(c.problem, nullptr) << what << " let the start go on";
    } catch (const std::runtime_error& e) {
      ASSERT_NE(c.problem, nullptr) << what << " ended the start: " << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(std::string("lock.xml ") + c.problem + ":", 0), 0u) << e.what();
    }
    EXPECT_TRUE(ReadUnlockList().empty()) << what;
    EXPECT_EQ(log.Has({"lock.xml: ", c.problem ? c.problem : "", "no unit type"}), c.problem != nullptr)
        << what << "\n" << log.All();
    if (dir) groups.removeResourceLocation(dir->path(), Ogre::RGN_DEFAULT);
  }
}

}  // namespace
