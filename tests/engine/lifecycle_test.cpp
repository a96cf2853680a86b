// Hooks and frame order, driven through real frames of the harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event.h"
#include "core/log.h"
#include "engine/harness.h"
#include "engine/scene.h"

namespace knotwork::engine {
namespace {

// Every hook call of every Recorder lands in one journal, as "name:Hook".
std::vector<std::string>* g_journal = nullptr;

// Every hook goes through Note, so the journal shows the order of calls across all Recorders of a
// test. Loading a scene, adding a component, switching it on or off and stepping the harness each
// add entries, which the tests compare with an exact list. While g_journal is null, Note drops the
// entry and the component otherwise behaves the same.
class Recorder : public ComponentOf<Recorder> {
 public:
  explicit Recorder(std::string l = "") : label(std::move(l)) {}
  std::string label;
  // Read in OnStart, which waits for a frame, so a test can still set it after AddComponent has
  // returned.
  bool throwInStart = false;
  int frames = 0;

 protected:
  // Joins label and hook, so label "a" in OnStart gives "a:OnStart".
  void Note(const char* hook) const {
    if (g_journal) g_journal->push_back(label + ":" + hook);
  }
  void OnCreation() override { Note("OnCreation"); }
  void WhenEnabled() override { Note("WhenEnabled"); }
  void OnStart() override {
    Note("OnStart");
    // Thrown after Note, so the journal holds the OnStart entry even for a start that fails.
    if (throwInStart) throw std::runtime_error("start went wrong");
  }
  void EachFrame() override {
    ++frames;
    Note("EachFrame");
  }
  void WhenDisabled() override { Note("WhenDisabled"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

// The journal belongs to the fixture and g_journal points at it from SetUp to TearDown, so each
// test begins with an empty one. Each Step of h advances game time by 0.1 s.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_journal = &journal; }
  // GoogleTest calls this before the fixture's members are destroyed, so hooks that run while h is
  // torn down find a null journal and write nothing.
  void TearDown() override { g_journal = nullptr; }
  // Declared before h and therefore destroyed after it.
  std::vector<std::string> journal;
  Harness h{{400, 800}, 0.1f};
};

// The label goes in through the constructor: on a live object the creation
// hook runs inside AddComponent.
Recorder* AddRecorder(SceneObject* o, std::string label) { return o->AddComponent<Recorder>(std::move(label)); }

// While the build function runs, no hook is called. Afterwards all creation hooks run, then all
// enable hooks, both in the order the components were added. Starts wait for the first Step and
// all come before the first frame update, so a start may rely on every other object having been
// created.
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
  // Cleared so that the next list holds only what Step causes.
  journal.clear();
  h.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a:OnStart", "b:OnStart", "c:OnStart", "a:EachFrame", "b:EachFrame",
                                               "c:EachFrame"}));
}

}  // namespace
}  // namespace knotwork::engine

