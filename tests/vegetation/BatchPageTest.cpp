// Batch pages: the names and texts of their generated programs, the faded
// materials they share, their fading and render queues, and what a wind
// page does when the engine rejects a pass's constants. Here the GLSL
// programs are not compiled (the rendered tests compile them), but their
// uniforms are their constants as on the OpenGL render system.
#include "VegetationTestSupport.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/TempDir.h"
#include "vegetation/BatchedGeometry.h"
#include "vegetation/PagedVegetation.h"
#include "vegetation/WindBatchPage.h"

#include <Ogre.h>
#include <gtest/gtest.h>

namespace {

using Verdure::BatchPage;
using Layout = BatchPage::ShaderLayout;

// Each expected name spells the layout's flags in one order (wind, fade, lit, clr), then one field
// per coordinate set. The field is the set's float count, plus "s" and the index when the set's
// index differs from its place in the list. The VET_SHORT2 set here gets an empty field, hence
// "_1_3__vp". A layout with no flags and no sets gives just "BatchPage_vp".
TEST(BatchPageNames, ProgramNamesSayEverythingThatShapesTheProgram) {
  const struct {
    Layout layout;
    const char* name;
  } cases[] = {
      {MakeLayout(false, true, true, true, {{0, Ogre::VET_FLOAT2}}), "BatchPage_fade_lit_clr_2_vp"},
      {MakeLayout(false, false, false, false, {}), "BatchPage_vp"},
      {MakeLayout(true, false, false, false, {{0, Ogre::VET_FLOAT2}, {1, Ogre::VET_FLOAT4}, {2, Ogre::VET_FLOAT4}}),
       "BatchPage_wind_2_4_4_vp"},
      // A plain page of the same digits is another program.
      {MakeLayout(false, false, false, false, {{0, Ogre::VET_FLOAT2}, {1, Ogre::VET_FLOAT4}, {2, Ogre::VET_FLOAT4}}),
       "BatchPage_2_4_4_vp"},
      {MakeLayout(false, false, true, false, {{0, Ogre::VET_FLOAT1}, {1, Ogre::VET_FLOAT3}, {2, Ogre::VET_SHORT2}}),
       "BatchPage_lit_1_3__vp"},
      // Sets read by an index other than their place: another text.
      {MakeLayout(false, false, false, false, {{1, Ogre::VET_FLOAT2}}), "BatchPage_2s1_vp"},
      {MakeLayout(true, false, false, false, {{1, Ogre::VET_FLOAT2}, {2, Ogre::VET_FLOAT4}, {3, Ogre::VET_FLOAT4}}),
       "BatchPage_wind_2s1_4s2_4s3_vp"},
  };
  // Every case is compared on its own, so one wrong name does not hide the others.
  for (const auto& c : cases) EXPECT_EQ(BatchPage::programName(c.layout), c.name);

  // Without fading, the material name holds only the batched material, the program name and a
  // closing bar; the distances 40 and 45 do not appear.
  EXPECT_EQ(BatchPage::materialName("X", "BatchPage_2_vp", false, 40, 45), "BatchMat|X|BatchPage_2_vp|");
  // With fading both distances are appended, 42.5 printed as written, so pages fading over
  // different ranges get different materials.
  EXPECT_EQ(BatchPage::materialName("X", "BatchPage_fade_2_vp", true, 40, 42.5f),
            "BatchMat|X|BatchPage_fade_2_vp|40|42.5|");
}

// The GLSL texts whole, for layouts whose texture coordinates skip an index:
// each coordinate is read and passed on by its own index; the wind data are
// read where the wind geometry puts them, after the highest index.
TEST(BatchPageTexts, GlslTextsAreWrittenAsTheGameHasThem) {
  // Sets 0 and 2 with nothing at 1, and every flag on except wind, so the whole lit, coloured,
  // fading text is checked.
  const Layout plain = MakeLayout(false, true, true, true, {{0, Ogre::VET_FLOAT2}, {2, Ogre::VET_FLOAT3}});
  // The fade multiplies alpha by (invisibleDist - dist) / fadeGap, with dist measured on x and z
  // only. With invisibleDist 45 and fadeGap 5, a vertex 42.5 away keeps half its alpha. Only sets
  // 0 and 2 are copied, each to its own gl_TexCoord index.
  EXPECT_EQ(BatchPage::programSource(plain, "glsl"),
            "uniform float fadeGap;        \nuniform float invisibleDist;   \n"
            "uniform vec4 objSpaceLight;   \nuniform vec4 lightDiffuse;\t   \nuniform vec4 lightAmbient;\t   \n"
            "uniform vec3 camPos;          \n"
            "void main() \n{ \n"
            "   vec3 light = normalize(objSpaceLight.xyz - (gl_Vertex.xyz * objSpaceLight.w)); \n"
            "   float diffuseFactor = max(dot(gl_Normal, light), 0.0); \n"
            "   gl_FrontColor = (lightAmbient + diffuseFactor * lightDiffuse) * gl_Color; \n"
            "   float dist = distance(camPos.xz, gl_Vertex.xz);\t\n"
            "   gl_FrontColor.a *= (invisibleDist - dist) / fadeGap;   \n"
            "   gl_TexCoord[0] = gl_MultiTexCoord0;\t\n"
            "   gl_TexCoord[2] = gl_MultiTexCoord2;\t\n"
            "   gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;  \n   gl_FogFragCoord = gl_Position.z; \n}");

  // The highest coordinate index is 2, so the wind parameters are read from set 3 and the origin
  // from set 4, both four floats.
  const Layout windy = MakeLayout(
      true, true, true, true, {{0, Ogre::VET_FLOAT2}, {2, Ogre::VET_FLOAT2}, {3, Ogre::VET_FLOAT4}, {4, Ogre::VET_FLOAT4}});
  // The sway adds to y a sine of time, origin z and the vertex's y and x, scaled by radiusCoeff
  // squared and factorY. It adds to x a sine of time and origin z, scaled by heightCoeff squared
  // and factorX. The light and fade lines match the plain page's, apart from gl_Normal.xyz.
  EXPECT_EQ(Verdure::WindBatchPage::programSource(windy, "glsl"),
            "uniform vec4 objSpaceLight; \nuniform vec4 lightDiffuse; \nuniform vec4 lightAmbient; \n"
            "uniform vec3 camPos; \nuniform float fadeGap; \nuniform float invisibleDist; \n"
            "uniform float time; \nvoid main() \n{ \n"
            "\tgl_TexCoord[0]\t= gl_MultiTexCoord0; \n"
            "\tgl_TexCoord[2]\t= gl_MultiTexCoord2; \n"
            "\tvec4 params = gl_MultiTexCoord3; \n"
            "\tvec4 originPos = gl_MultiTexCoord4; \n"
            "\tvec3 light = normalize(objSpaceLight.xyz - (gl_Vertex.xyz * objSpaceLight.w)); \n"
            "\tfloat diffuseFactor = max(dot(gl_Normal.xyz, light), 0.0); \n"
            "\tgl_FrontColor = (lightAmbient + diffuseFactor * lightDiffuse) * gl_Color; \n"
            "\tfloat dist = distance(camPos.xz, gl_Vertex.xz);\t\n"
            "\tgl_FrontColor.a *= (invisibleDist - dist) / fadeGap; \n"
            "\tfloat radiusCoeff = params.x; \n\tfloat heightCoeff = params.y; \n\tfloat factorX = params.z; \n"
            "\tfloat factorY = params.w; \n\tvec4 tmpPos = gl_Vertex; \n"
            "\ttmpPos.y += sin(time + originPos.z + tmpPos.y + tmpPos.x) * radiusCoeff * radiusCoeff * factorY; \n"
            "\ttmpPos.x += sin(time + originPos.z ) * heightCoeff * heightCoeff * factorX; \n"
            "\tgl_Position = gl_ModelViewProjectionMatrix * tmpPos; \n\tgl_FogFragCoord = gl_Position.z; \n}");

  // Unlike a plain page's, a wind program declares the fade constants only
  // when fading.
  const Ogre::String still = Verdure::WindBatchPage::programSource(
      MakeLayout(true, false, false, false, {{0, Ogre::VET_FLOAT2}, {1, Ogre::VET_FLOAT4}, {2, Ogre::VET_FLOAT4}}),
      "glsl");
  // The still layout has no lit, colour or fade flag, so no fade constant appears anywhere and the
  // front colour is written as constant white.
  EXPECT_EQ(still.find("fadeGap"), Ogre::String::npos);
  EXPECT_NE(still.find("\tgl_FrontColor = vec4(1.0, 1.0, 1.0, 1.0); \n"), Ogre::String::npos);
}

TEST(BatchPageTexts, HlslAndCgShareOneTextThatDeclaresOnlyWhatTheLayoutHolds) {
  const Layout bare = MakeLayout(false, false, false, false, {});
  const Ogre::String plain = BatchPage::programSource(bare, "hlsl");
  // An rfind starting at position 0 can only match at the start, so this checks that the text
  // begins with the entry function's signature.
  EXPECT_EQ(plain.rfind("void main( \n", 0), 0u);
  // A bare layout has no colour or coordinate inputs, so neither iColor nor any iUV name may
  // appear.
  EXPECT_EQ(plain.find("iColor"), Ogre::String::npos);
  EXPECT_EQ(plain.find("iUV"), Ogre::String::npos);
  // With no colour input, the output colour is written as constant white.
  EXPECT_NE(plain.find("{\t\noColor = float4(1, 1, 1, 1); \n"), Ogre::String::npos);
  // The Cg text is compared whole against the HLSL one.
  EXPECT_EQ(BatchPage::programSource(bare, "cg"), plain);

  const Layout windy =
      MakeLayout(true, false, false, false, {{0, Ogre::VET_FLOAT2}, {1, Ogre::VET_FLOAT4}, {2, Ogre::VET_FLOAT4}});
  const Ogre::String wind = Verdure::WindBatchPage::programSource(windy, "hlsl");
  // In HLSL, set 0 is both an input and an output, while the wind parameters and origin are inputs
  // only, at TEXCOORD1 and TEXCOORD2.
  for (const char* part : {"\tfloat2 iUV0\t\t\t: TEXCOORD0, \n\tout float2 oUV0\t\t: TEXCOORD0, \n",
                           "\tfloat4 params \t: TEXCOORD1, \n", "\tfloat4 originPos \t: TEXCOORD2, \n", "\toUV0 = iUV0; \n"})
    EXPECT_NE(wind.find(part), Ogre::String::npos) << part;
  // The wind sets are read but not passed on, so no output is declared for set 1.
  EXPECT_EQ(wind.find("oUV1"), Ogre::String::npos);
  EXPECT_EQ(Verdure::WindBatchPage::programSource(windy, "cg"), wind);
}

class Pages : public ::testing::Test {
 protected:
  // The 70 given to PagedVegetation is the render queue the fading test expects batch pages to
  // fade in.
  Pages() : root(HeadlessEngine()), scene(root.createSceneManager()) {
    InstallParsedPrograms();
    camera = scene->createCamera("veg_pages");
    vegetation = std::make_unique<Verdure::PagedVegetation>(camera, 16, 70);
  }
  // Pages go first, as each was initialised with the vegetation's pointer. The vegetation goes
  // next, and only then the scene manager that owns the camera the vegetation was built with.
  ~Pages() override {
    pages.clear();
    vegetation.reset();
    root.destroySceneManager(scene);
  }
  // A page of the type, initialised as a detail level would.
  template <class PageType>
  PageType* NewPage() {
    // Pages are held as GeometryPage and initialised with an empty Any as their data; the
    // static_cast back is sound because the object was made as PageType.
    pages.push_back(std::make_unique<PageType>());
    pages.back()->init(vegetation.get(), Ogre::Any());
    return static_cast<PageType*>(pages.back().get());
  }
  // Each filled page holds one untinted, unscaled entity at (3, 0, 3) and is built at once, so its
  // sub-batches and materials exist when Fill returns.
  void Fill(BatchPage* page, const std::string& mesh, const MeshShape& shape = MeshShape()) {
    MakeMesh(mesh, shape);
    page->addEntity(scene->createEntity(mesh), Ogre::Vector3(3, 0, 3), Ogre::Quaternion::IDENTITY,
                    Ogre::Vector3::UNIT_SCALE, Ogre::ColourValue::White);
    page->build();
  }
  // A material named after the mesh whose pass has its own program.
  static void OwnProgram(const std::string& material, bool lit, const std::string& source) {
    MakeVertexProgram(material + "_vp", source);
    Ogre::MaterialPtr m = Ogre::MaterialManager::getSingleton().create(material, "General");
    // A material that already has a technique has its first pass reused, so no second pass is
    // added.
    Ogre::Pass* pass = m->getNumTechniques() ? m->getTechnique(0)->getPass(0) : m->createTechnique()->createPass();
    pass->setLightingEnabled(lit);
    pass->setVertexProgram(material + "_vp");
  }
  static Ogre::String MaterialOf(BatchPage* page) {
    // Only the first sub-batch is read, so the page must be built with at least one; each page
    // Fill makes here has a single material.
    return page->getBatch()->getSubBatchIterator().getNext()->getMaterial()->getName();
  }

