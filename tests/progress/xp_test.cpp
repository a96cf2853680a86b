// Experience levels: the record's rules, the store that keeps it, and the two
// read-outs.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "core/log.h"
#include "data_folder_fixture.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "model/xp_system_data.h"
#include "progress/xp_level_text.h"
#include "progress/xp_progress_bar.h"
#include "progress/xp_save_system.h"
#include "ui/progress_bar.h"

namespace knotwork {
namespace {

namespace fs = std::filesystem;
// Checks experience at three depths: the bare level arithmetic, the store that loads and saves it,
// and the label and bar that show it. The arithmetic tests need no engine, while the store tests
// run inside a harness with a data folder of their own. A store reads its file on first use and
// writes it on AddXP, so tests place or remove the file around those two moments.
constexpr int kMax = std::numeric_limits<int>::max();

TEST(XPSystemTest, RequirementIsTenThousandUpToLevelTenThenLevelTimesAThousand) {
  XPSystem xp(kMax);
  // Levels up to 10, negative ones included, need 10000; from 11 on it is the level times 1000.
  // For the largest int that product would overflow, so the answer stays at the int limit.
  const std::pair<int, int> table[] = {{0, 10000}, {1, 10000}, {10, 10000}, {11, 11000}, {12, 12000},
                                       {-5, 10000}, {kMax, kMax}};
  for (auto [level, needed] : table) EXPECT_EQ(xp.XpForLevel(level), needed) << level;
}

TEST(XPSystemTest, AddingExperience) {
  struct Case {
    XPSystemData start;
    std::vector<int> adds;
    // A negative current skips the exact checks on experience and progress for that case; the
    // range checks below still apply.
    int level, current;
    float progress;
  };
  // A level is passed only when the experience exceeds its need, which is then subtracted. 25000
  // leaves 15000 at level 1 and 5000 at level 2. The maximum is checked once, before adding: from
  // level 2 with maximum 3, 50000 pays for four levels and ends at 6 with exactly 10000, which is
  // full but not passed.
  const Case cases[] = {
      {{0, 0, kMax}, {}, 0, 0, 0.0f},
      {{0, 0, kMax}, {10000}, 0, 10000, 1.0f},          // full but not passed
      {{0, 0, kMax}, {10000, 1}, 1, 1, 0.0001f},
      {{0, 0, kMax}, {25000}, 2, 5000, 0.5f},           // two levels in one call
      {{12, 0, kMax}, {6000}, 12, 6000, 0.5f},
      {{10, 9999, kMax}, {10002}, 11, 10001, 10001.0f / 11000},  // level 11 needs 11000
      {{3, 100, 3}, {50000}, 3, 100, 0.01f},            // at the maximum: discarded
      {{2, 0, 3}, {50000}, 6, 10000, 1.0f},            // the loop itself ignores the maximum
      {{0, 2147480000, kMax}, {2147480000}, 2931, -1, 0},  // no wrap from a hand-edited file
  };
  for (const Case& c : cases) {
    XPSystem xp(c.start);
    for (int a : c.adds) xp.AddXP(a);
    EXPECT_EQ(xp.Level(), c.level) << c.start._level << "+" << c.adds.size();
    if (c.current >= 0) EXPECT_EQ(xp.CurrentXpToNextLevel(), c.current);
    EXPECT_GE(xp.CurrentXpToNextLevel(), 0);
    // Equality is allowed because a level may be full without being passed.
    EXPECT_LE(xp.CurrentXpToNextLevel(), xp.NeededXPToNextLevel());
    if (c.current >= 0) EXPECT_FLOAT_EQ(xp.Progress(), c.progress);
  }
}

class XPSaveSystemTest : public testing::DataFolderTest {
 protected:
  void SetUp() override {
    // The base comes first: it creates the folder and points the engine's data directory at it
    // before the harness starts.
    DataFolderTest::SetUp();
    harness = std::make_unique<engine::Harness>(Vector2Int{540, 960}, 0.1f);
    harness->RegisterScene(0, "Play", [](engine::Scene& s) {
      s.CreateObject("Anchor");
    });
    harness->LoadScene(0);
  }
  void TearDown() override {
    // The engine goes before the folder it works in is removed.
    harness.reset();
    DataFolderTest::TearDown();
  }
  // The path can be set after the component is added because the store does not read its file
  // until first used.
  XPSaveSystem* AddStore(const char* name = "XP") {
    auto* obj = harness->GetScene().CreateObject(name);
    auto* xp = obj->AddComponent<XPSaveSystem>();
    xp->path = "xp.save";
    return xp;
  }
  std::unique_ptr<engine::Harness> harness;
  LogCapture log;
};

TEST_F(XPSaveSystemTest, AFreshRecordIsWrittenOnlyByTheFirstAddXP) {
  XPSaveSystem* xp = AddStore();
  EXPECT_EQ(xp->Level(), 0);
  EXPECT_EQ(xp->Progress(), 0.0f);
  EXPECT_EQ(xp->NeededXPToNextLevel(), 10000);
  EXPECT_EQ(xp->MaxLevels(), kMax);
  EXPECT_FALSE(xp->SaveExists());
  xp->AddXP(25000);
  EXPECT_EQ(Bytes(File("xp.save")), Serialize(XPSystemData{2, 5000, kMax}));
}

TEST_F(XPSaveSystemTest, AtTheMaximumTheXPIsDiscardedButTheFileRewritten) {
  Put(File("xp.save"), Serialize(XPSystemData{4, 10, 4}));
  XPSaveSystem* xp = AddStore();
  // Loads the record while the file is still there. Removed any earlier, the store would find
  // nothing and start again at level 0.
  xp->GetXPData();
  fs::remove(File("xp.save"));
  xp->AddXP(500);
  EXPECT_EQ(xp->CurrentXpToNextLevel(), 10);
  EXPECT_EQ(Bytes(File("xp.save")), Serialize(XPSystemData{4, 10, 4}));
}

TEST_F(XPSaveSystemTest, InstanceIsTheNewestStoreAndItsObjectSurvivesSceneChanges) {
  XPSaveSystem* first = AddStore("XP 1");
  EXPECT_EQ(XPSaveSystem::instance, first);
  XPSaveSystem* second = AddStore("XP 2");
  EXPECT_EQ(XPSaveSystem::instance, second);
  first->AddXP(300);
  // The second store had not been used until now, so its first read finds the 300 already saved by
  // the first.
  EXPECT_EQ(second->CurrentXpToNextLevel(), 300);  // each reads the file on its first use
  harness->LoadScene(0);
  // Loading the scene again rebuilds Anchor through the registered builder, while both store
  // objects are carried over.
  EXPECT_EQ(harness->GetScene().FindObjectsOfType<XPSaveSystem>().size(), 2u);
  EXPECT_EQ(harness->GetScene().FindObject("Anchor") != nullptr, true);
  EXPECT_EQ(XPSaveSystem::instance, second);
  harness.reset();
  EXPECT_EQ(XPSaveSystem::instance, nullptr) << "no dangling instance once the engine is gone";
}

TEST_F(XPSaveSystemTest, ExperiencePersistsAcrossARestartOfTheEngine) {
  AddStore()->AddXP(12345);
  harness.reset();
  testing::NewRunOfTheGame();

  harness = std::make_unique<engine::Harness>(Vector2Int{540, 960}, 0.1f);
  harness->RegisterScene(0, "Play", [](engine::Scene& s) { s.CreateObject("Anchor"); });
  harness->LoadScene(0);
  XPSaveSystem* xp = AddStore();
  EXPECT_EQ(xp->Level(), 1);
  // 12345 passes level 0 for 10000 and leaves 2345.
  EXPECT_EQ(xp->CurrentXpToNextLevel(), 2345);
}

TEST_F(XPSaveSystemTest, LoadingAMissingFileLogsAndChangesNothing) {
  XPSaveSystem* xp = AddStore();
  // Calling the load directly treats a missing file as an error, unlike the first-use path, which
  // quietly starts a fresh record.
  xp->LoadXpData();
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"file dont exist"});
  EXPECT_EQ(xp->xpSystem, nullptr);
}

