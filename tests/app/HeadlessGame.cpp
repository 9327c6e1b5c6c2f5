/*
 * Builds the game's managers on a scene of the headless engine and drives them as the game and a
 * player would. The nested classes swap in test versions of the host, level files, unit and effect
 * worlds and battlefield; the battlefield also records the reinforcements it places. The
 * constructor creates the managers in the start-up's order and sets up the start view before the
 * GUI manager is built. Frame sets the shared frame clock and then updates each manager. The
 * player's hand turns ground (x, z) into window pixels through ScreenPoint, then clicks the bar,
 * the recruit panel or the ground.
 */
#include "HeadlessGame.h"

#include "tests/screens/FakeHost.h"
#include "tests/screens/GuiTestSystem.h"
#include "effects/EffectManager.h"
#include "game/AudioManager.h"
#include "game/Camera.h"
#include "game/FrameClock.h"
#include "game/PlayerRecord.h"
#include "game/ResourcePreloader.h"
#include "game/app/GameBattlefield.h"
#include "game/app/GameEffectWorld.h"
#include "game/app/GameUnitWorld.h"
#include "screens/GUIIconEx.h"
#include "screens/GUILabelEx.h"
#include "screens/GUIMain.h"
#include "screens/GUIManager.h"
#include "screens/GUIRecruit.h"
#include "screens/LevelFile.h"
#include "screens/LevelState.h"
#include "screens/Placement.h"
#include "tests/support/HeadlessEngine.h"
#include "terrain/CollisionManager.h"
#include "terrain/TerrainManager.h"
#include "units/Unit.h"
#include "units/UnitManager.h"
#include "units/UnitPartDef.h"
#include "units/UnitTemplate.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

// The camera's 0..1 screen coordinates are multiplied by these to give window pixels.
const float kWindowWidth = 800, kWindowHeight = 600;

// Units stand in the middle of grid cells of 2 x 2 world units.
float CellMiddle(float v) { return 2 * std::floor(v / 2) + 1; }

// Compares cell middles, so any point in the cell matches: a.x = 42.7 gives 2 * floor(21.35) + 1 =
// 43, and a.x = -0.5 gives 2 * (-1) + 1 = -1.
bool SameCell(const Ogre::Vector3& a, float x, float z) { return CellMiddle(a.x) == x && CellMiddle(a.z) == z; }

}  // namespace

// No player is named: no record file is written.
class HeadlessGame::Host : public FakeHost {};

class HeadlessGame::Levels : public ResourceLevelFiles {};

// The units' meshes and skeletons load at once: the headless engine answers
// no background requests and has no textures.
class HeadlessGame::UnitWorld : public GameUnitWorld {
 public:
  // Passes the synchronous loader so a part's resources are in memory when this returns.
  bool LoadPart(UnitPartDef& part) override { return part.LoadResources(mLoader); }

 private:
  class LoadAtOnce : public BackgroundLoader {
   public:
    Ogre::BackgroundProcessTicket LoadInBackground(const std::string& type, const std::string& name) override {
      // Texture requests are skipped and only get a ticket, since the headless engine has no
      // textures.
      if (type != "Texture")
        Ogre::ResourceGroupManager::getSingleton()._getResourceManager(type)->load(name, "General");
      // Tickets start at 1 and increase, so each request gets its own.
      return ++mTickets;
    }
    // The load already happened inside LoadInBackground, so every ticket counts as finished.
    bool IsLoaded(Ogre::BackgroundProcessTicket) override { return true; }

   private:
    Ogre::BackgroundProcessTicket mTickets = 0;
  };
  LoadAtOnce mLoader;
};

class HeadlessGame::EffectWorld : public GameEffectWorld {};
// Counts the places drawn for the player's side (reinforcements) and the
// units that came of them.
class HeadlessGame::Field : public CGAGameBattlefield {
 public:
  bool CellHasPlayerUnit(int cellX, int cellZ) override {
    // Counted before the base class decides, so every place drawn is counted, including ones that
    // produce no unit.
    ++reinforcementsDrawn;
    return CGAGameBattlefield::CellHasPlayerUnit(cellX, cellZ);
  }
  void SpawnUnit(const std::string& type, int side, int x, int z, bool hasGoal, int goalX, int goalZ) override {
    // Only the player's side is recorded, and before the base spawns the unit.
    if (side == kSidePlayer) reinforcements.emplace_back(x, z);
    CGAGameBattlefield::SpawnUnit(type, side, x, z, hasGoal, goalX, goalZ);
  }

