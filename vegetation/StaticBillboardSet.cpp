/*
 * Draws camera-facing billboards in one of two ways: as one static mesh drawn by a sprite vertex
 * program (accelerated), or as an engine billboard set (compatible, also used when vertex programs
 * are missing). In accelerated mode, createBillboard queues billboards, build turns the queue into
 * vertex and index buffers behind one entity, and clear drops both. The materials the sets hold
 * are reference-counted in a process-wide table keyed by material address, together with their
 * billboard origin. updateCameraQuads, given the camera direction, writes the facing corners and
 * texture scroll into the first pass of each counted material. Fading swaps in a cached clone of
 * the material that carries the fade program.
 */
#include "vegetation/StaticBillboardSet.h"

#include "vegetation/Indices.h"
#include "vegetation/RenderQueries.h"
#include "vegetation/VertexPrograms.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace Verdure {

// Pre-incremented by makeUniqueName and shared by every prefix, so each name made in the process
// gets a new number, starting at 1.
unsigned StaticBillboardSet::sUniqueCounter = 0;
// Counts live accelerated sets only: the first one made sets up the sprite programs, the last one
// destroyed empties sFadedMaterials, and updateCameraQuads does nothing while it is zero.
unsigned StaticBillboardSet::sSelfInstances = 0;
// The record keeps a MaterialPtr, so a counted material stays referenced until its count drops to
// zero; the origin is the one given with the first reference.
std::map<Ogre::Material*, StaticBillboardSet::MaterialRefRecord> StaticBillboardSet::sMaterialRefs;
// Fade clones by the key built in findOrMakeFadeMaterial; they outlive the set that made them
// until the last accelerated set goes.
std::map<Ogre::String, Ogre::MaterialPtr> StaticBillboardSet::sFadedMaterials;

