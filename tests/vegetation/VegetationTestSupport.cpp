/*
 * Builds the engine fixtures the vegetation tests use: manual meshes written into hardware buffers
 * by the `Put` cursor helper, high-level programs that read their uniforms from the source instead
 * of compiling it, and a handle snapshot that removes whatever a test created. `MakeMesh` and
 * `MakeBigMesh` create their materials with `EnsureMaterial` and their index buffers with
 * `Indices`. If a mesh of that name already exists they return it untouched, so a changed shape
 * under an old name has no effect. `InstallParsedPrograms` must run before programs of these
 * languages are created, and `MakeVertexProgram` calls it itself. `FakeRenderSystem` replaces the
 * global `RenderQueries` answers while it lives.
 */
#include "VegetationTestSupport.h"

#include "tests/support/HeadlessEngine.h"

#include <Ogre.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

namespace {

// Creates an empty material in "General" only when none of that name exists, so sub-meshes can
// name it; an existing material is left as it is.
void EnsureMaterial(const std::string& name) {
  auto& materials = Ogre::MaterialManager::getSingleton();
  if (!materials.resourceExists(name, "General")) materials.create(name, "General");
}

// Copies the value's bytes at the cursor and advances the cursor by its size, so writes must
// follow the vertex declaration's order and sizes; a float then a `uint16` advance it 4 then 2
// bytes.
template <typename T>
void Put(Ogre::uchar*& out, T value) {
  std::memcpy(out, &value, sizeof value);
  out += sizeof value;
}

// With `wide` false each index is cut to 16 bits, so callers pass `wide` whenever an index can
// exceed 65535.
Ogre::HardwareIndexBufferSharedPtr Indices(const std::vector<Ogre::uint32>& indices, bool wide) {
  auto buffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
      wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(),
      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
  auto* out = static_cast<Ogre::uchar*>(buffer->lock(Ogre::HardwareBuffer::HBL_DISCARD));
  // Both branches of the conditional return void; the operator only picks which width is written.
  for (Ogre::uint32 i : indices) wide ? Put(out, i) : Put(out, Ogre::uint16(i));
  buffer->unlock();
  return buffer;
}

// A program whose named constants are the uniforms its source declares, as
// the render systems' own programs have them; nothing is compiled. It keeps
// the compiler settings it is given ("target", "profiles", "entry_point").
class ParsedProgram : public Ogre::HighLevelGpuProgram {
 public:
  // `createParamDictionary` returns true only for the first instance of this dictionary name, so
  // the three settings are registered once, as string parameters whose commands store into each
  // program's own `mSettings`.
  ParsedProgram(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
                const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                const Ogre::String& language)
      : HighLevelGpuProgram(creator, name, handle, group, isManual, loader), mLanguage(language) {
    if (createParamDictionary("VegetationParsedProgram")) {
      setupBaseParamDictionary();
      for (SettingCommand& setting : sSettings)
        getParamDictionary()->addParameter(Ogre::ParameterDef(setting.name(), "", Ogre::PT_STRING), &setting);
    }
  }
  const Ogre::String& getLanguage() const override { return mLanguage; }
  // There are no render system capabilities to ask.
  bool isSupported() const override { return true; }

