/*
 * Drives the start screen through the GUI fixture by clicking windows by their full name paths,
 * typing into the name edit box and calling manager updates, then checks what the screen did.
 * Effects are read from three places: the host's call log, the record.xml file with the player
 * record files, and the globals PlayerName and PlayerRecord. Each test writes record.xml, level
 * files or Update.cfg before calling Start, because the lists, prompt and version shown are those
 * present when the screens are built. Start clears the host's log, so every expected call comes
 * from the test's own clicks.
 */
#include "GuiTestSystem.h"
#include "ScreenFixture.h"
#include "game/FrameClock.h"
#include "game/PlayerRecord.h"
#include "screens/GUIMain.h"
#include "screens/GUIManager.h"
#include "screens/GUIStart.h"
#include "screens/GameHost.h"
#include "screens/LevelFile.h"

#include <CEGUI/CEGUI.h>
#include <OgreDataStream.h>
#include <OgreColourValue.h>
#include <OgreImage.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// Fixed attributes except the level's name and gold_rat, so each level can be told apart. The
// level list's entry text ends with the gold_rat value, as the 30 of the first level shows.
std::string LevelXml(const std::string& name, int goldRat) {
  return "<level id=\"demo_flat\" money=\"1500\" food=\"0\" name=\"" + name + "\" music=\"m.wav\" win=\"w\" "
         "defeat=\"d\" gold_rat=\"" + std::to_string(goldRat) + "\" silver_rat=\"50\"><des>x</des><units/>"
         "<assaults/></level>";
}

// Adds start-screen helpers to the fixture; screen stays null until Start has run.
class StartScreen : public ScreenFixture {
 protected:
  // Three levels are installed under the first level file's name. Tests that need other levels
  // replace or clear levels.files before calling Start.
  void SetUp() override {
    levels.files[LevelFileName(1)] =
        "<levels>" + LevelXml("第一关", 30) + LevelXml("第二关", 40) + LevelXml("第三关", 50) + "</levels>";
  }

  // The GUI comes up; the logos are clicked away unless kept.
  void Start(bool keepLogo = false) {
    // BuildScreens must come before GetStartScreen, which returns the screen built here.
    BuildScreens();
    screen = manager->GetStartScreen();
    // A click anywhere hides the logos, which otherwise cover the screen until their fades end.
    if (!keepLogo) Click(W("start_root/logo"));
    // Start-up may already call the host; clearing the log keeps those calls out of each test's
    // expectations.
    host.calls.clear();
  }

  // The driver's level index stays -1 until a level has been started, which the refusal tests rely
  // on.
  int LevelStarted() { return manager->GetMainScreen()->GetDriver().GetLevelIndex(); }

  // Gives the fixture the start screen's root window to look names up under.
  CEGUI::Window* ScreenRoot() const override { return screen->GetRoot(); }
  // Unchecked cast; the layout test checks with dynamic_cast that both list paths name real list
  // boxes.
  CEGUI::Listbox* List(const std::string& fullName) { return static_cast<CEGUI::Listbox*>(W(fullName)); }
  void ClickOn(const std::string& fullName) { Click(W(fullName)); }

  // The old text is cleared first, so an earlier attempt's name is not kept in front of the new
  // one. The click gives the box focus, so the typed keys reach it.
  void TypeName(const std::u32string& name) {
    CEGUI::Window* edit = W("start_root/player/newplayer/edit");
    edit->setText("");
    Click(edit);
    Type(name);
  }

  // Names come back in list order as UTF-8 bytes, so they compare directly with u8 literals.
  std::vector<std::string> ListedPlayers() {
    std::vector<std::string> names;
    CEGUI::Listbox* list = List("start_root/player/listbox");
    for (size_t i = 0; i < list->getItemCount(); ++i)
      names.push_back(list->getListboxItemFromIndex(i)->getText().c_str());
    return names;
  }

  // The name the current-player prompt shows, as UTF-8.
  std::string PromptedName() {
    // The prompt puts the name on its first line with more text after a line feed. Without a line
    // feed, find returns npos and substr keeps the whole text.
    const std::string text = W("start_root/select_player/text")->getText().c_str();
    return text.substr(0, text.find('\n'));
  }

  // Owned by the manager; valid only until manager is reset.
  CGAGUIStart* screen = nullptr;
};

