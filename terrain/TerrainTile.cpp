/*
 * Builds one rectangular tile of terrain as a manual object, plus an optional line grid over it.
 * Create sets the tile's origin and size in cells, makes its node and object, lists its cells in
 * row order and calls Rebuild(true). Rebuild regroups cells so each group's layers fit one
 * material, picks blend-weight flags for the tile's extent and point-light reach, then writes one
 * section per group through AddVertex. Every height, colour, normal and layer value is read from
 * the terrain manager the tile holds by reference. RayPick and GetCellIndex only read the tile's
 * size and origin.
 */
#include "terrain/TerrainTile.h"

#include "terrain/TerrainManager.h"
#include "terrain/TerrainMaterial.h"

#include <OgreLight.h>
#include <OgreManualObject.h>
#include <OgreMaterial.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>

namespace {

// Render queue group given to every tile's manual object.
constexpr Ogre::uint8 kTerrainQueue = 50;
// Starting distance for RayPick; a nearest hit still at or beyond it counts as no hit.
constexpr float kFartherThanAnyHit = 100000.0f;

// The union of a group's layers and a cell's (group first, then the cell's
// new ones in its order), or false when it holds more than four.
bool Unite(const std::vector<int>& group, const std::vector<TerrainLayerEntry>& cell, std::vector<int>& out) {
  // Starts from the group's own list so its order is kept; group {2,5} with cell layers 5 and 7
  // gives {2,5,7}.
  out = group;
  for (const TerrainLayerEntry& e : cell)
    if (std::find(out.begin(), out.end(), e.LayerId) == out.end()) out.push_back(e.LayerId);
  // out is written even when the union is too big; callers use it only on true.
  return out.size() <= CGATerrainMaterial::kMaxCellLayers;
}

}  // namespace

// Corners of the 16 cells of a 4 x 4 atlas in row order, each 0.25 on a side; the 17th entry
// repeats the first.
const Ogre::Vector2 CGATerrainTile::kAtlas4x4[17] = {
    {0.00f, 0.00f}, {0.25f, 0.00f}, {0.50f, 0.00f}, {0.75f, 0.00f}, {0.00f, 0.25f}, {0.25f, 0.25f},
    {0.50f, 0.25f}, {0.75f, 0.25f}, {0.00f, 0.50f}, {0.25f, 0.50f}, {0.50f, 0.50f}, {0.75f, 0.50f},
    {0.00f, 0.75f}, {0.25f, 0.75f}, {0.50f, 0.75f}, {0.75f, 0.75f}, {0.00f, 0.00f}};

// Top-left corners of 32 atlas cells, each 0.125 wide and 0.25 tall.
const Ogre::Vector2 CGATerrainTile::kAtlas8x4[32] = {
    // Left half, row by row.
    {0.000f, 0.00f}, {0.125f, 0.00f}, {0.250f, 0.00f}, {0.375f, 0.00f}, {0.000f, 0.25f}, {0.125f, 0.25f},
    {0.250f, 0.25f}, {0.375f, 0.25f}, {0.000f, 0.50f}, {0.125f, 0.50f}, {0.250f, 0.50f}, {0.375f, 0.50f},
    {0.000f, 0.75f}, {0.125f, 0.75f}, {0.250f, 0.75f}, {0.375f, 0.75f},
    // Right half, column by column.
    {0.500f, 0.00f}, {0.500f, 0.25f}, {0.500f, 0.50f}, {0.500f, 0.75f}, {0.625f, 0.00f}, {0.625f, 0.25f},
    {0.625f, 0.50f}, {0.625f, 0.75f}, {0.750f, 0.00f}, {0.750f, 0.25f}, {0.750f, 0.50f}, {0.750f, 0.75f},
    {0.875f, 0.00f}, {0.875f, 0.25f}, {0.875f, 0.50f}, {0.875f, 0.75f}};

CGATerrainTile::CGATerrainTile(const std::string& name, Ogre::SceneManager* sceneManager, Ogre::SceneNode* parent,
                               unsigned tileIndex, const CGATerrainManager& terrain)
    : mTerrain(terrain), mSceneManager(sceneManager), mParent(parent), mName(name), mTileIndex(tileIndex) {}

// Each object is destroyed only if it was made, so a tile whose Create never ran destroys nothing.
CGATerrainTile::~CGATerrainTile() {
  if (mObject) mSceneManager->destroyManualObject(mObject);
  DestroyGrid();
  if (mNode) mSceneManager->destroySceneNode(mNode);
}