 protected:
  // Loading and compiling do nothing; the source is read only by `buildConstantDefinitions`.
  void loadFromSource() override {}
  void createLowLevelImpl() override {}
  void unloadHighLevelImpl() override {}
  void buildConstantDefinitions() const override {
    // Named constants only, as the render systems' high-level programs.
    createParameterMappingStructures(true);
    // No logical-to-physical maps are kept, since every constant is reached by name.
    mFloatLogicalToPhysical.reset();
    mDoubleLogicalToPhysical.reset();
    mIntLogicalToPhysical.reset();
    // "uniform TYPE NAME" with an optional "[N]": GLSL ends it with ";",
    // HLSL and Cg with "," or ")".
    static const std::map<std::string, Ogre::GpuConstantType> kTypes = {
        {"float", Ogre::GCT_FLOAT1},  {"vec2", Ogre::GCT_FLOAT2},   {"float2", Ogre::GCT_FLOAT2},
        {"vec3", Ogre::GCT_FLOAT3},   {"float3", Ogre::GCT_FLOAT3}, {"vec4", Ogre::GCT_FLOAT4},
        {"float4", Ogre::GCT_FLOAT4}, {"mat4", Ogre::GCT_MATRIX_4X4}, {"float4x4", Ogre::GCT_MATRIX_4X4}};
    // Searches again from one past each match, so every occurrence of "uniform " is read,
    // including any inside comments.
    for (size_t at = mSource.find("uniform "); at != std::string::npos; at = mSource.find("uniform ", at + 1)) {
      std::istringstream declaration(mSource.substr(at + 8));
      std::string type, name;
      // For "uniform vec4 colours[3];", `type` is "vec4" and `name` is "colours[3];".
      declaration >> type >> name;
      const size_t end = name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
      // From "colours[3];", `end` is at '[' and `stoul` reads "3];" up to the first non-digit,
      // giving 3. For "view," `end` is at ',' and the size is 1.
      const unsigned long arraySize = end != std::string::npos && name[end] == '[' ? std::stoul(name.substr(end + 1)) : 1;
      name = name.substr(0, end);
      const auto known = kTypes.find(type);
      // Types missing from the table, such as samplers, are skipped and take no buffer space.
      if (known == kTypes.end()) continue;
      Ogre::GpuConstantDefinition def;
      def.constType = known->second;
      def.elementSize = Ogre::GpuConstantDefinition::getElementSize(def.constType, false);
      def.arraySize = arraySize;
      // Each constant follows the previous ones in the float buffer. A `mat4` (16 floats) and then
      // a `vec4[3]` get indices 0 and 16, for a buffer of 28 floats.
      def.physicalIndex = def.logicalIndex = mConstantDefs->floatBufferSize;
      def.variability = Ogre::GPV_GLOBAL;
      mConstantDefs->floatBufferSize += def.elementSize * def.arraySize;
      // A name declared twice keeps its first definition.
      mConstantDefs->map.emplace(name, def);
    }
  }

 private:
  // Reads and writes one compiler setting of the program it is called for.
  class SettingCommand : public Ogre::ParamCommand {
   public:
    explicit SettingCommand(const char* name) : mName(name) {}
    const Ogre::String& name() const { return mName; }
    Ogre::String doGet(const void* target) const override {
      // Ogre hands over the program as a `StringInterface` pointer, so the cast goes back through
      // that base. A setting that was never set reads as "".
      const auto* program = static_cast<const ParsedProgram*>(static_cast<const Ogre::StringInterface*>(target));
      auto it = program->mSettings.find(mName);
      return it == program->mSettings.end() ? "" : it->second;
    }
    void doSet(void* target, const Ogre::String& value) override {
      static_cast<ParsedProgram*>(static_cast<Ogre::StringInterface*>(target))->mSettings[mName] = value;
    }

   private:
    Ogre::String mName;
  };
  // Shared by all instances; the parameter dictionary holds pointers to these commands, so they
  // must live for the whole process.
  static SettingCommand sSettings[3];
  Ogre::String mLanguage;
  std::map<Ogre::String, Ogre::String> mSettings;
};

ParsedProgram::SettingCommand ParsedProgram::sSettings[3] = {SettingCommand("target"), SettingCommand("profiles"),
                                                             SettingCommand("entry_point")};

// The program manager chooses a factory by the language it reports, so one factory is made per
// language.
class ParsedProgramFactory : public Ogre::HighLevelGpuProgramFactory {
 public:
  explicit ParsedProgramFactory(const Ogre::String& language) : mLanguage(language) {}
  const Ogre::String& getLanguage() const override { return mLanguage; }
  Ogre::GpuProgram* create(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
                           const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader) override {
    return new ParsedProgram(creator, name, handle, group, isManual, loader, mLanguage);
  }

 private:
  Ogre::String mLanguage;
};

}  // namespace

// Records the highest handle in each resource manager, keyed by resource type; an empty manager
// records 0.
ScopedResources::ScopedResources() {
  for (const auto& [type, manager] : Ogre::ResourceGroupManager::getSingleton().getResourceManagers()) {
    Ogre::ResourceHandle last = 0;
    for (auto it = manager->getResourceIterator(); it.hasMoreElements(); it.moveNext())
      last = std::max(last, it.peekNextKey());
    mLastHandles[type] = last;
  }
}

// A manager that did not exist at construction falls back to 0, so all of its resources are
// removed.
ScopedResources::~ScopedResources() {
  for (const auto& [type, manager] : Ogre::ResourceGroupManager::getSingleton().getResourceManagers()) {
    const auto before = mLastHandles.find(type);
    const Ogre::ResourceHandle last = before == mLastHandles.end() ? 0 : before->second;
    std::vector<Ogre::ResourceHandle> made;
    for (auto it = manager->getResourceIterator(); it.hasMoreElements(); it.moveNext())
      if (it.peekNextKey() > last) made.push_back(it.peekNextKey());
    for (Ogre::ResourceHandle handle : made) manager->remove(handle);
  }
}

