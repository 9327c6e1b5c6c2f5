/*
 * Draws the terrain's water as one plane mesh spanning the world, centred at the water level. The
 * mesh blends with a per-texel alpha map computed from terrain depth and, in high quality, with
 * reflection and refraction textures rendered from the main camera. The constructor builds the
 * mesh, node, alpha map and render targets and binds their textures into the two water materials;
 * SetWaterHeight moves the plane and recomputes the alpha map. The targets never render on their
 * own: UpdateRefraction renders both, and each listener pair hides the water and sets a clip plane
 * before the render and undoes it afterwards.
 */
#include "terrain/TerrainWater.h"

#include "game/Camera.h"
#include "game/GameLog.h"
#include "game/Settings.h"
#include "terrain/TerrainManager.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreMovablePlane.h>
#include <OgrePass.h>
#include <OgreRenderTexture.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <vector>

// Ogre's singleton storage for the water; getSingletonPtr, used by the refraction listener and the
// terrain, reads it.
template <> CGATerrainWater* Ogre::Singleton<CGATerrainWater>::msSingleton = nullptr;

namespace {

const char* const kHighQuality = "HighQuality_Water";
const char* const kLowQuality = "LowQuality_Water";
const char* const kPlaneMesh = "RefractionPlane";

// The water's materials name the textures it makes.
void SetPassTexture(const char* materialName, size_t unit, const std::string& texture) {
  Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(materialName);
  Ogre::Technique* technique = material ? material->getTechnique(0) : nullptr;
  Ogre::Pass* pass = technique ? technique->getPass(0) : nullptr;
  // A missing material, technique or pass, or a unit index past the pass's units, leaves the
  // material as it was, with no error.
  if (pass && unit < pass->getNumTextureUnitStates()) pass->getTextureUnitState(unit)->setTextureName(texture);
}

}  // namespace

// The alpha map has twice the world's size in texels on each axis and four channels; only channel
// 3 is computed, in ComputeAlphaMap.
CGATerrainWater::CGATerrainWater(Ogre::SceneManager* sceneManager, int worldSizeX, int worldSizeZ)
    : mSceneManager(sceneManager),
      mAlpha("Water_Alpha_H", "General", unsigned(2 * worldSizeX), unsigned(2 * worldSizeZ), 4),
      mSizeX(worldSizeX),
      mSizeZ(worldSizeZ) {
  mNode = mSceneManager->getRootSceneNode()->createChildSceneNode("terrain_Water_node", Ogre::Vector3::ZERO,
                                                                  Ogre::Quaternion::IDENTITY);
  mNode->setPosition(float(mSizeX) / 2, mLevel, float(mSizeZ) / 2);
  mNode->yaw(Ogre::Degree(180));
  mReflectionPlane = Ogre::Plane(Ogre::Vector3::UNIT_Y, Ogre::Vector3(0, mLevel, 0));
  mAlpha.Upload();

  // The movable plane does two jobs: facing up, it shapes the plane mesh; flipped to face down and
  // attached to the water node, it becomes the refraction pass's clip plane.
  mClipPlane = new Ogre::MovablePlane("ReflectPlane");
  mClipPlane->normal = Ogre::Vector3::UNIT_Y;
  mClipPlane->d = 0;
  Ogre::MeshManager::getSingleton().createPlane(
      kPlaneMesh, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, *mClipPlane, float(mSizeX), float(mSizeZ),
      1, 1, true, 1, 1, 1, Ogre::Vector3::UNIT_Z, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
  mClipPlane->normal = Ogre::Vector3::NEGATIVE_UNIT_Y;

  mEntity = mSceneManager->createEntity("WaterPlane", kPlaneMesh);
  mEntity->setRenderQueueGroup(kWaterQueue);
  // The wave texture repeats every eight world units.
  mEntity->getSubEntity(0)->setCustomParameter(0, Ogre::Vector4(float(mSizeX) * 0.125f, 0, 0, 0));
  mNode->attachObject(mEntity);
  mNode->attachObject(mClipPlane);

  if (CGACamera* camera = CGACamera::getSingletonPtr()) mCamera = camera->GetCamera();
  // Both targets are made together or not at all; the destructor relies on this when it removes
  // both textures on finding only the refraction target.
  if (mCamera && CGACoverageMap::TexturesAvailable()) {
    mRefractionTarget = CreateTarget("Refraction", 2, &mRefractionListener);
    mReflectionTarget = CreateTarget("Reflection", 1, this);
  }
  SetPassTexture(kHighQuality, 3, mAlpha.GetTextureName());
  SetPassTexture(kLowQuality, 1, mAlpha.GetTextureName());
  // SetQuality sets mEntity's material, so it runs after the entity exists.
  SetQuality(ReadSetting("Water") != 0);
}

Ogre::RenderTarget* CGATerrainWater::CreateTarget(const char* name, size_t textureUnit,
                                                  Ogre::RenderTargetListener* listener) {
  Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
      name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, unsigned(mSizeX),
      unsigned(mSizeZ), 0, Ogre::PF_R8G8B8, Ogre::TU_RENDERTARGET);
  Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
  // The viewport shares the main camera, so each listener must undo its camera changes after
  // rendering. With auto update off, the target renders only through UpdateRefraction.
  Ogre::Viewport* viewport = target->addViewport(mCamera);
  viewport->setOverlaysEnabled(false);
  target->addListener(listener);
  target->setAutoUpdated(false);
  SetPassTexture(kHighQuality, textureUnit, name);
  return target;
}

