#include "game/DataFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

// GBK texts pass byte for byte. "\xE4\xA1" is one GBK character whose first
// byte also starts a three-byte UTF-8 sequence: read as UTF-8 it swallows the
// closing quote and the rest of the element. An editor's UTF-8 byte-order
// mark in front changes nothing, not even the line numbers.
TEST(DataFiles, GbkTextsPassUnchangedWithOrWithoutDeclarationOrByteOrderMark) {
  for (const char* start : {"", "<?xml version=\"1.0\"?>", "\xEF\xBB\xBF", "\xEF\xBB\xBF<?xml version=\"1.0\"?>"}) {
    TiXmlDocument doc;
    const std::string text = std::string(start) + "\n<a name=\"\xE4\xA1\" next=\"x\">中文</a>";
    ASSERT_TRUE(ParseDataXml(doc, text, "test.xml")) << start;
    EXPECT_EQ(XmlAttr(doc.RootElement(), "name"), "\xE4\xA1");
    EXPECT_EQ(XmlAttr(doc.RootElement(), "next"), "x");
    EXPECT_EQ(std::string(doc.RootElement()->GetText()), "中文");
    EXPECT_EQ(doc.RootElement()->Row(), 2);
  }
}

TEST(DataFiles, RequiredValuesFallBack) {
  TiXmlDocument doc;
  ASSERT_TRUE(ParseDataXml(doc, "<a n=\"7\"><b/></a>", "test.xml"));
  const TiXmlElement* a = doc.RootElement();
  EXPECT_EQ(RequiredInt(a, "n", "test.xml"), 7);
  EXPECT_EQ(RequiredInt(a, "m", "test.xml", 3), 3);
  EXPECT_EQ(RequiredText(a, "m", "test.xml", "d"), "d");
  EXPECT_NE(RequiredChild(a, "b", "test.xml"), nullptr);
  EXPECT_EQ(RequiredChild(a, "c", "test.xml"), nullptr);
  EXPECT_EQ(XmlWhere("test.xml", a), "test.xml:1: ");
  TiXmlDocument broken;
  EXPECT_FALSE(ParseDataXml(broken, "<a><b></a>", "broken.xml"));
}

// A parse error loses only what it cut short. The library links the element
// it was reading when the error came, half read, and gives no sign of it; the
// error's place lies inside that element, or past the last whole one when
// only the root's end is missing. Line breaks and tabs in front of an element
// test that its place in the text is found as the library counts it.
TEST(DataFiles, AParseErrorKeepsTheRootsChildrenReadWholeBeforeIt) {
  struct Case {
    const char* text;
    std::vector<std::string> kept;  // "n" of the root's children left in the document
    std::string cutShort;
    int row;
  };
  const Case cases[] = {
      {R"(<r><e n="a"/><e n="b"></e><e n="c")", {"a", "b"}, "<e> of line 1", 1},
      {R"(<r><e n="a"/><e n="b"></e>)", {"a", "b"}, "", 1},
      {R"(<r><e n="a"/><e n="b"></e></rx>)", {"a", "b"}, "", 1},
      {"<r><e n=\"a\"/>\n<e n=\"b\"></e>\n</r><x", {"a", "b"}, "", 3},
      // Cut inside a child, in its text, or missing its own end tag.
      {R"(<r><e n="a"/><e n="b"><c x="1")", {"a"}, "<e> of line 1", 1},
      {"<r><e n=\"a\"/><e n=\"b\"><c>text\n", {"a"}, "<e> of line 1", 2},
      {R"(<r><e n="a"/><e n="b"><c/></r>)", {"a"}, "<e> of line 1", 1},
      {R"(<r><e n="a"/><e n="b"><c><d/></c></e x>)", {"a"}, "<e> of line 1", 1},
      {"\xEF\xBB\xBF<r>\t<e n=\"a\"/>\r\n\t <e n=\"b\">\n\r\t<c/>\r\t</e>", {"a", "b"}, "", 4},
      {"<r>\t<e n=\"a\"/>\r\n\t <e n=\"b\">\n\r\t<c/>\r\t</e>\t<e n=\"c\">\t<c", {"a", "b"}, "<e> of line 4", 4},
      {R"(<r a="1)", {}, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TiXmlDocument doc;
    XmlReadStop stop;
    ASSERT_TRUE(ParseDataXmlUpToError(doc, c.text, "cut.xml", stop));
    std::vector<std::string> kept;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
      kept.push_back(XmlAttr(e, "n"));
    EXPECT_EQ(kept, c.kept);
    EXPECT_FALSE(stop.error.empty());
    EXPECT_EQ(stop.cutShort, c.cutShort);
    EXPECT_EQ(stop.row, c.row);
  }
  // A whole text says nothing; an error that leaves no root reads nothing.
  TiXmlDocument whole;
  XmlReadStop stop;
  ASSERT_TRUE(ParseDataXmlUpToError(whole, "<r><e/></r>", "whole.xml", stop));
  EXPECT_TRUE(stop.error.empty());
  for (const char* rootless : {"", " \n"}) {
    TiXmlDocument doc;
    EXPECT_FALSE(ParseDataXmlUpToError(doc, rootless, "rootless.xml", stop)) << rootless;
  }
}

// "resources.cfg" in file order, whatever the archive types; its lines as
// the engine reads a configuration file.
TEST(DataFiles, ResourceLocationsComeInFileOrder) {
  const std::vector<ResourceLocation> locations = ParseResourceLocations(
      "# a comment\r\n"
      "[Main]\r\n"
      "FileSystem=main\r\n"
      "Pak=sounds.pak\n"
      "  FileSystem : editor  \n"
      "@ skipped too\n"
      "no separator\n"
      "\n"
      "[General]\n"
      "Zip\t\t=gui.zip\n"
      "FileSystem=\n");
  const std::vector<std::vector<std::string>> expected = {{"Main", "FileSystem", "main"},
                                                          {"Main", "Pak", "sounds.pak"},
                                                          {"Main", "FileSystem", "editor"},
                                                          {"General", "Zip", "gui.zip"},
                                                          {"General", "FileSystem", ""}};
  ASSERT_EQ(locations.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ((std::vector<std::string>{locations[i].group, locations[i].type, locations[i].path}), expected[i])
        << i;
}
