/*
 * Builds the vertex program text for swaying vegetation pages and sets those pages up with wind
 * batched geometry. Both generators follow the same path: declare uniforms for the layout's lit
 * and fade flags, give each texture coordinate a role through windCoordinates, add the colour
 * lines that colourLines picks from the language's table, then an optional fade line. The shared
 * wind tail goes last. init hands a WindBatchedGeometry to initPage, and configurePass sets the
 * pass constants, logging Ogre failures.
 */
#include "vegetation/WindBatchPage.h"

#include "vegetation/PagedVegetation.h"
#include "vegetation/VertexPrograms.h"
#include "vegetation/WindBatchedGeometry.h"

#include <OgreException.h>

#include <algorithm>
#include <fstream>

namespace Verdure {

namespace {

// Both colour tables use the same order: a light-direction and diffuse-factor line, then four
// outputs: lit times vertex colour, lit only, vertex colour only, and plain white. colourLines
// chooses among them with the layout's lit and colour flags.
const ColourLines kGlslColour = {
    "\tvec3 light = normalize(objSpaceLight.xyz - (gl_Vertex.xyz * objSpaceLight.w)); \n"
    "\tfloat diffuseFactor = max(dot(gl_Normal.xyz, light), 0.0); \n",
    "\tgl_FrontColor = (lightAmbient + diffuseFactor * lightDiffuse) * gl_Color; \n",
    "\tgl_FrontColor = (lightAmbient + diffuseFactor * lightDiffuse); \n",
    "\tgl_FrontColor = gl_Color; \n",
    "\tgl_FrontColor = vec4(1.0, 1.0, 1.0, 1.0); \n",
};

// The HLSL lines read normal and iColor, the parameter names hlslSource declares; iColor is
// declared only when the layout has colour.
const ColourLines kHlslColour = {
    "\tfloat3 light = normalize(objSpaceLight.xyz - (iPosition.xyz * objSpaceLight.w)); \n"
    "\tfloat diffuseFactor = max(dot(normal, light), 0); \n",
    "\toColor = (lightAmbient + diffuseFactor * lightDiffuse) * iColor; \n",
    "\toColor = (lightAmbient + diffuseFactor * lightDiffuse); \n",
    "\toColor = iColor; \n",
    "\toColor = float4(1, 1, 1, 1); \n",
};

// The wind moves the vertex from its parameters and its entity's origin.
const char* const kGlslWind =
    "\tfloat radiusCoeff = params.x; \n\tfloat heightCoeff = params.y; \n\tfloat factorX = params.z; \n"
    "\tfloat factorY = params.w; \n\tvec4 tmpPos = gl_Vertex; \n"
    "\ttmpPos.y += sin(time + originPos.z + tmpPos.y + tmpPos.x) * radiusCoeff * radiusCoeff * factorY; \n"
    "\ttmpPos.x += sin(time + originPos.z ) * heightCoeff * heightCoeff * factorX; \n"
    "\tgl_Position = gl_ModelViewProjectionMatrix * tmpPos; \n\tgl_FogFragCoord = gl_Position.z; \n}";

// This does the same motion as the GLSL tail through the worldViewProj uniform. Both tails end
// with the brace that closes main, so they must be appended last.
const char* const kHlslWind =
    "\tfloat radiusCoeff = params.x; \n\tfloat heightCoeff = params.y; \n\tfloat factorX = params.z; \n"
    "\tfloat factorY = params.w; \n\tfloat4 tmpPos = iPosition; \n"
    "\ttmpPos.y += sin(time + originPos.z + tmpPos.y + tmpPos.x) * radiusCoeff * radiusCoeff * factorY; \n"
    "\ttmpPos.x += sin(time + originPos.z ) * heightCoeff * heightCoeff * factorX ; \n"
    "\toPosition = mul(worldViewProj, tmpPos); \n\toFog = oPosition.z; \n}";

// The texture coordinates of a wind layout, in declaration order: the wind
// data are those of the two highest indices, where the wind geometry puts
// them; the others are passed on.
struct WindCoordinate {
  enum Role { PASSED, PARAMS, ORIGIN } role;
  Ogre::String index;  // its own, not its place: counted by place, a mesh whose only set is 1 would read set 0
  Ogre::String type;   // HLSL
};

// The indices are sorted only to find the two highest. For sets {2, 0, 1}, sorting gives [0, 1,
// 2], so params is 1, origin is 2 and 0 is passed on.
std::vector<WindCoordinate> windCoordinates(const BatchPage::ShaderLayout& layout) {
  std::vector<unsigned short> indices;
  for (const auto& texCoord : layout.texCoords) indices.push_back(texCoord.first);
  std::sort(indices.begin(), indices.end());
  // -1 matches no unsigned short index, so with one set it becomes the origin and no set holds
  // params; with none, nothing is marked.
  const int params = indices.size() >= 2 ? indices[indices.size() - 2] : -1;
  const int origin = indices.empty() ? -1 : indices.back();
  std::vector<WindCoordinate> coordinates;
  // The result keeps the layout's declaration order, not the sorted order.
  for (const auto& [index, type] : layout.texCoords) {
    const WindCoordinate::Role role =
        index == params ? WindCoordinate::PARAMS : index == origin ? WindCoordinate::ORIGIN : WindCoordinate::PASSED;
    coordinates.push_back({role, std::to_string(index), hlslType(type)});
  }
  return coordinates;
}

Ogre::String glslSource(const BatchPage::ShaderLayout& layout) {
  Ogre::String s;
  if (layout.lit) s += "uniform vec4 objSpaceLight; \nuniform vec4 lightDiffuse; \nuniform vec4 lightAmbient; \n";
  if (layout.fade) s += "uniform vec3 camPos; \nuniform float fadeGap; \nuniform float invisibleDist; \n";
  s += "uniform float time; \nvoid main() \n{ \n";
  for (const WindCoordinate& c : windCoordinates(layout)) {
    switch (c.role) {
      case WindCoordinate::PARAMS:
        s += "\tvec4 params = gl_MultiTexCoord" + c.index + "; \n";
        break;
      case WindCoordinate::ORIGIN:
        s += "\tvec4 originPos = gl_MultiTexCoord" + c.index + "; \n";
        break;
      case WindCoordinate::PASSED:
        s += "\tgl_TexCoord[" + c.index + "]\t= gl_MultiTexCoord" + c.index + "; \n";
        break;
    }
  }
  s += colourLines(layout.lit, layout.colour, kGlslColour);
  // This scales the colour already written above by (invisibleDist - dist) / fadeGap. With
  // invisibleDist 100 and fadeGap 20, a vertex 90 away gets alpha times 0.5, and one 80 away keeps
  // full alpha.
  if (layout.fade)
    s += "\tfloat dist = distance(camPos.xz, gl_Vertex.xz);\t\n\tgl_FrontColor.a *= (invisibleDist - dist) / fadeGap; \n";
  return s + kGlslWind;
}

// Inputs and outputs are declared together in one parameter list; each passed set adds an iUV
// input and an oUV output on the same TEXCOORD index.
Ogre::String hlslSource(const BatchPage::ShaderLayout& layout) {
  Ogre::String s =
      "void main( \n\tfloat4 iPosition : POSITION, \n\tfloat3 normal\t : NORMAL, \n\tout float4 oPosition : POSITION, \n";
  if (layout.colour) s += "\tfloat4 iColor\t : COLOR, \n";
  const std::vector<WindCoordinate> coordinates = windCoordinates(layout);
  for (const WindCoordinate& c : coordinates) {
    switch (c.role) {
      case WindCoordinate::PARAMS:
        s += "\tfloat4 params \t: TEXCOORD" + c.index + ", \n";
        break;
      case WindCoordinate::ORIGIN:
        s += "\tfloat4 originPos \t: TEXCOORD" + c.index + ", \n";
        break;
      case WindCoordinate::PASSED:
        s += "\t" + c.type + " iUV" + c.index + "\t\t\t: TEXCOORD" + c.index + ", \n\tout " + c.type + " oUV" + c.index +
             "\t\t: TEXCOORD" + c.index + ", \n";
        break;
    }
  }
  s += "\tout float oFog : FOG, \n\tout float4 oColor : COLOR, \n";
  if (layout.lit) s += "\tuniform float4 objSpaceLight, \n\tuniform float4 lightDiffuse, \n\tuniform float4 lightAmbient, \n";
  if (layout.fade) s += "\tuniform float3 camPos, \n\tuniform float fadeGap, \n\tuniform float invisibleDist, \n";
  // The closing parenthesis ends the parameter list here, so every uniform must be added before
  // this line.
  s += "\tuniform float4x4 worldViewProj,\n\tuniform float time) \n {\t\n";
  s += colourLines(layout.lit, layout.colour, kHlslColour);
  if (layout.fade)
    s += "\tfloat dist = distance(camPos.xz, iPosition.xz); \n\toColor.a *= (invisibleDist - dist) / fadeGap; \n";
  // The pass-through copies come after the colour and fade lines and before the wind tail that
  // closes main.
  for (const WindCoordinate& c : coordinates)
    if (c.role == WindCoordinate::PASSED) s += "\toUV" + c.index + " = iUV" + c.index + "; \n";
  return s + kHlslWind;
}

}  // namespace

// The vegetation is set on the geometry before initPage, since it must be set before the first
// build.
void WindBatchPage::init(PagedVegetation* vegetation, const Ogre::Any& data) {
  const int lod = lodLevelOf(data);
  auto* batch = new WindBatchedGeometry;  // its scene comes at each build
  batch->setPagedVegetation(vegetation);
  initPage(vegetation, lod, batch, true);
}

Ogre::String WindBatchPage::programSource(const ShaderLayout& layout, const Ogre::String& language) {
  // Any language other than "glsl" gets the HLSL text.
  return language == "glsl" ? glslSource(layout) : hlslSource(layout);
}

void WindBatchPage::configurePass(Ogre::Pass* pass, const ShaderLayout& layout, const Ogre::String& language) const {
  try {
    setPassConstants(pass, layout, language);
  } catch (const Ogre::Exception& e) {
    // The page goes on; the file holds the last failure only.
    std::ofstream("exception.log", std::ios::out | std::ios::trunc) << e.getDescription();
  } catch (...) {
    // Anything other than an Ogre exception is not logged; it goes to throwTransitionError
    // instead.
    throwTransitionError();
  }
}

}  // namespace Verdure