// Every window the screen code looks up must exist at exactly the given path, with the expected
// widget type.
TEST_F(StartScreen, TheLayoutHasEveryWindowTheScreenFinds) {
  Start(true);
  // The start screen's root becomes the default context's root window, so clicks and lookups go to
  // it.
  EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow(), screen->GetRoot());
  EXPECT_EQ(screen->GetRoot()->getName(), "start_root");
  // getNamePath equal to the requested path shows that W resolved the full path and did not stop
  // at some other window of the same name.
  for (const char* name :
       {"start_root/new_game", "start_root/exit_game", "start_root/lock", "start_root/bbs", "start_root/studio",
        "start_root/studio/show", "start_root/studio/show/exit", "start_root/logo", "start_root/logo/Quenrix",
        "start_root/logo/vell", "start_root/ver", "start_root/level_list/listbox", "start_root/level_list/ok",
        "start_root/level_list/beak", "start_root/player", "start_root/player/listbox", "start_root/player/new",
        "start_root/player/select", "start_root/player/delect", "start_root/player/newplayer",
        "start_root/player/newplayer/edit", "start_root/player/newplayer/ok", "start_root/player/newplayer/message",
        "start_root/select_player", "start_root/select_player/text", "start_root/select_player/select"})
    EXPECT_EQ(W(name)->getNamePath(), name);
  // A failed dynamic_cast gives null, so these checks catch a window of the wrong type at a list's
  // or edit box's path.
  EXPECT_NE(dynamic_cast<CEGUI::Listbox*>(W("start_root/level_list/listbox")), nullptr);
  EXPECT_NE(dynamic_cast<CEGUI::Listbox*>(W("start_root/player/listbox")), nullptr);
  EXPECT_NE(dynamic_cast<CEGUI::Editbox*>(W("start_root/player/newplayer/edit")), nullptr);
  EXPECT_EQ(W("start_root/level_list/listbox")->getParent(), W("start_root/level_list"));
  // The logos are up first, in front of everything.
  EXPECT_TRUE(Shown("start_root/logo"));
  EXPECT_FALSE(Shown("start_root/level_list"));
}

// With no record.xml, the record file is written with an empty current player and the player
// record keeps its default gold of 500.
TEST_F(StartScreen, AFirstStartAsksForANewPlayer) {
  Start();
  EXPECT_TRUE(Shown("start_root/player"));
  EXPECT_TRUE(Shown("start_root/player/newplayer"));
  EXPECT_FALSE(Shown("start_root/select_player"));
  EXPECT_TRUE(ListedPlayers().empty());
  EXPECT_EQ(ReadFileOrEmpty("record.xml"), "<record player=\"\" />\n");
  EXPECT_EQ(PlayerRecord.Gold, 500);
}

// A new player is loaded through the host and becomes both the current player and a child element
// of the record.
TEST_F(StartScreen, APlayerIsCreatedByTypingItsName) {
  Start();
  TypeName(U"abc");
  ClickOn("start_root/player/newplayer/ok");
  EXPECT_EQ(PlayerName, "abc");
  EXPECT_EQ(host.calls, std::vector<std::string>{"load abc"});
  EXPECT_EQ(ReadFileOrEmpty("record.xml"), "<record player=\"abc\">\n  <abc />\n</record>\n");
  EXPECT_FALSE(Shown("start_root/player/newplayer"));
  EXPECT_EQ(ListedPlayers(), std::vector<std::string>{"abc"});

  // A Chinese name: stored as the edit box's UTF-8 bytes, shown as typed.
  ClickOn("start_root/player/new");
  TypeName(U"张三");
  ClickOn("start_root/player/newplayer/ok");
  // The stored name is the UTF-8 bytes of the typed characters, written out as escapes so the
  // check does not depend on the source file's encoding.
  EXPECT_EQ(PlayerName, "\xE5\xBC\xA0\xE4\xB8\x89");
  EXPECT_EQ(host.calls.back(), u8"load 张三");
  EXPECT_EQ(ReadFileOrEmpty("record.xml"), u8"<record player=\"张三\">\n  <abc />\n  <张三 />\n</record>\n");
  EXPECT_EQ(ListedPlayers(), (std::vector<std::string>{"abc", u8"张三"}));
  ClickOn("start_root/player/new");
  TypeName(U"张三");
  ClickOn("start_root/player/newplayer/ok");
  // A second player with the same bytes is refused, so the list keeps two entries.
  EXPECT_EQ(ListedPlayers().size(), 2u);  // the same bytes: no second player
}

