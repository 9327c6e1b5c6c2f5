#pragma once
// The batch page whose vertices sway: its geometry is a WindBatchedGeometry
// and its generated programs move every vertex sideways and up and down
// with a sine of the engine time, by the wind data of the vertex. A pass
// whose constants cannot be set has its failure's description written to
// "exception.log", anew each time (the file holds the last one only), and
// the page goes on.
#include "vegetation/BatchPage.h"

namespace Verdure {

class WindBatchPage : public BatchPage {
 public:
  // Programs are generated wherever they run, whatever the paged
  // vegetation's shaders flag says.
  void init(PagedVegetation* vegetation, const Ogre::Any& data) override;

  // The source of a wind page program in the language (GLSL for "glsl",
  // else the one HLSL and Cg text): the texture coordinates of the two
  // highest indices are the wind parameters and the origin; the others are
  // passed on, each by its own index.
  static Ogre::String programSource(const ShaderLayout& layout, const Ogre::String& language);

 protected:
  bool windProgram() const override { return true; }
  // Unlike a plain batch page, a fading wind page draws in queue 60 whatever
  // the vegetation's render queue: the queue the game's vegetation is made with.
  Ogre::uint8 fadeQueue() const override { return 60; }
  Ogre::String generatedSource(const ShaderLayout& layout, const Ogre::String& language) const override {
    return programSource(layout, language);
  }
  void configurePass(Ogre::Pass* pass, const ShaderLayout& layout, const Ogre::String& language) const override;
};

}  // namespace Verdure
