// The tree loader: six-byte records per tree (position within its page,
// 8-bit yaw and scale), the grid over the bounds, iteration, deletion, the
// pages it fills and the colour map it lets go of.
#include "VegetationTestSupport.h"
#include "tests/support/HeadlessEngine.h"
#include "vegetation/PagedVegetation.h"
#include "vegetation/PropertyMaps.h"
#include "vegetation/TreeLoader2D.h"

#include <OgreException.h>
#include <OgreTextureManager.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

namespace {

using Verdure::TBounds;
using Verdure::TreeLoader2D;
using Verdure::TreeRecord;

// Entities are keys of the store only; these are never dereferenced.
Ogre::Entity* const kTuft = reinterpret_cast<Ogre::Entity*>(0x1000);
Ogre::Entity* const kReed = reinterpret_cast<Ogre::Entity*>(0x2000);

std::vector<TreeRecord> All(const TreeLoader2D& trees) {
  std::vector<TreeRecord> out;
  for (Verdure::TreeIterator it = trees.getTrees(); it.hasMoreElements();) out.push_back(it.getNext());
  return out;
}

class Trees : public ::testing::Test {
 protected:
  explicit Trees(const TBounds& bounds = TBounds(0, 0, 1000, 800)) : loader(&vegetation, bounds) {
    level = vegetation.addDetailLevel<RecordingPage>(40, 5);
    vegetation.setPageLoader(&loader);
    loader.setMinimumScale(0);
    loader.setScaleRange(10);
  }
  // Pages the level around a point, loading what is near at once.
  void LookAt(float x, float z) {
    bool allowed = true;
    level->update(0, Ogre::Vector3(x, 0, z), Ogre::Vector3::ZERO, allowed, nullptr);
  }
  RecordingPage* LoadedPage(int pageX, int pageZ) const {
    for (Verdure::GeometryPage* page : level->getLoadedPages())
      if (page->getPageX() == pageX && page->getPageZ() == pageZ) return static_cast<RecordingPage*>(page);
    return nullptr;
  }