// Players chosen and deleted by the bytes their entries keep: UTF-8 names,
// one of which GBK pairs would read as a character and a stray byte, and a
// GBK name an earlier version stored (not UTF-8), shown through the code page.
TEST_F(StartScreen, ChineseNamesAreChosenAndDeletedByTheirBytes) {
  // This name's bytes are whatever the source file holds; the record and list keep them as they
  // are.
  const std::string earlier = "李四";  // GBK
  // Three players are listed and the first is current, so Start loads it and the prompt shows it.
  dir.write("record.xml", u8"<record player=\"张三\"><张三/><张1/>" "<" + earlier + "/></record>");
  SPlayerRecord record = PlayerRecord;
  record.Progress = 2;
  // Progress 2 is written into the chosen players' records, so a loaded record can be told apart
  // from the default.
  ASSERT_TRUE(WritePlayerRecord(u8"张1", record));
  ASSERT_TRUE(WritePlayerRecord(earlier, record));
  Start();
  EXPECT_EQ(PlayerName, u8"张三");
  EXPECT_EQ(ListedPlayers(), (std::vector<std::string>{u8"张三", u8"张1", u8"李四"}));
  EXPECT_EQ(PromptedName(), u8"张三");

  ClickOn("start_root/select_player/select");
  // Entry 1 is the second player in record order.
  ClickItem(List("start_root/player/listbox"), 1);
  ClickOn("start_root/player/select");
  // Choosing saves the outgoing player before loading the chosen one, so both names appear in the
  // host's log in that order.
  EXPECT_EQ(host.calls, (std::vector<std::string>{u8"save 张三", u8"load 张1"}));
  EXPECT_EQ(PlayerName, u8"张1");
  EXPECT_EQ(PlayerRecord.Progress, 2);
  EXPECT_NE(ReadFileOrEmpty("record.xml").find(u8"player=\"张1\""), std::string::npos);
  EXPECT_EQ(PromptedName(), u8"张1");
  // The outgoing player's record file appears under save/ named by its UTF-8 bytes.
  EXPECT_TRUE(fs::exists("save/\xE5\xBC\xA0\xE4\xB8\x89"));  // the outgoing 张三's record

  ClickOn("start_root/select_player/select");
  ClickItem(List("start_root/player/listbox"), 2);
  ClickOn("start_root/player/select");
  // PlayerName keeps the entry's bytes unchanged, even for a name not stored as UTF-8.
  EXPECT_EQ(PlayerName, earlier);
  EXPECT_EQ(PromptedName(), u8"李四");

  ClickOn("start_root/select_player/select");
  // Deleting entry 1 moves the next entry up into index 1, so both deletions click the same index.
  for (int entry : {1, 1}) {  // 张1, then the earlier GBK name
    ClickItem(List("start_root/player/listbox"), entry);
    ClickOn("start_root/player/delect");
  }
  EXPECT_EQ(ListedPlayers(), std::vector<std::string>{u8"张三"});
  EXPECT_FALSE(fs::exists(PlayerRecordPath(u8"张1")));
  EXPECT_FALSE(fs::exists(PlayerRecordPath(earlier)));
  // The current player was among those deleted, so the record is left with no current player.
  EXPECT_EQ(ReadFileOrEmpty("record.xml"), u8"<record player=\"\">\n  <张三 />\n</record>\n");
}

// Each message says what is wrong: a name beginning with "-" was told that
// "-" is allowed.
TEST_F(StartScreen, NamesThatWouldBreakTheListAreRefusedWithAMessage) {
  // The edit box accepts every name; the screen's own check refuses them and shows its message.
  Start();
  const struct {
    std::u32string name;
    const char* message;
  } cases[] = {
      {U"", "请输入玩家名字"},
      {U"1abc", "名字不能以数字开头"},
      {U"-x", "名字不能以 - 或 . 开头"},
      {U"../x", "名字不能以 - 或 . 开头"},
      {U"a b", "名字只能由汉字、字母、数字和 _ - . 组成"},
      {U"a<b", "名字只能由汉字、字母、数字和 _ - . 组成"},
  };
  // Every refused name leaves the new-player panel open and shows its own message.
  for (const auto& c : cases) {
    TypeName(c.name);
    ClickOn("start_root/player/newplayer/ok");
    EXPECT_EQ(W("start_root/player/newplayer/message")->getText(), CGAGUICommon::ToCEGUIString(c.message))
        << Utf8(c.message);
    EXPECT_TRUE(Shown("start_root/player/newplayer"));
  }
  // Nothing was created or loaded, so the current name stays empty and the host was never called.
  EXPECT_EQ(PlayerName, "");
  EXPECT_TRUE(ListedPlayers().empty());
  EXPECT_TRUE(host.calls.empty());

  TypeName(U"ok");
  ClickOn("start_root/player/newplayer/ok");
  // An accepted name clears the message left by the last refusal.
  EXPECT_TRUE(W("start_root/player/newplayer/message")->getText().empty());
}