TEST_F(XPSaveSystemTest, ADamagedFileIsKeptAsideAndNewExperienceSaved) {
  std::vector<uint8_t> damaged = Serialize(XPSystemData{7, 700, kMax});
  damaged.resize(damaged.size() - 5);
  Put(File("xp.save"), damaged);
  XPSaveSystem* xp = AddStore();
  xp->AddXP(400);
  EXPECT_EQ(xp->Level(), 0);
  EXPECT_EQ(xp->CurrentXpToNextLevel(), 400);
  // The store counts as loaded although the read failed, with a fresh record in place of level 7.
  EXPECT_TRUE(xp->loaded);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("SerializationException at XPSaveSystem.LoadXpData"), std::string::npos);
  EXPECT_EQ(Bytes(File("xp.save.damaged")), damaged);
  EXPECT_EQ(Bytes(File("xp.save")), Serialize(XPSystemData{0, 400, kMax}));
}

TEST_F(XPSaveSystemTest, LevelLabelAndBarShowTheStoredExperience) {
  Put(File("xp.save"), Serialize(XPSystemData{3, 2500, kMax}));
  XPSaveSystem* xp = AddStore();
  engine::Scene& s = harness->GetScene();
  auto* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();

  auto* label = s.CreateObject("Level", canvas);
  label->AddComponent<engine::RectTransform>();
  auto* text = label->AddComponent<engine::Text>();
  label->AddComponent<XPLevelText>()->prefix = "Level ";  // finds the store itself

  // Built as a template so that the image and store references are in place before the creation
  // hooks of the copy use them.
  auto* barObject = s.CreateTemplate("Bar");
  auto* fill = barObject->AddComponent<engine::Image>();
  fill->type = engine::ImageType::Filled;
  auto* bar = barObject->AddComponent<ProgressBar>();
  bar->image = fill;
  barObject->AddComponent<XpProgressBar>()->xpsaveSystem = xp;
  engine::SceneObject* shown = s.Instantiate(*barObject, canvas);  // creation hooks run here

  // 2500 of the 10000 that level 3 needs is a quarter. The copy's own image is checked, and it is
  // filled without a frame having run.
  EXPECT_FLOAT_EQ(shown->GetComponent<engine::Image>()->FillAmount(), 0.25f);
  // The label, unlike the bar, gets its text only with the next frame.
  EXPECT_EQ(text->text, "");
  harness->Step();
  EXPECT_EQ(text->text, "Level 3");
}

}  // namespace
}  // namespace knotwork