  Verdure::PagedVegetation vegetation{nullptr, 16, 60};
  Verdure::GeometryPageManager* level = nullptr;
  TreeLoader2D loader;
};

TEST_F(Trees, TheGridCoversTheBoundsWidenedToWholePagesAndOneCellMore) {
  EXPECT_EQ(loader.getGridBounds().left, 0.0f);
  EXPECT_EQ(loader.getGridBounds().right, 1008.0f);
  EXPECT_EQ(loader.getGridBounds().bottom, 800.0f);
  EXPECT_EQ(loader.getGridSizeX(), 64);
  EXPECT_EQ(loader.getGridSizeZ(), 51);
  EXPECT_EQ(loader.getBounds().right, 1000.0f);
}

// A reversed rectangle would give the grid no cells to write trees into, and
// one past any finite size or page count could not be cut into pages: the
// loader refuses them, naming itself.
TEST(TreeLoaderBounds, ReversedOrEndlessBoundsAreRefused) {
  Verdure::PagedVegetation vegetation{nullptr, 16, 60};
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (const TBounds& bounds : {TBounds(100, 0, 0, 100), TBounds(0, 100, 100, 0), TBounds(0, 0, inf, 10),
                                TBounds(nan, 0, 10, 10), TBounds(0, 0, 1e30f, 10)}) {
    try {
      TreeLoader2D loader(&vegetation, bounds);
      ADD_FAILURE() << "accepted " << bounds.left << " " << bounds.top << " " << bounds.right << " " << bounds.bottom;
    } catch (const Ogre::InvalidParametersException& e) {
      EXPECT_EQ(e.getSource(), "TreeLoader2D::TreeLoader2D()");
    }
  }
  TreeLoader2D line(&vegetation, TBounds(5, 5, 5, 40));  // no width is still a place
  line.addTree(kTuft, Ogre::Vector3(5, 0, 20), Ogre::Degree(0), 1);
  EXPECT_EQ(All(line).size(), 1u);
}

// A grid of more than 2^22 pages in all would need its lists at the first
// tree (1,000,001 x 1,000,001 cells: 24 TB): refused at construction, as
// one of too many pages across is, with the same error. The largest grid's
// empty lists take 96 MiB, the figure its limit's comment gives (100,663,296
// bytes: not under 100 MB).
TEST(TreeLoaderBounds, AGridOfTooManyPagesInAllIsRefused) {
  Verdure::PagedVegetation vegetation{nullptr, 16, 60};
  auto refusal = [&](const TBounds& bounds) -> std::string {
    try {
      TreeLoader2D loader(&vegetation, bounds);
    } catch (const Ogre::InvalidParametersException& e) {
      return e.getSource() + ": " + e.getDescription();
    }
    return "accepted";
  };
  const std::string tooWide = refusal(TBounds(0, 0, 16 * 2e6f, 10));
  ASSERT_NE(tooWide, "accepted");
  EXPECT_EQ(refusal(TBounds(0, 0, 16e6f, 16e6f)), tooWide);          // 1,000,001 cells a side
  EXPECT_EQ(refusal(TBounds(0, 0, 2048 * 16, 2047 * 16)), tooWide);  // 2049 x 2048 cells
  TreeLoader2D fits(&vegetation, TBounds(0, 0, 2047 * 16, 2047 * 16));
  EXPECT_EQ(fits.getGridSizeX() * fits.getGridSizeZ(), 1 << 22);
  EXPECT_EQ(size_t(fits.getGridSizeX()) * size_t(fits.getGridSizeZ()) * sizeof(std::vector<Verdure::PackedTree>),
            96u << 20);
}

TEST_F(Trees, PositionsYawsAndScalesComeBackInTheirSteps) {
  // Records hold the nearest step of position / 65535 of a page, yaw / 255
  // of a turn and scale / 255 of the range above the minimum; yaw and scale
  // wrap past their ranges as their 8 bits do. The last step of a page is
  // the first of the next.
  const struct {
    float x, yaw, scale;
    float backX, backYaw, backScale;
  } cases[] = {
      {37.5f, 180, 5, 37.50008f, 180.70589f, 5.01961f},
      {0, 360, 10, 0, 360.0f, 10.0f},
      {16, -10, 12, 16, 351.52942f, 1.96078f},
      {47.9999f, 0.8f, 0.02f, 48, 1.41176f, 0.03922f},
  };
  for (const auto& c : cases) {
    TreeLoader2D trees(&vegetation, TBounds(0, 0, 1000, 800));
    trees.setScaleRange(10);
    trees.addTree(kTuft, Ogre::Vector3(c.x, 99, 3), Ogre::Degree(c.yaw), c.scale);
    const std::vector<TreeRecord> back = All(trees);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].getPosition().x, c.backX, 1e-4f) << c.x;
    EXPECT_EQ(back[0].getPosition().y, 0.0f);  // no height function
    EXPECT_NEAR(back[0].getYaw().valueDegrees(), c.backYaw, 1e-3f) << c.yaw;
    EXPECT_NEAR(back[0].getScale(), c.backScale, 1e-4f) << c.scale;
    EXPECT_EQ(back[0].getEntity(), kTuft);
  }
}

// A record given back and stored again keeps its steps, so a map saved and
// read again keeps its grass. Given back, a value often lies a hair under
// its step (yaw step 67 comes back as 94.58823 degrees, 66.99999 steps; with
// a minimum scale of 0.3, scale step 1 as 0.3392157, 0.9999999 steps); cut
// short, it would fall a step at every save. Every step is stored, each
// from a quarter step above it.
TEST_F(Trees, ARecordGivenBackAndStoredAgainKeepsItsSteps) {
  loader.setMinimumScale(0.3f);
  for (int step = 0; step < 256; ++step)
    loader.addTree(kTuft, Ogre::Vector3(step * 3.9f + 0.123f, 0, 799.9f - step * 3.1f),
                   Ogre::Degree((float(step) + 0.25f) * 360 / 255), (float(step) + 0.25f) * 10 / 255 + 0.3f);
  const std::vector<TreeRecord> given = All(loader);
  TreeLoader2D again(&vegetation, TBounds(0, 0, 1000, 800));
  again.setScaleRange(10);
  again.setMinimumScale(0.3f);
  for (const TreeRecord& tree : given) again.addTree(kTuft, tree.getPosition(), tree.getYaw(), tree.getScale());
  const std::vector<TreeRecord> back = All(again);
  ASSERT_EQ(back.size(), given.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].getPosition(), given[i].getPosition()) << i;
    EXPECT_EQ(back[i].getYaw(), given[i].getYaw()) << i;
    EXPECT_EQ(back[i].getScale(), given[i].getScale()) << i;
  }
}