// Names are compared by exact bytes, so letter case gives a second player and an exact repeat is
// refused.
TEST_F(StartScreen, LetterCaseMakesAnotherPlayerAndRepeatsDoNothing) {
  Start();
  for (const char32_t* name : {U"abc", U"Abc", U"abc"}) {
    ClickOn("start_root/player/new");
    TypeName(name);
    ClickOn("start_root/player/newplayer/ok");
  }
  EXPECT_EQ(ListedPlayers(), (std::vector<std::string>{"abc", "Abc"}));
  // The refused repeat does not switch back to the first player.
  EXPECT_EQ(PlayerName, "Abc");
  EXPECT_TRUE(Shown("start_root/player/newplayer"));  // the repeat left the panel open
}

// Gold is changed after the load and not saved, so only a save made while creating can put 777
// into the old record.
TEST_F(StartScreen, CreatingSavesTheOutgoingPlayerFirst) {
  dir.write("record.xml", "<record player=\"old\"><old/></record>");
  PlayerRecord.Progress = 3;
  WritePlayerRecord("old", PlayerRecord);
  Start();
  EXPECT_EQ(PlayerRecord.Progress, 3);
  EXPECT_TRUE(Shown("start_root/select_player"));
  PlayerRecord.Gold = 777;  // won since the last save

  ClickOn("start_root/select_player/select");
  ClickOn("start_root/player/new");
  TypeName(U"new");
  ClickOn("start_root/player/newplayer/ok");
  // The outgoing player is saved before the new one is loaded; in the other order the saved gold
  // would be the new player's 500.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"save old", "load new"}));
  SPlayerRecord saved;
  ASSERT_TRUE(ReadPlayerRecord("old", saved));
  EXPECT_EQ(saved.Gold, 777);
  EXPECT_EQ(PlayerRecord.Gold, 500);  // the new player's
}

// With a current player, the prompt shows instead of the player panel until its select button is
// clicked.
TEST_F(StartScreen, ChoosingAPlayerSavesTheOldAndLoadsTheChosen) {
  dir.write("record.xml", "<record player=\"a\"><a/><b/></record>");
  Start();
  EXPECT_EQ(ListedPlayers(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(Shown("start_root/player"));
  ClickOn("start_root/select_player/select");
  EXPECT_TRUE(Shown("start_root/player"));
  EXPECT_FALSE(Shown("start_root/select_player"));

  // Select with no chosen entry makes no call to the host.
  ClickOn("start_root/player/select");  // nothing chosen: nothing happens
  EXPECT_TRUE(host.calls.empty());
  ClickItem(List("start_root/player/listbox"), 1);
  ClickOn("start_root/player/select");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"save a", "load b"}));
  EXPECT_EQ(PlayerName, "b");
  EXPECT_NE(ReadFileOrEmpty("record.xml").find("player=\"b\""), std::string::npos);
  // After a choice the panel closes and the prompt returns with the new name on its first line.
  EXPECT_FALSE(Shown("start_root/player"));
  EXPECT_TRUE(Shown("start_root/select_player"));
  EXPECT_EQ(W("start_root/select_player/text")->getText().substr(0, 2), "b\n");
}

// Deleting the current player removes its record file and clears the current name; the host is
// asked to load the empty name.
TEST_F(StartScreen, DeletingTheCurrentPlayerLeavesNobodyToSave) {
  dir.write("record.xml", "<record player=\"a\"><a/><b/></record>");
  WritePlayerRecord("a", PlayerRecord);
  Start();
  ClickOn("start_root/select_player/select");
  ClickItem(List("start_root/player/listbox"), 0);
  ClickOn("start_root/player/delect");
  EXPECT_EQ(PlayerName, "");
  EXPECT_EQ(ListedPlayers(), std::vector<std::string>{"b"});
  EXPECT_FALSE(fs::exists(PlayerRecordPath("a")));
  EXPECT_EQ(ReadFileOrEmpty("record.xml"), "<record player=\"\">\n  <b />\n</record>\n");
  EXPECT_EQ(host.calls, std::vector<std::string>{"load "});

  // Exit after that saves nobody, so the deleted record file is not created again.
  ClickOn("start_root/exit_game");
  EXPECT_EQ(host.calls.back(), "exit");
  EXPECT_FALSE(fs::exists(PlayerRecordPath("a")));  // not written again
}

