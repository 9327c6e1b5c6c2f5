/*
 * Draws a page's entities as one merged BatchedGeometry and, where vertex programs are both wanted
 * and supported, generates a vertex program for each sub-batch and gives that sub-batch a cloned
 * material that runs it. init and initPage store the vegetation, the level of detail, the owned
 * batch and whether shaders are usable; addEntity queues entities into the batch. build attaches
 * the batch to the vegetation's current scene, builds it, records each sub-batch's unfaded
 * material, then calls _updateShaders. setFade changes the render queue and the distances and
 * calls _updateShaders again. _updateShaders relies on mUnfadedMaterials being in the same order
 * as the sub-batch iterator.
 */
#include "vegetation/BatchPage.h"

#include "vegetation/BatchedGeometry.h"
#include "vegetation/PagedVegetation.h"
#include "vegetation/RenderQueries.h"
#include "vegetation/VertexPrograms.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderQueue.h>
#include <OgreTechnique.h>

#include <algorithm>

namespace Verdure {

namespace {

// Message of the engine exception raised when a pass's program constants cannot be set, as for a
// pass that already has a vertex program lacking the generated uniforms.
const char* const kTransitionError =
    "Error configuring batched geometry transitions. If you're using materials with custom vertex shaders, they "
    "will need to implement fade transitions to be compatible with BatchPage.";

// "1" to "4" for one to four floats, nothing for any other type.
Ogre::String sizeDigit(Ogre::VertexElementType type) {
  // The first character of the HLSL name is tested, so a type whose HLSL name is empty adds no
  // digit, e.g. a two-float coordinate gives "2".
  return *hlslType(type) ? std::to_string(Ogre::VertexElement::getTypeCount(type)) : "";
}

// The lighting setup comes first, then one colour line for each pairing of lighting and vertex
// colour; colourLines picks among them by those two flags.
const ColourLines kGlslColour = {
    "   vec3 light = normalize(objSpaceLight.xyz - (gl_Vertex.xyz * objSpaceLight.w)); \n"
    "   float diffuseFactor = max(dot(gl_Normal, light), 0.0); \n",
    "   gl_FrontColor = (lightAmbient + diffuseFactor * lightDiffuse) * gl_Color; \n",
    "   gl_FrontColor = (lightAmbient + diffuseFactor * lightDiffuse); \n",
    "   gl_FrontColor = gl_Color; \n",
    "   gl_FrontColor = vec4(1.0, 1.0, 1.0, 1.0); \n",
};

const ColourLines kHlslColour = {
    "\tfloat3 light = normalize(objSpaceLight.xyz - (iPosition.xyz * objSpaceLight.w)); \n"
    "\tfloat diffuseFactor = max(dot(normal, light), 0); \n",
    "oColor = (lightAmbient + diffuseFactor * lightDiffuse) * iColor; \n",
    "oColor = (lightAmbient + diffuseFactor * lightDiffuse); \n",
    "oColor = iColor; \n",
    "oColor = float4(1, 1, 1, 1); \n",
};

// Each set is read and passed on by its own index: counted by place, a mesh whose only set is 1 would read set 0.
Ogre::String glslSource(const BatchPage::ShaderLayout& layout) {
  Ogre::String s = "uniform float fadeGap;        \nuniform float invisibleDist;   \n";
  if (layout.lit) s += "uniform vec4 objSpaceLight;   \nuniform vec4 lightDiffuse;\t   \nuniform vec4 lightAmbient;\t   \n";
  if (layout.fade) s += "uniform vec3 camPos;          \n";
  s += "void main() \n{ \n" + colourLines(layout.lit, layout.colour, kGlslColour);
  // Alpha is scaled by (invisibleDist - dist) / fadeGap, using only the horizontal xz distance.
  // With visibleDist 100 and invisibleDist 120 the gap is 20, so dist 110 gives 0.5, dist 100
  // gives 1 and dist 120 gives 0.
  if (layout.fade)
    s += "   float dist = distance(camPos.xz, gl_Vertex.xz);\t\n"
         "   gl_FrontColor.a *= (invisibleDist - dist) / fadeGap;   \n";
  for (const auto& texCoord : layout.texCoords) {
    const Ogre::String n = std::to_string(texCoord.first);
    s += "   gl_TexCoord[" + n + "] = gl_MultiTexCoord" + n + ";\t\n";
  }
  // The fog coordinate is the clip-space depth; the HLSL text writes the same value to oFog.
  s += "   gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;  \n   gl_FogFragCoord = gl_Position.z; \n}";
  return s;
}

Ogre::String hlslSource(const BatchPage::ShaderLayout& layout) {
  // The normal is always an input, even for unlit layouts that never read it.
  Ogre::String s =
      "void main( \n\tfloat4 iPosition : POSITION, \n\tfloat3 normal    : NORMAL,\t\n"
      "\tout float4 oPosition : POSITION, \n";
  if (layout.colour) s += "\tfloat4 iColor    : COLOR, \n";
  for (const auto& texCoord : layout.texCoords) {
    const Ogre::String n = std::to_string(texCoord.first), type = hlslType(texCoord.second);
    s += "\t" + type + " iUV" + n + "\t\t\t: TEXCOORD" + n + ",\t\n\tout " + type + " oUV" + n + "\t\t: TEXCOORD" + n +
         ",\t\n";
  }
  s += "\tout float oFog : FOG,\t\n\tout float4 oColor : COLOR, \n";
  if (layout.lit)
    s += "\tuniform float4 objSpaceLight,\t\n\tuniform float4 lightDiffuse,\t\n\tuniform float4 lightAmbient,\t\n";
  if (layout.fade) s += "\tuniform float3 camPos, \n";
  s += "\tuniform float4x4 worldViewProj,\t\n\tuniform float fadeGap, \n   uniform float invisibleDist )\n{\t\n";
  s += colourLines(layout.lit, layout.colour, kHlslColour);
  if (layout.fade)
    s += "\tfloat dist = distance(camPos.xz, iPosition.xz);\t\n\toColor.a *= (invisibleDist - dist) / fadeGap;   \n";
  for (const auto& texCoord : layout.texCoords) {
    const Ogre::String n = std::to_string(texCoord.first);
    s += "\toUV" + n + " = iUV" + n + ";\t\n";
  }
  s += "\toPosition = mul(worldViewProj, iPosition);  \n\toFog = oPosition.z; \n}";
  return s;
}

}  // namespace

// An empty value means level 0, which keeps the entity's own mesh.
int lodLevelOf(const Ogre::Any& data) { return data.has_value() ? Ogre::any_cast<int>(data) : 0; }

// The page owns its batch, which initPage received.
BatchPage::~BatchPage() { delete mBatch; }

void BatchPage::init(PagedVegetation* vegetation, const Ogre::Any& data) {
  const int lod = lodLevelOf(data);
  // The batch is made without a scene; build gives it one.
  initPage(vegetation, lod, new BatchedGeometry, vegetation->getShadersEnabled());  // its scene comes at each build
}

void BatchPage::initPage(PagedVegetation* vegetation, int lodLevel, BatchedGeometry* batch, bool shadersWanted) {
  mGeom = vegetation;
  mLODLevel = lodLevel;
  mBatch = batch;
  mFadeEnabled = false;
  // Generated programs also need a render system that runs vertex programs, so the wish alone is
  // not enough.
  mShadersSupported = shadersWanted && RenderQueries::get().hasVertexPrograms();
}

void BatchPage::addEntity(Ogre::Entity* ent, const Ogre::Vector3& position, const Ogre::Quaternion& rotation,
                          const Ogre::Vector3& scale, const Ogre::ColourValue& colour) {
  // Worked case: with mLODLevel 3 and 2 manual levels, level min(3, 2) - 1 = 1 is used; with
  // mLODLevel 1 it is level 0.
  const size_t levels = ent->getNumManualLodLevels();
  // Departs from level min(lodLevel, levels) - 1 for any value but 0: a negative one has no level; the entity shows.
  if (mLODLevel > 0 && levels > 0) ent = ent->getManualLodLevel(std::min(size_t(mLODLevel), levels) - 1);
  mBatch->addEntity(ent, position, rotation, scale, colour);
}

void BatchPage::build() {
  // The vegetation's scene of now: it may have got its camera, and so its scene, after the page was made.
  mBatch->setScene(mGeom->getSceneManager(), mGeom->getSceneNode());
  // Sub-batches are built before their materials are read, since the build may switch on vertex
  // colour tracking in them.
  mBatch->build();
  for (auto it = mBatch->getSubBatchIterator(); it.hasMoreElements();) {
    const Ogre::MaterialPtr& material = it.getNext()->getMaterial();
    // Passes without a program of their own lose their specular, which the
    // generated programs do not compute.
    for (Ogre::Technique* technique : material->getTechniques())
      for (Ogre::Pass* pass : technique->getPasses())
        if (!pass->hasVertexProgram()) pass->setSpecular(0, 0, 0, 1);
    // This is the sub-batch's material before _updateShaders replaces it with a clone; later fade
    // switches clone from it again.
    mUnfadedMaterials.push_back(material);
  }
  _updateShaders();
}

void BatchPage::removeEntities() {
  // The material list is emptied together with the sub-batches, so the next build refills both in
  // the same order.
  mBatch->clear();
  mUnfadedMaterials.clear();
  mFadeEnabled = false;
}

void BatchPage::setVisible(bool visible) { mBatch->setVisible(visible); }

const Ogre::AxisAlignedBox& BatchPage::getBoundingBox() { return mBatch->getBoundingBox(); }

void BatchPage::setFade(bool enabled, Ogre::Real visibleDist, Ogre::Real invisibleDist) {
  // The early return also keeps the old distances, even when different ones are passed.
  if (!mShadersSupported || mFadeEnabled == enabled) return;
  mFadeEnabled = enabled;
  // Fading pages draw after the opaque ones.
  mBatch->setRenderQueueGroup(enabled ? fadeQueue() : Ogre::uint8(Ogre::RENDER_QUEUE_MAIN));
  mVisibleDist = visibleDist;
  mInvisibleDist = invisibleDist;
  _updateShaders();
}

// The queue is taken from the vegetation each time rather than stored.
Ogre::uint8 BatchPage::fadeQueue() const { return mGeom->getRenderQueue(); }

BatchPage::ShaderLayout BatchPage::layoutOf(const Ogre::VertexDeclaration* decl,
                                            const Ogre::MaterialPtr& material) const {
  ShaderLayout layout;
  layout.wind = windProgram();
  layout.fade = mFadeEnabled;
  // A material counts as lit if any pass in any technique has lighting enabled.
  for (Ogre::Technique* technique : material->getTechniques())
    for (Ogre::Pass* pass : technique->getPasses())
      if (pass->getLightingEnabled()) layout.lit = true;
  layout.colour = decl->findElementBySemantic(Ogre::VES_DIFFUSE) != nullptr;
  for (const Ogre::VertexElement& e : decl->getElements())
    if (e.getSemantic() == Ogre::VES_TEXTURE_COORDINATES) layout.texCoords.emplace_back(e.getIndex(), e.getType());
  return layout;
}

// Worked case: fade on, lit, vertex colour, coordinates (0, float2) and (2, float4) give
// "BatchPage_fade_lit_clr_2_4s2_vp", because index 2 sits in place 1.
Ogre::String BatchPage::programName(const ShaderLayout& layout) {
  Ogre::String name = "BatchPage_";
  // Departs from names without a mark of the wind page: a wind program reads its last two coordinates as wind
  // data, and would otherwise share a name with a plain program of the same digits.
  if (layout.wind) name += "wind_";
  if (layout.fade) name += "fade_";
  if (layout.lit) name += "lit_";
  if (layout.colour) name += "clr_";
  for (size_t t = 0; t < layout.texCoords.size(); ++t) {
    // Departs from size digits alone: a set off its place makes another text, told apart by "s" and its index.
    const unsigned short index = layout.texCoords[t].first;
    name += sizeDigit(layout.texCoords[t].second) + (index != t ? "s" + std::to_string(index) : "") + "_";
  }
  return name + "vp";
}

Ogre::String BatchPage::materialName(const Ogre::String& source, const Ogre::String& program, bool fade,
                                     float visibleDist, float invisibleDist) {
  // Departs from a name of the material and distances alone: sub-batches of one material but different layouts
  // each need a copy that runs the program written for them.
  Ogre::String name = "BatchMat|" + source + "|" + program + "|";
  if (fade) name += floatName(visibleDist) + "|" + floatName(invisibleDist) + "|";
  return name;
}

Ogre::String BatchPage::programSource(const ShaderLayout& layout, const Ogre::String& language) {
  // Any language other than "glsl" receives the HLSL text.
  return language == "glsl" ? glslSource(layout) : hlslSource(layout);
}

void BatchPage::setPassConstants(Ogre::Pass* pass, const ShaderLayout& layout, const Ogre::String& language) const {
  // These are the parameters of whichever vertex program the pass has, generated or its own.
  Ogre::GpuProgramParametersSharedPtr params = pass->getVertexProgramParameters();
  if (layout.lit) {
    params->setNamedAutoConstant("objSpaceLight", Ogre::GpuProgramParameters::ACT_LIGHT_POSITION_OBJECT_SPACE);
    params->setNamedAutoConstant("lightDiffuse", Ogre::GpuProgramParameters::ACT_DERIVED_LIGHT_DIFFUSE_COLOUR);
    params->setNamedAutoConstant("lightAmbient", Ogre::GpuProgramParameters::ACT_DERIVED_AMBIENT_LIGHT_COLOUR);
  }
  // Wind programs read a time constant that advances at a rate of 1.0.
  if (layout.wind) params->setNamedConstantFromTime("time", 1.0f);
  bindWorldViewProj(*params, language);
  if (layout.fade) {
    params->setNamedAutoConstant("camPos", Ogre::GpuProgramParameters::ACT_CAMERA_POSITION_OBJECT_SPACE);
    bindCustomConstants(*params, {"invisibleDist", "fadeGap"});
    params->setNamedConstant("invisibleDist", mInvisibleDist);
    // The program divides by the gap, so visibleDist 100 and invisibleDist 120 set fadeGap to 20.
    params->setNamedConstant("fadeGap", mInvisibleDist - mVisibleDist);
    // Alpha blending is turned on only for passes without alpha rejection; alpha-tested passes
    // keep their blending.
    if (pass->getAlphaRejectFunction() == Ogre::CMPF_ALWAYS_PASS) pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
  }
}

void BatchPage::throwTransitionError() {
  OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR, kTransitionError, "BatchPage::_updateShaders()");
}