// Origin and size are in cells; with originX 16 and cellSize 8 the node sits at x = 128.
bool CGATerrainTile::Create(unsigned originX, unsigned originZ, unsigned rows, unsigned columns, unsigned cellSize) {
  mRows = rows;
  mColumns = columns;
  mCellSize = cellSize;
  mOriginX = float(originX);
  mOriginZ = float(originZ);
  mNode = mParent->createChildSceneNode(mName + "_tile_node", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
  mNode->setPosition(float(originX * cellSize), 0.0f, float(originZ * cellSize));
  mObject = mSceneManager->createManualObject("terrain_" + mName);
  mObject->setCastShadows(false);
  mObject->setRenderQueueGroup(kTerrainQueue);
  mNode->attachObject(mObject);
  // Cells hold local column and row, in the row-major order GetCellIndex assumes.
  mCells.clear();
  for (unsigned row = 0; row < rows; ++row)
    for (unsigned column = 0; column < columns; ++column) mCells.push_back({float(column), float(row)});
  Rebuild(true);
  return true;
}

// First fit: each cell joins the first group whose union with its layers stays within the limit,
// else it opens a group holding all its own layers, even more than the limit. The result depends
// on cell order.
void CGATerrainTile::Regroup() {
  mGroups.clear();
  CGATerrainMaterial* material = mTerrain.GetMaterial();
  // With no material every cell unites with the first group, so the tile gets one group with no
  // layers.
  static const std::vector<TerrainLayerEntry> kNoLayers;
  std::vector<int> united;
  for (const TerrainTileCell& cell : mCells) {
    const int cx = int(cell.X + mOriginX), cz = int(cell.Z + mOriginZ);
    const std::vector<TerrainLayerEntry>& layers = material ? material->GetCellLayers(cx, cz) : kNoLayers;
    TerrainCellGroup* home = nullptr;
    for (TerrainCellGroup& group : mGroups) {
      if (Unite(group.LayerIds, layers, united)) {
        group.LayerIds = united;
        home = &group;
        break;
      }
    }
    if (!home) {
      mGroups.emplace_back();
      home = &mGroups.back();
      for (const TerrainLayerEntry& e : layers) home->LayerIds.push_back(e.LayerId);
    }
    home->Cells.push_back(cell);
  }
}

// Without regroup the existing groups are reused, as when a new point light only changes the
// flags.
void CGATerrainTile::Rebuild(bool regroup) {
  if (!mObject) return;
  if (mGridVisible) BuildGrid();
  else DestroyGrid();
  if (regroup) Regroup();
  CGATerrainMaterial* material = mTerrain.GetMaterial();
  // Departs from one program for all tiles: each leaves out blend weights zero all over it and lights out of reach.
  const int blendWeights =
      material ? material->UsedBlendWeights(mOriginX / mTerrain.GetGridSizeX(), mOriginZ / mTerrain.GetGridSizeZ(),
                                            (mOriginX + float(mColumns)) / mTerrain.GetGridSizeX(),
                                            (mOriginZ + float(mRows)) / mTerrain.GetGridSizeZ()) |
                     (ReachedByPointLight() ? 0 : CGATerrainMaterial::kNoPointLights)
               : CGATerrainMaterial::kAllBlendWeights;
  // Drops the old sections; four vertices and six indices are estimated per cell.
  mObject->clear();
  mObject->estimateVertexCount(mCells.size() * 4);
  mObject->estimateIndexCount(mCells.size() * 6);
  for (TerrainCellGroup& group : mGroups) {
    // Sorted so one set of layers in any order names the same material; AddVertex then writes
    // layer coordinates in this sorted order.
    std::sort(group.LayerIds.begin(), group.LayerIds.end());
    const std::string materialName =
        material ? material->GetCellMaterial(group.LayerIds, mTileIndex, blendWeights)->getName()
                 : "BaseWhiteNoLighting";
    mObject->begin(materialName, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // Indices count from zero again in each section.
    Ogre::uint32 i = 0;
    for (const TerrainTileCell& cell : group.Cells) {
      // Vertices go (0,0), (1,0), (0,1), (1,1) as i to i+3, so the quad runs (0,0), (0,1), (1,1),
      // (1,0).
      for (int dz = 0; dz <= 1; ++dz)
        for (int dx = 0; dx <= 1; ++dx) AddVertex(group, cell, dx, dz);
      mObject->quad(i, i + 2, i + 3, i + 1);
      i += 4;
    }
    mObject->end();
  }
  // Updates the node after the geometry changes.
  mNode->_update(true, true);
}

// Whether a point light's range reaches the tile's ground (by its distance
// across the ground, so never less than the true distance).
bool CGATerrainTile::ReachedByPointLight() const {
  // The tile's extent on x and z in world units.
  const float size = float(mCellSize);
  const float x0 = mOriginX * size, x1 = (mOriginX + float(mColumns)) * size;
  const float z0 = mOriginZ * size, z1 = (mOriginZ + float(mRows)) * size;
  for (const auto& [name, object] : mSceneManager->getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME)) {
    const auto* light = static_cast<const Ogre::Light*>(object);
    if (light->getType() != Ogre::Light::LT_POINT) continue;
    const Ogre::Vector3 at = light->getDerivedPosition();
    // Each gap is zero when the light lies within that span, else the distance to the nearer edge;
    // tile x 0 to 128 with a light at x 150 gives dx 22. Height is ignored.
    const float dx = std::max({x0 - at.x, 0.0f, at.x - x1}), dz = std::max({z0 - at.z, 0.0f, at.z - z1});
    // Both sides are squared, so no square root is taken.
    if (dx * dx + dz * dz <= light->getAttenuationRange() * light->getAttenuationRange()) return true;
  }
  return false;
}

void CGATerrainTile::AddVertex(const TerrainCellGroup& group, const TerrainTileCell& cell, int dx, int dz) {
  // x and z are local corner positions; mapX and mapZ add the tile origin.
  const float x = cell.X + float(dx), z = cell.Z + float(dz);
  const float mapX = x + mOriginX, mapZ = z + mOriginZ;
  const int vx = int(mapX), vz = int(mapZ);
  const float size = float(mCellSize);
  // The height is scaled by the cell size, as x and z are.
  mObject->position(x * size, mTerrain.GetVertexHeight(vx, vz) * size, z * size);
  // Departs from the unclamped map reads: clamped like every vertex read, the far edge repeats the last row and column.
  const unsigned mapVx = std::min(unsigned(vx), unsigned(mTerrain.GetGridSizeX()) - 1);
  const unsigned mapVz = std::min(unsigned(vz), unsigned(mTerrain.GetGridSizeZ()) - 1);
  mObject->colour(mTerrain.GetColourMapColour(mapVx, mapVz));
  mObject->normal(mTerrain.GetVertexNormal(mapX, mapZ));
  // The first coordinate set spans the whole map from 0 to 1; the second carries the light colour.
  mObject->textureCoord(mapX / mTerrain.GetGridSizeX(), mapZ / mTerrain.GetGridSizeZ());
  const Ogre::ColourValue light = mTerrain.GetLightColour(mapVx, mapVz);
  mObject->textureCoord(light.r, light.g, light.b, 1.0f);
  const CGATerrainMaterial* material = mTerrain.GetMaterial();
  // Every vertex of a cell takes its layers at the cell's first corner.
  const int cx = int(cell.X + mOriginX), cz = int(cell.Z + mOriginZ);
  for (int layer : group.LayerIds) {
    TerrainLayerEntry entry;
    if (material) material->GetLayerInfo(cx, cz, layer, entry);
    // Without a material the entry stays as default-constructed.
    const int a = entry.AtlasIndex;
    if (entry.WidthRepeat == 0) {
      // A cell of the 8 x 4 atlas, sampled just inside its edges.
      const int k = std::clamp(a, 0, CGATerrainMaterial::kLastVariant);
      // The coordinates sit just inside the cell: u goes from left + 0.002 to left + 0.123, v from
      // top + 0.001 to top + 0.249. The third component carries the clamped index.
      mObject->textureCoord(kAtlas8x4[k].x + 0.125f * dx + 0.002f - 0.004f * dx,
                            kAtlas8x4[k].y + 0.25f * dz + 0.001f - 0.002f * dz, float(k));
    } else if (entry.WidthRepeat == -1) {
      // The same scheme on the 4 x 4 atlas, inset by 0.002 on both axes.
      const int k = std::clamp(a, 0, CGATerrainMaterial::kFullCover);
      mObject->textureCoord(kAtlas4x4[k].x + 0.25f * dx + 0.002f - 0.004f * dx,
                            kAtlas4x4[k].y + 0.25f * dz + 0.002f - 0.004f * dz, float(k));
    } else {
      // A texture repeated across the tile.
      mObject->textureCoord(x / float(mColumns) * float(entry.WidthRepeat), z / float(mRows) * float(entry.HeightRepeat),
                            float(a));
    }
  }
}

// Tests every cell as two triangles split along p00 to p11, counting hits from either side, and
// keeps the nearest distance. Heights come from GetHeight at world positions, not from the vertex
// heights Rebuild uses.
bool CGATerrainTile::RayPick(const Ogre::Ray& ray, Ogre::Vector3& hit) const {
  float best = kFartherThanAnyHit;
  const float size = float(mCellSize);
  for (unsigned z = 0; z < mRows; ++z) {
    for (unsigned x = 0; x < mColumns; ++x) {
      auto corner = [&](unsigned a, unsigned b) {
        const float wx = (float(x + a) + mOriginX) * size, wz = (float(z + b) + mOriginZ) * size;
        return Ogre::Vector3(wx, mTerrain.GetHeight(wx, wz), wz);
      };
      const Ogre::Vector3 p00 = corner(0, 0), p10 = corner(1, 0), p01 = corner(0, 1), p11 = corner(1, 1);
      for (const Ogre::RayTestResult& r : {Ogre::Math::intersects(ray, p00, p10, p11, true, true),
                                          Ogre::Math::intersects(ray, p00, p01, p11, true, true)})
        if (r.first && r.second < best) best = r.second;
    }
  }
  // With no hit, hit is left untouched.
  if (best >= kFartherThanAnyHit) return false;
  hit = ray.getPoint(best);
  return true;
}

unsigned CGATerrainTile::GetCellIndex(int x, int z) const {
  // Coordinates off the tile clamp to the edge cell; with 16 columns x = -3 gives 0 and x = 20
  // gives 15.
  const int cx = std::clamp(x, 0, int(mColumns) - 1), cz = std::clamp(z, 0, int(mRows) - 1);
  return mColumns * unsigned(cz) + unsigned(cx);
}

void CGATerrainTile::BuildGrid() {
  // The grid is made and attached once; later calls only refill it. Its rendering distance is 50.
  if (!mGrid) {
    mGrid = mSceneManager->createManualObject("terrain_" + mName + "_Gird_mesh");
    mGrid->setCastShadows(false);
    mGrid->setRenderingDistance(50.0f);
    mNode->attachObject(mGrid);
  }
  mGrid->clear();
  const float size = float(mCellSize);
  auto point = [&](float x, float z, float offset, const Ogre::ColourValue& colour) {
    // The offset lifts the lines off the ground and is scaled by the cell size like the height.
    const float h = mTerrain.GetVertexHeight(int(x + mOriginX), int(z + mOriginZ));
    mGrid->position(x * size, (h + offset) * size, z * size);
    mGrid->colour(colour);
  };
  const float columns = float(mColumns), rows = float(mRows);
  const Ogre::ColourValue red(1, 0, 0, 1), white(1, 1, 1, 1);
  // The four borders in red.
  const float borders[4][4] = {{0, 0, 1, 0}, {0, rows, 1, 0}, {0, 0, 0, 1}, {columns, 0, 0, 1}};
  for (const auto& b : borders) {
    mGrid->begin("effect_alpha_off", Ogre::RenderOperation::OT_LINE_STRIP);
    const float length = b[2] > 0 ? columns : rows;
    // Each border gets length + 1 points, one at every cell corner.
    for (float t = 0; t <= length; t += 1) point(b[0] + b[2] * t, b[1] + b[3] * t, 0.1f, red);
    mGrid->end();
  }
  // Every inner line in white, as one strip running back and forth.
  mGrid->begin("effect_alpha_off", Ogre::RenderOperation::OT_LINE_STRIP);
  // back flips after each line so the next line runs the other way; the joins between lines run
  // along the tile's edge.
  bool back = false;
  for (float x = 0; x <= columns; x += 1, back = !back)
    for (float t = 0; t <= rows; t += 1) point(x, back ? rows - t : t, 0.01f, white);
  // back is not reset, so the row lines keep alternating from where the column lines stopped.
  for (float z = rows; z >= 0; z -= 1, back = !back)
    for (float t = 0; t <= columns; t += 1) point(back ? columns - t : t, z, 0.01f, white);
  mGrid->end();
}

void CGATerrainTile::DestroyGrid() {
  // Cleared so the next BuildGrid makes a new grid.
  if (!mGrid) return;
  mSceneManager->destroyManualObject(mGrid);
  mGrid = nullptr;
}