// With an empty current player, the player list still fills and its panel shows, so an entry can
// be chosen at once.
TEST_F(StartScreen, PlayersStayListedWithoutACurrentOne) {
  dir.write("record.xml", "<record player=\"\"><a/><b/></record>");
  Start();
  EXPECT_EQ(ListedPlayers(), (std::vector<std::string>{"a", "b"}));
  ClickItem(List("start_root/player/listbox"), 1);
  ClickOn("start_root/player/select");
  EXPECT_EQ(PlayerName, "b");
  EXPECT_EQ(host.calls, std::vector<std::string>{"load b"});  // nobody to save
}

// Exit saves the current player first, then asks the host to end.
TEST_F(StartScreen, ExitSavesTheCurrentPlayerAndEnds) {
  dir.write("record.xml", "<record player=\"a\"><a/></record>");
  Start();
  ClickOn("start_root/exit_game");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"save a", "exit"}));
}

// A player made, the player panel stays open, and the level list opens over
// it: the panel's frame and title showed above and below a smaller list.
TEST_F(StartScreen, TheLevelListHidesThePlayerPanelWhole) {
  // Each corner is taken one pixel in from the right and bottom edges, so all four points lie
  // inside the panel.
  Start();
  TypeName(U"abc");
  ClickOn("start_root/player/newplayer/ok");
  ClickOn("start_root/new_game");
  ASSERT_TRUE(Shown("start_root/player"));
  ASSERT_TRUE(Shown("start_root/level_list"));
  const CEGUI::Rectf panel = W("start_root/player")->getUnclippedOuterRect().get();
  const CEGUI::Window* list = W("start_root/level_list");
  for (const CEGUI::Vector2f& corner :
       {panel.getPosition(), CEGUI::Vector2f(panel.right() - 1, panel.top()),
        CEGUI::Vector2f(panel.left(), panel.bottom() - 1), CEGUI::Vector2f(panel.right() - 1, panel.bottom() - 1)}) {
    // getChildAtPosition returns the topmost window at the point; it must be the level list or one
    // of its children, or part of the panel shows.
    const CEGUI::Window* top = screen->GetRoot()->getChildAtPosition(corner);
    EXPECT_TRUE(top == list || (top && top->isAncestor(list)))
        << corner.d_x << ", " << corner.d_y << ": " << (top ? top->getNamePath() : "nothing");
  }
}

// Levels up to the player's progress are listed in yellow and later ones in dark red; each entry's
// ID is its index.
TEST_F(StartScreen, TheLevelListColoursLevelsByProgress) {
  dir.write("record.xml", "<record player=\"a\"><a/></record>");
  Start();
  ClickOn("start_root/new_game");
  EXPECT_TRUE(Shown("start_root/level_list"));
  CEGUI::Listbox* list = List("start_root/level_list/listbox");
  ASSERT_EQ(list->getItemCount(), 3u);
  auto* first = static_cast<CEGUI::ListboxTextItem*>(list->getListboxItemFromIndex(0));
  EXPECT_EQ(first->getText(), CGAGUICommon::ToCEGUIString("第一关 出金率％30"));
  EXPECT_EQ(first->getTextColours().d_top_left, CEGUI::Colour(1, 1, 0, 1));
  auto* second = static_cast<CEGUI::ListboxTextItem*>(list->getListboxItemFromIndex(1));
  EXPECT_EQ(second->getTextColours().d_top_left, CEGUI::Colour(0.3f, 0, 0, 1));
  EXPECT_EQ(second->getID(), 1u);

  // A level above the progress can be chosen but not started.
  ClickItem(list, 2);
  // A locked level can still be selected.
  EXPECT_EQ(screen->GetSelectedLevel(), 2);
  ClickOn("start_root/level_list/ok");
  // With progress 0, level 2 is refused and the driver's index stays -1.
  EXPECT_EQ(LevelStarted(), -1);
  // Up to the progress it starts.
  PlayerRecord.Progress = 2;
  ClickOn("start_root/level_list/ok");
  EXPECT_EQ(LevelStarted(), 2);

  // Back from a level: the list is closed, the choice is kept.
  manager->ShowStart();
  EXPECT_FALSE(Shown("start_root/level_list"));
  ClickOn("start_root/new_game");
  EXPECT_EQ(List("start_root/level_list/listbox")->getItemCount(), 3u);
  EXPECT_EQ(screen->GetSelectedLevel(), 2);
  ClickOn("start_root/level_list/beak");
  EXPECT_FALSE(Shown("start_root/level_list"));
}