namespace knotwork::engine {
namespace {

// Appends Recorders to a live scene between frames, as game code would.
class LiveSceneTest : public LifecycleTest {
 protected:
  // The base SetUp comes first so the journal is in place before any scene loads. Once the empty
  // scene is loaded it is live, and from then on AddComponent on an active object runs the
  // creation and enable hooks before it returns.
  void SetUp() override {
    LifecycleTest::SetUp();
    h.RegisterScene(0, "Empty", [](Scene&) {});
    h.LoadScene(0);
  }
  Scene& scene() { return h.GetScene(); }
};

TEST_F(LiveSceneTest, StartRunsOnceBeforeTheFirstFrameUpdate) {
  Recorder* r = AddRecorder(scene().CreateObject("a"), "a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a:OnCreation", "a:WhenEnabled"}));
  h.Step(3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:OnStart"), 1);
  // Entries 0 and 1 were written inside AddComponent, so index 2 is the first thing the three
  // frames wrote.
  EXPECT_EQ(journal[2], "a:OnStart");
  EXPECT_EQ(r->frames, 3);
}

TEST_F(LiveSceneTest, InactiveObjectCreatesOnlyWhenFirstActivated) {
  SceneObject* o = scene().CreateObject("a");
  // Switched off before the Recorder is added; on an active object AddComponent would already have
  // run two hooks.
  o->SetActive(false);
  Recorder* r = AddRecorder(o, "a");
  h.Step(2);
  EXPECT_TRUE(journal.empty());
  // The creation hook held back since AddComponent runs inside this call, followed by the enable
  // hook, without waiting for a frame.
  o->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:OnCreation", "a:WhenEnabled"}));
  h.Step();
  EXPECT_EQ(r->frames, 1);
  // Off and on again with no frame between: WhenDisabled then stands at 1 and WhenEnabled at 2,
  // one from the first activation and one from here.
  o->SetActive(false);
  o->SetActive(true);
  // Created once only; enabled and disabled each time.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:OnCreation"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:WhenDisabled"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:WhenEnabled"), 2);
}

// An object has its own active flag and a state that also depends on its ancestors. Switching the
// parent off runs the disable hooks below it, parent first, but leaves the child's own flag set,
// so the child comes back with its parent.
TEST_F(LiveSceneTest, DeactivatingAParentDisablesEveryComponentBelow) {
  SceneObject* parent = scene().CreateObject("p");
  SceneObject* child = scene().CreateObject("c", parent);
  AddRecorder(parent, "p");
  Recorder* c = AddRecorder(child, "c");
  h.Step();
  journal.clear();
  parent->SetActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"p:WhenDisabled", "c:WhenDisabled"}));
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  h.Step();
  // Still the one update from the Step before the parent was switched off.
  EXPECT_EQ(c->frames, 1);
  // A disabled component stays off when its object comes back.
  c->SetEnabled(false);
  parent->SetActive(true);
  h.Step();
  EXPECT_EQ(c->frames, 1);
  // p updates before c, so an update of c would have been the last entry instead.
  EXPECT_EQ(journal.back(), "p:EachFrame");
}

// A start is owed until the component is first enabled in a frame: two frames pass without it,
// then the first enabled frame runs the start and the update together.
TEST_F(LiveSceneTest, DisabledComponentStartsWhenFirstEnabled) {
  SceneObject* o = scene().CreateObject("a");
  Recorder* r = o->AddComponent<Recorder>();
  // Set after AddComponent has already run the creation and enable hooks. That does not matter
  // here, because the counts below look only for OnStart, which comes later.
  r->label = "a";
  r->SetEnabled(false);
  h.Step(2);
  EXPECT_EQ(r->frames, 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:OnStart"), 0);
  r->SetEnabled(true);
  h.Step();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:OnStart"), 1);
  EXPECT_EQ(r->frames, 1);
}

// Adds a component to another object from inside its frame update.
class Spawner : public ComponentOf<Spawner> {
 public:
  // Must be set before the first frame, since EachFrame uses it without a null check.
  SceneObject* target = nullptr;
  bool done = false;
  void EachFrame() override {
    if (done) return;
    // Without this flag every frame would add another Recorder.
    done = true;
    target->AddComponent<Recorder>("late");
  }
};

// The new component goes onto the very object whose update is running. Its creation and enable
// hooks run at once, in the middle of the frame, but its start and first update wait for the next
// Step.
TEST_F(LiveSceneTest, ComponentAddedDuringAFrameStartsInTheNextFrame) {
  SceneObject* o = scene().CreateObject("a");
  o->AddComponent<Spawner>()->target = o;
  h.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"late:OnCreation", "late:WhenEnabled"}));
  h.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"late:OnCreation", "late:WhenEnabled", "late:OnStart", "late:EachFrame"}));
}

// Destroys its target in its frame update and checks the pointer still
// works for the rest of the frame.
class Destroyer : public ComponentOf<Destroyer> {
 public:
  SceneObject* target = nullptr;
  std::string seenName;
  void EachFrame() override {
    // Null until a test picks a target, so the component can go through earlier frames and start
    // normally.
    if (!target) return;
    GetScene().Destroy(target);
    GetScene().Destroy(target);  // twice: one destruction
    seenName = target->Name();
    // The object is gone once this frame ends, so the pointer must not be used again in a later
    // update.
    target = nullptr;
  }
};

