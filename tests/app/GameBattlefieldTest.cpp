// The game's battlefield as the level driver sees it: waves' units made by
// the unit manager, the player's units found in the unit grid, and the
// level's music through the sound manager.
#include "tests/units/UnitTestSupport.h"
#include "game/AudioManager.h"
#include "game/app/GameBattlefield.h"
#include "terrain/TerrainManager.h"
#include "tests/sound/FakeSoundDevice.h"
#include "tests/sound/SoundFixtures.h"

#include <set>

namespace {

using GameBattlefield = UnitFixture;

TEST_F(GameBattlefield, SpawnedUnitsTakeTheirSidePlaceAndGoal) {
  CGAGameBattlefield field;
  field.SpawnUnit("soldier", 0, 63, 43, true, 2, 48);
  field.SpawnUnit("soldier", 1, 45, 47, false, 0, 0);
  ASSERT_EQ(manager.GetUnits().size(), 2u);
  CGAUnit* enemy = manager.GetUnits()[0];
  EXPECT_EQ(enemy->GetInt(kSlotSide), 0);
  EXPECT_EQ(enemy->GetPosition().x, 63);
  EXPECT_EQ(enemy->GetPosition().z, 43);
  EXPECT_EQ(enemy->GetGoal(), std::make_pair(2, 48));
  EXPECT_EQ(manager.GetUnits()[1]->GetGoal(), std::make_pair(0, 0));

  Frames(1);  // files the units in the grid
  EXPECT_TRUE(field.CellHasPlayerUnit(22, 23));
  EXPECT_FALSE(field.CellHasPlayerUnit(31, 21));  // the enemy's cell
  EXPECT_TRUE(field.HasSideZeroUnits());
}

// A unit the manager cannot make is left out; the wave goes on.
TEST_F(GameBattlefield, AUnitThatCannotBeMadeIsSkipped) {
  CGAGameBattlefield field;
  manager.SetUnitWorld(nullptr);
  field.SpawnUnit("soldier", 0, 63, 43, true, 2, 48);
  EXPECT_TRUE(manager.GetUnits().empty());
  manager.SetUnitWorld(&world);
}

// A level's map that is missing or no map: the battlefield says so (the
// level start then refuses the level) and holds no map.
TEST_F(GameBattlefield, AMapThatCannotBeLoadedIsReported) {
  CGATerrainManager terrain(nullptr, false);
  CGAGameBattlefield field;
  EXPECT_FALSE(field.LoadMap("no_such_map.map"));
  EXPECT_TRUE(log.Has({"Map no_such_map.map", "not found"})) << log.All();
  EXPECT_EQ(terrain.GetPathFinder(), nullptr);
}

// Every file is a sound whose first bytes are its name's.
class NamedSounds : public CTPAudioManager::FileSource {
 public:
  std::unique_ptr<platform::SoundInput> Open(const std::string& file) override {
    return std::make_unique<MemoryInput>(file);
  }
};

uint32_t gNow = 10000;
uint32_t Now() { return gNow; }

// The heads of the sounds the device plays now.
std::multiset<std::string> Playing(const FakeSoundDevice& device) {
  std::multiset<std::string> heads;
  for (const FakeSoundDevice::Channel& channel : device.channels)
    if (channel.playing) heads.insert(device.sounds[static_cast<size_t>(channel.sound - 1)].head);
  return heads;
}

// A level start whose music differs from the track playing stops that track
// rather than looping both at once (a plain request would leave it on); the
// track already playing, asked for again, starts over, still alone.
TEST(GameBattlefieldMusic, ALevelsTrackReplacesTheOneBeforeAndTheSameTrackStartsOver) {
  CTPAudioManager sounds(std::make_unique<NamedSounds>(), Now);
  auto owned = std::make_unique<FakeSoundDevice>();
  const FakeSoundDevice& device = *owned;
  ASSERT_TRUE(sounds.Init(std::move(owned)));
  sounds.SetMusicVolume(0.5f);
  sounds.SetSoundVolume(0.25f);
  CGAGameBattlefield field;

  field.PlayMusic("lev1.wav");
  EXPECT_EQ(Playing(device), (std::multiset<std::string>{"lev1"}));
  ASSERT_EQ(device.sounds.size(), 1u);
  EXPECT_TRUE(device.sounds[0].options.loop);
  EXPECT_TRUE(device.sounds[0].options.stream);
  EXPECT_FLOAT_EQ(device.channels[0].volume, 0.5f);  // the music's master, not the effects'

  gNow += 1000;
  field.PlayMusic("lev2.wav");
  EXPECT_EQ(Playing(device), (std::multiset<std::string>{"lev2"}));

  for (uint32_t later : {1000u, 50u}) {  // long after, and within the sound manager's reuse time
    gNow += later;
    const int plays = device.plays;
    field.PlayMusic("lev2.wav");
    EXPECT_EQ(device.plays, plays + 1) << later;
    EXPECT_EQ(Playing(device), (std::multiset<std::string>{"lev2"})) << later;
  }
}

}  // namespace