void InstallParsedPrograms() {
  // Brings up the headless engine first, so the program manager exists before factories are added.
  HeadlessEngine();
  // Kept for the process: the engine's programs live as long as it does.
  static ParsedProgramFactory* const factories[] = {new ParsedProgramFactory("glsl"), new ParsedProgramFactory("hlsl"),
                                                    new ParsedProgramFactory("cg")};
  // A static's initializer runs once per process, so repeated calls never add the factories again.
  static const bool installed = [] {
    for (ParsedProgramFactory* factory : factories) Ogre::HighLevelGpuProgramManager::getSingleton().addFactory(factory);
    return true;
  }();
  (void)installed;
}

void MakeVertexProgram(const std::string& name, const std::string& source) {
  InstallParsedPrograms();
  auto& programs = Ogre::HighLevelGpuProgramManager::getSingleton();
  // An existing program of that name is kept, and its source is not replaced.
  if (programs.getByName(name)) return;
  auto program = programs.createProgram(name, "General", "glsl", Ogre::GPT_VERTEX_PROGRAM);
  program->setSource(source);
  // Loading builds the named constants from the uniforms in the source.
  program->load();
}

Verdure::BatchPage::ShaderLayout MakeLayout(bool wind, bool fade, bool lit, bool colour,
                                            std::vector<std::pair<unsigned short, Ogre::VertexElementType>> texCoords) {
  Verdure::BatchPage::ShaderLayout layout;
  layout.wind = wind;
  layout.fade = fade;
  layout.lit = lit;
  layout.colour = colour;
  layout.texCoords = std::move(texCoords);
  return layout;
}

