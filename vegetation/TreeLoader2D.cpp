#include "vegetation/TreeLoader2D.h"

#include "vegetation/PropertyMaps.h"

#include <OgreException.h>

#include <algorithm>
#include <cmath>

namespace Verdure {

namespace {

// The low bits of the nearest whole number, so that values past the stored
// range wrap as integers do (-10 degrees of yaw is stored as 249); values
// too large to hold, and NaN, are stored as 0. Nearest, not truncated: a
// value read back from its own step, a hair under it, keeps that step.
// Departs from truncating yaw and scale: saved and read again they would lose steps; yaw 180 and scale 5/10 store 128.
template <typename T>
T lowBits(float v) {
  if (!(std::fabs(v) < 4e18f)) return 0;
  return T(static_cast<std::uint64_t>(std::llround(v)));
}

float floorDiv(float a, float b) { return std::floor(float(a / b)); }
float ceilDiv(float a, float b) { return std::ceil(float(a / b)); }

// Pages on one side of the grid, and in the whole grid, at most: far more
// than any world needs, and a kind's grid of empty lists takes at most 96 MiB
// (2^22 lists of 24 bytes: 100,663,296 bytes).
// Departs from accepting any bounds: a grid too large to hold would fail at the first tree instead.
const float kMaxGridCells = 1 << 20;
const double kMaxGridPages = 1 << 22;

// 360 / 255 in single precision.
const float kYawStep = 1.41176474f;

}  // namespace

TreeIterator::TreeIterator(const TreeLoader2D* trees) : mTrees(trees), mKind(trees->mPageGridList.begin()) {
  settle();
}

void TreeIterator::settle() {
  for (; mKind != mTrees->mPageGridList.end(); ++mKind, mCell = 0, mIndex = 0) {
    const TreeLoader2D::PageGrid& grid = mKind->second;
    for (; mCell < int(grid.size()); ++mCell, mIndex = 0) {
      if (mIndex < grid[size_t(mCell)].size()) {
        const float originX = mTrees->cellOrigin(mCell % mTrees->mPageGridX, mTrees->mGridBounds.left);
        const float originZ = mTrees->cellOrigin(mCell / mTrees->mPageGridX, mTrees->mGridBounds.top);
        mCurrent = mTrees->unpack(mKind->first, grid[size_t(mCell)][mIndex], originX, originZ);
        mHasMore = true;
        return;
      }
    }
  }
  mHasMore = false;
}

void TreeIterator::moveNext() {
  if (!mHasMore)
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "Cannot read past end of TreeIterator list",
                "TreeIterator::moveNext()");
  ++mIndex;
  settle();
}

TreeRecord TreeIterator::getNext() {
  const TreeRecord record = mCurrent;
  moveNext();
  return record;
}

TreeLoader2D::TreeLoader2D(PagedVegetation* vegetation, const TBounds& bounds)
    : mPageSize(vegetation->getPageSize()), mActualBounds(bounds), mGeom(vegetation) {
  // A reversed or endless rectangle has no grid to keep trees in.
  const bool finite = std::isfinite(bounds.left) && std::isfinite(bounds.top) && std::isfinite(bounds.right) &&
                      std::isfinite(bounds.bottom);
  if (!finite || !(bounds.left <= bounds.right && bounds.top <= bounds.bottom))
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "The bounds must be finite with left <= right and top <= bottom",
                "TreeLoader2D::TreeLoader2D()");
  // Widened outward to the vegetation's page grid, so every cell is a page.
  const TBounds& g = vegetation->getBounds();
  mGridBounds.left = g.left + floorDiv(bounds.left - g.left, mPageSize) * mPageSize;
  mGridBounds.top = g.top + floorDiv(bounds.top - g.top, mPageSize) * mPageSize;
  mGridBounds.right = g.left + ceilDiv(bounds.right - g.left, mPageSize) * mPageSize;
  mGridBounds.bottom = g.top + ceilDiv(bounds.bottom - g.top, mPageSize) * mPageSize;
  // One cell more on each axis: a tree on the right or bottom edge lies there.
  const float cellsX = std::ceil(mGridBounds.width() / mPageSize), cellsZ = std::ceil(mGridBounds.height() / mPageSize);
  if (!(cellsX <= kMaxGridCells && cellsZ <= kMaxGridCells &&
        (double(cellsX) + 1) * (double(cellsZ) + 1) <= kMaxGridPages))
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "The bounds span too many pages", "TreeLoader2D::TreeLoader2D()");
  mPageGridX = int(cellsX) + 1;
  mPageGridZ = int(cellsZ) + 1;
}

// Departs from freeing the tree grids alone: it lets go of its colour map too, whose shared copy would stay for good.
TreeLoader2D::~TreeLoader2D() { releaseColorMap(); }