namespace {

// Corner c of a billboard sits at centre + quad[c] x (half width, half
// height, half width).
const char* const kSpriteGlsl =
    "uniform float uScroll; \nuniform float vScroll; \nuniform vec4  preRotatedQuad[4]; \nvoid main() { \n"
    "\tvec4 vCenter = vec4( gl_Vertex.x, gl_Vertex.y, gl_Vertex.z, 1.0 ); \n"
    "\tvec4 vScale = vec4( gl_Normal.x, gl_Normal.y, gl_Normal.x , 1.0 ); \n"
    "\tgl_Position = gl_ModelViewProjectionMatrix * (vCenter + (preRotatedQuad[int(gl_Normal.z)] * vScale) ); \n"
    "\tgl_FrontColor = gl_Color; \n\tgl_TexCoord[0] = gl_MultiTexCoord0; \n\tgl_TexCoord[0].x += uScroll; \n"
    "\tgl_TexCoord[0].y += vScroll; \n\tgl_FogFragCoord = gl_Position.z; \n}";

// Same computation as the GLSL source; spriteProgramSource hands it out for any language other
// than glsl.
const char* const kSpriteHlsl =
    "void Sprite_vp(\t\n\tfloat4 position : POSITION,\t\n\tfloat3 normal   : NORMAL,\t\n\tfloat4 color\t: COLOR,\t\n"
    "\tfloat2 uv       : TEXCOORD0,\t\n\tout float4 oPosition : POSITION,\t\n\tout float2 oUv       : TEXCOORD0,\t\n"
    "\tout float4 oColor    : COLOR, \n\tout float oFog       : FOG,\t\n\tuniform float4x4 worldViewProj,\t\n"
    "\tuniform float    uScroll, \n\tuniform float    vScroll, \n\tuniform float4   preRotatedQuad[4] )\t\n{\t\n"
    "\tfloat4 vCenter = float4( position.x, position.y, position.z, 1.0f );\t\n"
    "\tfloat4 vScale = float4( normal.x, normal.y, normal.x, 1.0f );\t\n"
    "\toPosition = mul( worldViewProj, vCenter + (preRotatedQuad[normal.z] * vScale) );  \n"
    "\toColor = color;   \n\toUv = uv;\t\n\toUv.x += uScroll; \n\toUv.y += vScroll; \n\toFog = oPosition.z; \n}";

// The same with the alpha faded by the horizontal distance to the camera.
const char* const kSpriteFadeGlsl =
    "uniform vec3  camPos; \nuniform float fadeGap; \nuniform float invisibleDist; \nuniform float uScroll; \n"
    "uniform float vScroll; \nuniform vec4  preRotatedQuad[4]; \nvoid main() { \n"
    "\tvec4 vCenter = vec4( gl_Vertex.x, gl_Vertex.y, gl_Vertex.z, 1.0 ); \n"
    "\tvec4 vScale = vec4( gl_Normal.x, gl_Normal.y, gl_Normal.x , 1.0 ); \n"
    "\tgl_Position = gl_ModelViewProjectionMatrix * (vCenter + (preRotatedQuad[int(gl_Normal.z)] * vScale) ); \n"
    "\tgl_FrontColor.xyz = gl_Color.xyz; \n\tvec4 position = gl_Vertex; \n"
    "\tfloat dist = distance(camPos.xz, position.xz); \n\tgl_FrontColor.w = (invisibleDist - dist) / fadeGap; \n"
    "\tgl_TexCoord[0] = gl_MultiTexCoord0; \n\tgl_TexCoord[0].x += uScroll; \n\tgl_TexCoord[0].y += vScroll; \n"
    "\tgl_FogFragCoord = gl_Position.z; \n}";

// The fade alpha is not clamped here: it passes 1 nearer than the visible distance and 0 beyond
// the invisible one.
const char* const kSpriteFadeHlsl =
    "void SpriteFade_vp(\t\n\tfloat4 position : POSITION,\t\n\tfloat3 normal   : NORMAL,\t\n\tfloat4 color\t: COLOR,\t\n"
    "\tfloat2 uv       : TEXCOORD0,\t\n\tout float4 oPosition : POSITION,\t\n\tout float2 oUv       : TEXCOORD0,\t\n"
    "\tout float4 oColor    : COLOR, \n\tout float oFog       : FOG,\t\n\tuniform float4x4 worldViewProj,\t\n"
    "\tuniform float3 camPos, \n\tuniform float fadeGap, \n   uniform float invisibleDist, \n"
    "\tuniform float    uScroll, \n\tuniform float    vScroll, \n\tuniform float4   preRotatedQuad[4] )\t\n{\t\n"
    "\tfloat4 vCenter = float4( position.x, position.y, position.z, 1.0f );\t\n"
    "\tfloat4 vScale = float4( normal.x, normal.y, normal.x, 1.0f );\t\n"
    "\toPosition = mul( worldViewProj, vCenter + (preRotatedQuad[normal.z] * vScale) );  \n"
    "\toColor.rgb = color.rgb;   \n\tfloat dist = distance(camPos.xz, position.xz);\t\n"
    "\toColor.a = (invisibleDist - dist) / fadeGap;   \n"
    "\toUv = uv;\t\n\toUv.x += uScroll; \n\toUv.y += vScroll; \n\toFog = oPosition.z; \n}";

// Matches the declaration in build: position 12 bytes, normal 12, packed colour 4 and two texture
// floats 8, each vertex back to back.
const size_t kVertexSize = 36;

// How far, in half widths, a corner of the camera-facing quad reaches from
// its billboard's position across the ground: sqrt(1 + 2^2) for an origin
// at the foot, whose top corners lie two half heights up the quad (the
// centre origin's reach sqrt(2) lies within). The bounds take it for either
// origin, since the quad comes from the material, not the set.
const float kQuadReach = 2.23606798f;

// A camera direction whose horizontal part is below this share of its
// length (about 0.006 degrees off vertical) has no right of its own.
const float kVerticalShare = 1e-4f;

// The sprite programs' camera-facing corners and texture scroll, written
// by updateCameraQuads.
const std::initializer_list<const char*> kSpriteConstants = {
    "uScroll", "vScroll", "preRotatedQuad[0]", "preRotatedQuad[1]", "preRotatedQuad[2]", "preRotatedQuad[3]"};

// Null for a null material or one without techniques or passes; every caller skips that material
// then.
Ogre::Pass* firstPass(const Ogre::MaterialPtr& material) {
  if (!material || material->getNumTechniques() == 0) return nullptr;
  Ogre::Technique* technique = material->getTechnique(0);
  return technique->getNumPasses() ? technique->getPass(0) : nullptr;
}

// The scroll of the first texture unit of the first pass.
Ogre::Vector2 scrollOf(const Ogre::MaterialPtr& material) {
  Ogre::Pass* pass = firstPass(material);
  // A material with no pass or no texture unit scrolls by zero.
  if (!pass || pass->getNumTextureUnitStates() == 0) return Ogre::Vector2::ZERO;
  const Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
  return Ogre::Vector2(unit->getTextureUScroll(), unit->getTextureVScroll());
}

// Loads a mesh with nothing but critical messages in the engine log; the
// log is at normal detail afterwards, whatever it was before.
void loadQuietly(Ogre::Mesh& mesh) {
  // The destructor resets the detail when mesh.load returns or throws, so the quiet level never
  // outlasts the load.
  struct QuietLog {
    Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr();
    QuietLog() {
      if (logs) logs->setLogDetail(Ogre::LoggingLevel(0));
    }
    ~QuietLog() {
      if (logs) logs->setLogDetail(Ogre::LL_NORMAL);
    }
  } quiet;
  mesh.load();
}

// Copies the four bytes of v and moves the cursor past them, so consecutive calls lay fields out
// as in the vertex declaration.
void writeFloat(Ogre::uchar*& out, float v) {
  std::memcpy(out, &v, 4);
  out += 4;
}

}  // namespace