Ogre::MeshPtr MakeMesh(const std::string& name, const MeshShape& shape) {
  auto& meshes = Ogre::MeshManager::getSingleton();
  if (Ogre::MeshPtr mesh = meshes.getByName(name, "General")) return mesh;
  EnsureMaterial(shape.material);
  Ogre::MeshPtr mesh = meshes.createManual(name, "General");

  // With shared vertices one buffer holds the quads of every sub-mesh. With quads 2 and subMeshes
  // 3 that is 6 quads, or 24 vertices; without sharing, each sub-mesh gets its own buffer of
  // `quads` quads.
  const size_t quadsInAll = shape.quads * (shape.shared ? shape.subMeshes : 1);
  auto makeVertices = [&]() {
    auto* data = new Ogre::VertexData();
    Ogre::VertexDeclaration* decl = data->vertexDeclaration;
    size_t offset = 0;
    // All elements go into stream 0, in declaration order; the summed `offset` ends as the vertex
    // stride passed to the buffer.
    offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
    if (shape.blend) {
      offset += decl->addElement(0, offset, Ogre::VET_UBYTE4, Ogre::VES_BLEND_INDICES).getSize();
      offset += decl->addElement(0, offset, Ogre::VET_FLOAT1, Ogre::VES_BLEND_WEIGHTS).getSize();
    }
    if (shape.normals) offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
    if (shape.colour) offset += decl->addElement(0, offset, Ogre::VET_COLOUR_ABGR, Ogre::VES_DIFFUSE).getSize();
    for (size_t t = 0; t < shape.texCoords.size(); ++t)
      offset += decl->addElement(0, offset, shape.texCoords[t], Ogre::VES_TEXTURE_COORDINATES,
                                 Ogre::ushort(shape.firstTexCoord + t)).getSize();
    data->vertexStart = 0;
    data->vertexCount = 4 * quadsInAll;
    auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        offset, data->vertexCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    auto* out = static_cast<Ogre::uchar*>(buffer->lock(Ogre::HardwareBuffer::HBL_DISCARD));
    for (size_t q = 0; q < quadsInAll; ++q) {
      for (int c = 0; c < 4; ++c) {
        // Corners 0 to 3 are (-0.5, 0), (0.5, 0), (0.5, top) and (-0.5, top); each quad sits 0.1
        // further along z than the one before.
        const float x = (c == 1 || c == 2) ? 0.5f : -0.5f, y = c >= 2 ? shape.top : 0.0f, z = 0.1f * float(q);
        Put(out, x), Put(out, y), Put(out, z);
        if (shape.blend) Put(out, Ogre::uint32(0)), Put(out, 1.0f);
        if (shape.normals) Put(out, 0.0f), Put(out, 0.0f), Put(out, 1.0f);
        if (shape.colour) Put(out, Ogre::uint32(0xFF3264C8u));  // bytes 200, 100, 50, 255
        for (Ogre::VertexElementType type : shape.texCoords) {
          const size_t size = Ogre::VertexElement::getTypeSize(type);
          // Float-based sets get one value per 4 bytes: the corner index plus 0.25 per component.
          // A `FLOAT2` at corner 3 is (3, 3.25).
          for (size_t i = 0; i < size / 4; ++i) Put(out, float(c) + 0.25f * float(i));
          if (size % 4) Put(out, Ogre::uint16(c)), Put(out, Ogre::uint16(c));
        }
      }
    }
    buffer->unlock();
    data->vertexBufferBinding->setBinding(0, buffer);
    return data;
  };

  if (shape.shared) mesh->sharedVertexData = makeVertices();
  for (unsigned s = 0; s < shape.subMeshes; ++s) {
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->setMaterialName(shape.material, "General");
    sub->useSharedVertices = shape.shared;
    if (!shape.shared) sub->vertexData = makeVertices();
    // An unindexed sub-mesh keeps its empty index data, so it is drawn straight from its vertices.
    if (!shape.indexed) continue;
    std::vector<Ogre::uint32> indices;
    // With shared vertices, sub-mesh s indexes its own run of quads. With quads 2, s = 1 covers
    // quads 2 and 3 and starts with indices 8, 9, 10, 8, 10, 11.
    const size_t first = shape.shared ? s * shape.quads : 0;
    for (size_t q = first; q < first + shape.quads; ++q)
      for (Ogre::uint32 i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(Ogre::uint32(4 * q) + i);
    sub->indexData->indexStart = 0;
    sub->indexData->indexCount = indices.size();
    sub->indexData->indexBuffer = Indices(indices, shape.index32);
  }
  // A manual mesh has no computed bounds, so they are set by hand. The z extent of 0.1 ×
  // quadsInAll covers the last quad, which sits at 0.1 × (n − 1).
  mesh->_setBounds(Ogre::AxisAlignedBox(-0.5f, 0, 0, 0.5f, shape.top, 0.1f * float(quadsInAll)), false);
  mesh->load();
  return mesh;
}

Ogre::MeshPtr MakeBigMesh(const std::string& name, size_t vertices) {
  auto& meshes = Ogre::MeshManager::getSingleton();
  if (Ogre::MeshPtr mesh = meshes.getByName(name, "General")) return mesh;
  EnsureMaterial("veg_big");
  Ogre::MeshPtr mesh = meshes.createManual(name, "General");
  Ogre::SubMesh* sub = mesh->createSubMesh();
  sub->setMaterialName("veg_big", "General");
  sub->useSharedVertices = false;
  sub->vertexData = new Ogre::VertexData();
  sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
  sub->vertexData->vertexCount = vertices;
  auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
      12, vertices, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
  auto* out = static_cast<Ogre::uchar*>(buffer->lock(Ogre::HardwareBuffer::HBL_DISCARD));
  // Vertices lie 0.001 apart along x, with a 12-byte stride of position only.
  for (size_t v = 0; v < vertices; ++v) Put(out, float(v) * 0.001f), Put(out, 0.0f), Put(out, 0.0f);
  buffer->unlock();
  sub->vertexData->vertexBufferBinding->setBinding(0, buffer);
  std::vector<Ogre::uint32> indices;
  // A fan around vertex 0: 4 vertices give (0, 1, 2) and (0, 2, 3), while fewer than 3 give no
  // indices at all.
  for (size_t i = 1; i + 1 < vertices; ++i)
    for (size_t v : {size_t(0), i, i + 1}) indices.push_back(Ogre::uint32(v));
  sub->indexData->indexCount = indices.size();
  // The largest index is vertices − 1, which fits in 16 bits up to 65536 vertices, so 32-bit
  // indices are used only above that.
  sub->indexData->indexBuffer = Indices(indices, vertices > 65536);
  mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, float(vertices) * 0.001f, 0, 0), false);
  mesh->load();
  return mesh;
}

// `set` installs this object and returns the answers it replaces; the destructor restores them, so
// overlapping fakes must end in reverse order of creation.
FakeRenderSystem::FakeRenderSystem(bool programs, const Ogre::String& name, Ogre::VertexElementType colour)
    : mPrograms(programs), mName(name), mColour(colour), mPrevious(Verdure::RenderQueries::set(this)) {}

FakeRenderSystem::~FakeRenderSystem() { Verdure::RenderQueries::set(mPrevious); }