TEST_F(Trees, ValuesNoNumberHoldsAreStoredWithoutFault) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  loader.addTree(kTuft, Ogre::Vector3(nan, 0, inf), Ogre::Degree(1e30f), inf);
  const std::vector<TreeRecord> back = All(loader);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].getPosition().x, 0.0f);     // the near edge
  EXPECT_EQ(back[0].getPosition().z, 800.0f);   // clamped
  EXPECT_EQ(back[0].getYaw().valueDegrees(), 0.0f);
}

// Bounds off the steps: the nearest step to a tree on a bound may lie past
// it (x 1000 of bounds 0 .. 1000 came back at 1000.00012, x 5.3 of bounds
// from 5.3 at 5.299886), and a deletion of the whole bounds then missed it.
// Trees on and past each edge come back inside, and stored again, the same.
TEST(TreeLoaderBounds, TreesOnBoundsOffAStepComeBackInsideThem) {
  Verdure::PagedVegetation vegetation{nullptr, 16, 60};
  for (const TBounds& bounds : {TBounds(5.3f, 7.6f, 998.5f, 799.9f), TBounds(0, 0, 1000, 800)}) {
    TreeLoader2D trees(&vegetation, bounds);
    const float midX = (bounds.left + bounds.right) / 2, midZ = (bounds.top + bounds.bottom) / 2;
    for (const Ogre::Vector3& at :
         {Ogre::Vector3(bounds.left, 0, midZ), Ogre::Vector3(bounds.right, 0, midZ), Ogre::Vector3(midX, 0, bounds.top),
          Ogre::Vector3(midX, 0, bounds.bottom), Ogre::Vector3(bounds.left - 3, 0, bounds.top - 3),
          Ogre::Vector3(bounds.right + 3, 0, bounds.bottom + 3)})
      trees.addTree(kTuft, at);
    const std::vector<TreeRecord> back = All(trees);
    ASSERT_EQ(back.size(), 6u);
    TreeLoader2D again(&vegetation, bounds);
    for (const TreeRecord& tree : back) {
      const Ogre::Vector3& p = tree.getPosition();
      EXPECT_TRUE(bounds.left <= p.x && p.x <= bounds.right && bounds.top <= p.z && p.z <= bounds.bottom)
          << std::setprecision(9) << p << " outside " << bounds.left << " " << bounds.top << " " << bounds.right
          << " " << bounds.bottom;
      again.addTree(kTuft, p);
    }
    const std::vector<TreeRecord> stored = All(again);
    ASSERT_EQ(stored.size(), back.size());
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(stored[i].getPosition(), back[i].getPosition()) << i;
    trees.deleteTrees(bounds);
    EXPECT_TRUE(All(trees).empty()) << bounds.right;
  }

  // Bounds narrower than a step hold none: the nearest step stays, less
  // than a step off, and comes back there when stored again.
  TreeLoader2D line(&vegetation, TBounds(5, 5, 5, 40));
  line.addTree(kTuft, Ogre::Vector3(5, 0, 20));
  const Ogre::Vector3 given = All(line)[0].getPosition();
  EXPECT_NEAR(given.x, 5, 16.0f / 65535);
  line.addTree(kTuft, given);
  EXPECT_EQ(All(line)[1].getPosition(), given);
}