  // Declared first, the fake render system is constructed before HeadlessEngine() runs for root
  // and is destroyed after every other member.
  FakeRenderSystem renderSystem;
  Ogre::Root& root;
  ScopedResources resources;
  Ogre::SceneManager* scene;
  Ogre::Camera* camera;
  std::unique_ptr<Verdure::PagedVegetation> vegetation;
  std::vector<std::unique_ptr<Verdure::GeometryPage>> pages;
};

TEST_F(Pages, EqualLayoutsShareProgramsAndMaterialsOtherLayoutsDoNot) {
  MeshShape unlit;
  unlit.material = "veg_unlit";
  // The mesh material has lighting off, so the layout has no lit flag and the program is
  // BatchPage_2_vp: no flags and one two-float set.
  Ogre::MaterialManager::getSingleton().createOrRetrieve("veg_unlit", "General");
  Ogre::MaterialManager::getSingleton().getByName("veg_unlit")->setLightingEnabled(false);
  BatchPage* first = NewPage<BatchPage>();
  BatchPage* second = NewPage<BatchPage>();
  BatchPage* coloured = NewPage<BatchPage>();
  // Checked before filling, because without usable shaders the pages draw their batched material
  // and the names below could not match.
  ASSERT_TRUE(first->getShadersUsable());
  Fill(first, "veg_unlit.mesh", unlit);
  Fill(second, "veg_unlit.mesh", unlit);
  // Only vertex colour is added, so the third page gets the clr program while sharing the same
  // batched material.
  unlit.colour = true;
  Fill(coloured, "veg_unlit_clr.mesh", unlit);

  EXPECT_EQ(MaterialOf(first), "BatchMat|veg_unlit_Batched|BatchPage_2_vp|");
  EXPECT_EQ(MaterialOf(second), MaterialOf(first));
  // Same batched material, another layout: a material of its own, with the
  // program written for its layout.
  EXPECT_EQ(MaterialOf(coloured), "BatchMat|veg_unlit_Batched|BatchPage_clr_2_vp|");
  const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(MaterialOf(coloured));
  EXPECT_EQ(material->getTechnique(0)->getPass(0)->getVertexProgramName(), "BatchPage_clr_2_vp");
  // The uncoloured program made for the first two pages stays registered alongside the coloured
  // one.
  EXPECT_TRUE(Ogre::HighLevelGpuProgramManager::getSingleton().getByName("BatchPage_2_vp"));
  // Passes without programs of their own lost their specular.
  EXPECT_EQ(Ogre::MaterialManager::getSingleton().getByName("veg_unlit_Batched")->getTechnique(0)->getPass(0)->getSpecular(),
            Ogre::ColourValue(0, 0, 0, 1));
}

// A batch page fades in the vegetation's queue (70 here); a wind page always
// in 60, whatever the vegetation's queue.
TEST_F(Pages, FadingPagesDrawInTheirQueue) {
  // Each page is paired with the queue it must fade in: 70 from the fixture's vegetation, and 60
  // for the wind page.
  const std::pair<BatchPage*, int> pages[] = {{NewPage<BatchPage>(), 70}, {NewPage<Verdure::WindBatchPage>(), 60}};
  for (const auto& [page, fadingQueue] : pages) {
    page->setFade(true, 40, 45);  // nothing built yet: nothing generated
    EXPECT_TRUE(page->getFadeEnabled());
    EXPECT_EQ(page->getBatch()->getRenderQueueGroup(), fadingQueue);
    // Turning fading off puts the batch back in the main queue, whichever queue it faded in.
    page->setFade(false, 0, 0);
    EXPECT_EQ(page->getBatch()->getRenderQueueGroup(), Ogre::RENDER_QUEUE_MAIN);
  }
}

TEST_F(Pages, WithoutRunnableProgramsPagesDrawTheirBatchedMaterials) {
  // With shaders off, the page reports them unusable, draws veg_blades_Batched unchanged, refuses
  // fading and stays in the main queue.
  vegetation->setShadersEnabled(false);
  BatchPage* plain = NewPage<BatchPage>();
  EXPECT_FALSE(plain->getShadersUsable());
  Fill(plain, "veg_blade.mesh");
  EXPECT_EQ(MaterialOf(plain), "veg_blades_Batched");
  plain->setFade(true, 40, 45);
  EXPECT_FALSE(plain->getFadeEnabled());
  EXPECT_EQ(plain->getBatch()->getRenderQueueGroup(), Ogre::RENDER_QUEUE_MAIN);
  // Wind pages do not ask the flag; vertex programs decide, whatever the
  // render system.
  EXPECT_TRUE(NewPage<Verdure::WindBatchPage>()->getShadersUsable());
  {
    // This Direct3D 9 system, with ARGB colours, lives only inside the block; wind pages still
    // report usable shaders under it.
    FakeRenderSystem direct3d(true, "Direct3D9 Rendering Subsystem", Ogre::VET_COLOUR_ARGB);
    EXPECT_TRUE(NewPage<Verdure::WindBatchPage>()->getShadersUsable());
  }
  // Under a fake system constructed with false, wind pages report their shaders unusable.
  FakeRenderSystem noPrograms(false);
  EXPECT_FALSE(NewPage<Verdure::WindBatchPage>()->getShadersUsable());
}

// Off OpenGL the programs are HLSL (Direct3D 9) or Cg (any other render
// system), made with their compiler settings, and their materials hand them
// the projection, which GLSL programs take from the fixed-function state.
TEST_F(Pages, OffOpenGLProgramsAreHlslOrCgAndTakeTheProjection) {
  const struct {
    const char* renderSystem;
    const char* language;
    const char* setting;
    const char* value;
    Ogre::VertexElementType first, second;  // programs are found by name: layouts no other test makes
    const char* program;
  } cases[] = {{"Direct3D9 Rendering Subsystem", "hlsl", "target", "vs_1_1", Ogre::VET_FLOAT3, Ogre::VET_FLOAT1,
                "BatchPage_fade_lit_3_1_vp"},
               {"Metal Rendering Subsystem", "cg", "profiles", "vs_1_1 arbvp1", Ogre::VET_FLOAT1, Ogre::VET_FLOAT3,
                "BatchPage_fade_lit_1_3_vp"}};
  for (const auto& c : cases) {
    // Each case's render system lives for one iteration only, and the page is filled under it so
    // its program is made in that case's language.
    FakeRenderSystem system(true, c.renderSystem);
    MeshShape shape;
    shape.texCoords = {c.first, c.second};
    shape.material = std::string("veg_") + c.language;
    BatchPage* page = NewPage<BatchPage>();
    Fill(page, shape.material + ".mesh", shape);
    // Fading is set after building, so the faded material and its constants are made here, with
    // fadeGap 45 - 40 = 5.
    page->setFade(true, 40, 45);

    const Ogre::Pass* pass =
        Ogre::MaterialManager::getSingleton().getByName(MaterialOf(page))->getTechnique(0)->getPass(0);
    auto* program = static_cast<Ogre::HighLevelGpuProgram*>(pass->getVertexProgram().get());
    EXPECT_EQ(program->getName(), c.program);
    EXPECT_EQ(program->getLanguage(), c.language);
    EXPECT_EQ(program->getParameter(c.setting), c.value) << c.language;
    EXPECT_EQ(program->getParameter("entry_point"), "main") << c.language;
    // The page's material is lit and fading but uncoloured, so the source must equal the text
    // generated for that layout in the case's language.
    EXPECT_EQ(program->getSource(), BatchPage::programSource(
                                        MakeLayout(false, true, true, false, {{0, c.first}, {1, c.second}}),
                                        c.language));
    const Ogre::GpuProgramParametersSharedPtr params = pass->getVertexProgramParameters();
    // These programs get the projection as an auto constant named worldViewProj, and the light as
    // objSpaceLight.
    const auto* projection = params->findAutoConstantEntry("worldViewProj");
    ASSERT_TRUE(projection) << c.language;
    EXPECT_EQ(projection->paramType, Ogre::GpuProgramParameters::ACT_WORLDVIEWPROJ_MATRIX);
    EXPECT_TRUE(params->findAutoConstantEntry("objSpaceLight"));
    EXPECT_EQ(params->getFloatConstantList()[params->getConstantDefinition("fadeGap").physicalIndex], 5.0f);
    // Pages made under this iteration's render system are destroyed before that system goes out of
    // scope.
    pages.clear();
  }
}

TEST_F(Pages, GeneratedProgramsDeclareEveryConstantTheirPagesSet) {
  // The working directory moves to a temporary folder so exception.log is written there; the last
  // check expects it empty, so no pass may reject a constant.
  TempDir folder;
  ScopedWorkingDir inFolder(folder.path());
  MeshShape coloured;
  coloured.colour = true;
  // Both page types go through the same checks; the wind page is used through its BatchPage base.
  for (BatchPage* page : {NewPage<BatchPage>(), static_cast<BatchPage*>(NewPage<Verdure::WindBatchPage>())}) {
    Fill(page, "veg_blade_clr.mesh", coloured);
    page->setFade(true, 40, 45);
    const Ogre::MaterialPtr faded = Ogre::MaterialManager::getSingleton().getByName(MaterialOf(page));
    const Ogre::GpuProgramParametersSharedPtr params = faded->getTechnique(0)->getPass(0)->getVertexProgramParameters();
    const auto& floats = params->getFloatConstantList();
    // invisibleDist is the far distance, 45, and fadeGap is 45 - 40 = 5, both read back as float
    // constants of the faded pass.
    EXPECT_EQ(floats[params->getConstantDefinition("invisibleDist").physicalIndex], 45.0f);
    EXPECT_EQ(floats[params->getConstantDefinition("fadeGap").physicalIndex], 5.0f);
    EXPECT_TRUE(params->_findNamedConstantDefinition("camPos"));
    for (const char* name : {"invisibleDist", "fadeGap"}) {  // custom parameters that keep these values
      const auto* entry = params->findAutoConstantEntry(name);
      ASSERT_TRUE(entry) << name;
      EXPECT_EQ(entry->paramType, Ogre::GpuProgramParameters::ACT_CUSTOM);
    }
    // The faded pass blends by source alpha, which is how the alpha written by the fade lines
    // takes effect.
    EXPECT_EQ(faded->getTechnique(0)->getPass(0)->getSourceBlendFactor(), Ogre::SBF_SOURCE_ALPHA);
  }
  EXPECT_EQ(ReadFileOrEmpty(folder.file("exception.log")), "");
}

// A mesh whose one texture coordinate set is set 1 (nothing at 0): both page
// types' programs read it, and pass it on, as set 1, in either language,
// under names of their own (a set-0 mesh's program reads set 0).
TEST_F(Pages, ACoordinateSetIsReadAndPassedOnByItsOwnIndex) {
  MeshShape skipping;
  // Set 1 is the mesh's only coordinate set, so the plain program is BatchPage_lit_2s1_vp and the
  // wind sets move to 2 and 3.
  skipping.firstTexCoord = 1;
  const struct {
    BatchPage* page;
    const char* program;
    std::vector<const char*> glsl;
  } cases[] = {
      {NewPage<BatchPage>(), "BatchPage_lit_2s1_vp", {"   gl_TexCoord[1] = gl_MultiTexCoord1;\t\n"}},
      {NewPage<Verdure::WindBatchPage>(), "BatchPage_wind_lit_2s1_4s2_4s3_vp",
       {"\tgl_TexCoord[1]\t= gl_MultiTexCoord1; \n", "\tvec4 params = gl_MultiTexCoord2; \n",
        "\tvec4 originPos = gl_MultiTexCoord3; \n"}},
  };
  for (const auto& c : cases) {
    Fill(c.page, "veg_skipping.mesh", skipping);
    const Ogre::Pass* pass =
        Ogre::MaterialManager::getSingleton().getByName(MaterialOf(c.page))->getTechnique(0)->getPass(0);
    ASSERT_EQ(pass->getVertexProgramName(), c.program);
    const Ogre::String source = pass->getVertexProgram()->getSource();
    for (const char* line : c.glsl) EXPECT_NE(source.find(line), Ogre::String::npos) << line << "\n" << source;
    // Neither the attribute nor the output of set 0 may appear in either program.
    EXPECT_EQ(source.find("TexCoord0"), Ogre::String::npos) << source;
    EXPECT_EQ(source.find("TexCoord[0]"), Ogre::String::npos) << source;
  }

  // The HLSL texts for the same layouts are built directly; each must declare and copy set 1 and
  // name no UV0.
  const Layout plain = MakeLayout(false, false, false, false, {{1, Ogre::VET_FLOAT2}});
  const Layout windy =
      MakeLayout(true, false, false, false, {{1, Ogre::VET_FLOAT2}, {2, Ogre::VET_FLOAT4}, {3, Ogre::VET_FLOAT4}});
  for (const Ogre::String& hlsl :
       {BatchPage::programSource(plain, "hlsl"), Verdure::WindBatchPage::programSource(windy, "hlsl")}) {
    for (const char* part : {"\tfloat2 iUV1\t\t\t: TEXCOORD1,", "\tout float2 oUV1\t\t: TEXCOORD1,", "\toUV1 = iUV1;"})
      EXPECT_NE(hlsl.find(part), Ogre::String::npos) << part << "\n" << hlsl;
    EXPECT_EQ(hlsl.find("UV0"), Ogre::String::npos) << hlsl;
  }
}

TEST_F(Pages, ARejectedPassStopsABatchPage) {
  // Its own program knows nothing of fading.
  OwnProgram("veg_plain", false, "void main() { gl_Position = ftransform(); }");
  MeshShape own;
  own.material = "veg_plain";
  BatchPage* page = NewPage<BatchPage>();
  Fill(page, "veg_plain.mesh", own);
  try {
    // The page's own program has no fade constants, so setting them makes a plain batch page throw
    // InternalErrorException from _updateShaders.
    page->setFade(true, 40, 45);
    FAIL() << "no exception";
  } catch (const Ogre::InternalErrorException& e) {
    EXPECT_EQ(e.getSource(), "BatchPage::_updateShaders()");
    EXPECT_NE(e.getDescription().find("implement fade transitions"), Ogre::String::npos);
  }
  // The flag keeps the requested value even though the update threw.
  EXPECT_TRUE(page->getFadeEnabled());
}

TEST_F(Pages, ARejectedPassCostsAWindPageOneLineOfItsLog) {
  TempDir folder;
  ScopedWorkingDir inFolder(folder.path());
  // No "time" in its own program: logged, and the page goes on with its
  // material.
  OwnProgram("veg_still", false, "void main() { gl_Position = ftransform(); }");
  MeshShape still;
  still.material = "veg_still";
  Verdure::WindBatchPage* page = NewPage<Verdure::WindBatchPage>();
  Fill(page, "veg_still.mesh", still);
  // The wind page still gets the generated wind material, named after its two-float set and the
  // two four-float wind sets.
  EXPECT_EQ(MaterialOf(page), "BatchMat|veg_still_Batched|BatchPage_wind_2_4_4_vp|");
  const std::string first = ReadFileOrEmpty(folder.file("exception.log"));
  EXPECT_NE(first.find("time"), std::string::npos) << first;
  // The missing "time" costs exactly one line, so the file holds no newline.
  EXPECT_EQ(first.find('\n'), std::string::npos);

  // A lit one fails on its light first; the file holds that failure only.
  OwnProgram("veg_lit_still", true, "uniform float time; void main() { gl_Position = ftransform(); }");
  still.material = "veg_lit_still";
  Fill(NewPage<Verdure::WindBatchPage>(), "veg_lit_still.mesh", still);
  // The second failure replaces the first: the file names objSpaceLight and no longer mentions
  // time, so it holds only the latest failure.
  const std::string second = ReadFileOrEmpty(folder.file("exception.log"));
  EXPECT_NE(second.find("objSpaceLight"), std::string::npos) << second;
  EXPECT_EQ(second.find("time"), std::string::npos) << second;
}

TEST_F(Pages, PageDataOtherThanALevelNumberIsRefused) {
  // A string as page data is refused with an exception and leaves no detail level behind; an int
  // is accepted, and the new level reports a grid size of 9.
  EXPECT_ANY_THROW(vegetation->addDetailLevel<BatchPage>(40, 5, Ogre::Any(std::string("near"))));
  EXPECT_TRUE(vegetation->getDetailLevels().empty());
  EXPECT_EQ(vegetation->addDetailLevel<BatchPage>(40, 5, Ogre::Any(0))->getGridSize(), 9);
}

}  // namespace
