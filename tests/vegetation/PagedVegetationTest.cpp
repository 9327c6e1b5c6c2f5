// The paged vegetation's settings and camera: bounds, page size and level
// order refused once frozen or wrong, camera switching, custom parameters
// and the per-frame update that drives its loader.
#include "VegetationTestSupport.h"
#include "tests/support/HeadlessEngine.h"
#include "vegetation/BatchedGeometry.h"
#include "vegetation/PageLoader.h"
#include "vegetation/PagedVegetation.h"
#include "vegetation/TreeLoader2D.h"
#include "vegetation/WindBatchPage.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using Verdure::PagedVegetation;
using Verdure::TBounds;

class NullLoader : public Verdure::PageLoader {
 public:
  void loadPage(Verdure::PageRequest&) override { ++loads; }
  void frameUpdate() override { ++frames; }
  int loads = 0, frames = 0;
};

TEST(PagedVegetationSettings, BoundsMustBeSquareAndComeBeforeTheLevels) {
  PagedVegetation vegetation(nullptr, 16, 60);
  EXPECT_EQ(vegetation.getBounds().width(), 0.0f);  // infinite
  const struct {
    TBounds bounds;
    bool accepted;
  } cases[] = {{TBounds(0, 0, 100, 100.005f), true},
               {TBounds(0, 0, 100, 100.02f), false},
               {TBounds(0, 0, 0, 0), false},
               {TBounds(10, 10, 0, 0), false}};
  for (const auto& c : cases) {
    if (c.accepted) {
      EXPECT_NO_THROW(vegetation.setBounds(c.bounds));
    } else {
      EXPECT_THROW(vegetation.setBounds(c.bounds), Ogre::InvalidParametersException);
    }
  }
  // Only the first case was accepted, so the refused bounds left it in place rather than
  // overwriting it.
  EXPECT_EQ(vegetation.getBounds().right, 100.0f);

  vegetation.addDetailLevel<RecordingPage>(40);
  EXPECT_THROW(vegetation.setBounds(TBounds(0, 0, 50, 50)), Ogre::IOException);
  EXPECT_THROW(vegetation.setPageSize(8), Ogre::IOException);
  EXPECT_THROW(vegetation.setInfinite(), Ogre::IOException);
  // A second level with the same far range as the last is refused, and the level list is left at
  // one entry.
  EXPECT_THROW(vegetation.addDetailLevel<RecordingPage>(40), Ogre::InvalidStateException);
  EXPECT_EQ(vegetation.getDetailLevels().size(), 1u);
  // Levels must come in increasing far range: each new level starts its near range where the
  // previous one's far range ends, here at 40.
  Verdure::GeometryPageManager* farther = vegetation.addDetailLevel<RecordingPage>(80);
  EXPECT_EQ(farther->getNearRange(), 40.0f);
  // Removing every level lifts the freeze, so the page size and infinity calls that threw above
  // now succeed.
  vegetation.removeDetailLevels();
  vegetation.setPageSize(8);
  vegetation.setInfinite();
  EXPECT_EQ(vegetation.getPageSize(), 8.0f);
}