// The contrast of two colours as the eye sees it, from 1 (none) to 21: the
// relative luminance of each, sRGB decoded.
double Contrast(const CEGUI::Colour& a, const CEGUI::Colour& b) {
  // Each channel is decoded from sRGB to linear light, then weighted by the eye's sensitivity to
  // red, green and blue. Alpha plays no part.
  const auto luminance = [](const CEGUI::Colour& c) {
    const auto linear = [](float v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) + 0.0722 * linear(c.getBlue());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter luminance goes on top, so the order of arguments does not matter. White on black
  // gives 1.05 / 0.05 = 21; equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An image of an imageset the game ships ("set/image"): its pixels, read
// from the set's picture file at its place there.
Ogre::Image ShippedImage(const std::string& name) {
  // The name is split at its first slash. Without a slash, find gives npos, npos + 1 wraps to 0,
  // and both parts become the whole name.
  const std::string set = name.substr(0, name.find('/')), image = name.substr(name.find('/') + 1);
  const std::string folder = YVEK_DATA_DIR "/pak/gui/";
  TiXmlDocument imageset(folder + set + ".imageset");
  // EXPECT rather than ASSERT, so a missing imageset is reported and the search below then finds
  // no image.
  EXPECT_TRUE(imageset.LoadFile()) << set;
  const TiXmlElement* root = imageset.RootElement();
  std::ifstream file(folder + (root ? root->Attribute("imagefile") : ""), std::ios::binary);
  // The false flag leaves the local ifstream to close itself when this function returns.
  Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&file, false));
  Ogre::Image atlas;
  atlas.load(stream, "png");
  // The first Image element whose name matches gives the rectangle to copy out of the atlas.
  for (const TiXmlElement* e = root ? root->FirstChildElement("Image") : nullptr; e; e = e->NextSiblingElement("Image")) {
    if (e->Attribute("name") != image) continue;
    int x = 0, y = 0, width = 0, height = 0;
    e->QueryIntAttribute("xPos", &x);
    e->QueryIntAttribute("yPos", &y);
    e->QueryIntAttribute("width", &width);
    e->QueryIntAttribute("height", &height);
    // The part keeps the atlas's pixel format and is filled pixel by pixel from the image's
    // rectangle.
    Ogre::Image part(atlas.getFormat(), width, height);
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) part.setColourAt(atlas.getColourAt(x + i, y + j, 0), i, j, 0);
    return part;
  }
  // The empty image that follows has no area, and callers check the area before using it.
  ADD_FAILURE() << "no image " << name;
  return Ogre::Image();
}

// A selected entry's text lies on the selection brush as the list item draws
// it: the brush's pixels tinted by the item's selection colours. Every text
// colour of the two lists must read there (at least 3 to 1): the open
// levels' yellow, the locked levels' dark red, the players'.
TEST_F(StartScreen, EveryEntryReadsOnTheSelectionBrush) {
  dir.write("record.xml", "<record player=\"a\"><a/></record>");
  Start();
  ClickOn("start_root/new_game");
  CEGUI::Listbox* levels = List("start_root/level_list/listbox");
  CEGUI::Listbox* players = List("start_root/player/listbox");
  ASSERT_EQ(levels->getItemCount(), 3u);
  ASSERT_EQ(players->getItemCount(), 1u);

  // One entry of each text colour: level 0 is open and level 1 locked at the default progress.
  const std::pair<const char*, CEGUI::ListboxItem*> entries[] = {{"open level", levels->getListboxItemFromIndex(0)},
                                                                 {"locked level", levels->getListboxItemFromIndex(1)},
                                                                 {"player", players->getListboxItemFromIndex(0)}};
  for (const auto& [what, entry] : entries) {
    const auto* item = static_cast<CEGUI::ListboxTextItem*>(entry);
    ASSERT_NE(item->getSelectionBrushImage(), nullptr) << what;
    // The brush image's name must have the set/image form that ShippedImage splits.
    const Ogre::Image brush = ShippedImage(item->getSelectionBrushImage()->getName().c_str());
    ASSERT_GT(brush.getWidth() * brush.getHeight(), 0u) << what;
    const CEGUI::Colour text = item->getTextColours().d_top_left;
    const CEGUI::Colour tint = item->getSelectionColours().d_top_left;
    double lowest = 21;
    for (size_t y = 0; y < brush.getHeight(); ++y)
      for (size_t x = 0; x < brush.getWidth(); ++x) {
        const Ogre::ColourValue pixel = brush.getColourAt(x, y, 0);
        // Each tinted pixel must be fully opaque; otherwise the list behind shows through and the
        // contrast measured here is not what is seen.
        EXPECT_EQ(pixel.a * tint.getAlpha(), 1) << what << ": the list shows through the brush at " << x << ", " << y;
        // The text must read on the worst pixel, so the lowest contrast over the whole tinted
        // brush is kept.
        lowest = std::min(lowest, Contrast(text, CEGUI::Colour(pixel.r * tint.getRed(), pixel.g * tint.getGreen(),
                                                               pixel.b * tint.getBlue())));
      }
    EXPECT_GE(lowest, 3) << what;
  }
}

