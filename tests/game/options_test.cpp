// The options sheet, the colour schemes, the backgrounds and the stored
// settings, driven through the play scene with real taps and slider drags.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "core/log.h"
#include "engine/widgets.h"
#include "game/looks.h"
#include "game/options_screen.h"
#include "play/color_controller.h"
#include "play/knot_behaviour.h"
#include "play/mesh_connection.h"
#include "play_scene_fixture.h"
#include "services/analytics_consent.h"
#include "services/analytics_manager.h"
#include "services/initialize_analytics.h"
#include "services/local_analytics_service.h"
#include "settings/audio_settings.h"
#include "settings/background_setting.h"
#include "settings/color_setting.h"
#include "settings/end_knot_marks.h"
#include "settings/preference_keys.h"

namespace knotwork::game::testing {
namespace {

namespace fs = std::filesystem;

// The values are positions: they index the scheme tiles of the sheet, the scheme objects and the
// colour controllers, and are the numbers stored under "ColorSetting". The order must stay that of
// the scene's scheme lists.
enum Scheme { kClassic = 0, kFlat = 1, kGlow = 2, kClear = 3 };
// These are also positions, shared by the sheet's background tiles, Backgrounds() and the number
// stored under prefs::kBackground.
enum Background { kNight = 0, kStars = 1, kOcean = 2 };

// Takes the midpoint of two opposite corners: (100, 200) and (300, 260) give (200, 230). The
// result goes straight to Tap, so world units of the interface are treated as screen pixels.
Vector2 Centre(const engine::Component* c) {
  Vector3 k[4];
  c->GetComponent<engine::RectTransform>()->GetWorldCorners(k);
  return Vector2((k[0] + k[2]) * 0.5f);
}

// Corner 0 serves as the origin and corner 2 as the far end, which gives a true rectangle only for
// controls that are not rotated.
engine::Rect ScreenRect(const engine::Component* c) {
  Vector3 k[4];
  c->GetComponent<engine::RectTransform>()->GetWorldCorners(k);
  return {k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
}

// Each test builds its scene through Play() or by hand; SetUp prepares only the analytics state.
// The helpers act on the current scene through `h` and `ps`, so none of them except the pure
// geometry works before a scene has been loaded.
class OptionsTest : public PlaySceneTest {
 protected:
  // The consent flag, the manager and the service are static and outlive a test. Resetting them
  // here makes the consent question count as unanswered, whatever test ran before.
  void SetUp() override {
    InitializeAnalytics::analyticsConsentChecked = false;
    AnalyticsManager::Reset();
    AnalyticsService::Set(std::make_shared<LocalAnalyticsService>());
  }
  // The base teardown goes first, while the local service is still installed; only afterwards is
  // the service taken away.
  void TearDown() override {
    PlaySceneTest::TearDown();
    InitializeAnalytics::analyticsConsentChecked = false;
    AnalyticsManager::Reset();
    AnalyticsService::Set(nullptr);
  }

  // A small plane puzzle; `before` fills the store first (an earlier run).
  void Play(const std::function<void(engine::PreferenceStore&)>& before = {}, PlaySceneOptions o = {}) {
    // The fixed seed comes before the scene is made, so the generator gives the same puzzle on
    // each run.
    Random::Seed(77);
    std::printf("seed 77\n");
    o.source = PuzzleSource::Generator;
    o.generator.shape = PuzzleShape::Plane;
    o.generator.size = 4;
    o.generator.colors = 3;
    // A second call in one test replaces the harness. Pointers taken from the earlier scene must
    // not be used after that; `ps` is filled again when the new scene is set up.
    h = std::make_unique<engine::Harness>(Vector2Int{1080, 1920});
    // The store has to be filled before LoadScene, because the scheme and background are chosen
    // while the scene is being created, ahead of its first frame.
    if (before) before(h->GetEngine().Preferences());
    // The options are captured by value because Reload() runs this set-up again after Play() has
    // returned and its parameter is gone.
    h->RegisterScene(kPlaySceneBuildIndex, "Play", [this, o](engine::Scene& s) { SetUpPlayScene(s, o, &ps); });
    h->LoadScene(kPlaySceneBuildIndex);
    h->Step();
    WaitForPuzzle();
  }
  // The play scene again, as the next puzzle loads it (same store).
  void Reload() {
    // Loading the same build index runs the registered set-up once more and refills `ps`. The
    // harness stays, and with it the preferences, but component pointers saved by a test belong to
    // the old scene.
    h->LoadScene(kPlaySceneBuildIndex);
    h->Step();
    WaitForPuzzle();
  }

  engine::PreferenceStore& prefs() { return h->GetEngine().Preferences(); }
  // A reference into `ps`, so after Reload() it gives the new scene's controls without being
  // fetched again.
  const OptionsScreen& sheet() { return ps.optionsScreen; }

  // A failed ASSERT in a helper returns from the helper alone. The calling test carries on, so its
  // later failures may only be consequences of the sheet not having opened.
  void OpenOptions() {
    h->Tap(Centre(sheet().gear));
    h->Step();
    ASSERT_TRUE(sheet().IsOpen());
  }

  // Drags the list until `c` is inside it, then lets the glide settle.
  void ScrollTo(const engine::Component* c) {
    const engine::Component* list = sheet().sheet->FindChild("Card")->FindChild("List")->GetComponent<engine::ScrollView>();
    // A drag covers at most 600 pixels, so a distant control needs several rounds. The limit of
    // eight turns a list that does not move into a failure instead of an endless loop.
    for (int round = 0; round < 8; ++round) {
      const engine::Rect view = ScreenRect(list);
      const engine::Rect r = ScreenRect(c);
      if (r.y >= view.y && r.y + r.height <= view.y + view.height) return;
      // Moves the control 40 pixels past the edge it lies beyond. With a view from 300 to 1500, a
      // control starting at 100 gives 300 - 100 + 40 = 240, and one ending at 1680 gives -(1680 -
      // 1500 + 40) = -220.
      const float dy = r.y < view.y ? std::min(600.0f, view.y - r.y + 40) : -std::min(600.0f, r.y + r.height - (view.y + view.height) + 40);
      const Vector2 from(view.x + 30, view.y + view.height * 0.5f);
      h->Drag({from, from + Vector2(0, dy)}, 12);
      h->Step(120);
    }
    FAIL() << "could not scroll to the control";
  }
  void TapControl(const engine::Component* c) {
    // Scrolling moves the control, so its centre may only be measured afterwards.
    ScrollTo(c);
    h->Tap(Centre(c));
    h->Step();
  }
  // Presses the slider's track at the value and lets go.
  void DragSliderTo(engine::Slider* s, float value) {
    ScrollTo(s);
    const engine::Rect r = ScreenRect(s);
    // The value's share of the slider's range becomes the same share of its width: on a range of
    // 0.5 to 2.5, the value 1.5 gives 0.5, the middle. The range must not be empty, or this
    // divides by zero.
    const float t = (value - s->MinValue()) / (s->MaxValue() - s->MinValue());
    const Vector2 at(r.x + r.width * t, r.y + r.height * 0.5f);
    // The drag begins at the middle of the track and ends at the target. Where it lands is only
    // close to the wanted value, so tests compare with a tolerance or read the slider back.
    h->Drag({Vector2(r.x + r.width * 0.5f, at.y), at}, 6);
    h->Step();
  }

  // Looked up on each call, because a reload brings another surface.
  engine::MeshRenderer* SurfaceRenderer() { return ps.surface->GetComponent<engine::MeshRenderer>(); }

  // As a member it captures from before SetUp until the test ends. Counts therefore add up over
  // several scene loads unless a test calls Clear().
  LogCapture log;
};

TEST_F(OptionsTest, AFreshInstallStoresOnlyWhatTheSheetFillsIn) {
  // Without a puzzle (as on the menu), so only the sheet writes: the line
  // thickness is stored unless its slider already showed 0.2.
  struct Case {
    // The value the sheet is built with, before any stored preference exists.
    float designerThickness;
    bool stored;
  } cases[] = {{0.3f, true}, {0.2f, false}};
  for (const Case& c : cases) {
    engine::Harness harness({1080, 1920});
    OptionsScreen shown;
    // The set-up lambda hands the sheet out through `shown`, which is empty until LoadScene has
    // run it.
    harness.RegisterScene(0, "Menu", [&](engine::Scene& s) {
      OptionsScreenValues values;
      values.connectionSize = c.designerThickness;
      shown = AddOptionsScreen(s, {}, values);
    });
    harness.LoadScene(0);
    harness.Step();
    engine::PreferenceStore& p = harness.GetEngine().Preferences();
    EXPECT_FALSE(p.HasKey("AllowDestroyingOfLines")) << "nothing before the sheet opens";
    harness.Tap(Centre(shown.gear));
    harness.Step();
    ASSERT_TRUE(shown.IsOpen());
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(p.GetInt("AllowDestroyingOfLines", -1), 1);
    EXPECT_TRUE(shown.destroyLines->IsOn());
    // Opening sets the slider to 0.2. Starting from 0.3 that is a change and gets stored; starting
    // from 0.2 nothing changes, so no key appears.
    EXPECT_EQ(p.HasKey("ConnectionSize"), c.stored) << c.designerThickness;
    if (c.stored) EXPECT_FLOAT_EQ(p.GetFloat("ConnectionSize"), 0.2f);
    EXPECT_FLOAT_EQ(shown.connectionSize->Value(), 0.2f);
    for (const char* key : {"Speed", "Scalex", "Scaley", "Scalez", "ColorSetting", "Background"})
      EXPECT_FALSE(p.HasKey(key)) << key;
    EXPECT_FLOAT_EQ(shown.speed->Value(), 0.4f) << "the designer's value stays";
    EXPECT_FLOAT_EQ(shown.scale->MaxValue(), prefs::kMaxScale);
  }
}

TEST_F(OptionsTest, ScaleFromTheSliderReachesTheNextPuzzleAndItsSurface) {
  Play();
  OpenOptions();
  DragSliderTo(sheet().scale, 1.5f);
  // The drag is accurate to about 0.01, so everything after this is compared exactly with the
  // value the slider really took, not with 1.5.
  const float v = sheet().scale->Value();
  EXPECT_NEAR(v, 1.5f, 0.01f);
  for (const char* key : {"Scalex", "Scaley", "Scalez"}) EXPECT_EQ(prefs().GetFloat(key), v) << key;
  EXPECT_FALSE(prefs().Modified()) << "flushed";
  EXPECT_EQ(ps.instantiator->CurrentScale(), Vector3(1)) << "the puzzle on display keeps its size";

  Reload();
  EXPECT_EQ(ps.instantiator->CurrentScale(), Vector3(v));
  EXPECT_EQ(ps.surface->transform.LocalScale(), Vector3(v)) << "the surface grows with the knots";
}

TEST_F(OptionsTest, AStoredSchemeTurnsItsTileOnWithoutSwitchingAgain) {
  Play([](engine::PreferenceStore& p) { p.SetInt("ColorSetting", kGlow); });
  EXPECT_EQ(ps.looks.colorSettings->currentSetting, kGlow);
  // This log line stands for one set-up of a scheme, so its count shows whether a switch really
  // ran. The text is matched as logged, spelling included.
  EXPECT_EQ(log.Count("Initliazer Color Setting"), 1u);
  EXPECT_EQ(ps.instantiator->cc, ps.looks.controllers[kGlow]) << "the puzzle was made in the stored scheme";
  OpenOptions();
  EXPECT_TRUE(sheet().schemes[kGlow]->IsOn());
  EXPECT_FALSE(sheet().schemes[kClassic]->IsOn());
  EXPECT_EQ(prefs().GetInt("ColorSetting"), kGlow);
  EXPECT_EQ(log.Count("Initliazer Color Setting"), 1u) << "the scheme on display is not set up again";

  TapControl(sheet().schemes[kGlow]);  // already on: nothing
  EXPECT_EQ(log.Count("Initliazer Color Setting"), 1u);
}

TEST_F(OptionsTest, AStoredSchemeTheSceneDoesNotShowYetIsSwitchedToOnce) {
  // The store changed after the scene took its choice (another scene's
  // options): opening the sheet here switches, once.
  Play();
  prefs().SetInt("ColorSetting", kGlow);
  // Drops the line logged when Play() set up the first scheme, so that the count below belongs to
  // the opening of the sheet alone.
  log.Clear();
  OpenOptions();
  EXPECT_EQ(log.Count("Initliazer Color Setting"), 1u);
  EXPECT_EQ(ps.looks.colorSettings->currentSetting, kGlow);
  EXPECT_TRUE(ps.looks.glowLight->IsActiveAndEnabled());
  EXPECT_FALSE(ps.light->Enabled()) << "the classic scheme's sun went out";
}

TEST_F(OptionsTest, TheFirstSurfaceStoresItsDefaultAndLaterScenesKeepIt) {
  Play();
  EXPECT_FLOAT_EQ(prefs().GetFloat("MeshTransparency", -1), kDefaultSurfaceTransparency);
  engine::MeshRenderer* r = SurfaceRenderer();
  ASSERT_EQ(r->materials.size(), 3u);
  for (const engine::MaterialRef& m : r->materials) EXPECT_FLOAT_EQ(m->color.a, kDefaultSurfaceTransparency);
  EXPECT_NE(r->materials[0], ps.looks.schemes[kClassic]->MeshMaterial) << "a copy, not the shared material";
  EXPECT_FLOAT_EQ(ps.looks.schemes[kClassic]->MeshMaterial->color.a, 0.3f) << "the shared material is untouched";

  // A later scene whose designer chose another default uses the stored one.
  PlaySceneOptions o;
  // Changes the default while the scene is being built. The stored value from the first scene has
  // to win over this 0.8.
  o.extend = [](engine::Scene&, PlayScene& p) { p.looks.surfaceTransparency->defaultTransparency = 0.8f; };
  // Registering the same build index again makes Reload() use this set-up. The puzzle options are
  // repeated because Play() put them only into its own copy.
  h->RegisterScene(kPlaySceneBuildIndex, "Play", [this, o](engine::Scene& s) {
    PlaySceneOptions mine = o;
    mine.source = PuzzleSource::Generator;
    mine.generator.shape = PuzzleShape::Plane;
    mine.generator.size = 4;
    mine.generator.colors = 3;
    SetUpPlayScene(s, mine, &ps);
  });
  Reload();
  for (const engine::MaterialRef& m : SurfaceRenderer()->materials) EXPECT_FLOAT_EQ(m->color.a, kDefaultSurfaceTransparency);

  // The slider changes the surface on display and the store.
  OpenOptions();
  DragSliderTo(sheet().transparency, 0.5f);
  EXPECT_NEAR(prefs().GetFloat("MeshTransparency"), 0.5f, 0.01f);
  EXPECT_NEAR(SurfaceRenderer()->materials[0]->color.a, 0.5f, 0.01f);
  // A scheme switch brings the scheme's own surface material; the chosen
  // alpha stays on it.
  TapControl(sheet().schemes[kFlat]);
  h->Step();
  // The unlit kind shows that the flat scheme's material has arrived, so the alpha checked next
  // was carried over to a new material.
  EXPECT_EQ(SurfaceRenderer()->materials[0]->kind, engine::MaterialKind::Unlit);
  EXPECT_NEAR(SurfaceRenderer()->materials[0]->color.a, 0.5f, 0.01f);
}

TEST_F(OptionsTest, StoredMusicOffStartsMutedAndTheToggleUnmutes) {
  Play([](engine::PreferenceStore& p) { p.SetInt(prefs::kMusic, 0); });
  EXPECT_TRUE(ps.music->mute);
  EXPECT_FALSE(ps.blip->mute) << "sound has no key: left alone";
  EXPECT_TRUE(log.Contains("has"));
  OpenOptions();
  EXPECT_FALSE(sheet().music->IsOn());
  TapControl(sheet().music);
  EXPECT_EQ(prefs().GetInt(prefs::kMusic), 1);
  EXPECT_FALSE(ps.music->mute);
  // Without a stored key the sound toggle starts on, so a single tap turns it off and writes the
  // 0.
  TapControl(sheet().sound);
  EXPECT_EQ(prefs().GetInt(prefs::kSound), 0);
  EXPECT_TRUE(ps.blip->mute);
}

TEST_F(OptionsTest, NoStoredSchemeShowsTheFirstWithItsLightBeforeTheFirstFrame) {
  // Built by hand because Play() steps frames and waits for the puzzle, which would hide a scheme
  // that is only chosen in the first frame.
  h = std::make_unique<engine::Harness>(Vector2Int{1080, 1920});
  PlaySceneOptions o;
  o.source = PuzzleSource::Generator;
  o.generator.shape = PuzzleShape::Plane;
  o.generator.size = 3;
  o.generator.colors = 2;
  h->RegisterScene(kPlaySceneBuildIndex, "Play", [&](engine::Scene& s) { SetUpPlayScene(s, o, &ps); });
  h->LoadScene(kPlaySceneBuildIndex);
  // No frame yet: only the creation hooks have run.
  EXPECT_EQ(ps.looks.colorSettings->currentSetting, kClassic);
  EXPECT_TRUE(ps.looks.schemes[kClassic]->Object()->ActiveSelf());
  EXPECT_FALSE(ps.looks.schemes[kGlow]->Object()->ActiveSelf());
  EXPECT_TRUE(ps.light->IsActiveAndEnabled());
  EXPECT_FALSE(ps.looks.glowLight->Enabled());
  EXPECT_EQ(ps.instantiator->cc, ps.looks.controllers[kClassic]);
}

TEST_F(OptionsTest, FromGlowToFlatRecoloursEveryKnotAndRodAndPutsTheLightOut) {
  Play([](engine::PreferenceStore& p) { p.SetInt("ColorSetting", kGlow); });
  EXPECT_TRUE(ps.looks.glowLight->IsActiveAndEnabled());
  // Some colour on the rods as well: the first colour's line.
  Stroke(SolutionPath(1));
  // Colours are noted in the order of the walk and compared by position later, so both walks must
  // visit knots and rods in the same order and skip the same empty rod slots.
  std::vector<int> knotColors, rodColors;
  for (engine::SceneObject* o : inst().knots) knotColors.push_back(o->GetComponent<KnotBehaviour>()->color);
  for (const auto& row : inst().lines)
    for (engine::SceneObject* o : row)
      if (o) rodColors.push_back(o->GetComponent<MeshConnection>()->Color);
  // Guards the comparison below: if no rod had a colour, it would pass without showing that drawn
  // lines survive the switch.
  ASSERT_GT(std::count_if(rodColors.begin(), rodColors.end(), [](int c) { return c > 0; }), 0);

  OpenOptions();
  TapControl(sheet().schemes[kFlat]);
  EXPECT_EQ(prefs().GetInt("ColorSetting"), kFlat);
  EXPECT_EQ(ps.looks.colorSettings->currentSetting, kFlat);
  EXPECT_FALSE(ps.looks.glowLight->Enabled());
  const ColorController* flat = ps.looks.controllers[kFlat];
  size_t i = 0;
  for (engine::SceneObject* o : inst().knots) {
    auto* k = o->GetComponent<KnotBehaviour>();
    EXPECT_EQ(k->color, knotColors[i++]);
    EXPECT_EQ(k->cc, flat);
    // A knot's colour number is the index into the controller's materials, so the same number must
    // now lead to the flat scheme's entry.
    EXPECT_EQ(o->GetComponent<engine::MeshRenderer>()->GetMaterial(), flat->colors[static_cast<size_t>(k->color)]);
    EXPECT_EQ(o->GetComponent<engine::MeshRenderer>()->GetMaterial()->kind, engine::MaterialKind::Unlit);
  }
  i = 0;
  for (const auto& row : inst().lines)
    for (engine::SceneObject* o : row) {
      if (!o) continue;
      auto* rod = o->GetComponent<MeshConnection>();
      EXPECT_EQ(rod->Color, rodColors[i++]);
      EXPECT_EQ(o->GetComponent<engine::MeshRenderer>()->GetMaterial(), flat->colors[static_cast<size_t>(rod->Color)]);
    }
  EXPECT_TRUE(ps.looks.schemes[kGlow]->Object()->ActiveSelf()) << "scheme objects stay as they were";
}

TEST_F(OptionsTest, TheColourBlindSchemeNumbersEveryEndKnot) {
  Play([](engine::PreferenceStore& p) { p.SetInt("ColorSetting", kClear); });
  h->Step();
  EndKnotMarks* marks = ps.looks.marks;
  ASSERT_TRUE(marks->IsActiveAndEnabled());
  const int colors = list().MaxColor();
  // Two end knots for each colour: three colours need six marks. Together with the count per
  // colour below, this rules out extra marks, missing ones and wrong numbers.
  ASSERT_EQ(marks->Marks().size(), static_cast<size_t>(2 * colors));
  // One slot more than there are colours, so a colour number can be used as the index; slot 0
  // stays unused.
  std::vector<int> perColor(static_cast<size_t>(colors + 1), 0);
  for (engine::SceneObject* m : marks->Marks()) {
    const engine::MeshRef& mesh = m->GetComponent<engine::MeshHolder>()->Mesh();
    for (int c = 1; c <= colors; ++c)
      if (mesh == NumberMesh(c)) ++perColor[static_cast<size_t>(c)];
    // In front of its knot, seen from the camera.
    EXPECT_TRUE(m->GetComponent<engine::MeshRenderer>()->IsVisible());
  }
  for (int c = 1; c <= colors; ++c) EXPECT_EQ(perColor[static_cast<size_t>(c)], 2) << "colour " << c;

  OpenOptions();
  TapControl(sheet().schemes[kClassic]);
  h->Step();
  EXPECT_FALSE(marks->Object()->ActiveSelf());
  EXPECT_TRUE(ps.light->IsActiveAndEnabled()) << "the classic scheme keeps the sun on";
}

TEST_F(OptionsTest, StarsThenAColourHidesTheStarsAndPaintsTheCamera) {
  Play([](engine::PreferenceStore& p) { p.SetInt(prefs::kBackground, kStars); });
  EXPECT_TRUE(ps.looks.stars->ActiveSelf());
  EXPECT_EQ(ps.camera->backgroundColor, engine::Color(0, 0, 0, 1));
  // Opening the sheet turns the stored tile on, which asks for the same
  // background again: it is removed and set up again (the camera is
  // painted anew).
  ps.camera->backgroundColor = engine::Color(1, 0, 0, 1);
  OpenOptions();
  EXPECT_TRUE(sheet().backgrounds[kStars]->IsOn());
  // The camera was painted red by hand just before, so black can only come from the background
  // being set up again.
  EXPECT_EQ(ps.camera->backgroundColor, engine::Color(0, 0, 0, 1));
  EXPECT_TRUE(ps.looks.stars->ActiveSelf());
  TapControl(sheet().backgrounds[kOcean]);
  EXPECT_FALSE(ps.looks.stars->ActiveSelf());
  EXPECT_EQ(ps.camera->backgroundColor, Backgrounds()[kOcean].color);
  EXPECT_EQ(prefs().GetInt(prefs::kBackground), kOcean);
  EXPECT_FALSE(prefs().Modified()) << "flushed";
}

TEST_F(OptionsTest, TheSheetPausesThePuzzleAndTheBackKeyOnlyClosesIt) {
  Play();
  OpenOptions();
  EXPECT_FALSE(ps.input->Enabled());
  EXPECT_FALSE(ps.cameraController->Enabled());
  h->PressKey(engine::Key::Escape);
  h->Step();
  EXPECT_FALSE(sheet().IsOpen());
  EXPECT_TRUE(ps.input->Enabled());
  EXPECT_TRUE(ps.cameraController->Enabled());
  EXPECT_FALSE(log.Contains("no scene")) << "the back key did not leave the puzzle";
  EXPECT_TRUE(sheet().gear->Object()->ActiveSelf());
  OpenOptions();
  h->Tap(Centre(sheet().close));
  h->Step();
  EXPECT_FALSE(sheet().IsOpen());
}

TEST_F(OptionsTest, HostileStoredValuesAreClamped) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // The first fields are what gets stored, the `want` fields what the scene must use. NaN falls
  // back to the default since it has no nearest limit, while infinite and huge numbers end at the
  // nearest limit: a speed of 1e30 becomes prefs::kSpeedRange.max.
  struct Case {
    const char* name;
    float scale, size, speed, alpha;
    int scheme, background;
    float wantScale, wantSize, wantSpeed, wantAlpha;
  } cases[] = {
      {"not a number", nan, nan, nan, nan, 99, -3, 1, 0.2f, 0.4f, kDefaultSurfaceTransparency},
      {"infinite", inf, inf, inf, inf, 4, 4, prefs::kScaleRange.max, prefs::kConnectionSizeRange.max,
       prefs::kSpeedRange.max, 1},
      {"zero", 0, 0, 0, 0, -1, 7, prefs::kScaleRange.min, prefs::kConnectionSizeRange.min, prefs::kSpeedRange.min, 0},
      {"huge", 1e30f, 1e30f, 1e30f, 1e30f, 2147483647, 2147483647, prefs::kScaleRange.max,
       prefs::kConnectionSizeRange.max, prefs::kSpeedRange.max, 1},
      {"negative", -5, -5, -5, -5, -2147483647, -1, prefs::kScaleRange.min, prefs::kConnectionSizeRange.min,
       prefs::kSpeedRange.min, 0},
  };
  for (const Case& c : cases) {
    Play([&](engine::PreferenceStore& p) {
      for (const char* k : {"Scalex", "Scaley", "Scalez"}) p.SetFloat(k, c.scale);
      p.SetFloat("ConnectionSize", c.size);
      p.SetFloat("Speed", c.speed);
      p.SetFloat("MeshTransparency", c.alpha);
      p.SetInt("ColorSetting", c.scheme);
      p.SetInt(prefs::kBackground, c.background);
    });
    EXPECT_EQ(ps.instantiator->CurrentScale(), Vector3(c.wantScale)) << c.name;
    EXPECT_EQ(ps.surface->transform.LocalScale(), Vector3(c.wantScale)) << c.name;
    EXPECT_FLOAT_EQ(ps.cameraController->SpeedModifier(), c.wantSpeed) << c.name;
    EXPECT_FLOAT_EQ(SurfaceRenderer()->materials[0]->color.a, c.wantAlpha) << c.name;
    for (const auto& row : inst().lines)
      for (engine::SceneObject* o : row)
        if (o) {
          const Vector3 s = o->GetComponent<MeshConnection>()->scale;
          EXPECT_FLOAT_EQ(s.x, c.wantSize) << c.name;
        }
    // No expected value per case is needed: every scheme number in the table lies outside 0 to 3,
    // with 4 the first one past the end, and all of them must fall back to the first scheme. The
    // backgrounds do the same.
    EXPECT_EQ(ps.looks.colorSettings->currentSetting, kClassic) << c.name;
    EXPECT_EQ(ps.looks.backgrounds->current, kNight) << c.name;
    // Still playable: the first colour's line can be drawn and the knots
    // are in view.
    Stroke(SolutionPath(1));
    // A line at the last knot of the path means the stroke was accepted all the way to its end.
    EXPECT_EQ(K(SolutionPath(1).back())->Line() != nullptr, true) << c.name;
    // The sheet shows them inside its ranges and stores no nonsense.
    OpenOptions();
    EXPECT_TRUE(std::isfinite(sheet().scale->Value())) << c.name;
    EXPECT_FLOAT_EQ(sheet().connectionSize->Value(), std::isnan(c.size) ? 0.2f : c.wantSize) << c.name;
    for (const char* key : {"ConnectionSize", "Speed", "Scalex", "MeshTransparency"})
      EXPECT_FALSE(std::isnan(prefs().GetFloat(key))) << c.name << " " << key;
  }
}

// Players' answers about play statistics.
TEST_F(OptionsTest, NothingIsRecordedBeforeTheQuestionIsAnswered) {
  struct Case {
    bool allow;
    bool recorded;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    // The framework calls SetUp and TearDown once for the whole test, but the second case needs
    // the question unanswered again. Both are therefore called by hand for each case, on top of
    // the framework's own calls, and must bear being repeated.
    SetUp();
    Play();
    ConsentPrompt prompt = AddConsentPrompt(h->GetScene());
    ASSERT_NE(prompt.root, nullptr);
    h->Step(3);
    // Fired while the question is still open; the check below that no events file exists shows
    // that it was not written.
    AnalyticsManager::FireEvent("TutorialStarted", {});
    EXPECT_FALSE(InitializeAnalytics::analyticsConsentChecked);
    EXPECT_TRUE(log.Contains(AnalyticsConsent::kIdentifier));
    EXPECT_FALSE(fs::exists(LocalAnalyticsService::EventsFile()));

    h->Tap(Centre(c.allow ? prompt.allow : prompt.refuse));
    h->Step(3);
    EXPECT_FALSE(prompt.root->ActiveSelf());
    // The fallback of -1 keeps an unanswered question apart from a refusal, which is stored as 0.
    EXPECT_EQ(prefs().GetInt(prefs::kAnalyticsConsent, -1), c.allow ? 1 : 0);
    EXPECT_FALSE(prefs().Modified()) << "the answer is on disk at once";
    EXPECT_TRUE(InitializeAnalytics::analyticsConsentChecked);
    AnalyticsManager::FireEvent("LevelLoad", {{"LevelName", "Cube_1"}});
    EXPECT_EQ(fs::exists(LocalAnalyticsService::EventsFile()), c.recorded) << c.allow;
    // Asked once: the next start shows no question.
    Reload();
    // An empty root is how AddConsentPrompt reports that an answer is already stored and nothing
    // was added to the scene.
    EXPECT_EQ(AddConsentPrompt(h->GetScene()).root, nullptr);
    // The sheet shows the answer and a change reaches the service at once.
    OpenOptions();
    EXPECT_EQ(sheet().statistics->IsOn(), c.allow);
    // Only after consent is the toggle on, so only then does a tap withdraw it. That has to leave
    // the opt-out file and turn the stored 1 into 0.
    if (c.allow) {
      TapControl(sheet().statistics);
      EXPECT_TRUE(fs::exists(LocalAnalyticsService::OptOutFile()));
      EXPECT_EQ(prefs().GetInt(prefs::kAnalyticsConsent), 0);
    }
    // These files lie outside the harness and would survive into the next case, where a leftover
    // events file would fail the check made before the answer. Removing a file that does not exist
    // is no error.
    fs::remove(LocalAnalyticsService::EventsFile());
    fs::remove(LocalAnalyticsService::OptOutFile());
    TearDown();
  }
}

}  // namespace
}  // namespace knotwork::game::testing