void TreeLoader2D::setHeightFunction(HeightFunction function, void* userData) {
  mHeightFunction = function;
  mHeightFunctionUserData = userData;
}

float TreeLoader2D::clampX(float x) const {
  // NaN lands on the near edge.
  return !(x >= mActualBounds.left) ? mActualBounds.left : std::min(x, mActualBounds.right);
}

float TreeLoader2D::clampZ(float z) const {
  return !(z >= mActualBounds.top) ? mActualBounds.top : std::min(z, mActualBounds.bottom);
}

int TreeLoader2D::cellOf(float rel, int cells) const {
  // Kept inside the grid: rounding can leave the widened grid's edge a hair
  // past the bound it was widened from, and a tree on that bound in no cell.
  const float f = floorDiv(rel, mPageSize);
  return !(f >= 0) ? 0 : f >= float(cells - 1) ? cells - 1 : int(f);
}

float TreeLoader2D::cellOrigin(int cell, float gridEdge) const { return float(cell) * mPageSize + gridEdge; }

float TreeLoader2D::stepPosition(std::uint16_t offset, float cellOrigin) const {
  return float(offset) / 65535 * mPageSize + cellOrigin;
}

// The tree's nearest step along one axis: its cell and its offset within
// the cell in 1/65535 of a page. The last step of a cell is the first of
// the next, where there is a next, so one place is stored one way only.
// Departs from the truncated offset within its cell: a place given back a hair under its step would lose it at each
// save, and the place of a cell's last step would be stored two ways.
// A nearest step past a bound (lo, hi) gives way to the next step inward, so
// that the tree comes back inside the bounds; where that one lies outside
// too (bounds narrower than a step), the nearest stays, less than a step
// off the bound, and comes back there when stored again (a deletion by area
// clamps it back onto the bound).
void TreeLoader2D::quantise(float v, float gridEdge, float lo, float hi, int cells, int& cell,
                            std::uint16_t& offset) const {
  // Steps counted along the axis from the grid's edge.
  auto place = [&](long long step, int& c, std::uint16_t& o) {
    c = int(std::min<long long>(step / 65535, cells - 1));
    o = std::uint16_t(step - c * 65535LL);
    return stepPosition(o, cellOrigin(c, gridEdge));
  };
  const float rel = v - gridEdge;
  const int nearCell = cellOf(rel, cells);
  const float steps = std::min(std::round(std::max(0.0f, (rel - nearCell * mPageSize) * 65535 / mPageSize)), 65535.0f);
  const long long nearest = nearCell * 65535LL + static_cast<long long>(steps);
  const float at = place(nearest, cell, offset);

  const long long inward = at > hi ? nearest - 1 : at < lo ? nearest + 1 : nearest;
  if (inward == nearest || inward < 0 || inward > cells * 65535LL) return;
  int innerCell = 0;
  std::uint16_t innerOffset = 0;
  const float inner = place(inward, innerCell, innerOffset);
  if (inner < lo || inner > hi) return;
  cell = innerCell;
  offset = innerOffset;
}

void TreeLoader2D::addTree(Ogre::Entity* entity, const Ogre::Vector3& position, Ogre::Degree yaw, float scale,
                           void*) {
  const float x = clampX(position.x), z = clampZ(position.z);
  PageGrid& grid = mPageGridList[entity];
  if (grid.empty()) grid.resize(size_t(mPageGridX) * size_t(mPageGridZ));

  int cellX = 0, cellZ = 0;
  PackedTree tree;
  quantise(x, mGridBounds.left, mActualBounds.left, mActualBounds.right, mPageGridX, cellX, tree.xPos);
  quantise(z, mGridBounds.top, mActualBounds.top, mActualBounds.bottom, mPageGridZ, cellZ, tree.zPos);
  tree.rotation = lowBits<std::uint8_t>(yaw.valueDegrees() / 360.0f * 255);
  tree.scale = lowBits<std::uint8_t>((scale - mMinimumScale) / mScaleRange * 255);
  grid[size_t(cellZ) * size_t(mPageGridX) + size_t(cellX)].push_back(tree);

  // The page of the cell it is stored in, which its nearest step may have
  // moved it into.
  // Departs from reloading at the given position: the stored step may lie in the next page.
  mGeom->reloadPageAt(Ogre::Vector3(mGridBounds.left + (float(cellX) + 0.5f) * mPageSize, 0,
                                    mGridBounds.top + (float(cellZ) + 0.5f) * mPageSize));
}

TreeRecord TreeLoader2D::unpack(Ogre::Entity* entity, const PackedTree& tree, float originX, float originZ) const {
  const float x = stepPosition(tree.xPos, originX), z = stepPosition(tree.zPos, originZ);
  const float y = mHeightFunction ? mHeightFunction(x, z, mHeightFunctionUserData) : 0.0f;
  return TreeRecord(Ogre::Vector3(x, y, z), Ogre::Degree(tree.rotation * kYawStep),
                    tree.scale * (mScaleRange / 255) + mMinimumScale, entity);
}