// Only the exact name glsl selects the GLSL text; every other language gets the HLSL text.
const char* StaticBillboardSet::spriteProgramSource(bool fade, const Ogre::String& language) {
  if (language == "glsl") return fade ? kSpriteFadeGlsl : kSpriteGlsl;
  return fade ? kSpriteFadeHlsl : kSpriteHlsl;
}

Ogre::String StaticBillboardSet::makeUniqueName(const Ogre::String& prefix) {
  return prefix + std::to_string(++sUniqueCounter);
}

StaticBillboardSet::StaticBillboardSet(Ogre::SceneManager* mgr, Ogre::SceneNode* rootSceneNode, SpriteMethod method)
    : mSceneMgr(mgr), mRenderMethod(method) {
  // The method actually used can therefore differ from the one asked for; every later branch tests
  // mRenderMethod, never the argument.
  if (mRenderMethod == SPRITE_ACCELERATED && !RenderQueries::get().hasVertexPrograms())
    mRenderMethod = SPRITE_COMPATIBLE;
  mNode = rootSceneNode->createChildSceneNode();
  mEntityName = makeUniqueName("SBSentity");
  if (mRenderMethod == SPRITE_ACCELERATED) {
    // Only the first accelerated set, counted across the process, asks for the two programs; later
    // sets rely on them.
    if (++sSelfInstances == 1) {
      const Ogre::String language = RenderQueries::get().programLanguage();
      ensureVertexProgram("Sprite_vp", language, spriteProgramSource(false, language), "Sprite_vp");
      ensureVertexProgram("SpriteFade_vp", language, spriteProgramSource(true, language), "SpriteFade_vp");
    }
  } else {
    // Compatible mode writes no vertex texture coordinates; the engine set starts with a pool of
    // 100 billboards.
    mUFactor = mVFactor = 0;
    mFallbackSet = mgr->createBillboardSet(makeUniqueName("SBS"), 100);
    mNode->attachObject(mFallbackSet);
  }
}

// The entity and mesh go before the node holding them; the set's material reference is dropped so
// the shared table stops updating it once no set uses it.
StaticBillboardSet::~StaticBillboardSet() {
  if (mRenderMethod == SPRITE_ACCELERATED) {
    clear();
    mSceneMgr->destroySceneNode(mNode);
    if (materialInUse()) dropMaterialRef(materialInUse());
    if (--sSelfInstances == 0) sFadedMaterials.clear();
  } else {
    mSceneMgr->destroySceneNode(mNode);
    mSceneMgr->destroyBillboardSet(mFallbackSet);
  }
}