// A tree on bounds narrower than a step is stored less than a step outside
// them (x 5 of bounds 5 .. 5 came back at 5.00007629), where no area clamped
// into the bounds reached it; at 15.9999 the step lies in the next cell too.
// A tree on a bound stays reachable by an area clamped onto that bound.
TEST(TreeLoaderBounds, AnAreaOverNarrowBoundsDeletesTheirTrees) {
  Verdure::PagedVegetation vegetation{nullptr, 16, 60};
  for (const float x : {5.0f, 15.9999f}) {
    const TBounds bounds(x, 5, x, 40);
    TreeLoader2D trees(&vegetation, bounds);
    for (const TBounds& area : {bounds, TBounds(-1000, -1000, 1000, 1000)}) {
      trees.addTree(kTuft, Ogre::Vector3(x, 0, 20));
      ASSERT_NE(All(trees).at(0).getPosition().x, x) << "stored on the bound: nothing to test at " << x;
      trees.deleteTrees(TBounds(-1000, 30, 1000, 1000));  // misses it along z
      ASSERT_EQ(All(trees).size(), 1u) << x;
      trees.deleteTrees(area);
      EXPECT_TRUE(All(trees).empty()) << std::setprecision(9) << x << " by " << area.left << " .. " << area.right;
      trees.deleteTrees(Ogre::Vector3(x, 0, 20), 1);
    }
  }

  TreeLoader2D trees(&vegetation, TBounds(0, 0, 1008, 800));
  trees.addTree(kTuft, Ogre::Vector3(1010, 0, 400));
  ASSERT_EQ(All(trees).at(0).getPosition().x, 1008.0f);
  trees.deleteTrees(TBounds(1009, 0, 1020, 800));
  EXPECT_TRUE(All(trees).empty());
}

// Bounds of 100 with pages of 16 hold 7 pages a side, over 0 .. 112: a tree
// added or deleted reloads the page it lies in (x 72: the page 64 .. 80),
// not the one a cell of 100 / 7 named (80 .. 96).
TEST(TreeLoaderPages, OnBoundsThePageSizeDoesNotDivideATreeReloadsItsOwnPage) {
  Verdure::PagedVegetation vegetation{nullptr, 16, 60};
  vegetation.setBounds(TBounds(0, 0, 100, 100));
  Verdure::GeometryPageManager* level = vegetation.addDetailLevel<RecordingPage>(40);
  TreeLoader2D trees(&vegetation, TBounds(0, 0, 100, 100));
  vegetation.setPageLoader(&trees);
  auto lookAt = [&] {
    bool allowed = true;
    level->update(0, Ogre::Vector3(72, 0, 40), Ogre::Vector3::ZERO, allowed, nullptr);
  };
  auto* own = static_cast<RecordingPage*>(level->getGridPage(4, 2));
  auto* next = static_cast<RecordingPage*>(level->getGridPage(5, 2));
  lookAt();
  ASSERT_TRUE(own->isLoaded() && next->isLoaded());

  trees.addTree(kTuft, Ogre::Vector3(72, 0, 40));
  EXPECT_FALSE(own->isLoaded());
  EXPECT_TRUE(next->isLoaded());
  lookAt();
  ASSERT_EQ(own->placed.size(), 1u);
  EXPECT_EQ(own->placed[0].position, All(trees)[0].getPosition());
  EXPECT_NEAR(own->placed[0].position.x, 72, 1e-3f);

  trees.deleteTrees(Ogre::Vector3(72, 0, 40), 1);
  EXPECT_FALSE(own->isLoaded());
  EXPECT_TRUE(next->isLoaded());
  lookAt();
  EXPECT_TRUE(own->placed.empty());
}

class TreesOnPageBounds : public Trees {
 protected:
  TreesOnPageBounds() : Trees(TBounds(0, 0, 1008, 800)) {}
};

TEST_F(TreesOnPageBounds, ATreePastTheRightEdgeLiesInTheExtraColumn) {
  loader.addTree(kTuft, Ogre::Vector3(1013, 0, 400));
  ASSERT_EQ(All(loader)[0].getPosition().x, 1008.0f);
  LookAt(1008, 400);
  RecordingPage* page = LoadedPage(63, 25);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->placed.size(), 1u);
  EXPECT_EQ(page->placed[0].position.x, 1008.0f);
  EXPECT_EQ(page->placed[0].entity, kTuft);
}

