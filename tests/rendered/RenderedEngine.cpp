/*
 * Sets up a bare Ogre engine for rendered checks. Start builds the log manager, a root from the
 * build's plugins.cfg, the pak archive factory and resource locations, then an OpenGL window, an
 * octree scene and a camera on its own node. Capture copies the window's pixels into an RGB image;
 * window, scene and camera are set only by a successful Start.
 */
#include "RenderedEngine.h"

#include "game/DataFiles.h"
#include "game/GAPAK/PakArchive.h"

#include <Ogre.h>

// Deletes in reverse order of creation, so the archive factory and log manager outlive the root
// that uses them.
RenderedEngine::~RenderedEngine() {
  delete root;
  delete pak;
  delete logs;
}

bool RenderedEngine::Start(const std::string& build, const std::string& logName, unsigned width, unsigned height) {
  logs = new Ogre::LogManager();
  logs->createLog(logName, true, false, false);
  root = new Ogre::Root(build + "/plugins.cfg", "", "");
  pak = new Ogre::PakArchiveFactory();
  Ogre::ArchiveManager::getSingleton().addArchiveFactory(pak);
  AddResourceLocations(build + "/resources.cfg");
  Ogre::RenderSystem* system = root->getRenderSystemByName("OpenGL Rendering Subsystem");
  if (!system) return false;
  root->setRenderSystem(system);
  // False: no automatic window, so the window comes next at the size asked.
  root->initialise(false);
  window = root->createRenderWindow("check", width, height, false);
  scene = root->createSceneManager("OctreeSceneManager");
  camera = scene->createCamera("maincam");
  camera->setNearClipDistance(0.5f);
  camera->setFarClipDistance(2000.0f);
  // For example, 400 x 300 gives 1.33, matching the window.
  camera->setAspectRatio(float(width) / float(height));
  cameraNode = scene->getRootSceneNode()->createChildSceneNode("maincam");
  cameraNode->attachObject(camera);
  cameraNode->setFixedYawAxis(true);
  window->addViewport(camera);
  Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
  return true;
}

Ogre::Image Capture(Ogre::RenderWindow* window) {
  Ogre::Image image(Ogre::PF_BYTE_RGB, window->getWidth(), window->getHeight());
  window->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
  return image;
}