  int reinforcementsDrawn = 0;
  std::vector<std::pair<int, int>> reinforcements;  // where they came
};

HeadlessGame::HeadlessGame() {
  ShippedData();
  PlayerRecord.Gold = kNewPlayerGold;
  mScene = HeadlessEngine().createSceneManager();
  Ogre::Camera* camera = CreateMainCamera(mScene);
  mHost = std::make_unique<Host>();
  mLevels = std::make_unique<Levels>();
  mUnitWorld = std::make_unique<UnitWorld>();
  mEffectWorld = std::make_unique<EffectWorld>();
  mField = std::make_unique<Field>();
  // In the start-up's order.
  mTerrain = std::make_unique<CGATerrainManager>(mScene, false);
  mCollision = std::make_unique<CGACollisionManager>(mScene);
  mUnits = std::make_unique<CGAUnitManager>(mScene);
  // The unit world is set before LoadUnitTemplates and LoadUnitXml run further down, and the
  // effect world before LoadEffectFiles.
  mUnits->SetUnitWorld(mUnitWorld.get());
  mCamera = std::make_unique<CGACamera>(camera, mScene);
  mEffects = std::make_unique<CGAEffectManager>(
      mScene, mScene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY),
      camera);
  mEffects->SetWorld(mEffectWorld.get());
  mSound = std::make_unique<CTPAudioManager>();
  // The start view.
  mCamera->SetPitchLimits(Ogre::Vector2(30, 50));
  mCamera->SetDistanceLimits(Ogre::Vector2(10, 25));
  mCamera->SetLookAt(Ogre::Vector3(42, 32, 48));
  mCamera->Zoom(4);
  mCamera->Rotate(0, -20);
  mCamera->SetSmoothFollow(true);
  mEffects->LoadEffectFiles("Main");
  mUnits->LoadUnitTemplates("Main");
  mUnits->LoadUnitXml("unit.xml");
  // Built last because it holds the host, the level files and the battlefield, and starts levels
  // on the managers made above.
  mGui = std::make_unique<CGAGUIManager>(*mHost, *mLevels, *mField);
  mLabels = std::make_unique<CGAGUILabelEx>();
}

HeadlessGame::~HeadlessGame() {
  // The GUI and labels go first, then units and effects are cleared while their managers still
  // exist. The scene manager goes last because every manager here was made on it.
  mLabels.reset();
  mGui.reset();
  mUnits->ClearUnits();
  mEffects->DestroyAllEffects();
  mEffects.reset();
  mCamera.reset();
  mUnits.reset();
  mCollision.reset();
  mTerrain.reset();
  mSound.reset();
  HeadlessEngine().destroySceneManager(mScene);
}

// Sets the flag on the shared template, so it also applies to units created afterwards.
void HeadlessGame::Unlock(const std::string& type) { mUnits->GetUnitTemplate(type)->unlocked = true; }

bool HeadlessGame::StartLevel(int n) { return mGui->StartLevel(n); }

void HeadlessGame::Frame(uint32_t ms) {
  // Set before any manager updates, since they read these globals; for example 50 ms gives 0.05 s.
  FrameDeltaMs = ms;
  FrameDeltaSeconds = static_cast<float>(ms) * 0.001f;
  FrameTimeMs += ms;
  // While the battle is paused, units stand still but effects, camera and GUI still update.
  if (!BattlePaused) mUnits->Update();
  mEffects->Update();
  mTerrain->Update();
  mCamera->Update();
  mGui->Update();
  mLabels->Update();
}

CGAGUIMain& HeadlessGame::Screen() const { return *mGui->GetMainScreen(); }

int HeadlessGame::ReinforcementsDrawn() const { return mField->reinforcementsDrawn; }

int HeadlessGame::ReinforcementsArrived() const { return static_cast<int>(mField->reinforcements.size()); }