// Page sizes that do not divide the left bound exactly in float put the
// grid's edge a rounding error past the bound: a tree on the bound must
// still land in the first column, at the bound (it fell into cell -1,
// written before the grid, or into the row above's last cell).
TEST(TreeLoaderRounding, ATreeOnALeftBoundTheGridMissesByARoundingErrorStaysOnIt) {
  const struct {
    float pageSize, left;
  } cases[] = {{0.3f, 55.5f}, {0.1f, 1000.1f}};
  for (const auto& c : cases) {
    Verdure::PagedVegetation vegetation{nullptr, c.pageSize, 60};
    TreeLoader2D trees(&vegetation, TBounds(c.left, 0, c.left + 4.5f, 4));
    ASSERT_GT(trees.getGridBounds().left, c.left) << "no rounding to test at page size " << c.pageSize;
    trees.addTree(kTuft, Ogre::Vector3(c.left, 0, 0));
    trees.addTree(kTuft, Ogre::Vector3(c.left, 0, 1));
    const std::vector<TreeRecord> back = All(trees);
    ASSERT_EQ(back.size(), 2u) << c.pageSize;
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(back[i].getPosition().x, c.left, 1e-4f) << c.pageSize << " tree " << i;
      EXPECT_NEAR(back[i].getPosition().z, float(i), 1e-4f) << c.pageSize << " tree " << i;
    }
  }
}

float Ground(float x, float z, void* userData) { return x + z + (userData ? 1000 : 0); }

TEST_F(Trees, APageGetsItsTreesPlacedOnTheGround) {
  loader.setHeightFunction(&Ground);
  loader.addTree(kTuft, Ogre::Vector3(20, 0, 20), Ogre::Degree(90), 2);
  loader.addTree(kReed, Ogre::Vector3(24, 0, 30), Ogre::Degree(0), 1);
  loader.addTree(kReed, Ogre::Vector3(40, 0, 20), Ogre::Degree(0), 1);  // the next page
  LookAt(24, 24);
  RecordingPage* page = LoadedPage(1, 1);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->placed.size(), 2u);
  const RecordingPage::Placed& tuft = page->placed[0];  // kinds in the order of their keys
  EXPECT_EQ(tuft.entity, kTuft);
  EXPECT_NEAR(tuft.position.y, tuft.position.x + tuft.position.z, 1e-4f);
  EXPECT_TRUE(tuft.rotation.equals(Ogre::Quaternion(Ogre::Degree(90.35294f), Ogre::Vector3::UNIT_Y), Ogre::Degree(0.1f)));
  EXPECT_NEAR(tuft.scale.x, 2.0f, 1e-5f);
  EXPECT_EQ(tuft.scale.x, tuft.scale.z);
  EXPECT_EQ(tuft.colour, Ogre::ColourValue::White);

  // A new tree reloads its loaded page, which picks it up.
  const int removals = page->removals;
  loader.addTree(kTuft, Ogre::Vector3(30, 0, 30));
  EXPECT_FALSE(page->isLoaded());
  LookAt(24, 24);
  EXPECT_EQ(page->removals, removals + 1);
  EXPECT_EQ(page->placed.size(), 3u);
}

float CountedGround(float, float, void* calls) {
  ++*static_cast<int*>(calls);
  return 0;
}

// Deleting compares where the trees lie, not their heights: an editor's
// terrain lookup ran for every tree of the cells looked at.
TEST_F(Trees, DeletingTreesAsksNoHeight) {
  int calls = 0;
  loader.setHeightFunction(&CountedGround, &calls);
  for (float x : {10.0f, 14.0f, 20.0f, 30.0f, 60.0f}) loader.addTree(kTuft, Ogre::Vector3(x, 0, 15));
  loader.deleteTrees(Ogre::Vector3(12, 0, 15), 2.5f);
  loader.deleteTrees(TBounds(25, 0, 35, 20));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(All(loader).size(), 2u);
  EXPECT_EQ(calls, 2);  // the iterator asks once a tree
}