// Destroying the victim takes its child along. The work is put off to the end of the frame, where
// each kind of hook runs for the whole subtree, parent first, before the next kind begins.
TEST_F(LiveSceneTest, DestructionWaitsForTheEndOfTheFrame) {
  SceneObject* victim = scene().CreateObject("victim");
  SceneObject* child = scene().CreateObject("child", victim);
  AddRecorder(victim, "v");
  AddRecorder(child, "c");
  SceneObject* killer = scene().CreateObject("killer");
  auto* d = killer->AddComponent<Destroyer>();
  h.Step();  // everything starts; the destroyer has no target yet
  journal.clear();
  d->target = victim;
  h.Step();
  EXPECT_EQ(d->seenName, "victim");
  // The victim ran its frame update (it comes before the destroyer), then
  // all disable hooks, then all destroy hooks.
  EXPECT_EQ(journal, (std::vector<std::string>{"v:EachFrame", "c:EachFrame", "v:WhenDisabled", "c:WhenDisabled",
                                               "v:OnDestroy", "c:OnDestroy"}));
  EXPECT_EQ(scene().FindObject("victim"), nullptr);
  // Only the killer is left: the victim was the other root, and the child was never a root.
  EXPECT_EQ(scene().RootObjects().size(), 1u);
}

TEST_F(LiveSceneTest, DestroyingAComponentLeavesItsObject) {
  SceneObject* o = scene().CreateObject("a");
  Recorder* r = AddRecorder(o, "a");
  h.Step();
  journal.clear();
  // Called between frames, so the end of the coming Step carries it out. The component therefore
  // gets one more frame update before its disable and destroy hooks.
  scene().Destroy(r);
  EXPECT_EQ(o->GetComponent<Recorder>(), r);  // until the end of the frame
  h.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a:EachFrame", "a:WhenDisabled", "a:OnDestroy"}));
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(scene().FindObject("a"), o);
}

// No frame passes at all, so the journal has neither a start nor an update: a component that never
// started still gets its disable and destroy hooks, both before the call returns.
TEST_F(LiveSceneTest, DestroyImmediateRunsHooksAtOnce) {
  SceneObject* o = scene().CreateObject("a");
  AddRecorder(o, "a");
  scene().DestroyImmediate(o);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:OnCreation", "a:WhenEnabled", "a:WhenDisabled", "a:OnDestroy"}));
  EXPECT_TRUE(scene().RootObjects().empty());
}

// An exception leaving a hook is caught and logged with its message and the name of the hook. The
// component stays enabled, and other components are not affected.
TEST_F(LiveSceneTest, ErrorInAHookEndsOnlyThatHook) {
  LogCapture log;
  Recorder* bad = AddRecorder(scene().CreateObject("bad"), "bad");
  bad->throwInStart = true;
  Recorder* good = AddRecorder(scene().CreateObject("good"), "good");
  h.Step(2);
  // Stops the test on failure, because the next lines read element 0. One error after two frames
  // also shows that the failing start ran once.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("start went wrong"), std::string::npos);
  EXPECT_NE(log.Errors()[0].find("OnStart"), std::string::npos);
  // Both keep running their frame updates; the start is not retried.
  EXPECT_EQ(bad->frames, 2);
  EXPECT_EQ(good->frames, 2);
}

class Marker : public ComponentOf<Marker> {
 public:
  // Tells the markers apart when a query returns several.
  int value = 0;
};