void BatchPage::configurePass(Ogre::Pass* pass, const ShaderLayout& layout, const Ogre::String& language) const {
  // Every failure, whatever its type, is rethrown as the single transition error.
  try {
    setPassConstants(pass, layout, language);
  } catch (...) {
    throwTransitionError();
  }
}

void BatchPage::_updateShaders() {
  // Without usable shaders, sub-batches keep the materials the build gave them, and fading never
  // starts, because setFade returns early.
  if (!mShadersSupported) return;
  Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
  const Ogre::String language = RenderQueries::get().programLanguage();
  // i walks mUnfadedMaterials in step with the iterator; both follow the batch's sub-batch order.
  size_t i = 0;
  for (auto it = mBatch->getSubBatchIterator(); it.hasMoreElements(); ++i) {
    BatchedGeometry::SubBatch* sub = it.getNext();
    const Ogre::MaterialPtr& base = mUnfadedMaterials[i];
    const ShaderLayout layout = layoutOf(sub->vertexData->vertexDeclaration, base);
    const Ogre::String program = programName(layout);
    // The name encodes every part of the layout, so sub-batches with equal layouts share one
    // program.
    ensureVertexProgram(program, language, generatedSource(layout, language), "main");

    const Ogre::String name = materialName(base->getName(), program, mFadeEnabled, mVisibleDist, mInvisibleDist);
    // A clone with this name may already exist from another page with the same material, program
    // and distances; it is reused as is and its passes are not configured again.
    Ogre::MaterialPtr material = materials.getByName(name);
    if (!material) {
      material = base->clone(name);
      for (Ogre::Technique* technique : material->getTechniques()) {
        for (Ogre::Pass* pass : technique->getPasses()) {
          // Passes that already have a program keep it, but still get the generated constants,
          // which is where custom shaders can fail.
          if (!pass->hasVertexProgram()) pass->setVertexProgram(program, true);
          configurePass(pass, layout, language);
        }
      }
    }
    // Only the sub-batch's material changes, and mUnfadedMaterials keeps the original, so
    // switching fade off clones a non-fading copy from it.
    sub->setMaterial(material);
  }
}

}  // namespace Verdure
