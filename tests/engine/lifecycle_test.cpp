// Hooks and frame order, driven through real frames of the harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "engine/harness.h"
#include "engine/scene.h"

namespace knotwork::engine {
namespace {

// Every hook call of every Recorder lands in one journal, as "name:Hook".
std::vector<std::string>* g_journal = nullptr;

class Recorder : public ComponentOf<Recorder> {
 public:
  std::string label;
  bool throwInStart = false;
  int frames = 0;

 protected:
  void Note(const char* hook) const {
    if (g_journal) g_journal->push_back(label + ":" + hook);
  }
  void OnCreation() override { Note("OnCreation"); }
  void WhenEnabled() override { Note("WhenEnabled"); }
  void OnStart() override {
    Note("OnStart");
    if (throwInStart) throw std::runtime_error("start went wrong");
  }
  void EachFrame() override {
    ++frames;
    Note("EachFrame");
  }
  void WhenDisabled() override { Note("WhenDisabled"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_journal = &journal; }
  void TearDown() override { g_journal = nullptr; }
  std::vector<std::string> journal;
  Harness h{{400, 800}, 0.1f};
};

Recorder* AddRecorder(SceneObject* o, std::string label) {
  auto* r = o->AddComponent<Recorder>();
  r->label = std::move(label);
  return r;
}

TEST_F(LifecycleTest, LoadedSceneRunsEveryCreationHookBeforeAnyStart) {
  h.RegisterScene(0, "Two", [](Scene& s) {
    AddRecorder(s.CreateObject("a"), "a");
    SceneObject* b = s.CreateObject("b");
    AddRecorder(b, "b");
    AddRecorder(s.CreateObject("c", b), "c");
  });
  h.LoadScene(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:OnCreation", "b:OnCreation", "c:OnCreation", "a:WhenEnabled",
                                               "b:WhenEnabled", "c:WhenEnabled"}));
  journal.clear();
  h.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a:OnStart", "b:OnStart", "c:OnStart", "a:EachFrame", "b:EachFrame",
                                               "c:EachFrame"}));
}

}  // namespace
}  // namespace knotwork::engine