// The tree is root with the children hidden, which holds grandchild, and shown. Markers are added
// in the order 1, 2, 3, 4, with root's last, so that tree order and creation order give different
// answers.
TEST_F(LiveSceneTest, QueriesSeeOnlyActiveObjects) {
  SceneObject* root = scene().CreateObject("root");
  SceneObject* hidden = scene().CreateObject("hidden", root);
  SceneObject* shown = scene().CreateObject("shown", root);
  SceneObject* grandchild = scene().CreateObject("grandchild", hidden);
  hidden->AddComponent<Marker>()->value = 1;
  grandchild->AddComponent<Marker>()->value = 2;
  shown->AddComponent<Marker>()->value = 3;
  root->AddComponent<Marker>()->value = 4;
  // Hides grandchild too, although its own flag stays set.
  hidden->SetActive(false);

  std::vector<int> seen;
  for (Marker* m : root->GetComponentsInChildren<Marker>()) seen.push_back(m->value);
  // The search goes depth first and begins with the object itself: root gives 4, hidden and
  // everything below it is skipped, shown gives 3.
  EXPECT_EQ(seen, (std::vector<int>{4, 3}));
  seen.clear();
  // With true, inactive objects count as well, and grandchild's 2 comes right after its parent's
  // 1, before shown's 3.
  for (Marker* m : root->GetComponentsInChildren<Marker>(true)) seen.push_back(m->value);
  EXPECT_EQ(seen, (std::vector<int>{4, 1, 2, 3}));
  // The order is that of the components, not of the objects: root is the older object, but its
  // marker 4 was added after 3.
  EXPECT_EQ(scene().FindObjectOfType<Marker>()->value, 3);  // first active in creation order
  EXPECT_EQ(scene().FindObjectsOfType<Marker>().size(), 2u);
  EXPECT_EQ(scene().FindObject("grandchild"), nullptr);
  // The search upwards begins at the object itself and does not require it to be active, so it
  // finds 2 and not the parent's 1.
  EXPECT_EQ(grandchild->GetComponentInParent<Marker>()->value, 2);
}

// Fields of a template travel with the clone; references into the
// template's own hierarchy are redirected to the clone's.
class Linked : public ComponentOf<Linked> {
 public:
  int designerValue = 0;
  SceneObject* part = nullptr;
  Marker* marker = nullptr;
  SceneObject* outside = nullptr;
  // A field like any other, so a clone starts with the template's count, which is 0 because
  // templates run no hooks. A 1 in the clone is then its own creation hook.
  int creations = 0;
  void OnCreation() override { ++creations; }
  // Runs for the clone once the fields are copied, when its pointers still lead into the template.
  // Remap replaces a pointer whose target was cloned too and leaves any other as it is, so it can
  // be called on every reference without asking where it leads. A component that skips this keeps
  // pointing at the template's parts.
  void AfterClone(const CloneMap& map) override {
    map.Remap(part);
    map.Remap(marker);
    map.Remap(outside);
  }
};

TEST_F(LiveSceneTest, InstantiateClonesFieldsChildrenAndInnerReferences) {
  SceneObject* outside = scene().CreateObject("outside");
  SceneObject* tmpl = scene().CreateTemplate("Knot");
  // Created under the template, so it is part of it and is cloned with it.
  SceneObject* part = scene().CreateObject("part", tmpl);
  part->transform.SetLocalPosition({0, 2, 0});
  auto* marker = part->AddComponent<Marker>();
  marker->value = 7;
  auto* linked = tmpl->AddComponent<Linked>();
  linked->designerValue = 42;
  linked->part = part;
  linked->marker = marker;
  linked->outside = outside;
  EXPECT_EQ(linked->creations, 0);  // templates never run hooks
  EXPECT_EQ(scene().FindObjectOfType<Linked>(), nullptr);

  SceneObject* parent = scene().CreateObject("parent");
  // Placed away from the origin so that world and local positions of the clone differ.
  parent->transform.SetPosition({10, 0, 0});
  SceneObject* clone = scene().Instantiate(*tmpl, {1, 0, 0}, Quaternion(1, 0, 0, 0), parent);
  auto* c = clone->GetComponent<Linked>();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, linked);
  EXPECT_EQ(c->designerValue, 42);
  EXPECT_EQ(c->creations, 1);  // created during Instantiate
  EXPECT_EQ(clone->Parent(), parent);
  // The position given to Instantiate is a world position: taken as local to the parent at x = 10,
  // it would have ended up at x = 11.
  EXPECT_EQ(clone->transform.Position(), Vector3(1, 0, 0));
  ASSERT_EQ(clone->ChildCount(), 1u);
  EXPECT_EQ(c->part, clone->Child(0));
  EXPECT_EQ(c->marker, clone->Child(0)->GetComponent<Marker>());
  EXPECT_EQ(c->marker->value, 7);
  EXPECT_EQ(c->outside, outside);  // outside the template: kept
  // The child keeps its local offset (0, 2, 0); with the identity rotation and the clone at (1, 0,
  // 0) that gives (1, 2, 0).
  EXPECT_EQ(clone->Child(0)->transform.Position(), Vector3(1, 2, 0));
  EXPECT_FALSE(clone->IsTemplate());
  // The template's own Linked is still there but is not found, just as before the clone existed.
  EXPECT_EQ(scene().FindObjectOfType<Linked>(), c);
}