std::pair<int, int> TreeLoader2D::cellRange(float from, float to, float origin, int cells) const {
  return {cellOf(from - origin, cells), cellOf(to - origin, cells)};
}

// Looks in the cells of the rectangle (left, top) .. (right, bottom).
template <class Inside>
void TreeLoader2D::removeWhere(Ogre::Entity* type, float left, float top, float right, float bottom, Inside inside) {
  const auto [x1, x2] = cellRange(left, right, mGridBounds.left, mPageGridX);
  const auto [z1, z2] = cellRange(top, bottom, mGridBounds.top, mPageGridZ);
  for (auto& [entity, grid] : mPageGridList) {
    if (type && entity != type) continue;
    for (int z = z1; z <= z2; ++z) {
      for (int x = x1; x <= x2; ++x) {
        TreeList& trees = grid[size_t(z) * size_t(mPageGridX) + size_t(x)];
        const float originX = cellOrigin(x, mGridBounds.left), originZ = cellOrigin(z, mGridBounds.top);
        bool changed = false;
        for (size_t i = 0; i < trees.size();) {
          // Where it lies, without asking its height: deleting is no page load.
          if (inside(stepPosition(trees[i].xPos, originX), stepPosition(trees[i].zPos, originZ))) {
            trees[i] = trees.back();
            trees.pop_back();
            changed = true;
          } else {
            ++i;
          }
        }
        if (changed) mGeom->reloadPageAt(Ogre::Vector3(originX + 0.5f * mPageSize, 0, originZ + 0.5f * mPageSize));
      }
    }
  }
}

void TreeLoader2D::deleteTrees(const Ogre::Vector3& position, float radius, Ogre::Entity* type) {
  const float x = clampX(position.x), z = clampZ(position.z);
  const float radiusSq = radius * radius;
  removeWhere(type, x - radius, z - radius, x + radius, z + radius, [&](float px, float pz) {
    const float dx = px - x, dz = pz - z;
    return dx * dx + dz * dz <= radiusSq;
  });
}

void TreeLoader2D::deleteTrees(const TBounds& area, Ogre::Entity* type) {
  const float left = clampX(area.left), right = clampX(area.right);
  const float top = clampZ(area.top), bottom = clampZ(area.bottom);
  // A tree on bounds narrower than a step lies less than a step outside
  // them, where no clamped area reaches and maybe in the cell beyond: its
  // place is clamped as the area is, and the cells looked in reach a step
  // further.
  // Departs from comparing the stored place itself: such a tree could be deleted by no rectangle.
  const float step = mPageSize / 65535;
  removeWhere(type, left - step, top - step, right + step, bottom + step, [&](float px, float pz) {
    const float x = clampX(px), z = clampZ(pz);
    return left <= x && x <= right && top <= z && z <= bottom;
  });
}

void TreeLoader2D::releaseColorMap() {
  if (mColorMap) mColorMap->unload();
  mColorMap = nullptr;
}

void TreeLoader2D::setColorMap(const Ogre::String& mapFile, unsigned channel) {
  releaseColorMap();
  if (mapFile.empty()) return;
  mColorMap = ColorMap::load(mapFile, channel);
  mColorMap->setFilter(mColorMapFilter);
}

void TreeLoader2D::setColorMap(Ogre::Texture* map, unsigned channel) {
  releaseColorMap();
  if (!map) return;
  mColorMap = ColorMap::load(map, channel);
  mColorMap->setFilter(mColorMapFilter);
}

void TreeLoader2D::loadPage(PageRequest& page) {
  page.xIndex -= int(floorDiv(mGridBounds.left, mPageSize));
  page.zIndex -= int(floorDiv(mGridBounds.top, mPageSize));
  if (page.xIndex < 0 || page.zIndex < 0 || page.xIndex >= mPageGridX || page.zIndex >= mPageGridZ) return;
  const size_t cell = size_t(page.zIndex) * size_t(mPageGridX) + size_t(page.xIndex);
  for (const auto& [entity, grid] : mPageGridList) {
    for (const PackedTree& packed : grid[cell]) {
      const TreeRecord tree = unpack(entity, packed, page.bounds.left, page.bounds.top);
      const Ogre::Vector3& p = tree.getPosition();
      const Ogre::ColourValue colour =
          mColorMap ? mColorMap->getColorAt(p.x, p.z, mActualBounds) : Ogre::ColourValue::White;
      addEntity(entity, p, Ogre::Quaternion(tree.getYaw(), Ogre::Vector3::UNIT_Y),
                Ogre::Vector3(tree.getScale(), tree.getScale(), tree.getScale()), colour);
    }
  }
}

}  // namespace Verdure
