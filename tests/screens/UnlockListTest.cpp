#include "screens/UnlockList.h"
#include "tests/support/LogLines.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(UnlockList, LockChildrenInFileOrder) {
  const auto entries = ParseUnlockList(
      "<locks><lock id=\"archer\" icon=\"Root/unlock/icon_0\"/><note id=\"x\"/>"
      "<lock id=\"priest\" icon=\"Root/unlock/icon_1\"/></locks>",
      "lock.xml");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, "archer");
  EXPECT_EQ(entries[0].icon, "Root/unlock/icon_0");
  EXPECT_EQ(entries[1].id, "priest");
}

TEST(UnlockList, EntriesWithoutIdAreLeftOut) {
  const auto entries = ParseUnlockList("<r><lock icon=\"a\"/><lock id=\"b\"/></r>", "lock.xml");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, "b");
  EXPECT_EQ(entries[0].icon, "");
  EXPECT_TRUE(ParseUnlockList("<r", "lock.xml").empty());
}

// Without the list no unit type could be recruited, and the first recruit
// wave would hold the level for good: the start ends, naming the file. A
// reader after the start logs it and reads no entry.
TEST(UnlockList, AMissingListEndsTheStartAndIsLoggedAfterIt) {
  LogLines log;  // resource groups without the list
  try {
    ReadUnlockListAtStart();
    ADD_FAILURE() << "a missing lock.xml let the start go on";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("lock.xml"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(ReadUnlockList().empty());
  EXPECT_TRUE(log.Has({"lock.xml", "not found"})) << log.All();
}

}  // namespace