class WithEvent : public ComponentOf<WithEvent> {
 public:
  int designerValue = 0;
  // A copy of the component gets a new, empty event here, while the plain field beside it is
  // copied. Without the wrapper, copying would have to deal with the template's subscribers.
  FreshOnCopy<Event<int>> changed;
  FreshOnCopy<Subscription> subscription;
};

TEST_F(LiveSceneTest, EventsOfATemplateDoNotTravelToItsClones) {
  SceneObject* tmpl = scene().CreateTemplate("t");
  auto* w = tmpl->AddComponent<WithEvent>();
  w->designerValue = 5;
  int calls = 0;
  // The template holds its own subscription, so its handler stays connected while the clone is
  // made.
  w->subscription = w->changed.Subscribe([&](int) { ++calls; });
  auto* c = Instantiate(*tmpl)->GetComponent<WithEvent>();
  EXPECT_EQ(c->designerValue, 5);
  EXPECT_EQ(c->changed.SubscriberCount(), 0u);
  EXPECT_FALSE(c->subscription.Active());
  c->changed.Raise(1);
  w->changed.Raise(1);
  // Both events were raised. A count of 2 would mean the clone had taken over the template's
  // subscriber.
  EXPECT_EQ(calls, 1);
}

class NotCopyable : public ComponentOf<NotCopyable> {
 public:
  // A unique_ptr member removes the copy constructor of the class. Such a component can still be
  // added to an object; the failure comes when it is to be cloned.
  std::unique_ptr<int> owned;
};

TEST_F(LiveSceneTest, CloningAComponentThatCannotBeCopiedSaysHowToFixIt) {
  SceneObject* tmpl = scene().CreateTemplate("t");
  tmpl->AddComponent<NotCopyable>();
  try {
    scene().Instantiate(*tmpl);
    // Reached only if Instantiate did not throw. FAIL records the failure and returns from the
    // test.
    FAIL() << "expected a logic_error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("FreshOnCopy"), std::string::npos);
  }
  // The failed attempt leaves no half-made object behind. The template still exists, but templates
  // are not among the root objects.
  EXPECT_TRUE(scene().RootObjects().empty());
}

// Activates another object from its creation hook: that object's creation
// hook runs at once, still before anything starts.
class Activator : public ComponentOf<Activator> {
 public:
  // Set after AddComponent returns, yet read in OnCreation. That works only in a build function,
  // where creation hooks wait until the scene is built; on a live scene the hook would find null.
  SceneObject* scheme = nullptr;
  void OnCreation() override {
    if (g_journal) g_journal->push_back("activator:OnCreation");
    scheme->SetActive(true);
    // Written once SetActive has returned, so whatever stands between the two activator entries
    // happened inside that call.
    if (g_journal) g_journal->push_back("activator:after");
  }
};

// The scheme is inactive when the load begins its creation hooks, so it is passed over until the
// activator wakes it. Its enable hook also runs within that call, ahead of the creation of other,
// which was added last.
TEST_F(LifecycleTest, ActivatingFromACreationHookCreatesAtOnce) {
  h.RegisterScene(3, "Schemes", [](Scene& s) {
    SceneObject* scheme = s.CreateObject("scheme");
    scheme->SetActive(false);
    AddRecorder(scheme, "scheme");
    s.CreateObject("system")->AddComponent<Activator>()->scheme = scheme;
    AddRecorder(s.CreateObject("other"), "other");
  });
  h.LoadScene(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"activator:OnCreation", "scheme:OnCreation", "scheme:WhenEnabled",
                                               "activator:after", "other:OnCreation", "other:WhenEnabled"}));
}