// Accelerated billboards are only queued until build. Compatible ones go straight into the engine
// set with a row-major cell number, e.g. 4 slices, U 1, V 2 gives cell 9.
void StaticBillboardSet::createBillboard(const Ogre::Vector3& position, float width, float height,
                                         const Ogre::ColourValue& colour, Ogre::uint16 texcoordIndexU,
                                         Ogre::uint16 texcoordIndexV) {
  if (mRenderMethod == SPRITE_ACCELERATED) {
    PendingBillboard b;
    b.position[0] = position.x;
    b.position[1] = position.y;
    b.position[2] = position.z;
    // Packed now in the colour order the render system reads, since build copies these four bytes
    // into the vertex unchanged.
    b.colour = RenderQueries::get().getColourVertexType() == Ogre::VET_COLOUR_ARGB ? colour.getAsARGB()
                                                                                  : colour.getAsABGR();
    b.width = width;
    b.height = height;
    b.texcoordIndexU = texcoordIndexU;
    b.texcoordIndexV = texcoordIndexV;
    mBillboardBuffer.push_back(b);
  } else {
    Ogre::Billboard* b = mFallbackSet->createBillboard(position, colour);
    b->setDimensions(width, height);
    b->setTexcoordIndex(Ogre::uint16(texcoordIndexV * mSlices + texcoordIndexU));
  }
}

