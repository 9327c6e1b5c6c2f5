// One unit to a grid cell, however quickly a player clicks: the first level
// with the game's managers and units, placed with the mouse through the
// in-game screen, with and without the game's updates between the clicks.
#include "HeadlessGame.h"

#include "screens/GUIMain.h"
#include "screens/LevelState.h"
#include "screens/Placement.h"
#include "units/Unit.h"
#include "units/UnitManager.h"
#include "units/UnitTemplate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const uint32_t kUpdateMs = 50;
// The first wave opens the recruit panel, and an icon cools down, well
// within this.
const int kWaitFrames = 400;

const Ogre::Vector4 kMayPlaceTint(1, 1, 1, 0.5f);
const Ogre::Vector4 kMayNotPlaceTint(1, 0, 0, 0.5f);

// The first level, running, with the swordsman and the farmer in the bar.
class OneUnitToACell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.StartLevel(0));
    int frames = 0;
    for (; frames < kWaitFrames && !game.Recruit("swordsman,farmer"); ++frames) game.Frame(kUpdateMs);
    ASSERT_LT(frames, kWaitFrames) << "no recruit panel to answer within " << kWaitFrames << " frames";
  }

  // The player's units (previews aside) in the grid cell of (x, z).
  int PlayersUnitsIn(float x, float z) const {
    int units = 0;
    for (CGAUnit* unit : game.Units().GetUnits()) {
      const Ogre::Vector3& at = unit->GetPosition();
      units += unit->GetInt(kSlotSide) == kSidePlayer && *unit->GetType() != kUnitPreview &&
               std::floor(at.x / 2) == std::floor(x / 2) && std::floor(at.z / 2) == std::floor(z / 2);
    }
    return units;
  }

  HeadlessGame game;
};

// The other icon and the same cell right after a placement, before the game
// has updated its units once more, used to place a second unit on the first
// and take its price.
TEST_F(OneUnitToACell, TheOtherTypeOnTheCellJustTakenIsRefusedAndCostsNothing) {
  for (const int updates : {1, 0}) {
    const float z = updates ? 43.0f : 45.0f;
    SCOPED_TRACE(std::to_string(updates) + " updates between the placements");
    ASSERT_TRUE(game.Place("swordsman", 39, z));
    for (int i = 0; i < updates; ++i) game.Frame(kUpdateMs);
    const int silver = LevelSilver;
    EXPECT_FALSE(game.Place("farmer", 39, z));
    EXPECT_EQ(LevelSilver, silver);
    EXPECT_EQ(PlayersUnitsIn(39, z), 1);
    const UnitTemplate* swordsman = game.Units().GetUnitTemplate("swordsman");
    for (int frames = 0; frames < kWaitFrames && swordsman->cooldownLeft > 0; ++frames) game.Frame(kUpdateMs);
    ASSERT_EQ(swordsman->cooldownLeft, 0) << "the swordsman's icon still cools down";
  }
}

// A preview looked for units around the cell it stood in at the last update:
// moved onto a unit from further away, it said "may be placed" until the next.
TEST_F(OneUnitToACell, APreviewMovedOntoAUnitFromAfarTurnsRedAtOnce) {
  ASSERT_TRUE(game.Place("swordsman", 39, 43));
  ASSERT_TRUE(game.TakeUnit("farmer"));
  const CGAUnit* preview = game.Screen().GetHeldUnit();
  ASSERT_TRUE(game.PointAt(49, 43));  // five cells away
  game.Frame(kUpdateMs);
  EXPECT_EQ(preview->GetColour(), kMayPlaceTint);
  ASSERT_TRUE(game.PointAt(39, 43));
  EXPECT_EQ(preview->GetColour(), kMayNotPlaceTint);
}

// A preview given up fades out where it stood for a moment. Counted among
// the player's units there, it kept its cell from the next preview: a quick
// player's click on that cell was refused and cost nothing, and the new
// preview stayed red until the mouse moved.
TEST_F(OneUnitToACell, ACellWhosePreviewWasGivenUpTakesTheNextClick) {
  struct Case {
    const char* what;
    const char* first;
    bool rightClick;  // the first preview given up by a right click
    const char* then;
    float z;
  };
  const Case cases[] = {
      {"the other icon", "swordsman", false, "farmer", 43},
      {"a right click, then the same icon", "swordsman", true, "swordsman", 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(game.TakeUnit(c.first));
    ASSERT_TRUE(game.PointAt(39, c.z));
    game.Frame(kUpdateMs);  // the preview hovers the cell for a frame
    if (c.rightClick) {
      game.RightClick();
      ASSERT_EQ(game.Screen().GetHeldUnit(), nullptr);
    }
    ASSERT_TRUE(game.TakeUnit(c.then));
    ASSERT_TRUE(game.PointAt(39, c.z));  // back from the bar, before the next frame
    EXPECT_EQ(game.Screen().GetHeldUnit()->GetColour(), kMayPlaceTint);
    const int silver = LevelSilver;
    game.ClickGround(39, c.z);
    EXPECT_EQ(game.Screen().GetHeldUnit(), nullptr) << "the click did not place the unit held";
    EXPECT_EQ(PlayersUnitsIn(39, c.z), 1);
    EXPECT_EQ(LevelSilver, silver - game.Units().GetUnitTemplate(c.then)->price);
  }
}

}  // namespace