// Notes, in one frame, when its frame update, its routine, an asset load it
// asked for and a destruction it scheduled come round.
class PhaseProbe : public ComponentOf<PhaseProbe> {
 public:
  SceneObject* victim = nullptr;
  bool armed = false;
  Routine Resumes() {
    // StartRoutine runs the body up to this point at once, so the entry below is written when the
    // routine resumes in the next frame.
    co_await NextFrame{};
    g_journal->push_back("routine");
  }
  void EachFrame() override {
    g_journal->push_back("frame");
    if (!armed) return;
    // The requests are made once. Victim is not reset, so a second pass would hand Destroy an
    // object that is already gone.
    armed = false;
    StartRoutine(Resumes());
    // The callback notes only that it was called, not how the load ended.
    GetEngine().Assets().Load("missing.asset", [](AssetLoad&) { g_journal->push_back("asset"); });
    GetScene().Destroy(victim);
  }
};

TEST_F(LiveSceneTest, OneFrameRunsUpdatesThenRoutinesThenLoadsThenDestructions) {
  LogCapture quiet;
  SceneObject* victim = scene().CreateObject("victim");
  // Added before the probe, so the victim's update comes first in the frame.
  AddRecorder(victim, "victim");
  auto* probe = scene().CreateObject("probe")->AddComponent<PhaseProbe>();
  probe->victim = victim;
  h.Step();
  journal.clear();
  probe->armed = true;
  h.Step();  // asks for everything: only the destruction is due in this frame, at its end
  EXPECT_EQ(journal, (std::vector<std::string>{"victim:EachFrame", "frame", "victim:WhenDisabled", "victim:OnDestroy"}));
  journal.clear();
  h.Step();  // frame updates, then the routine, then the load
  EXPECT_EQ(journal, (std::vector<std::string>{"frame", "routine", "asset"}));
}

// Destroys the next object at once from inside a frame update.
class Eraser : public ComponentOf<Eraser> {
 public:
  SceneObject* target = nullptr;
  void EachFrame() override {
    // The exchange clears target before the call, so the next frame does not reach for a destroyed
    // object.
    if (target) GetScene().DestroyImmediate(std::exchange(target, nullptr));
  }
};

// The eraser is older and updates first. In the second Step the target's own update would still be
// due in that frame, but the journal shows only its disable and destroy hooks.
TEST_F(LiveSceneTest, DestroyImmediateInsideAFrameSkipsTheRestOfItsFrame) {
  auto* eraser = scene().CreateObject("eraser")->AddComponent<Eraser>();
  SceneObject* target = scene().CreateObject("target");
  Recorder* r = AddRecorder(target, "target");
  h.Step();
  EXPECT_EQ(r->frames, 1);
  journal.clear();
  eraser->target = target;
  h.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"target:WhenDisabled", "target:OnDestroy"}));
  EXPECT_EQ(scene().FindObject("target"), nullptr);
}

// ---------------------------------------------------------------- scene changes

class Switcher : public ComponentOf<Switcher> {
 public:
  int to = 0;
  bool async = false;
  // Keeps the component from asking again in each later update.
  bool requested = false;
  void EachFrame() override {
    if (requested) return;
    requested = true;
    if (async)
      GetEngine().LoadSceneAsync(to);
    else
      GetEngine().LoadScene(to);
  }
};

// Scene 0 holds an ordinary object and one marked to survive, scene 1 a single newcomer. SetUp
// only registers them; each test loads what it needs.
class SceneChangeTest : public LifecycleTest {
 protected:
  void SetUp() override {
    LifecycleTest::SetUp();
    h.RegisterScene(0, "Menu", [](Scene& s) {
      AddRecorder(s.CreateObject("menu"), "menu");
      SceneObject* keeper = s.CreateObject("keeper");
      AddRecorder(keeper, "keeper");
      keeper->SurviveSceneChanges();
    });
    h.RegisterScene(1, "Play", [](Scene& s) { AddRecorder(s.CreateObject("play"), "play"); });
  }
};

