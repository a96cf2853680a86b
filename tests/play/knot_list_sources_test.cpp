// The sources that hand over a stored puzzle: the hand-over record, a level
// file by the level's name, a level file's bytes, and the one that has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/collider.h"
#include "engine/harness.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "model/file_not_found_exception.h"
#include "model/knot_list_save_system.h"
#include "play/static_level_dat.h"
#include "play/static_level_dat_knot_listfactory.h"

namespace knotwork {
namespace {

// Each source is given its input, asked for a knot list, and the result is compared with a
// three-knot, one-colour level built in memory. The fixture's scene supplies a surface with a mesh
// holder and collider, and a second object to which the tests attach the source under test. The
// input comes through the static hand-over record, a saved file or raw bytes, and has to be in
// place before CreateKnotList is called.
KnotLIst Level() {
  KnotLIst l = KnotLIst::CreatePlane(3, 1, 2);
  l.colors = {1, 1, 1};
  // The line runs 0, 1, 2, and the -1 marks 2 as its last knot.
  l.direction = {l.FindConnectionTo(0, 1), l.FindConnectionTo(1, 2), -1};
  return l;
}

class Sources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback fills the fixture's pointers, so they stay null until the scene is loaded
    // below.
    h.RegisterScene(0, "Sources", [this](engine::Scene& s) {
      engine::SceneObject* surface = s.CreateObject("Surface");
      holder = surface->AddComponent<engine::MeshHolder>();
      collider = surface->AddComponent<engine::MeshCollider>();
      sources = s.CreateObject("Sources");
    });
    h.LoadScene(0);
    folder = h.Folder() / "levels";
    std::filesystem::create_directories(folder);
  }
  // The record is static and outlives the fixture, so it is emptied to keep one test's level out
  // of the next.
  void TearDown() override { StaticLevelDat::Clear(); }

  engine::Harness h;
  engine::MeshHolder* holder = nullptr;
  engine::MeshCollider* collider = nullptr;
  engine::SceneObject* sources = nullptr;
  std::filesystem::path folder;
};

TEST_F(Sources, TheHandOverRecordGivesItsGraphAndShowsItsMesh) {
  auto* f = sources->AddComponent<StaticLevelDatKnotListfactory>();
  f->meshfilter = holder;
  f->meshCollider = collider;
  // An empty record gives null and does not throw, unlike a missing level file.
  EXPECT_EQ(f->CreateKnotList(), nullptr) << "no level opened yet";
  StaticLevelDat::list = std::make_shared<KnotLIst>(Level());
  auto mesh = std::make_shared<MeshData>();
  mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mesh->SetTriangles({0, 1, 2});
  StaticLevelDat::mesh = mesh;
  // Compares pointers, so a change made through either one shows in the other.
  EXPECT_EQ(f->CreateKnotList(), StaticLevelDat::list) << "shared, not copied";
  EXPECT_EQ(holder->Mesh(), mesh);
  EXPECT_EQ(collider->Mesh(), mesh);
}

TEST_F(Sources, ALevelFileIsReadByTheLevelsName) {
  const std::string path = (folder / "Plane_1").string();
  KnotListSaveSystem::SaveKnotList(path, Level());
  auto* f = sources->AddComponent<KnotListLoaderFactory>();
  f->meshfilter = holder;
  f->collider = collider;
  // The path is given without the suffix; saving and loading both take it in this form.
  StaticLevelDat::level = path;
  std::shared_ptr<KnotLIst> list = f->CreateKnotList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->Equals(std::make_shared<KnotLIst>(Level()).get()));
  // The positions are compared on their own, in addition to Equals.
  EXPECT_EQ(list->knots, Level().knots);

  StaticLevelDat::level = (folder / "Missing").string();
  EXPECT_THROW(f->CreateKnotList(), FileNotFoundException);
}

TEST_F(Sources, ALevelFilesBytesAreDecoded) {
  const std::string path = (folder / "Bytes").string();
  KnotListSaveSystem::SaveKnotList(path, Level());
  // Opened directly, so the suffix has to be added here. Binary mode keeps the bytes from being
  // translated as text.
  std::ifstream in(KnotListSaveSystem::WithSuffix(path), std::ios::binary);
  auto* f = sources->AddComponent<PathKnotListFactory>();
  // The stream buffer iterator copies each byte, including those that formatted input would skip
  // as white space.
  f->asset.assign(std::istreambuf_iterator<char>(in), {});
  std::shared_ptr<KnotLIst> list = f->CreateKnotList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->colors, Level().colors);
  EXPECT_EQ(list->direction, Level().direction);
}

TEST_F(Sources, TheLevelAssetSourceHasNothing) {
  auto* f = sources->AddComponent<LevelScriptableObjectKnotLIstFactory>();
  f->filter = holder;
  // The result is null even with the mesh holder assigned, so callers must be ready for a source
  // without a puzzle.
  EXPECT_EQ(f->CreateKnotList(), nullptr);
}

}  // namespace
}  // namespace knotwork
