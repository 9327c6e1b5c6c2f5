/*
 * Turns a map file and the side files it names into a CGAMapData. Read opens and parses the file
 * and checks its layout with SetLayout. It then fills the record in a fixed order: ReadScene for
 * the side grids and scene records, ReadTerrain for coverage maps, painter and heights, and
 * ReadExtras for grass, map info and compositor. Every file is opened through mOpener, so
 * OpenFromResources or OpenFromFolder decides where files come from. Only a missing, non-XML,
 * Scene-less or badly laid-out main file fails the read; side-file problems are reported through
 * Report and leave the data affected at its preset.
 */
#include "terrain/MapReader.h"

#include "game/DataFiles.h"
#include "game/GameLog.h"
#include "game/Parse.h"
#include "terrain/ImageHeader.h"

#include <OgreException.h>
#include <OgreImage.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cmath>
#include <fstream>

bool CGAMapReader::SetLayout(CGAMapData& map, int width, int height, unsigned cellsPerTile, int step,
                             int scale, std::string& error) {
  const std::string steps = std::to_string(width) + " x " + std::to_string(height);
  if (cellsPerTile == 0) {
    error = "0 cells per tile";
    return false;
  }
  // Fewer grid steps than one tile would give zero tiles and an empty grid.
  if (width < int(cellsPerTile) || height < int(cellsPerTile)) {
    error = "Width x Height " + steps + " holds no whole tile of " + std::to_string(cellsPerTile) + " grid steps";
    return false;
  }
  if (width > kMaxGridSteps || height > kMaxGridSteps) {
    error = "Width x Height " + steps + " is larger than " + std::to_string(kMaxGridSteps) + " grid steps";
    return false;
  }
  if (step < 1 || step > kMaxStep) {
    error = "Step " + std::to_string(step) + " is not 1 to " + std::to_string(kMaxStep);
    return false;
  }
  // Rounded down to whole tiles: Width 70 with 8 cells per tile gives a grid of 64 steps, and the
  // 6 left over are dropped.
  const unsigned gridX = unsigned(width) / cellsPerTile * cellsPerTile;
  const unsigned gridZ = unsigned(height) / cellsPerTile * cellsPerTile;
  // Multiplied in 64 bits so that a huge Scale cannot wrap around and slip under kMaxCells.
  if (scale < 1 || uint64_t(gridX) * unsigned(scale) > kMaxCells || uint64_t(gridZ) * unsigned(scale) > kMaxCells) {
    error = "Scale " + std::to_string(scale) + " is below 1 or makes the cell grid larger than " +
            std::to_string(kMaxCells) + " cells a side";
    return false;
  }
  // Nothing in map changes until every check has passed, so a refused layout leaves the record as
  // it was.
  map.Width = width;
  map.Height = height;
  map.Step = step;
  map.Scale = scale;
  map.CellsPerTile = cellsPerTile;
  map.TileCountX = unsigned(width) / cellsPerTile;
  map.TileCountZ = unsigned(height) / cellsPerTile;
  // With Width and Height 64, 8 cells per tile and Scale 2, the grid is 64 x 64 vertices and the
  // cell grids 128 x 128, giving 16384 cells.
  const size_t cells = size_t(map.WorldSizeX()) * map.WorldSizeZ();
  // These fills are the preset values that ReadSideFile's messages refer to: cells a side file
  // does not reach keep them.
  map.Obstacles.assign(cells, 255);
  map.Logic.assign(cells, 0);
  // Heights are filled only by ReadTerrain, so a map without terrain keeps none.
  map.Heights.clear();
  return true;
}