// Every level and player is listed, and each list updates once per filling:
// an update per item measures every item again (20,000 levels once took
// minutes to list).
TEST_F(StartScreen, ListsOfThousandsFillWithOneUpdate) {
  // The scoped connection drops the global subscription when the test ends, so other tests are not
  // counted.
  std::map<std::string, int> updates;  // list box -> content changes
  CEGUI::Event::ScopedConnection counting = CEGUI::GlobalEventSet::getSingleton().subscribeEvent(
      CEGUI::Listbox::EventNamespace + "/" + CEGUI::Listbox::EventListContentsChanged,
      [&updates](const CEGUI::EventArgs& args) {
        ++updates[static_cast<const CEGUI::WindowEventArgs&>(args).window->getNamePath().c_str()];
        return true;
      });
  // gold_rat repeats 0 to 99, and names are numbered so the last entry can be checked.
  const int kCount = 3000;
  std::string players, levelXml;
  for (int i = 0; i < kCount; ++i) {
    players += "<p" + std::to_string(i) + "/>";
    levelXml += LevelXml("关" + std::to_string(i), i % 100);
  }
  dir.write("record.xml", "<record player=\"p0\">" + players + "</record>");
  levels.files[LevelFileName(1)] = "<levels>" + levelXml + "</levels>";
  Start();
  EXPECT_EQ(List("start_root/player/listbox")->getItemCount(), size_t(kCount));
  EXPECT_EQ(ListedPlayers().back(), "p" + std::to_string(kCount - 1));
  // Filling the player list may change its contents once at most, whatever the number of players.
  EXPECT_LE(updates["start_root/player/listbox"], 1);

  // The second opening refills the list that is already full, so it must also empty and fill in at
  // most two changes.
  for (int opening = 0; opening < 2; ++opening) {
    updates.clear();
    ClickOn("start_root/new_game");
    CEGUI::Listbox* list = List("start_root/level_list/listbox");
    ASSERT_EQ(list->getItemCount(), size_t(kCount));
    // IDs equal indexes down to the last entry, and each entry belongs to the list.
    EXPECT_EQ(list->getListboxItemFromIndex(kCount - 1)->getID(), CEGUI::uint(kCount - 1));
    EXPECT_EQ(list->getListboxItemFromIndex(kCount - 1)->getOwnerWindow(), list);
    EXPECT_LE(updates["start_root/level_list/listbox"], 2);  // emptied, then filled
  }
  // Selection still works on a list filled in one update.
  ClickItem(List("start_root/level_list/listbox"), 2);
  EXPECT_EQ(screen->GetSelectedLevel(), 2);
}

// With no choice the selected level is 0, which the default progress allows.
TEST_F(StartScreen, OkWithoutAChoiceStartsTheFirstLevel) {
  Start();
  ClickOn("start_root/new_game");
  ClickOn("start_root/level_list/ok");
  EXPECT_EQ(LevelStarted(), 0);
}

// With no level files the list is empty, and neither the ok button nor StartLevel starts anything.
TEST_F(StartScreen, NoLevelsStartNothing) {
  levels.files.clear();
  Start();
  ClickOn("start_root/new_game");
  EXPECT_EQ(List("start_root/level_list/listbox")->getItemCount(), 0u);
  ClickOn("start_root/level_list/ok");
  EXPECT_EQ(LevelStarted(), -1);
  EXPECT_FALSE(manager->StartLevel(0));
}

