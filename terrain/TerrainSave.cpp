// The map writer: the live map back into its document and side files.
#include "terrain/TerrainManager.h"

#include "game/Camera.h"
#include "game/GameLog.h"
#include "platform/Paths.h"
#include "terrain/ImageWriter.h"
#include "terrain/MapWorld.h"
#include "terrain/TerrainTile.h"
#include "terrain/TerrainWater.h"
#include "vegetation/TreeLoader2D.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace {

using Ogre::StringConverter;

// The named child of scene, made when missing, emptied of its children.
TiXmlElement* Refill(TiXmlElement* scene, const char* name) {
  // Clear deletes the element's children but keeps its own attributes, so a section already in the
  // document keeps whatever attributes it was read with and only its child records are rebuilt.
  TiXmlElement* element = scene->FirstChildElement(name);
  // LinkEndChild takes ownership of the new element, so the document frees it.
  if (!element) element = scene->LinkEndChild(new TiXmlElement(name))->ToElement();
  element->Clear();
  return element;
}

// Unlike Refill, keeps the element's children and attributes, so the attributes set afterwards
// overwrite only those names and any others read from the map stay.
TiXmlElement* FindOrAdd(TiXmlElement* parent, const char* name) {
  TiXmlElement* element = parent->FirstChildElement(name);
  return element ? element : parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

// Appends even when a child of that name exists, so each record becomes its own element, in the
// order written.
TiXmlElement* AddChild(TiXmlElement* parent, const char* name) {
  return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

void SetPlacement(TiXmlElement* e, const Ogre::Vector3& position, const Ogre::Vector3& scale,
                  const Ogre::Quaternion& orientation) {
  e->SetAttribute("Position", StringConverter::toString(position));
  e->SetAttribute("Scale", StringConverter::toString(scale));
  e->SetAttribute("Quaternion", StringConverter::toString(orientation));
}

// The size is passed explicitly, so zero bytes in the grid stay in the string instead of ending
// it.
std::string Bytes(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A grass value with every digit its float holds. Departs from six
// significant digits: a grass position of 100 or more printed so can land
// nearer another of the store's steps, and read back into that one.
std::string AllDigits(float value) {
  // The classic locale keeps the decimal point a '.' whatever the process locale is.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  // max_digits10 is enough digits to read back the same float, e.g. 123.456f prints as 123.456001.
  out << std::setprecision(std::numeric_limits<float>::max_digits10) << value;
  return out.str();
}

void AddGrassRecord(TiXmlElement* records, const GrassRecord& r) {
  TiXmlElement* e = AddChild(records, "Record");
  e->SetAttribute("id", r.Id);
  e->SetAttribute("position", AllDigits(r.Position.x) + " " + AllDigits(r.Position.y) + " " + AllDigits(r.Position.z));
  e->SetAttribute("yaw", AllDigits(r.Yaw));
  e->SetAttribute("scale", AllDigits(r.Scale));
}

}  // namespace

// Returns false only when there is no document or no Scene element. Failed file writes are logged
// and the save still returns true. The side files are written while the document is filled, and
// the document itself is written last.
bool CGATerrainManager::SaveMap() {
  TiXmlElement* scene = mMap.Document ? mMap.Document->FirstChildElement("Scene") : nullptr;
  if (!scene) return false;
  // Side files are named bare in the document; the resource groups find them.
  auto writeSide = [this](TiXmlElement* element, const char* attribute, const std::string& suffix,
                          const std::string& bytes) {
    const std::string name = mMap.Name + suffix;
    element->SetAttribute(attribute, name);
    const std::string path = platform::NativePath(mSaveFolder + name);
    // Departs from skipping a side file without a word: the editor's user learns which was not written.
    if (!platform::WriteFileAtomically(path, bytes))
      GameLog("Map writer: cannot write " + path + ": " + platform::LastErrorText());
  };

  // Statics still waiting for their mesh are saved as well as made ones.
  TiXmlElement* statics = Refill(scene, "StaticObjects");
  // Made statics take their placement from their scene node, pending ones below from their stored
  // values.
  for (const auto& [name, record] : mStatics) {
    TiXmlElement* e = AddChild(statics, "Object");
    e->SetAttribute("Name", record.TypeName);
    SetPlacement(e, record.Node->getPosition(), record.Node->getScale(), record.Node->getOrientation());
  }
  for (const std::vector<PendingStatic>& bucket : mBuckets) {
    for (const PendingStatic& p : bucket) {
      TiXmlElement* e = AddChild(statics, "Object");
      e->SetAttribute("Name", p.TypeName);
      SetPlacement(e, p.Position, p.Scale, p.Orientation);
    }
  }
  // Every build object is written with Render 1 and its entity's mesh name.
  TiXmlElement* builds = Refill(scene, "BuildObjects");
  for (const auto& [name, record] : mBuildObjects) {
    TiXmlElement* e = AddChild(builds, "Object");
    e->SetAttribute("Mesh", record.Entity->getMesh()->getName());
    SetPlacement(e, record.Node->getPosition(), record.Node->getScale(), record.Node->getOrientation());
    e->SetAttribute("Render", 1);
  }
  // Scene effects the effect manager has ended already are left out.
  TiXmlElement* effects = Refill(scene, "SceneEffect");
  for (const std::string& node : mSceneEffects) {
    SceneEffectPlacement effect;
    // Without a world, no live effect is written, only the records below.
    if (!mWorld || !mWorld->FindSceneEffect(node, effect)) continue;
    TiXmlElement* e = AddChild(effects, "Effect");
    e->SetAttribute("Name", effect.EffectName);
    SetPlacement(e, effect.Position, effect.Scale, effect.Orientation);
  }
  // Those the game could not make (none in the map tools) stay as read.
  for (const MapObjectRecord& record : mMap.SceneEffects) {
    TiXmlElement* e = AddChild(effects, "Effect");
    e->SetAttribute("Name", record.Name);
    SetPlacement(e, record.Position, record.Scale, record.Orientation);
  }
  TiXmlElement* lights = Refill(scene, "Lights");
  for (const auto& [name, light] : mPointLights) {
    TiXmlElement* e = AddChild(lights, "Light");
    e->SetAttribute("Name", name);
    e->SetAttribute("Position", StringConverter::toString(light->getParentSceneNode()->getPosition()));
    e->SetAttribute("Colour", StringConverter::toString(light->getDiffuseColour()));
    e->SetAttribute("Range", StringConverter::toString(light->getAttenuationRange()));
    e->SetAttribute("Constant", StringConverter::toString(light->getAttenuationConstant()));
    e->SetAttribute("Linear", StringConverter::toString(light->getAttenuationLinear()));
    e->SetAttribute("Quadratic", StringConverter::toString(light->getAttenuationQuadric()));
  }
  // Without a scene manager the Ambient and Fog elements are left as read.
  if (mSceneManager) {
    FindOrAdd(scene, "Ambient")->SetAttribute("Color", StringConverter::toString(mSceneManager->getAmbientLight()));
    TiXmlElement* fog = FindOrAdd(scene, "Fog");
    // The fog mode is stored as the number of Ogre's FogMode value.
    fog->SetAttribute("Mode", int(mSceneManager->getFogMode()));
    fog->SetAttribute("Color", StringConverter::toString(mSceneManager->getFogColour()));
    fog->SetAttribute("Start", StringConverter::toString(mSceneManager->getFogStart()));
    fog->SetAttribute("End", StringConverter::toString(mSceneManager->getFogEnd()));
    fog->SetAttribute("Density", StringConverter::toString(mSceneManager->getFogDensity()));
  }
  if (mMainLight) {
    TiXmlElement* sun = FindOrAdd(scene, "DirectionLight");
    sun->SetAttribute("Color", StringConverter::toString(mMainLight->getDiffuseColour()));
    // The derived direction is in world space, so it includes the orientation of the light's node.
    sun->SetAttribute("Direction", StringConverter::toString(mMainLight->getDerivedDirection()));
  }
  // An empty grid writes no file and leaves its attribute as read.
  if (!mMap.Obstacles.empty()) writeSide(scene, "ObstacleData", "_obstacle.dat", Bytes(mMap.Obstacles.data(), mMap.Obstacles.size()));
  if (!mMap.Logic.empty()) writeSide(scene, "LogicData", "_logic.dat", Bytes(mMap.Logic.data(), mMap.Logic.size()));

  CGATerrainMaterial* material = mMap.Material.get();
  TiXmlElement* terrain = scene->FirstChildElement("Terrain");
  // The paint, height, image, tile and grass data need the material, the heights and a Terrain
  // element; when any is missing, none of them is written.
  if (material && !mMap.Heights.empty() && terrain) {
    writeSide(terrain, "PaintData", "_paint.dat", Bytes(material->GetPaintBuffer(), material->GetPaintBufferSize()));
    std::string heights;
    heights.reserve(mMap.Heights.size() * 4);
    // Each height takes four bytes, low byte first: 0x01020304 is written as 04 03 02 01.
    for (uint32_t v : mMap.Heights)
      for (int b = 0; b < 4; ++b) heights += char((v >> (8 * b)) & 0xff);  // little-endian
    writeSide(terrain, "HeightData", "_height.dat", heights);
    // WaterHeight is written only while the water singleton exists.
    if (const CGATerrainWater* water = CGATerrainWater::getSingletonPtr())
      terrain->SetAttribute("WaterHeight", StringConverter::toString(water->GetWaterHeight()));
    // The map's bytes are copied into a vector for the encoder, along with its width, height and
    // channel code.
    auto png = [](const CGACoverageMap& map) {
      return EncodePng(map.GetWidth(), map.GetHeight(), map.GetChannelCode(),
                       std::vector<uint8_t>(map.GetData(), map.GetData() + map.GetSize()));
    };
    if (mMap.LightMap) writeSide(terrain, "LightMap", "_Light.png", png(*mMap.LightMap));
    if (mMap.ColourMap) writeSide(terrain, "ColourMap", "_Colour.png", png(*mMap.ColourMap));
    // The blend map is always written once this block runs; the material is expected to hold one.
    const CGACoverageMap& blend = *material->GetBlendMap();
    writeSide(terrain, "BlendMap", "_Blend.tga",
              EncodeTga(blend.GetWidth(), blend.GetHeight(),
                        std::vector<uint8_t>(blend.GetData(), blend.GetData() + blend.GetSize())));

    // GetTileLayers leaves the outputs untouched for a tile without an entry, so such a tile is
    // written with four zero layers.
    TiXmlElement* tiles = Refill(scene, "TileTextures");
    for (const CGATerrainTile* tile : mTiles) {
      int l[4] = {0, 0, 0, 0};
      material->GetTileLayers(tile->GetIndex(), l[0], l[1], l[2], l[3]);
      TiXmlElement* e = AddChild(tiles, "Tile");
      e->SetAttribute("ID", int(tile->GetIndex()));
      for (int k = 0; k < 4; ++k) e->SetAttribute("Layer_" + std::to_string(k), l[k]);
    }
    // Grass records are rebuilt only when the document has a Grass element and a grass loader
    // exists.
    if (TiXmlElement* grass = scene->FirstChildElement("Grass"); grass && mGrassLoader) {
      TiXmlElement* records = Refill(grass, "Records");
      for (Verdure::TreeIterator it = mGrassLoader->getTrees(); it.hasMoreElements();) {
        const Verdure::TreeRecord tree = it.getNext();
        // The kind comes from the tree's entity, and the yaw is written in degrees.
        AddGrassRecord(records, {GetGrassKindIndex(tree.getEntity()), tree.getPosition(), tree.getYaw().valueDegrees(),
                                 tree.getScale()});
      }
      // Those of kinds that draw nothing stay as read.
      for (const GrassRecord& r : mMap.GrassRecords) AddGrassRecord(records, r);
    }
  }

  // The camera's world position and direction are stored on the Scene element itself.
  if (const CGACamera* camera = CGACamera::getSingletonPtr()) {
    scene->SetAttribute("cam_position", StringConverter::toString(camera->GetCamera()->getDerivedPosition()));
    scene->SetAttribute("cam_direction", StringConverter::toString(camera->GetCamera()->getDerivedDirection()));
  }
  // MapInfo and FantasyCompositor are always written, from the manager's current values.
  TiXmlElement* info = FindOrAdd(scene, "MapInfo");
  info->SetAttribute("name", mInfoName);
  info->SetAttribute("position", mInfoPosition);
  info->SetAttribute("intro", mInfoIntro);
  TiXmlElement* compositor = FindOrAdd(scene, "FantasyCompositor");
  compositor->SetAttribute("lum", StringConverter::toString(mLum));
  compositor->SetAttribute("contrast", StringConverter::toString(mContrast));
  compositor->SetAttribute("soft", StringConverter::toString(mSoft));
  compositor->SetAttribute("black", StringConverter::toString(mBlack));
  // The printer renders the whole document into a string, which is written atomically as the map's
  // name plus ".map" in the save folder.
  TiXmlPrinter printer;
  mMap.Document->Accept(&printer);
  const std::string path = platform::NativePath(mSaveFolder + mMap.Name + ".map");
  if (!platform::WriteFileAtomically(path, printer.Str()))
    GameLog("Map writer: cannot write " + path + ": " + platform::LastErrorText());
  // Reached even when the document's write failed; that case is only logged.
  return true;
}