// Does nothing without an entity. Otherwise it detaches everything on the node and removes the
// mesh from the mesh manager by name, so rebuilt meshes do not pile up there.
void StaticBillboardSet::removeMesh() {
  if (!mEntity) return;
  mNode->detachAllObjects();
  mSceneMgr->destroyEntity(mEntity);
  mEntity = nullptr;
  const Ogre::String name = mMesh->getName();
  mMesh.reset();
  if (Ogre::MeshManager* meshes = Ogre::MeshManager::getSingletonPtr())
    meshes->remove(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

// Rebuilds from scratch out of the queue and then empties it; a second build with no billboards
// queued in between removes the mesh and makes none. Compatible sets have nothing to build.
void StaticBillboardSet::build() {
  if (mRenderMethod != SPRITE_ACCELERATED) return;
  removeMesh();
  if (mBillboardBuffer.empty()) return;

  const size_t count = mBillboardBuffer.size();
  mMesh = Ogre::MeshManager::getSingleton().createManual(makeUniqueName("SBSmesh"),
                                                        Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  mSubMesh = mMesh->createSubMesh();
  mSubMesh->useSharedVertices = false;
  auto* vertexData = new Ogre::VertexData();
  mSubMesh->vertexData = vertexData;
  vertexData->vertexStart = 0;
  // Four vertices per billboard, one per corner; the shader moves each to its corner.
  vertexData->vertexCount = 4 * count;
  // The normal holds (half width, half height, corner number).
  Ogre::VertexDeclaration* decl = vertexData->vertexDeclaration;
  decl->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
  decl->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
  decl->addElement(0, 24, RenderQueries::get().getColourVertexType(), Ogre::VES_DIFFUSE);
  decl->addElement(0, 28, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES);

  Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
  auto vertices = buffers.createVertexBuffer(kVertexSize, vertexData->vertexCount,
                                             Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
  Ogre::Vector3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
  {
    auto* out = static_cast<Ogre::uchar*>(vertices->lock(Ogre::HardwareBuffer::HBL_DISCARD));
    for (const PendingBillboard& b : mBillboardBuffer) {
      for (int corner = 0; corner < 4; ++corner) {
        // Corner bits pick the cell side: 0 is (0,0), 1 is (1,0), 2 is (0,1), 3 is (1,1), matching
        // the top-left, top-right, bottom-left, bottom-right order of updateCameraQuads.
        const float du = float(corner & 1), dv = float(corner >> 1);
        for (float p : b.position) writeFloat(out, p);
        writeFloat(out, b.width / 2);
        writeFloat(out, b.height / 2);
        // The corner number ends up in normal.z, where the sprite programs use it to index
        // preRotatedQuad.
        writeFloat(out, float(corner));
        std::memcpy(out, &b.colour, 4);
        out += 4;
        // With 4 slices (factor 0.25) and U index 1, the left corners get u 0.25 and the right
        // ones 0.5.
        writeFloat(out, (b.texcoordIndexU + du) * mUFactor);
        writeFloat(out, (b.texcoordIndexV + dv) * mVFactor);
      }
      // Departs from half the width and half the height around the position: a billboard whose material stands
      // it on its foot reaches a full height up, and a quad turned toward a camera looking down spreads its
      // corners over the ground, up to sqrt(5) half widths off for an origin at the foot.
      const Ogre::Vector3 p(b.position[0], b.position[1], b.position[2]);
      // For width 2, height 4 at the origin, reach is about 2.236, so the box runs from (-2.236,
      // -2, -2.236) to (2.236, 4, 2.236), covering both origins.
      const float reach = kQuadReach * b.width / 2;
      lo.makeFloor(p - Ogre::Vector3(reach, b.height / 2, reach));
      hi.makeCeil(p + Ogre::Vector3(reach, b.height, reach));
    }
    vertices->unlock();
  }
  vertexData->vertexBufferBinding->setBinding(0, vertices);

  // 16-bit indices reach 16,384 billboards; more take 32-bit ones.
  const bool use32 = 4 * count > 65536;
  Ogre::IndexData* indexData = mSubMesh->indexData;
  indexData->indexStart = 0;
  indexData->indexCount = 6 * count;
  indexData->indexBuffer = buffers.createIndexBuffer(
      use32 ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT, indexData->indexCount,
      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
  {
    auto* out = static_cast<Ogre::uchar*>(indexData->indexBuffer->lock(Ogre::HardwareBuffer::HBL_DISCARD));
    for (size_t i = 0; i < count; ++i) {
      const Ogre::uint32 b = Ogre::uint32(4 * i);
      // Two triangles per quad, split along the diagonal from corner 1 to corner 2.
      for (Ogre::uint32 index : {b, b + 2, b + 1, b + 1, b + 2, b + 3}) writeIndex(out, index, use32);
    }
    indexData->indexBuffer->unlock();
  }

  // A manual mesh gets its bounds only from these calls; the sphere radius is half the box
  // diagonal, so it encloses the box.
  mMesh->_setBounds(Ogre::AxisAlignedBox(lo, hi));
  mMesh->_setBoundingSphereRadius((hi - lo).length() / 2);
  loadQuietly(*mMesh);
  // Cleared only after the buffers are filled and the mesh is loaded.
  mBillboardBuffer.clear();

  // Reusing the set's one entity name works because removeMesh destroyed the previous entity
  // first.
  mEntity = mSceneMgr->createEntity(mEntityName, mMesh->getName());
  mEntity->setCastShadows(false);
  if (materialInUse()) mEntity->setMaterial(materialInUse());
  mNode->attachObject(mEntity);
  // Applies the state kept by setVisible, so a rebuilt entity keeps the visibility set before it
  // existed.
  mEntity->setVisible(mVisible);
}

void StaticBillboardSet::clear() {
  if (mRenderMethod == SPRITE_ACCELERATED) {
    removeMesh();
    mBillboardBuffer.clear();
  } else {
    mFallbackSet->clear();
  }
}

void StaticBillboardSet::setVisible(bool visible) {
  mVisible = visible;
  if (mEntity) mEntity->setVisible(visible);
  if (mFallbackSet) mFallbackSet->setVisible(visible);
}

// A repeat reference only counts up; the origin passed then is ignored, so the first origin stays
// in the table.
void StaticBillboardSet::addMaterialRef(const Ogre::MaterialPtr& material, Ogre::BillboardOrigin origin) {
  auto it = sMaterialRefs.find(material.get());
  if (it != sMaterialRefs.end()) ++it->second.refCount;
  else sMaterialRefs.emplace(material.get(), MaterialRefRecord{1, material, origin});
}

// Dropping a material that is not counted does nothing; at zero the record and its MaterialPtr go,
// and updateCameraQuads stops writing it.
void StaticBillboardSet::dropMaterialRef(const Ogre::MaterialPtr& material) {
  auto it = sMaterialRefs.find(material.get());
  if (it != sMaterialRefs.end() && --it->second.refCount == 0) sMaterialRefs.erase(it);
}

unsigned StaticBillboardSet::getMaterialRefCount(const Ogre::MaterialPtr& material) {
  auto it = sMaterialRefs.find(material.get());
  return it == sMaterialRefs.end() ? 0 : it->second.refCount;
}

void StaticBillboardSet::setMaterial(const Ogre::String& materialName) {
  // The same name is a no-op, so an unchanged material keeps its count and its fade copy.
  if (mMaterial && mMaterial->getName() == materialName) return;
  Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(materialName);
  // Thrown before anything changes, so the set keeps its previous material.
  if (!material)
    OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "No material named \"" + materialName + "\"",
                "StaticBillboardSet::setMaterial()");
  // Compatible sets neither count materials nor fade; the engine set takes the material directly.
  if (mRenderMethod != SPRITE_ACCELERATED) {
    mMaterial = material;
    mFallbackSet->setMaterial(material);
    return;
  }
  if (materialInUse()) dropMaterialRef(materialInUse());
  mMaterial = material;
  // While fading, the new material needs its own fade copy; the old distances are reused.
  if (mFadeEnabled) mFadeMaterial = findOrMakeFadeMaterial(mFadeVisibleDist, mFadeInvisibleDist);
  addMaterialRef(materialInUse(), mBBOrigin);
  if (mEntity) mEntity->setMaterial(materialInUse());
}

void StaticBillboardSet::setFade(bool enabled, Ogre::Real visibleDist, Ogre::Real invisibleDist) {
  if (mRenderMethod != SPRITE_ACCELERATED) return;
  if (enabled) {
    if (!mMaterial)
      OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                  "Billboard fading cannot be enabled without a material applied first",
                  "StaticBillboardSet::setFade()");
    // Drops whichever material is in use now, the plain one or an earlier fade copy, so enabling
    // again with new distances swaps copies without leaking a count.
    dropMaterialRef(materialInUse());
    mFadeMaterial = findOrMakeFadeMaterial(visibleDist, invisibleDist);
    addMaterialRef(mFadeMaterial, mBBOrigin);
    if (mEntity) mEntity->setMaterial(mFadeMaterial);
    mFadeEnabled = true;
  } else if (mFadeEnabled) {
    dropMaterialRef(mFadeMaterial);
    addMaterialRef(mMaterial, mBBOrigin);
    if (mEntity) mEntity->setMaterial(mMaterial);
    mFadeEnabled = false;
  } else {
    return;
  }
  mFadeVisibleDist = visibleDist;
  mFadeInvisibleDist = invisibleDist;
}

Ogre::MaterialPtr StaticBillboardSet::findOrMakeFadeMaterial(Ogre::Real visibleDist, Ogre::Real invisibleDist) {
  // One copy per set, material, distances and scroll.
  // Departs from a key without the material: a set given another material while fading would keep the old one's copy.
  const Ogre::Vector2 scroll = scrollOf(mMaterial);
  // The key names the set, so two sets with equal settings still get separate clones.
  const Ogre::String key = mEntityName + "|" + mMaterial->getName() + "|" + floatName(visibleDist) + "|" +
                           floatName(invisibleDist) + "|" + floatName(scroll.x) + "|" + floatName(scroll.y) + "|";
  if (auto it = sFadedMaterials.find(key); it != sFadedMaterials.end()) return it->second;

  Ogre::MaterialPtr fade = mMaterial->clone(makeUniqueName("ImpostorFade"));
  const Ogre::String language = RenderQueries::get().programLanguage();
  // Every pass of every technique gets the fade program, while updateCameraQuads writes only the
  // first pass of the first technique.
  for (Ogre::Technique* technique : fade->getTechniques()) {
    for (Ogre::Pass* pass : technique->getPasses()) {
      pass->setVertexProgram("SpriteFade_vp", true);
      Ogre::GpuProgramParametersSharedPtr params = pass->getVertexProgramParameters();
      bindWorldViewProj(*params, language);
      bindCustomConstants(*params, kSpriteConstants);
      params->setNamedAutoConstant("camPos", Ogre::GpuProgramParameters::ACT_CAMERA_POSITION_OBJECT_SPACE);
      bindCustomConstants(*params, {"fadeGap", "invisibleDist"});
      params->setNamedConstant("invisibleDist", invisibleDist);
      // With visible 100 and invisible 150 the gap is 50; at 125 units away the alpha is (150 -
      // 125) / 50 = 0.5, and at 150 it is 0.
      params->setNamedConstant("fadeGap", invisibleDist - visibleDist);
      // Alpha blending lets the computed alpha actually fade the pixels.
      pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    }
  }
  sFadedMaterials[key] = fade;
  return fade;
}

void StaticBillboardSet::setBillboardOrigin(Ogre::BillboardOrigin origin) {
  // Only these two origins have corner layouts in updateCameraQuads.
  if (origin != Ogre::BBO_CENTER && origin != Ogre::BBO_BOTTOM_CENTER)
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "Invalid origin - only BBO_CENTER and BBO_BOTTOM_CENTER is supported",
                "StaticBillboardSet::setBillboardOrigin()");
  // Accelerated sets use the origin only at the next reference they add, in setMaterial or
  // setFade; a material already counted keeps its first origin.
  mBBOrigin = origin;
  if (mFallbackSet) mFallbackSet->setBillboardOrigin(origin);
}

void StaticBillboardSet::setTextureStacksAndSlices(Ogre::uint16 stacks, Ogre::uint16 slices) {
  // For 4 slices and 2 stacks, each cell spans 0.25 in u and 0.5 in v.
  mUFactor = 1.0f / slices;
  mVFactor = 1.0f / stacks;
  mSlices = slices;
  if (mFallbackSet) mFallbackSet->setTextureStacksAndSlices(Ogre::uchar(stacks), Ogre::uchar(slices));
}

void StaticBillboardSet::updateCameraQuads(const Ogre::Vector3& cameraDirection) {
  // Without accelerated sets there are no sprite programs to feed.
  if (sSelfInstances == 0) return;
  // Departs from the direction crossed with the vertical alone: looking straight down or up that is zero, and every
  // quad would shrink to its centre; within a hair of vertical the quads take a fixed horizontal right instead.
  const float horizontal = std::sqrt(cameraDirection.x * cameraDirection.x + cameraDirection.z * cameraDirection.z);
  // Looking along (0, 0, -1), right is (1, 0, 0) and up comes out (0, -1, 0), flipped below to (0,
  // 1, 0); looking straight down, horizontal is 0 and right falls back to the x axis.
  const Ogre::Vector3 right = horizontal > kVerticalShare * cameraDirection.length()
                                  ? cameraDirection.crossProduct(Ogre::Vector3::UNIT_Y).normalisedCopy()
                                  : Ogre::Vector3::UNIT_X;
  Ogre::Vector3 up = cameraDirection.crossProduct(right).normalisedCopy();
  if (up.y < 0) up = -up;

  for (auto& [address, record] : sMaterialRefs) {
    Ogre::Pass* pass = firstPass(record.material);
    if (!pass) continue;
    // Corners are in half sizes, which the shader scales by the billboard's half width and half
    // height: a centre origin spans -1 to +1 up, and a bottom-centre one spans 0 to 2, so its foot
    // sits at the position.
    const Ogre::Vector3 lift = record.origin == Ogre::BBO_BOTTOM_CENTER ? up * 2 : up;
    const Ogre::Vector3 base = record.origin == Ogre::BBO_BOTTOM_CENTER ? Ogre::Vector3::ZERO : -up;
    const Ogre::Vector3 corners[4] = {-right + lift, right + lift, -right + base, right + base};
    float quad[16];
    for (int c = 0; c < 4; ++c) {
      quad[c * 4] = corners[c].x;
      quad[c * 4 + 1] = corners[c].y;
      quad[c * 4 + 2] = corners[c].z;
      // A zero w keeps the vertex's w of 1 when the corner is added in the shader.
      quad[c * 4 + 3] = 0;
    }
    // Only a pass without any vertex program gets Sprite_vp; fade clones keep SpriteFade_vp and
    // receive the same constants.
    if (!pass->hasVertexProgram()) {
      pass->setVertexProgram("Sprite_vp", true);
      bindWorldViewProj(*pass->getVertexProgramParameters(), RenderQueries::get().programLanguage());
      bindCustomConstants(*pass->getVertexProgramParameters(), kSpriteConstants);
    }
    const Ogre::Vector2 scroll = scrollOf(record.material);
    Ogre::GpuProgramParametersSharedPtr params = pass->getVertexProgramParameters();
    // Four entries of four floats, filling all of preRotatedQuad from its first element.
    params->setNamedConstant("preRotatedQuad[0]", quad, 4, 4);
    params->setNamedConstant("uScroll", scroll.x);
    params->setNamedConstant("vScroll", scroll.y);
  }
}

}  // namespace Verdure