TEST_F(StartScreen, TheLogosFadeOneAfterTheOther) {
  Start(true);
  CEGUI::Window* first = W("start_root/logo/Quenrix");
  CEGUI::Window* second = W("start_root/logo/vell");
  // The first update puts the fade clock at t = 0.08, so the alpha is 2 sin 0.08.
  FrameDeltaSeconds = 0.1f;  // 0.08 of fade clock a frame
  manager->Update();
  EXPECT_NEAR(first->getAlpha(), 2 * std::sin(0.08f), 1e-5);
  int frames = 1;
  while (first->getAlpha() < 1.0f) manager->Update(), ++frames;
  // 2 sin t reaches 1 at t = pi / 6, about 0.5236: frame 6 gives t = 0.48, frame 7 gives 0.56, so
  // seven frames.
  EXPECT_EQ(frames, 7);  // 2 sin t reaches 1 at t = 0.52
  while (frames < 51) manager->Update(), ++frames;  // t = 4.08: the first is done
  EXPECT_EQ(first->getAlpha(), 0.0f);
  EXPECT_EQ(second->getAlpha(), 0.0f);
  // The second logo begins to fade in only on the update after the first logo's fade ends.
  manager->Update();
  EXPECT_GT(second->getAlpha(), 0.0f);
  EXPECT_TRUE(Shown("start_root/logo"));
  // Another 51 frames run the second fade to its end, and the logo panel is hidden.
  for (int i = 0; i < 51; ++i) manager->Update();
  EXPECT_FALSE(Shown("start_root/logo"));
}

TEST_F(StartScreen, AClickHidesTheLogos) {
  Start(true);
  ClickAt(10, 10);
  EXPECT_FALSE(Shown("start_root/logo"));
}

// Without Update.cfg the version shows 0.
TEST_F(StartScreen, TheVersionComesFromTheUpdateFile) {
  Start();
  EXPECT_EQ(W("start_root/ver")->getText(), "0");
  // Resetting the manager drops the built screens, so the next Start rebuilds them and reads the
  // new Update.cfg.
  manager.reset();
  dir.write("Update.cfg", "[update]\nLocalVersion=42\n");
  Start();
  EXPECT_EQ(W("start_root/ver")->getText(), "42");
}

// The studio panel must not cover any menu button, so new_game still opens the level list while
// the panel is shown.
TEST_F(StartScreen, StudioPanelAndWebPage) {
  Start();
  ClickOn("start_root/studio");
  EXPECT_TRUE(Shown("start_root/studio/show"));
  // The panel lies off the menu column, whose buttons still take clicks.
  const CEGUI::Rectf panel = W("start_root/studio/show")->getUnclippedOuterRect().get();
  for (const char* button : {"new_game", "lock", "studio", "bbs", "exit_game"}) {
    const CEGUI::Rectf overlap = panel.getIntersection(W(std::string("start_root/") + button)->getUnclippedOuterRect().get());
    // A zero-area intersection means no part of the button lies under the panel.
    EXPECT_EQ(overlap.getWidth() * overlap.getHeight(), 0.0f) << button;
  }
  ClickOn("start_root/new_game");
  EXPECT_TRUE(Shown("start_root/level_list"));
  ClickOn("start_root/level_list/beak");
  ClickOn("start_root/studio/show/exit");
  EXPECT_FALSE(Shown("start_root/studio/show"));
  // The bbs button's only effect is a web call to the host.
  ClickOn("start_root/bbs");
  EXPECT_EQ(host.calls, std::vector<std::string>{"web"});
}

TEST(GUICommon, ConvertsTheGamesTexts) {
  EXPECT_EQ(CGAGUICommon::ToCEGUIString(""), "");
  EXPECT_EQ(CGAGUICommon::ToCEGUIString("abc"), "abc");
  // The converted string has four characters, one per source character, not one per byte.
  const CEGUI::String chinese = CGAGUICommon::ToCEGUIString("出金率％");
  ASSERT_EQ(chinese.length(), 4u);
  EXPECT_EQ(chinese[0], 0x51FAu);
  EXPECT_EQ(chinese[3], 0xFF05u);
  // Each result is the caller's own, also while it is still in use.
  const CEGUI::String a = CGAGUICommon::ToCEGUIString("a");
  const CEGUI::String b = CGAGUICommon::ToCEGUIString("b");
  EXPECT_EQ(a + b, "ab");
  EXPECT_EQ(CGAGUICommon::ToCEGUIString("a") + CGAGUICommon::ToCEGUIString("b"), "ab");
}

}  // namespace