bool CGAMapReader::Read(const std::string& fileName, unsigned cellsPerTile, CGAMapData& map) {
  // Every Report prefixes this name, so a missing file logs, for example, "Map forest.xml: not
  // found".
  mName = "Map " + fileName;
  // A reader without an opener treats every file as not found.
  Ogre::DataStreamPtr stream = mOpener ? mOpener(fileName) : Ogre::DataStreamPtr();
  if (!stream) {
    Report("not found");
    return false;
  }
  auto document = std::make_unique<TiXmlDocument>();
  const bool parsed = ParseDataXml(*document, stream->getAsString(), mName);
  stream->close();
  if (!parsed) {
    Report("refused: not XML");
    return false;
  }
  const TiXmlElement* scene = document->FirstChildElement("Scene");
  if (!scene) {
    Report("refused: no \"Scene\" element");
    return false;
  }
  std::string error;
  // SetLayout must run before ReadScene, which sizes its side files by the grids it allocates.
  // Each failing return comes before the first write to map, so a refused file leaves map
  // untouched.
  if (!SetLayout(map, RequiredInt(scene, "Width", mName), RequiredInt(scene, "Height", mName), cellsPerTile,
                 RequiredInt(scene, "Step", mName), RequiredInt(scene, "Scale", mName), error)) {
    Report("refused: " + error, scene);
    return false;
  }
  map.FileName = fileName;
  map.Name = RequiredText(scene, "Name", mName);
  map.StaticList = RequiredText(scene, "StaticList", mName);
  ReadScene(scene, map);
  // The Terrain attribute says whether there is terrain, and the Terrain child element holds it.
  // When the child is missing, the flag is reset so that no half-built terrain is reported.
  map.HasTerrain = ParseBool(RequiredText(scene, "Terrain", mName));
  if (map.HasTerrain) {
    if (const TiXmlElement* terrain = RequiredChild(scene, "Terrain", mName)) {
      ReadTerrain(scene, terrain, map);
      // Grass, map info and compositor are read only for maps with terrain.
      ReadExtras(scene, map);
    } else {
      map.HasTerrain = false;
    }
  }
  // The document is kept only on success; on any refusal the unique_ptr frees it here.
  map.Document = std::move(document);
  return true;
}

void CGAMapReader::ReadScene(const TiXmlElement* scene, CGAMapData& map) {
  // Filled in place. The buffer already has WorldSizeX x WorldSizeZ bytes, so the file's length is
  // checked against that count.
  if (const std::string obstacles = RequiredText(scene, "ObstacleData", mName); !obstacles.empty())
    ReadSideFile(obstacles, "obstacle file", map.Obstacles.data(), map.Obstacles.size());
  if (const std::string logic = XmlAttr(scene, "LogicData"); !logic.empty())
    ReadSideFile(logic, "logic file", map.Logic.data(), map.Logic.size());

  if (const TiXmlElement* e = RequiredChild(scene, "Ambient", mName)) map.Ambient = RequiredColour(e, "Color", mName);
  if (const TiXmlElement* e = RequiredChild(scene, "DirectionLight", mName)) {
    map.LightDirection = RequiredVector3(e, "Direction", mName);
    map.LightColour = RequiredColour(e, "Color", mName);
  }
  if (const TiXmlElement* e = RequiredChild(scene, "Fog", mName)) {
    map.Fog.Mode = RequiredInt(e, "Mode", mName);
    map.Fog.Colour = RequiredColour(e, "Color", mName);
    map.Fog.Start = RequiredReal(e, "Start", mName);
    map.Fog.End = RequiredReal(e, "End", mName);
    map.Fog.Density = RequiredReal(e, "Density", mName);
  }
  // Statics and scene effects share their attributes but for the name.
  auto readObjects = [this, scene](const char* list, const char* item, std::vector<MapObjectRecord>& out) {
    const TiXmlElement* parent = RequiredChild(scene, list, mName);
    if (!parent) return;
    for (const TiXmlElement* e = parent->FirstChildElement(item); e; e = e->NextSiblingElement(item)) {
      MapObjectRecord r;
      r.Name = RequiredText(e, "Name", mName);
      ReadPlacement(e, r.Position, r.Scale, r.Orientation);
      out.push_back(r);
    }
  };
  readObjects("StaticObjects", "Object", map.Statics);
  if (const TiXmlElement* parent = RequiredChild(scene, "BuildObjects", mName)) {
    for (const TiXmlElement* e = parent->FirstChildElement("Object"); e; e = e->NextSiblingElement("Object")) {
      BuildObjectRecord r;
      r.Mesh = RequiredText(e, "Mesh", mName);
      ReadPlacement(e, r.Position, r.Scale, r.Orientation);
      r.Render = RequiredInt(e, "Render", mName);
      map.BuildObjects.push_back(r);
    }
  }
  if (const TiXmlElement* parent = RequiredChild(scene, "Lights", mName)) {
    for (const TiXmlElement* e = parent->FirstChildElement("Light"); e; e = e->NextSiblingElement("Light")) {
      MapLightRecord r;
      r.Name = RequiredText(e, "Name", mName);
      r.Position = RequiredVector3(e, "Position", mName);
      r.Colour = RequiredColour(e, "Colour", mName);
      r.Range = RequiredReal(e, "Range", mName);
      r.Constant = RequiredReal(e, "Constant", mName);
      r.Linear = RequiredReal(e, "Linear", mName);
      r.Quadratic = RequiredReal(e, "Quadratic", mName);
      map.Lights.push_back(r);
    }
  }
  // Scene effects go through the same reader as statics, so they get the same placement checks.
  readObjects("SceneEffect", "Effect", map.SceneEffects);
}