// Pages of no size would need endless grids (a detail level would fail
// deep inside the standard library): such a size is refused where it is
// given.
TEST(PagedVegetationSettings, APageSizeMustBePositiveAndFinite) {
  // Zero, negative, infinite and NaN sizes are each tried both at construction and through the
  // setter.
  for (float size : {0.0f, -16.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    try {
      PagedVegetation vegetation(nullptr, size, 60);
      ADD_FAILURE() << "accepted " << size;
    } catch (const Ogre::InvalidParametersException& e) {
      EXPECT_EQ(e.getSource(), "PagedVegetation::PagedVegetation()");
    }
    // A fresh vegetation for each size shows that a refused setter call leaves the page size of 16
    // untouched.
    PagedVegetation vegetation(nullptr, 16, 60);
    try {
      vegetation.setPageSize(size);
      ADD_FAILURE() << "accepted " << size;
    } catch (const Ogre::InvalidParametersException& e) {
      EXPECT_EQ(e.getSource(), "PagedVegetation::setPageSize()");
    }
    EXPECT_EQ(vegetation.getPageSize(), 16.0f);
  }
}

// The transition asked for is 5 in both calls. Under a render system faked without vertex programs
// it is stored as 0, and under one faked with them it is kept.
TEST(PagedVegetationSettings, TransitionsNeedVertexPrograms) {
  PagedVegetation vegetation(nullptr, 16, 60);
  {
    // The inner scope ends this render system before the second one is made, so each level is
    // added under exactly one of them.
    FakeRenderSystem without(false);
    EXPECT_EQ(vegetation.addDetailLevel<RecordingPage>(40, 5)->getTransition(), 0.0f);
  }
  FakeRenderSystem with(true);
  EXPECT_EQ(vegetation.addDetailLevel<RecordingPage>(80, 5)->getTransition(), 5.0f);
}

// A parameter can be addressed as entity plus name or as the joined key "entity.name", and both
// forms reach the same value. An unset parameter yields the given default, and another entity's
// parameter stays unset.
TEST(PagedVegetationSettings, CustomParametersAreKeptByEntityAndName) {
  PagedVegetation vegetation(nullptr, 16, 60);
  EXPECT_EQ(vegetation.getCustomParam("tuft", "windFactorX", 0.25f), 0.25f);
  vegetation.setCustomParam("tuft", "windFactorX", 0.5f);
  EXPECT_EQ(vegetation.getCustomParam("tuft.windFactorX", 0), 0.5f);
  vegetation.setCustomParam("tuft.windFactorX", 0.75f);
  EXPECT_EQ(vegetation.getCustomParam("tuft", "windFactorX", 0), 0.75f);
  EXPECT_EQ(vegetation.getCustomParam("reed", "windFactorX", 1), 1.0f);
}

// Members are initialised in declaration order, so the engine root and the scoped resources exist
// before both scene managers are created. The destructor destroys the scene managers before those
// members go.
class Cameras : public ::testing::Test {
 protected:
  Cameras() : root(HeadlessEngine()), scene(root.createSceneManager()), other(root.createSceneManager()) {}
  ~Cameras() override {
    root.destroySceneManager(scene);
    root.destroySceneManager(other);
  }
  // The camera takes the given position from the child node it is attached to, not from the camera
  // itself.
  Ogre::Camera* Eye(Ogre::SceneManager* where, const std::string& name, const Ogre::Vector3& at) {
    Ogre::Camera* camera = where->createCamera(name);
    where->getRootSceneNode()->createChildSceneNode(at)->attachObject(camera);
    return camera;
  }

  Ogre::Root& root;
  ScopedResources resources;
  Ogre::SceneManager* scene;
  Ogre::SceneManager* other;
};

// A vegetation built without a camera has no scene until its first camera. That camera's scene
// manager then fixes the scene, with the scene's root node as the vegetation's node.
TEST_F(Cameras, TheFirstCameraGivesTheSceneAndOnlyItsSceneIsAccepted) {
  PagedVegetation vegetation(nullptr, 16, 60);
  EXPECT_FALSE(vegetation.getSceneManager());
  vegetation.setCamera(Eye(other, "veg_first", Ogre::Vector3::ZERO));
  EXPECT_EQ(vegetation.getSceneManager(), other);
  EXPECT_EQ(vegetation.getSceneNode(), other->getRootSceneNode());
  try {
    vegetation.setCamera(Eye(scene, "veg_stranger", Ogre::Vector3::ZERO));
    FAIL() << "accepted";
  } catch (const Ogre::InvalidParametersException& e) {
    EXPECT_EQ(e.getDescription(), "The specified camera is from the wrong SceneManager");
    EXPECT_EQ(e.getSource(), "PagedVegetation::setCamera()");
  }
  // The refused camera did not replace the first one.
  EXPECT_EQ(vegetation.getCamera()->getName(), "veg_first");
  vegetation.setCamera(nullptr);
  EXPECT_FALSE(vegetation.getCamera());
}

// The camera sits on the centre (72, 72) of page (4, 4). With far range 40 and transition 5, pages
// whose centres lie nearer than 45 load at once. Centre offsets are multiples of 16 up to 32 on
// each axis; of those 25 pages, the four at (±32, ±32) lie about 45.3 off, leaving 21.
TEST_F(Cameras, UpdatesPageAroundTheCameraOnlyWithALoader) {
  FakeRenderSystem renderSystem;
  Ogre::Camera* eye = Eye(scene, "veg_eye", Ogre::Vector3(72, 0, 72));
  PagedVegetation vegetation(eye, 16, 60);
  Verdure::GeometryPageManager* level = vegetation.addDetailLevel<RecordingPage>(40, 5);
  NullLoader loader;
  vegetation.update();  // no loader: nothing pages
  EXPECT_TRUE(level->getLoadedPages().empty());
  vegetation.setPageLoader(&loader);
  vegetation.update();
  EXPECT_EQ(loader.frames, 1);
  EXPECT_EQ(level->getLoadedPages().size(), 21u);  // every page centre nearer than 45
  EXPECT_EQ(loader.loads, 21);
  // Without a camera the update does nothing, so the loader's frame count stays at one.
  vegetation.setCamera(nullptr);
  vegetation.update();
  EXPECT_EQ(loader.frames, 1);

  // Switching back to a camera restores where it was left: the grid stays.
  Ogre::Camera* far = Eye(scene, "veg_far", Ogre::Vector3(5000, 0, 5000));
  // Switching cameras without an update between moves nothing: switching back to the near camera
  // finds the grid still starting at 0. Only an update with the far camera scrolls it.
  vegetation.setCamera(far);
  vegetation.setCamera(eye);
  vegetation.update();
  EXPECT_EQ(level->getGridBounds().left, 0.0f);
  vegetation.setCamera(far);
  vegetation.update();
  EXPECT_GT(level->getGridBounds().left, 4800.0f);
}

// A vegetation made before its camera has pages before it has a scene:
// given the camera, its pages build their grass into the camera's scene.
TEST_F(Cameras, PagesMadeBeforeTheCameraBuildIntoItsScene) {
  FakeRenderSystem renderSystem;
  InstallParsedPrograms();
  MakeMesh("veg_late.mesh", MeshShape());
  Ogre::Entity* tuft = scene->createEntity("veg_late.mesh");
  // Captureless lambdas convert to plain function pointers, so both page types share one table.
  const struct {
    const char* type;
    Verdure::GeometryPageManager* (*addLevel)(PagedVegetation&);
  } cases[] = {
      {"BatchPage", [](PagedVegetation& v) { return v.addDetailLevel<Verdure::BatchPage>(40, 5); }},
      {"WindBatchPage", [](PagedVegetation& v) { return v.addDetailLevel<Verdure::WindBatchPage>(40, 5); }},
  };
  // Each page type gets its own vegetation and loader, both bounded to the same 160 square.
  for (const auto& c : cases) {
    PagedVegetation vegetation(nullptr, 16, 60);
    vegetation.setBounds(TBounds(0, 0, 160, 160));
    Verdure::GeometryPageManager* level = c.addLevel(vegetation);
    Verdure::TreeLoader2D loader(&vegetation, TBounds(0, 0, 160, 160));
    loader.addTree(tuft, Ogre::Vector3(72, 0, 72));
    vegetation.setPageLoader(&loader);
    // The camera is given only after the level and its loader exist, which is the order this test
    // is about.
    vegetation.setCamera(Eye(scene, std::string("veg_late_") + c.type, Ogre::Vector3(72, 0, 72)));
    vegetation.update();

    auto* page = static_cast<Verdure::BatchPage*>(level->getGridPage(4, 4));  // the square 64 .. 80
    ASSERT_TRUE(page->isLoaded()) << c.type;
    ASSERT_TRUE(page->getBatch()->isBuilt()) << c.type;
    EXPECT_EQ(page->getBatch()->getParentSceneNode()->getParentSceneNode(), scene->getRootSceneNode()) << c.type;
  }
}

// A page whose build failed (here for want of a scene: no camera yet) keeps
// nothing of what its loader queued: built once the camera comes, it holds
// its one tree once.
TEST_F(Cameras, APageWhoseBuildFailedHoldsEachTreeOnceWhenBuiltAgain) {
  // With no camera there is no scene to build into. The preload of a rectangle inside page (4, 4)
  // therefore throws, after the loader may already have queued its tree.
  FakeRenderSystem renderSystem;
  InstallParsedPrograms();
  MakeMesh("veg_retry.mesh", MeshShape());
  PagedVegetation vegetation(nullptr, 16, 60);
  vegetation.setBounds(TBounds(0, 0, 160, 160));
  Verdure::GeometryPageManager* level = vegetation.addDetailLevel<Verdure::WindBatchPage>(40, 5);
  Verdure::TreeLoader2D loader(&vegetation, TBounds(0, 0, 160, 160));
  loader.addTree(scene->createEntity("veg_retry.mesh"), Ogre::Vector3(72, 0, 72));
  vegetation.setPageLoader(&loader);
  EXPECT_THROW(vegetation.preloadRect(TBounds(70, 70, 74, 74)), Ogre::InvalidStateException);

  // Once the camera comes, the update rebuilds page (4, 4) from scratch.
  vegetation.setCamera(Eye(scene, "veg_retry", Ogre::Vector3(72, 0, 72)));
  vegetation.update();
  auto* page = static_cast<Verdure::BatchPage*>(level->getGridPage(4, 4));  // the square 64 .. 80
  ASSERT_TRUE(page->getBatch()->isBuilt());
  // The page holds one tree, so its first sub-batch is checked. One tuft yields one quad: 4
  // vertices and 6 indices, twice as many if the failed build's queued tree had been kept.
  const Verdure::BatchedGeometry::SubBatch* blades = page->getBatch()->getSubBatchIterator().getNext();
  EXPECT_EQ(blades->vertexData->vertexCount, 4u);  // one quad
  EXPECT_EQ(blades->indexData->indexCount, 6u);
}

}  // namespace