TEST_F(Trees, IterationYieldsEveryTreeOnceKindByKindCellByCell) {
  EXPECT_FALSE(loader.getTrees().hasMoreElements());
  loader.addTree(kReed, Ogre::Vector3(3, 0, 40));
  loader.addTree(kTuft, Ogre::Vector3(40, 0, 3));
  loader.addTree(kTuft, Ogre::Vector3(3, 0, 40));
  loader.addTree(kTuft, Ogre::Vector3(5, 0, 3));
  const std::vector<TreeRecord> all = All(loader);
  ASSERT_EQ(all.size(), 4u);
  const float expected[4][2] = {{5, 3}, {40, 3}, {3, 40}, {3, 40}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(all[i].getPosition().x, expected[i][0], 1e-3f) << i;
    EXPECT_NEAR(all[i].getPosition().z, expected[i][1], 1e-3f) << i;
    EXPECT_EQ(all[i].getEntity(), i < 3 ? kTuft : kReed) << i;
  }

  TreeLoader2D one(&vegetation, TBounds(0, 0, 100, 100));
  one.addTree(kTuft, Ogre::Vector3(50, 0, 50));
  Verdure::TreeIterator it = one.getTrees();
  ASSERT_TRUE(it.hasMoreElements());
  it.getNext();
  EXPECT_FALSE(it.hasMoreElements());
  EXPECT_THROW(it.getNext(), Ogre::InvalidStateException);
}

TEST_F(Trees, DeletionRemovesWhatLiesWithinAndReloadsThosePages) {
  loader.addTree(kTuft, Ogre::Vector3(16, 0, 16));  // on a cell corner: stored exactly
  loader.addTree(kTuft, Ogre::Vector3(16.5f, 0, 16));
  loader.addTree(kReed, Ogre::Vector3(16, 0, 16));
  loader.deleteTrees(Ogre::Vector3(16, 0, 16), 0, kTuft);
  std::vector<TreeRecord> left = All(loader);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_NEAR(left[0].getPosition().x, 16.5f, 1e-3f);
  EXPECT_EQ(left[1].getEntity(), kReed);

  LookAt(24, 24);
  RecordingPage* page = LoadedPage(1, 1);
  ASSERT_TRUE(page);
  loader.deleteTrees(Ogre::Vector3(16, 0, 16), 1);  // every kind
  EXPECT_TRUE(All(loader).empty());
  EXPECT_FALSE(page->isLoaded());

  // Rectangles: edges included; one given the wrong way round holds nothing.
  loader.addTree(kTuft, Ogre::Vector3(100, 0, 100));
  loader.addTree(kTuft, Ogre::Vector3(200, 0, 100));
  loader.deleteTrees(TBounds(150, 90, 50, 110));
  EXPECT_EQ(All(loader).size(), 2u);
  loader.deleteTrees(TBounds(50, 90, 150, 110));
  ASSERT_EQ(All(loader).size(), 1u);
  EXPECT_NEAR(All(loader)[0].getPosition().x, 200, 1e-3f);
}

// A loader lets go of its colour map when it goes: the image's one shared
// copy then goes with the last other holder, and a later load of that name
// copies the image anew.
TEST(TreeLoaderColours, AColourMapSetOnALoaderIsReleasedWithIt) {
  HeadlessEngine();
  FakeRenderSystem renderSystem;
  auto load = [](Ogre::uchar* rgba) {
    return Verdure::ColorMap::load("veg_tint.png", Ogre::PixelBox(1, 1, 1, Ogre::PF_BYTE_RGBA, rgba),
                                   Verdure::CHANNEL_COLOR);
  };
  Ogre::uchar before[4] = {10, 20, 30, 255}, after[4] = {200, 100, 50, 255};
  Verdure::ColorMap* ours = load(before);
  // A texture of that name shares our copy (the headless engine's textures hold no pixels to copy).
  Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().create("veg_tint.png", "General");
  {
    Verdure::PagedVegetation vegetation{nullptr, 16, 60};
    TreeLoader2D loader(&vegetation, TBounds(0, 0, 100, 100));
    loader.setColorMap(texture.get(), Verdure::CHANNEL_COLOR);
    EXPECT_EQ(loader.getColorMap(), ours);
  }
  ours->unload();

  Verdure::ColorMap* fresh = load(after);
  fresh->setFilter(Verdure::MAPFILTER_NONE);
  EXPECT_EQ(fresh->getColorAt(0.5f, 0.5f, TBounds(0, 0, 1, 1)),
            Ogre::ColourValue(200 / 255.0f, 100 / 255.0f, 50 / 255.0f));
  fresh->unload();
  Ogre::TextureManager::getSingleton().remove(texture);  // the engine's textures are no ScopedResources'
}

}  // namespace