void CGAMapReader::ReadPlacement(const TiXmlElement* e, Ogre::Vector3& position, Ogre::Vector3& scale,
                                 Ogre::Quaternion& orientation) {
  position = RequiredVector3(e, "Position", mName);
  // A missing scale is reported but leaves the thing at its own size.
  scale = RequiredVector3(e, "Scale", mName, scale);
  // The raw text is kept so the report below can quote it.
  const std::string rotation = RequiredText(e, "Quaternion", mName);
  orientation = ParseQuaternion(rotation, XmlPlace(mName, e, "Quaternion"));
  // A rotation of (nearly) no length, or one too long for floats, is as
  // unusable as one that does not parse: the node would normalise it to NaN
  // (or to nothing), and the static's bounds with it.
  Ogre::Quaternion unit = orientation;
  // Only a copy is normalised for the test. A usable orientation keeps the value as written, and
  // the scene node normalises it later.
  unit.normalise();
  // A zero-length rotation normalises to NaN and fails the first test. One whose squared norm ends
  // up far from 1 fails the second.
  if (unit.isNaN() || !(std::abs(unit.Norm() - 1.0f) < 1e-3f)) {
    Report("Quaternion \"" + rotation + "\" has no usable length; read as no rotation", e);
    orientation = Ogre::Quaternion::IDENTITY;
  }
}

void CGAMapReader::ReadTerrain(const TiXmlElement* scene, const TiXmlElement* terrain, CGAMapData& map) {
  const unsigned gridX = map.GridSizeX(), gridZ = map.GridSizeZ();

  // Sized to the vertex grid, one 3-channel texel per vertex.
  map.LightMap = std::make_unique<CGACoverageMap>("ETLightmap", "ET", gridX, gridZ, 3);
  if (const std::string light = XmlAttr(terrain, "LightMap"); !light.empty())
    ReadImageMap(light, *map.LightMap, "light image", gridX, gridZ);

  // Without a colour image every vertex shows its texture unchanged.
  map.ColourMap = std::make_unique<CGACoverageMap>("ETColourmap", "ET", gridX, gridZ, 3);
  std::fill_n(map.ColourMap->GetData(), map.ColourMap->GetSize(), uint8_t(255));
  if (const std::string colour = XmlAttr(terrain, "ColourMap"); !colour.empty())
    ReadImageMap(colour, *map.ColourMap, "colour image", gridX, gridZ);

  // Sized from the declared Width and Height less one, not from the grid rounded to whole tiles.
  // With Width 70 this is 69, while the grid is 64.
  map.Material = std::make_unique<CGATerrainMaterial>(unsigned(map.Width - 1), unsigned(map.Height - 1));
  CGATerrainMaterial& material = *map.Material;
  if (const std::string blend = RequiredText(terrain, "BlendMap", mName); !blend.empty())
    ReadBlendImage(blend, material);

  if (const TiXmlElement* list = RequiredChild(scene, "TerrainTextures", mName))
    for (const TiXmlElement* e = list->FirstChildElement("Texture"); e; e = e->NextSiblingElement("Texture"))
      material.AddTexture(RequiredText(e, "Name", mName), RequiredInt(e, "Height", mName),
                          RequiredInt(e, "Width", mName));
  if (const TiXmlElement* list = RequiredChild(scene, "TexturesBlend", mName))
    for (const TiXmlElement* e = list->FirstChildElement("Texture"); e; e = e->NextSiblingElement("Texture"))
      material.AddBlendTexture(RequiredText(e, "Name", mName), RequiredInt(e, "Layer", mName));
  if (const TiXmlElement* list = RequiredChild(scene, "TileTextures", mName))
    for (const TiXmlElement* e = list->FirstChildElement("Tile"); e; e = e->NextSiblingElement("Tile"))
      material.SetTileLayers(ParseUInt(RequiredText(e, "ID", mName), 0, XmlPlace(mName, e, "ID")),
                             RequiredInt(e, "Layer_0", mName), RequiredInt(e, "Layer_1", mName),
                             RequiredInt(e, "Layer_2", mName), RequiredInt(e, "Layer_3", mName));

  // Must follow the texture lists: ReadPaint checks each painted layer against GetTextureCount, so
  // run earlier it would find every layer unknown.
  ReadPaint(RequiredText(terrain, "PaintData", mName), map);

  const std::string defaultHeight = RequiredText(terrain, "DefaultHeight", mName);
  // Every vertex gets the default height first, so a short height file leaves the rest of the
  // vertices at that height.
  map.Heights.assign(size_t(gridX) * gridZ, ParseUInt(defaultHeight, 0, XmlPlace(mName, terrain, "DefaultHeight")));
  if (const std::string heights = RequiredText(terrain, "HeightData", mName); !heights.empty())
    ReadHeights(heights, map);

  map.HasWater = ParseBool(RequiredText(terrain, "Water", mName));
  // Tested directly, so a map without WaterHeight reads it as absent instead of parsing a missing
  // value.
  map.HasWaterHeight = terrain->Attribute("WaterHeight") != nullptr;
  if (map.HasWaterHeight) map.WaterHeight = XmlReal(terrain, "WaterHeight", mName);
}