int HeadlessGame::ReinforcementsInView() const {
  // A unit is about a grid cell wide on screen: its middle stays that far
  // inside the window's edges.
  const float margin = 40;
  // A unit counts only when its middle is more than 40 px inside each edge: 40 < px < 760 and 40 <
  // py < 560.
  int seen = 0;
  for (const auto& place : mField->reinforcements) {
    float px, py;
    seen += ScreenPoint(static_cast<float>(place.first), static_cast<float>(place.second), &px, &py) &&
            px > margin && px < kWindowWidth - margin && py > margin && py < kWindowHeight - margin;
  }
  return seen;
}

namespace {

std::vector<std::string> Names(const std::string& list) {
  // "swordsman,archer" gives two names, a trailing comma adds none, and an empty list gives none,
  // so nothing is clicked.
  std::vector<std::string> names;
  std::stringstream stream(list);
  for (std::string name; std::getline(stream, name, ',');) names.push_back(name);
  return names;
}

}  // namespace

bool HeadlessGame::Recruit(const std::string& types) {
  CGAGUIRecruit* recruit = Screen().GetRecruit();
  if (!recruit->IsVisible()) return false;
  // Every recruit cell whose icon matches is clicked, not just the first one.
  for (const std::string& type : Names(types))
    for (size_t i = 0; i < CGAGUIRecruit::kCells; ++i)
      if (recruit->GetIcon(i) && recruit->GetIcon(i)->GetUnit()->Name == type) Click(recruit->GetCell(i));
  Click(Screen().GetRoot()->getChild("recruit/ok"));
  // The panel stays up when OK did not close it, and that is reported as false.
  return !recruit->IsVisible();
}

bool HeadlessGame::ScreenPoint(float x, float z, float* px, float* py) const {
  Ogre::Vector3 screen;
  // The ground point sits at the terrain's height, so hills project where the player sees them.
  if (!mCamera->WorldToScreen(Ogre::Vector3(x, mTerrain->GetHeight(x, z), z), &screen)) return false;
  *px = screen.x * kWindowWidth;
  *py = screen.y * kWindowHeight;
  // Pixels are written even for points outside the view, but true means strictly inside: screen
  // (0.5, 0.25) gives (400, 150).
  return screen.x > 0 && screen.x < 1 && screen.y > 0 && screen.y < 1;
}

void HeadlessGame::ClickGround(float x, float z) {
  float px, py;
  // Ground outside the view is not clicked.
  if (ScreenPoint(x, z, &px, &py)) ClickAt(px, py);
}

void HeadlessGame::RightClick() {
  Context().injectMouseButtonDown(CEGUI::RightButton);
  Context().injectMouseButtonUp(CEGUI::RightButton);
}

bool HeadlessGame::Place(const std::string& type, float x, float z) {
  // Aimed at the middle of the grid cell, as a player aims.
  x = CellMiddle(x);
  z = CellMiddle(z);
  float px, py;
  // ScreenPoint is checked first, so nothing is taken from the bar for ground outside the view.
  if (!ScreenPoint(x, z, &px, &py) || !TakeUnit(type)) return false;  // out of view, cooling down, too dear
  ClickAt(px, py);
  // A unit still held after the click means the game refused that cell.
  if (Screen().GetHeldUnit()) {  // not placeable there: the player gives up
    RightClick();
    return false;
  }
  for (CGAUnit* unit : mUnits->GetUnits())
    if (unit->GetTemplateName() == type && unit->GetInt(kSlotSide) == kSidePlayer && *unit->GetType() != kUnitPreview &&
        SameCell(unit->GetPosition(), x, z))
      return true;
  return false;
}

bool HeadlessGame::TakeUnit(const std::string& type) {
  CGAGUIMain& screen = Screen();
  for (size_t i = 0; i < CGAGUIMain::kBarSlots; ++i)
    if (screen.GetBarIcon(i) && screen.GetBarIcon(i)->GetUnit()->Name == type) {
      Click(screen.GetBarSlot(i));
      return screen.GetHeldUnit() != nullptr;
    }
  return false;
}

bool HeadlessGame::PointAt(float x, float z) {
  float px, py;
  if (!ScreenPoint(CellMiddle(x), CellMiddle(z), &px, &py)) return false;
  // Only moves the pointer and does not click, so a held unit's preview follows it.
  Context().injectMousePosition(px, py);
  return true;
}