TEST_F(SceneChangeTest, LoadingReplacesAllButTheSurvivors) {
  h.LoadScene(0);
  h.Step();
  journal.clear();
  h.LoadScene(1);
  // Called outside a frame, LoadScene has done everything by the time it returns: the old scene is
  // destroyed first, then the new one is created. The keeper has no entry, since it is neither
  // disabled nor created again.
  EXPECT_EQ(journal, (std::vector<std::string>{"menu:WhenDisabled", "menu:OnDestroy", "play:OnCreation", "play:WhenEnabled"}));
  EXPECT_EQ(h.GetScene().BuildIndex(), 1);
  EXPECT_EQ(h.GetScene().Name(), "Play");
  EXPECT_NE(h.GetScene().FindObject("keeper"), nullptr);
  EXPECT_EQ(h.GetScene().FindObject("menu"), nullptr);
  journal.clear();
  h.Step();
  // The keeper had its start in the first scene and does not get another. It is older than play,
  // so it updates first.
  EXPECT_EQ(journal, (std::vector<std::string>{"play:OnStart", "keeper:EachFrame", "play:EachFrame"}));
}

TEST_F(SceneChangeTest, UnknownBuildIndexFailsBeforeAnythingChanges) {
  h.LoadScene(0);
  EXPECT_THROW(h.LoadScene(9), std::out_of_range);
  // The asynchronous form also checks the index in the call itself, not when the load falls due.
  EXPECT_THROW(h.GetEngine().LoadSceneAsync(9), std::out_of_range);
  EXPECT_NE(h.GetScene().FindObject("menu"), nullptr);
}

TEST_F(SceneChangeTest, LoadFromAHookHappensAtTheEndOfThatFrame) {
  h.LoadScene(0);
  h.GetScene().CreateObject("switch")->AddComponent<Switcher>()->to = 1;
  h.Step(3);
  h.Step();
  EXPECT_EQ(h.GetScene().BuildIndex(), 1);
  const auto at = std::find(journal.begin(), journal.end(), "menu:OnDestroy");
  // If the entry were missing, the range counted below would run over the whole journal.
  ASSERT_NE(at, journal.end());
  // The menu still ran its frame update in the frame that asked.
  EXPECT_EQ(std::count(journal.begin(), at, "menu:EachFrame"), 1);
}

TEST_F(SceneChangeTest, AsynchronousLoadCompletesOnALaterFrame) {
  h.LoadScene(0);
  h.Step();
  auto op = h.GetEngine().LoadSceneAsync(1);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(h.GetScene().BuildIndex(), 0);
  bool handlerSawPlay = false;
  // Completion handlers run after the new scene is in place, so this one can already find its
  // objects.
  op->OnCompleted([&](AsyncOperation&) { handlerSawPlay = h.GetScene().FindObject("play") != nullptr; });
  h.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(handlerSawPlay);
  EXPECT_EQ(h.GetScene().BuildIndex(), 1);
}

// Five frames of 0.1 s give 0.5 s. After the load, two more give 0.2 s since the scene began,
// while the total time of 0.7 s and the frame count of 7 run on across the change.
TEST_F(SceneChangeTest, TimeSinceSceneLoadStartsAgainWithEveryScene) {
  h.LoadScene(0);
  h.Step(5);
  EXPECT_NEAR(h.GetEngine().Time().timeSinceSceneLoad, 0.5, 1e-6);
  h.LoadScene(1);
  h.Step(2);
  EXPECT_NEAR(h.GetEngine().Time().timeSinceSceneLoad, 0.2, 1e-6);
  EXPECT_NEAR(h.GetEngine().Time().time, 0.7, 1e-6);
  EXPECT_EQ(h.GetEngine().Time().frameCount, 7);
}

TEST_F(SceneChangeTest, OrderlyExitRunsEveryDestroyHook) {
  {
    // A harness of its own in an inner block, so that its destructor runs while g_journal is still
    // set. The fixture's harness goes after TearDown, when hooks leave no trace.
    Harness local({100, 100}, 0.1f);
    local.RegisterScene(0, "x", [](Scene& s) { AddRecorder(s.CreateObject("x"), "x"); });
    local.LoadScene(0);
    local.Step();
  }
  EXPECT_EQ(journal.back(), "x:OnDestroy");
}

}  // namespace
}  // namespace knotwork::engine