void CGAMapReader::ReadImageMap(const std::string& fileName, CGACoverageMap& target, const char* what,
                                unsigned width, unsigned height) {
  Ogre::Image image;
  // A size of 0 x 0 asks LoadImage only for the kMaxImageSide bound. Any smaller image is accepted
  // and stretched below.
  if (!LoadImage(fileName, what, 0, 0, image)) return;
  try {
    // Bilinear resizing to the vertex grid, so an image of any size lines up with the vertices.
    image.resize(Ogre::ushort(width), Ogre::ushort(height), Ogre::Image::FILTER_BILINEAR);
  } catch (const Ogre::Exception& e) {
    Report(std::string(what) + " \"" + fileName + "\" cannot be resized: " + e.getDescription());
    return;
  }
  // After the resize the sizes match, so a refusal here comes from the pixel conversion.
  if (!target.LoadFromImage(image)) Report(std::string(what) + " \"" + fileName + "\" has an unusable pixel format");
}

void CGAMapReader::ReadBlendImage(const std::string& fileName, CGATerrainMaterial& material) {
  CGACoverageMap& blend = *material.GetBlendMap();
  Ogre::Image image;
  // Unlike the light and colour images, the blend image is not resized: LoadImage refuses any size
  // other than the blend map's own.
  if (!LoadImage(fileName, "blend image", blend.GetWidth(), blend.GetHeight(), image)) return;
  if (!blend.LoadFromImage(image)) Report("blend image \"" + fileName + "\" has an unusable pixel format");
}

void CGAMapReader::ReadPaint(const std::string& fileName, CGAMapData& map) {
  CGATerrainMaterial& material = *map.Material;
  const int gridX = int(map.GridSizeX()), gridZ = int(map.GridSizeZ());
  // Without a paint file, every vertex is painted with layer 0.
  if (fileName.empty()) {
    for (int vz = 0; vz < gridZ; ++vz)
      for (int vx = 0; vx < gridX; ++vx) material.SetVertexLayer(vx, vz, 0);
    return;
  }
  // The file is a copy of the painter's buffer: each vertex takes the entry
  // it is stored at. Entries the file does not reach keep the preset.
  std::vector<uint8_t> paint(material.GetPaintBufferSize());
  // The painter decides the buffer size. read tells how much of it the file actually filled.
  const size_t read = ReadSideFile(fileName, "paint file", paint.data(), paint.size());
  const size_t layers = material.GetTextureCount();
  size_t unknownLayers = 0, outside = 0;
  for (int vz = 0; vz < gridZ; ++vz) {
    for (int vx = 0; vx < gridX; ++vx) {
      // Vertices the painter holds no entry for are counted and left at the preset.
      if (!material.HasPaintEntry(vx, vz)) {
        ++outside;
        continue;
      }
      // Two bytes per entry, layer then variant, in rows of GetPaintHeight entries. With a paint
      // height of 65, vertex (3, 2) reads its layer at byte 2 x (2 x 65 + 3) = 266 and its variant
      // at byte 267.
      const size_t at = 2 * (size_t(vz) * material.GetPaintHeight() + size_t(vx));
      // Both bytes must lie within what was read, so a file that ends mid-entry leaves that vertex
      // as it was.
      if (at + 1 >= read) continue;
      uint8_t layer = paint[at];
      // An unknown layer falls back to 0, while its variant byte is still applied.
      if (layer >= layers) {
        ++unknownLayers;
        layer = 0;
      }
      material.SetVertexVariant(vx, vz, paint[at + 1]);
      material.SetVertexLayer(vx, vz, layer);
    }
  }
  if (unknownLayers)
    Report("paint file \"" + fileName + "\" names a texture the map does not list at " +
           std::to_string(unknownLayers) + " vertices; they are left unpainted");
  if (outside)
    Report("paint layout (" + std::to_string(map.Width) + " x " + std::to_string(map.Height) + ") has no entry for " +
           std::to_string(outside) + " vertices of the deeper rows; they keep the preset");
}

