// A map's scene effects: made through the game's map world and its effect
// manager with the file's place, scale and rotation, ended when the map is
// cleared, written back by the map writer.
#include "tests/terrain/SceneTestSupport.h"
#include "effects/EffectManager.h"
#include "effects/EffectNode.h"
#include "game/app/GameMapWorld.h"
#include "tests/support/TempDir.h"

#include <Ogre.h>

namespace {

class SceneEffects : public SceneFixture {
 protected:
  // Writes a map whose scene-effect section holds two effects, "torch" and "smoke", of which only
  // "torch" has a definition in the effect manager, so loading can make only one of them.
  SceneEffects() {
    terrain->SetFileOpener(CGAMapReader::OpenFromFolder(dir.path()));
    Ogre::SceneNode* root = scene->getRootSceneNode()->createChildSceneNode("effect_root");
    effects = std::make_unique<CGAEffectManager>(scene, root, camera);
    // The terrain gets the game's map world before any load, so the scene effects it reads are
    // made through that world and the effect manager built just above.
    terrain->SetMapWorld(&world);
    effects->ReadEffectFile(R"(<E><EffectSystem EffectName="torch"/></E>)", "scene.eff");
    MapXml xml;
    std::string text = xml.Text();
    // 14 is the length of "<SceneEffect/>", so the empty element is replaced whole; MapXml's
    // default text must contain it, or find yields npos and replace throws.
    text.replace(text.find("<SceneEffect/>"), 14,
                 R"(<SceneEffect><Effect Name="torch" Position="3 0 4" Scale="2 2 2" Quaternion="0 0 1 0"/>)"
                 R"(<Effect Name="smoke" Position="1 0 1" Scale="1 1 1" Quaternion="1 0 0 0"/></SceneEffect>)");
    dir.write("test.map", text);
  }
  // Undoes the set-up in reverse: the terrain lets go of the map world before the effect manager
  // is destroyed.
  ~SceneEffects() override {
    terrain->SetMapWorld(nullptr);
    effects.reset();
  }

  // Records a failure unless the terrain lists exactly one scene effect, then returns the managed
  // effect whose node name matches that entry; nullptr when the list is empty or no managed effect
  // has the name.
  CGAEffectNode* OnlyEffect() {
    EXPECT_EQ(terrain->GetSceneEffects().size(), 1u);
    if (terrain->GetSceneEffects().empty()) return nullptr;
    // The list holds node names, matched against GetName, not the definition name that
    // GetEffectName returns.
    const std::string& name = *terrain->GetSceneEffects().begin();
    for (CGAEffectNode* effect : effects->GetManagedEffects())
      if (effect->GetName() == name) return effect;
    return nullptr;
  }

  TempDir dir;
  GameMapWorld world;
  std::unique_ptr<CGAEffectManager> effects;
};

TEST_F(SceneEffects, KnownEffectsArePlacedScaledAndTurnedAsTheMapSays) {
  ASSERT_TRUE(terrain->LoadMap("test.map", 16)) << log.All();
  CGAEffectNode* torch = OnlyEffect();
  ASSERT_NE(torch, nullptr);
  EXPECT_EQ(torch->GetEffectName(), "torch");
  EXPECT_EQ(torch->GetPosition(), Ogre::Vector3(3, 0, 4));
  EXPECT_EQ(torch->GetScale(), Ogre::Vector3(2, 2, 2));
  // Ogre's constructor takes w, x, y, z, the same order as the map's "0 0 1 0": w = 0 with the y
  // axis is a half turn about y.
  EXPECT_EQ(torch->GetOrientation(), Ogre::Quaternion(0, 0, 1, 0));
}

TEST_F(SceneEffects, ClearingTheMapEndsItsEffectsInTheNextEffectUpdate) {
  ASSERT_TRUE(terrain->LoadMap("test.map", 16));
  CGAEffectNode* torch = OnlyEffect();
  // Clearing empties the terrain's list at once, but the effect stays live until the manager's
  // next Update.
  terrain->ClearMap();
  EXPECT_TRUE(terrain->GetSceneEffects().empty());
  ASSERT_TRUE(effects->IsLive(torch));
  effects->Update();
  EXPECT_FALSE(effects->IsLive(torch));
  // Effects ended first (a level reset) are not touched by the clearing.
  ASSERT_TRUE(terrain->LoadMap("test.map", 16));
  effects->DestroyAllEffects();
  terrain->ClearMap();
  EXPECT_TRUE(terrain->GetSceneEffects().empty());
}

// Those it could not make (no definition of "smoke") are written as read.
TEST_F(SceneEffects, TheMapWriterWritesTheLiveSceneEffectsAndKeepsTheOthers) {
  ASSERT_TRUE(terrain->LoadMap("test.map", 16));
  // Moving the live torch after loading shows that the writer takes its current place rather than
  // the one read.
  OnlyEffect()->SetPosition({5, 0, 6});
  TempDir saved;
  terrain->SetSaveFolder(saved.path() + "/");
  ASSERT_TRUE(terrain->SaveMap());
  const std::string map = ReadFileOrEmpty(saved.file("test.map"));
  EXPECT_NE(map.find(R"(<Effect Name="torch" Position="5 0 6" Scale="2 2 2" Quaternion="0 0 1 0")"),
            std::string::npos)
      << map;
  // "smoke" was never made, yet it is written back with exactly the values the map gave it.
  EXPECT_NE(map.find(R"(<Effect Name="smoke" Position="1 0 1" Scale="1 1 1" Quaternion="1 0 0 0")"), std::string::npos)
      << map;
}

}  // namespace