CGATerrainWater::~CGATerrainWater() {
  Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
  for (const char* name : {kLowQuality, kHighQuality})
    if (Ogre::MaterialPtr material = materials.getByName(name)) material->unload();
  mSceneManager->destroyEntity(mEntity);
  mSceneManager->destroySceneNode(mNode);
  for (Ogre::RenderTarget* target : {mRefractionTarget, mReflectionTarget}) {
    if (!target) continue;
    // Viewports hold the main camera and listeners point at this object or its member, so both are
    // detached before this object goes.
    target->removeAllViewports();
    target->removeAllListeners();
  }
  Ogre::MeshManager::getSingleton().remove(kPlaneMesh, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  if (mRefractionTarget) {
    for (const char* name : {"Refraction", "Reflection"})
      Ogre::TextureManager::getSingleton().remove(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  }
  // The clip plane was attached to mNode, so it is deleted only after the node is destroyed.
  delete mClipPlane;
}

void CGATerrainWater::SetWaterHeight(float level) {
  mLevel = level;
  mNode->setPosition(float(mSizeX) / 2, mLevel, float(mSizeZ) / 2);
  mReflectionPlane = Ogre::Plane(Ogre::Vector3::UNIT_Y, Ogre::Vector3(0, mLevel, 0));
  UpdateAlphaMap();
}

void CGATerrainWater::UpdateAlphaMap() {
  // Without a terrain manager, the existing alpha values are uploaded unchanged.
  if (const CGATerrainManager* terrain = CGATerrainManager::getSingletonPtr()) ComputeAlphaMap(mAlpha, *terrain, mLevel);
  mAlpha.Upload();
}

// Texel (i, j) samples the terrain at its centre, step/2 world units per texel. Dry ground gets
// 25; under water the value rises from near 0 at the shore line to 150 at three units deep and
// stays there. Example: level 10 and height 8.5 give d = 1.5 and value (1 - 0.5) * 150 = 75;
// height 6 gives d = -1, so 150.
void CGATerrainWater::ComputeAlphaMap(CGACoverageMap& alpha, const CGATerrainManager& terrain, float level) {
  const int width = int(alpha.GetWidth()), height = int(alpha.GetHeight());
  const float step = float(terrain.GetStep());
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < height; ++j) {
      const float h = terrain.GetHeight((float(i) + 0.5f) * step / 2, (float(j) + 0.5f) * step / 2);
      int value = 25;
      if (level > h) {
        // From the shore line down to three units deep.
        const float d = h - (level - 3.0f);
        value = d < 0 ? 150 : int((1.0f - d / 3.0f) * 150.0f);
      }
      alpha.SetValue(unsigned(i), unsigned(j), 3, uint8_t(value));
    }
  }
  // Softened in place: later pixels average neighbours already softened.
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < height; ++j) {
      for (unsigned c = 0; c < 4; ++c) {
        int sum = 0, count = 0;
        for (int a = -1; a <= 1; ++a)
          for (int b = -1; b <= 1; ++b) {
            if (i + a < 0 || i + a >= width || j + b < 0 || j + b >= height) continue;
            sum += alpha.GetValue(unsigned(i + a), unsigned(j + b), c);
            ++count;
          }
        alpha.SetValue(unsigned(i), unsigned(j), c, uint8_t(sum / count));
      }
    }
  }
}

void CGATerrainWater::SetQuality(bool high) {
  // IsHighQuality reads this flag; when it is false, the terrain's update never calls
  // UpdateRefraction.
  mHighQuality = high;
  mEntity->setMaterialName(high ? kHighQuality : kLowQuality);
}

void CGATerrainWater::UpdateRefraction() {
  // The terrain's update calls this at most once a frame, and only when a tile in view dips below
  // the water. Each update fires its target's listener pair around the render.
  if (mRefractionTarget) mRefractionTarget->update(true);
  if (mReflectionTarget) mReflectionTarget->update(true);
}

void CGATerrainWater::SetVisible(bool visible) { mNode->setVisible(visible, true); }

// Hides the water so the refraction texture shows only what lies behind it.
void CGATerrainWater::RefractionListener::preRenderTargetUpdate(const Ogre::RenderTargetEvent&) {
  CGATerrainWater* water = getSingletonPtr();
  water->SetVisible(false);
  // One unit above the surface: the plane faces down in the water node.
  water->mClipPlane->d = 1.0f;
  water->mCamera->enableCustomNearClipPlane(water->mClipPlane);
}

void CGATerrainWater::RefractionListener::postRenderTargetUpdate(const Ogre::RenderTargetEvent&) {
  CGATerrainWater* water = getSingletonPtr();
  water->SetVisible(true);
  // Setting d back to 0 returns the plane to the surface height the mesh was built at.
  water->mClipPlane->d = 0.0f;
  water->mCamera->disableCustomNearClipPlane();
}

// Mirrors the main camera about the water plane and clips at that plane, so only what lies above
// the water reaches the reflection texture.
void CGATerrainWater::preRenderTargetUpdate(const Ogre::RenderTargetEvent&) {
  SetVisible(false);
  mCamera->enableReflection(mReflectionPlane);
  mCamera->enableCustomNearClipPlane(mReflectionPlane);
}

void CGATerrainWater::postRenderTargetUpdate(const Ogre::RenderTargetEvent&) {
  SetVisible(true);
  mCamera->disableReflection();
  mCamera->disableCustomNearClipPlane();
}