void CGAMapReader::ReadHeights(const std::string& fileName, CGAMapData& map) {
  // Four bytes per vertex height.
  std::vector<uint8_t> bytes(map.Heights.size() * 4);
  const size_t read = ReadSideFile(fileName, "height file", bytes.data(), bytes.size());
  // Only whole four-byte values the file supplied are taken. A trailing partial value, and every
  // vertex past the end of the file, keep the default height.
  for (size_t i = 0; (i + 1) * 4 <= read; ++i) {
    const uint8_t* b = &bytes[i * 4];
    // Little-endian: the bytes 10 27 00 00 in hexadecimal give 0x2710, a height of 10000.
    map.Heights[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
}

void CGAMapReader::ReadExtras(const TiXmlElement* scene, CGAMapData& map) {
  // Looked up with FirstChildElement, so a map without these elements simply leaves their Has
  // flags false.
  if (const TiXmlElement* grass = scene->FirstChildElement("Grass")) ReadGrass(grass, map);
  if (const TiXmlElement* info = scene->FirstChildElement("MapInfo")) {
    map.HasMapInfo = true;
    map.InfoName = RequiredText(info, "name", mName);
    map.InfoPosition = RequiredText(info, "position", mName);
    map.InfoIntro = RequiredText(info, "intro", mName);
  }
  if (const TiXmlElement* c = scene->FirstChildElement("FantasyCompositor")) {
    map.HasCompositor = true;
    map.Lum = RequiredReal(c, "lum", mName);
    map.Contrast = RequiredReal(c, "contrast", mName);
    map.Soft = RequiredReal(c, "soft", mName);
    map.Black = RequiredReal(c, "black", mName);
  }
}

void CGAMapReader::ReadGrass(const TiXmlElement* grass, CGAMapData& map) {
  // Set as soon as the element exists, even if it lists no kinds or records.
  map.HasGrass = true;
  // Kinds are read before records because each record's id is checked against the number of kinds.
  for (const TiXmlElement* e = grass->FirstChildElement("Object"); e; e = e->NextSiblingElement("Object"))
    map.GrassKinds.push_back({RequiredText(e, "Name", mName), RequiredText(e, "Image", mName)});
  const TiXmlElement* records = RequiredChild(grass, "Records", mName);
  if (!records) return;
  size_t unknown = 0;
  for (const TiXmlElement* e = records->FirstChildElement("Record"); e; e = e->NextSiblingElement("Record")) {
    GrassRecord r;
    r.Id = RequiredInt(e, "id", mName);
    r.Position = RequiredVector3(e, "position", mName);
    r.Yaw = RequiredReal(e, "yaw", mName);
    r.Scale = RequiredReal(e, "scale", mName);
    // With 3 kinds, ids 0 to 2 are kept and ids such as -1 or 3 are only counted. The count ends
    // in one report instead of one per record.
    if (r.Id < 0 || size_t(r.Id) >= map.GrassKinds.size()) ++unknown;
    else map.GrassRecords.push_back(r);
  }
  if (unknown) Report(std::to_string(unknown) + " grass records name no grass kind; ignored", records);
}

// Returns the number of bytes placed in buffer. Callers use it to leave the bytes past that point
// at their preset values.
size_t CGAMapReader::ReadSideFile(const std::string& fileName, const char* what, uint8_t* buffer, size_t size) {
  Ogre::DataStreamPtr stream = mOpener ? mOpener(fileName) : Ogre::DataStreamPtr();
  if (!stream) {
    Report(std::string(what) + " \"" + fileName + "\" not found; its grid keeps the preset values");
    return 0;
  }
  size_t read = 0;
  // A stream may return fewer bytes than asked, so reading repeats until the buffer is full or a
  // read returns nothing.
  while (read < size) {
    const size_t got = stream->read(buffer + read, size - read);
    if (got == 0) break;
    read += got;
  }
  uint8_t extra;
  // One probe byte is read only when the buffer is full, to tell an exactly sized file from a
  // longer one. The probe byte is discarded.
  const bool longer = read == size && stream->read(&extra, 1) == 1;
  stream->close();
  const std::string expected = std::to_string(size) + " bytes";
  if (read < size)
    Report(std::string(what) + " \"" + fileName + "\" holds " + std::to_string(read) + " of " + expected +
           "; the rest keeps the preset values");
  else if (longer)
    Report(std::string(what) + " \"" + fileName + "\" is longer than " + expected + "; the rest is ignored");
  return read;
}

bool CGAMapReader::LoadImage(const std::string& fileName, const char* what, uint32_t width, uint32_t height,
                            Ogre::Image& image) {
  const std::string named = std::string(what) + " \"" + fileName + "\"";
  Ogre::DataStreamPtr stream = mOpener ? mOpener(fileName) : Ogre::DataStreamPtr();
  if (!stream) {
    Report(named + " not found; its map keeps the preset");
    return false;
  }
  // The whole file is read into memory so that its header can be checked before anything is
  // decoded.
  std::string bytes = stream->getAsString();
  stream->close();
  // The size is checked before a pixel is decoded.
  ImageHeader header;
  if (!ReadImageHeader(bytes, header)) {
    Report(named + " cannot be read: no PNG, TGA, BMP, JPEG, GIF, PSD or PNM header; ignored");
    return false;
  }
  const std::string size = std::to_string(header.Width) + " x " + std::to_string(header.Height) + " pixels";
  // A width of 0 means any size up to kMaxImageSide a side is accepted.
  if (width == 0 && (header.Width > kMaxImageSide || header.Height > kMaxImageSide)) {
    Report(named + " is " + size + ", above " + std::to_string(kMaxImageSide) + " a side; ignored");
    return false;
  }
  // Otherwise the image must be exactly the requested size.
  if (width != 0 && (header.Width != width || header.Height != height)) {
    Report(named + " is " + size + ", not the " + std::to_string(width) + " x " + std::to_string(height) +
           " its map needs; ignored");
    return false;
  }
  // The memory stream borrows bytes without freeing them on close, so bytes must stay alive until
  // load returns, which it does as a local of this call.
  try {
    // Decoded as the format its header was read as, whatever the file is
    // called.
    image.load(Ogre::DataStreamPtr(new Ogre::MemoryDataStream(&bytes[0], bytes.size(), false, true)), header.Format);
  } catch (const Ogre::Exception& e) {
    Report(named + " cannot be read: " + e.getDescription());
    return false;
  }
  return true;
}

void CGAMapReader::Report(const std::string& text, const TiXmlElement* at) const {
  GameLog((at ? XmlWhere(mName, at) : mName + ": ") + text);
}

Ogre::DataStreamPtr CGAMapReader::OpenFromResources(const std::string& name) { return OpenDataFile(name); }

// Returns an opener that reads binary files from folder + "/" + name. An empty name yields no
// stream, so an empty file name reads as not found.
CGAMapReader::FileOpener CGAMapReader::OpenFromFolder(const std::string& folder) {
  return [folder](const std::string& name) -> Ogre::DataStreamPtr {
    if (name.empty()) return Ogre::DataStreamPtr();
    // Allocated with OGRE_NEW_T because the stream, created with freeOnClose true, releases the
    // file the matching way. The failing path has to release it here itself.
    auto* file = OGRE_NEW_T(std::ifstream, Ogre::MEMCATEGORY_GENERAL)(folder + "/" + name, std::ios::binary);
    if (!file->is_open()) {
      OGRE_DELETE_T(file, basic_ifstream, Ogre::MEMCATEGORY_GENERAL);
      return Ogre::DataStreamPtr();
    }
    return Ogre::DataStreamPtr(new Ogre::FileStreamDataStream(name, file, true));
  };
}
