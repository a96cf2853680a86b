#include "game/tutorial_scene.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/log.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "game/looks.h"
#include "game/palette.h"
#include "game/play_scene.h"
#include "game/widget_kit.h"
#include "model/knot_list_save_system.h"
#include "play/color_controller.h"
#include "play/input_controller2.h"
#include "play/knot_behaviour.h"
#include "play/knot_behaviour_factory.h"
#include "play/knot_list_instantiator.h"
#include "play/knot_touch_area.h"
#include "play/mesh_connection.h"
#include "play/mesh_render_connection_factory.h"
#include "play/play_audio_on_knot_selected.h"
#include "play/static_level_dat_knot_listfactory.h"
#include "play/transparent_manager.h"
#include "services/initialize_analytics.h"
#include "settings/camer_controller.h"
#include "shapes/cube_mesh_creator.h"
#include "tutorial/camera_tutorials.h"
#include "tutorial/colorize_tutorials.h"
#include "tutorial/hint_motion.h"
#include "tutorial/remove_tutorials.h"
#include "tutorial/tutorial_manager.h"

namespace knotwork::game {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::SceneObject;

constexpr Color kCard{0.11f, 0.125f, 0.17f, 0.86f};
constexpr Color kButton{0.20f, 0.23f, 0.31f, 1};
constexpr Color kTextColor{0.92f, 0.93f, 0.96f, 1};
constexpr Color kDim{0.92f, 0.93f, 0.96f, 0.62f};
constexpr Color kPicture{0.98f, 0.86f, 0.55f, 0.95f};

// The camera: as near as lets the turned cube fit an upright phone at the
// start, so that after zooming out past 50 degrees (the zoom step's goal)
// the knots are still a thumb's width apart. Facing the front means
// |x| < 3 and z < -15 at this distance: about 9 degrees either side.
constexpr float kCameraDistance = 19;
constexpr float kStartFieldOfView = 46;
constexpr float kStartTilt = 20;   // degrees above the cube
constexpr float kStartTurn = -40;  // degrees around it, away from the front
// The tilt step wants the camera 5 below the middle (about 15 degrees), so
// the cube is drawn on as a solid, not a flat square; tilting stops at 40
// degrees below, where the front face, with the line to draw, still faces
// the camera.
constexpr float kTiltGoal = -5;
constexpr float kLowestTilt = -40;

using kit::Label;
using kit::Place;
using kit::Placed;
using kit::Stretch;

engine::Image* Picture(engine::Scene& s, const char* name, SceneObject* parent, const Place& p, const char* sprite,
                       Color color) {
  auto* image = kit::Panel(s, name, parent, p, color, sprite)->GetComponent<engine::Image>();
  // Pictures point at knots: a press on one must reach the knot under it.
  image->raycastTarget = false;
  return image;
}

struct StepText {
  const char* line;   // what to do
  const char* more;   // why, or the keys that do the same
};

// The banner of one step: it is a child of the step's own object, so it
// shows exactly while the step runs.
engine::Text* Banner(engine::Scene& s, SceneObject* step, const StepText& text, int number, int count) {
  SceneObject* card = s.CreateObject("Banner", step);
  Placed(card, {{0, 1}, {1, 1}, {0.5f, 1}, {-64, 250}, {0, -214}});
  auto* panel = card->AddComponent<engine::Image>();
  panel->sprite = "panel";
  panel->color = kCard;
  panel->raycastTarget = false;
  engine::Text* line = Label(s, "Text", card, {{0, 1}, {1, 1}, {0.5f, 1}, {-40, 110}, {0, -30}}, text.line, 64, kTextColor);
  Label(s, "More", card, {{0, 0}, {1, 0}, {0.5f, 0}, {-40, 80}, {0, 30}}, text.more, 40, kDim);
  Label(s, "Step", step, {{0, 1}, {0, 1}, {0, 1}, {420, 150}, {44, -36}},
        "Step " + std::to_string(number) + " of " + std::to_string(count), 44, kDim)
      ->alignment = engine::TextAlignment::MiddleLeft;
  return line;
}

// A camera step's picture below the puzzle: the gesture's arrows over a
// hand.
// The hand moves by `travel` the way the finger should.
SceneObject* GesturePicture(engine::Scene& s, const char* name, SceneObject* parent, const char* arrows,
                            Vector2 travel) {
  SceneObject* o = s.CreateObject(name, parent);
  Placed(o, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {400, 370}, {0, 80}});
  Picture(s, "Arrows", o, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 200}, {0, 0}}, arrows, kPicture);
  engine::Image* hand =
      Picture(s, "Hand", o, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {170, 170}, -travel * 0.5f}, "hand", kTextColor);
  auto* motion = hand->Object()->AddComponent<HintMotion>();
  motion->travel = travel;
  motion->seconds = 1.4f;
  o->SetActive(false);
  return o;
}

// The back key leaves the tutorial for the menu, as "Skip" does.
class LeaveOnBack : public engine::ComponentOf<LeaveOnBack> {
 public:
  int sceneIndex = 0;

 protected:
  void EachFrame() override {
    if (Input().KeyWentDown(engine::Key::Escape)) GetEngine().LoadScene(sceneIndex);
  }
};

std::optional<std::vector<uint8_t>> ReadAsset(engine::Engine& eng, const std::string& name) {
  std::ifstream in(eng.Assets().Folder() / name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<int> SolutionLine(const KnotLIst& list, int color) {
  std::vector<int> path;
  int k = list.GetStartKnot(color);
  while (k >= 0 && path.size() <= list.knots.size()) {
    path.push_back(k);
    k = list.GetNextKnot(k);
  }
  return path;
}

}  // namespace

const TutorialPlan& ShippedTutorialPlan() {
  static const TutorialPlan plan;
  return plan;
}

std::vector<std::string> TutorialPlanProblems(const KnotLIst& puzzle, const TutorialPlan& plan) {
  std::vector<std::string> problems;
  const int count = static_cast<int>(puzzle.knots.size());
  auto inRange = [&](int id) { return id >= 0 && id < count; };
  for (int id : plan.firstKnots)
    if (!inRange(id)) problems.push_back("knot " + std::to_string(id) + " to colour is not in the puzzle");
  if (!inRange(plan.cutAt)) problems.push_back("knot " + std::to_string(plan.cutAt) + " to cut at is not in the puzzle");
  if (plan.firstKnots.size() < 2) problems.push_back("fewer than two knots to colour");

  std::vector<int> line;
  try {
    line = SolutionLine(puzzle, plan.lineColor);
  } catch (const std::out_of_range& e) {
    problems.push_back("colour " + std::to_string(plan.lineColor) + " has no line: " + e.what());
    return problems;
  }
  const std::vector<int> ends = puzzle.GetEnds(plan.lineColor);
  if (ends.size() != 2 || line.size() > puzzle.knots.size() ||
      std::find(ends.begin(), ends.end(), line.back()) == ends.end() || line.back() == line.front()) {
    problems.push_back("colour " + std::to_string(plan.lineColor) + " has no line from end to end");
    return problems;
  }
  if (plan.firstKnots.size() > line.size() || !std::equal(plan.firstKnots.begin(), plan.firstKnots.end(), line.begin()))
    problems.push_back("the knots to colour do not start colour " + std::to_string(plan.lineColor) + "'s line");
  // Cutting at an end would remove the line instead of shortening it.
  const auto cut = std::find(line.begin(), line.end(), plan.cutAt);
  if (cut == line.end() || cut == line.begin() || cut + 1 == line.end())
    problems.push_back("knot " + std::to_string(plan.cutAt) + " is not inside colour " +
                       std::to_string(plan.lineColor) + "'s line");
  return problems;
}

TutorialScene& CurrentTutorialScene() {
  static TutorialScene scene;
  return scene;
}

void SetUpTutorialScene(engine::Scene& scene, TutorialScene* out) {
  TutorialScene ts;
  engine::Engine& eng = scene.GetEngine();
  const TutorialPlan& plan = ShippedTutorialPlan();

  // The puzzle is read now, as the scene's own asset: a damaged or missing
  // file sends the player on to the menu with an error line instead of
  // leaving them in front of steps that cannot be done.
  std::optional<KnotLIst> puzzle;
  const std::optional<std::vector<uint8_t>> bytes = ReadAsset(eng, kTutorialLevelAsset);
  if (!bytes) {
    Log::Error(std::string("tutorial: no puzzle at ") + kTutorialLevelAsset);
  } else {
    try {
      puzzle = KnotListSaveSystem::LoadKnotList(std::span<const uint8_t>(bytes->data(), bytes->size()));
      if (!puzzle) Log::Error(std::string("tutorial: ") + kTutorialLevelAsset + " holds no puzzle");
    } catch (const std::exception& e) {
      Log::Error(std::string("tutorial: ") + kTutorialLevelAsset + " is damaged: " + e.what());
    }
  }
  if (puzzle)
    for (const std::string& problem : TutorialPlanProblems(*puzzle, plan)) {
      Log::Error("tutorial: " + problem);
      puzzle.reset();
    }
  ts.puzzleLoaded = puzzle.has_value();

  // --- Camera and light -------------------------------------------------------------
  SceneObject* cameraObject = scene.CreateObject("Main Camera");
  ts.camera = cameraObject->AddComponent<engine::Camera>();
  ts.camera->fieldOfView = kStartFieldOfView;
  ts.camera->backgroundColor = kBackground;
  ts.camera->farClipPlane = 1000;
  cameraObject->transform.SetPosition(Vector3(0, 0, -kCameraDistance));
  cameraObject->transform.LookAt(Vector3(0));
  cameraObject->transform.RotateAround(Vector3(0), cameraObject->transform.Right(), kStartTilt);
  cameraObject->transform.RotateAround(Vector3(0), Vector3(0, 1, 0), kStartTurn);
  SceneObject* sun = scene.CreateObject("Sun");
  auto* light = sun->AddComponent<engine::Light>();
  light->kind = engine::LightKind::Directional;
  light->intensity = 1.0f;
  sun->transform.SetEulerAngles(Vector3(50, -30, 0));

  SceneObject* colorObj = scene.CreateObject("Colors");
  auto* colors = colorObj->AddComponent<ColorController>();
  colors->colors = PaletteMaterials(kPaletteSize, false);
  colors->transparentColors = PaletteMaterials(kPaletteSize, true);

  // --- The puzzle -------------------------------------------------------------------
  SceneObject* puzzleParent = scene.CreateObject("Puzzle");
  SceneObject* surface = scene.CreateObject("Surface");
  auto* surfaceMesh = surface->AddComponent<engine::MeshHolder>();
  // Its material comes from the colour scheme (game/looks.h).
  surface->AddComponent<engine::MeshRenderer>();
  auto* surfaceCollider = surface->AddComponent<engine::MeshCollider>();
  if (puzzle) {
    try {
      // The shipped puzzle is the outside of a 3 x 3 x 3 cube.
      auto mesh = std::make_shared<MeshData>(CubeMeshCreator::CreateMesh(3, *puzzle));
      surfaceMesh->SetMesh(mesh);
      surfaceCollider->SetMesh(mesh);
    } catch (const std::exception& e) {
      Log::Error(std::string("tutorial: no surface mesh for the puzzle: ") + e.what());
    }
  }

  SceneObject* knotTemplate = scene.CreateTemplate("Knot");
  knotTemplate->AddComponent<engine::MeshHolder>()->SetMesh(engine::primitives::Sphere());
  knotTemplate->AddComponent<engine::MeshRenderer>()->SetMaterial(colors->colors[0]);
  knotTemplate->AddComponent<engine::SphereCollider>()->radius = 1.0f;
  knotTemplate->AddComponent<KnotBehaviour>()->cc = colors;
  SceneObject* rodTemplate = scene.CreateTemplate("Rod");
  rodTemplate->AddComponent<engine::MeshHolder>()->SetMesh(engine::primitives::Rod());
  rodTemplate->AddComponent<engine::MeshRenderer>()->SetMaterial(colors->colors[0]);
  rodTemplate->AddComponent<MeshConnection>()->cc = colors;

  SceneObject* logic = scene.CreateObject("Puzzle Logic");
  auto* knotFactory = logic->AddComponent<KnotBehaviourFactory>();
  knotFactory->prefab = knotTemplate;
  knotFactory->cc = colors;
  auto* connectionFactory = logic->AddComponent<MeshRenderConnectionFactory>();
  connectionFactory->prefab = rodTemplate;
  connectionFactory->cc = colors;
  auto* source = logic->AddComponent<PathKnotListFactory>();
  if (puzzle) source->asset = *bytes;
  ts.instantiator = logic->AddComponent<KnotListInstantiator>();
  ts.instantiator->cc = colors;
  ts.instantiator->connectionFactory = connectionFactory;
  ts.instantiator->knotFactory = knotFactory;
  ts.instantiator->knotListFactory = puzzle ? source : nullptr;
  ts.instantiator->parent = puzzleParent;
  logic->AddComponent<KnotTouchArea>()->instantiator = ts.instantiator;

  // --- Input and the camera: every movement off until a step allows it ---------------
  SceneObject* inputObj = scene.CreateObject("Input");
  ts.input = inputObj->AddComponent<InputController2>();
  ts.input->camera = ts.camera;
  ts.input->instantiator = ts.instantiator;
  ts.input->OnlyVisibleKnots = false;
  ts.cameraController = cameraObject->AddComponent<CamerController>();
  ts.cameraController->camera = ts.camera;
  ts.cameraController->maxSpeedKeys = 150;
  ts.cameraController->speedModifierTouch = 0.6f;
  ts.cameraController->inputController = ts.input;
  ts.cameraController->limitCamera = true;
  ts.cameraController->maxDegreesTop = 80;
  ts.cameraController->maxDegreesBottom = kLowestTilt;
  ts.cameraController->allowZoom = false;
  ts.cameraController->horizontalAxis = false;
  ts.cameraController->verticalAxis = false;
  ts.cameraController->lockOnObjects = false;
  inputObj->AddComponent<TransparentManager>();

  SceneObject* sound = scene.CreateObject("Coloring Sound");
  auto* blip = sound->AddComponent<engine::SoundSource>();
  blip->clip = "blip";
  blip->volume = 0.6f;
  auto* blipOnColoring = sound->AddComponent<PlayAudioOnKnotSelected>();
  blipOnColoring->audioSource = blip;
  blipOnColoring->ic = ts.input;
  auto* music = scene.CreateObject("Music")->AddComponent<engine::SoundSource>();
  music->clip = "music";
  music->loop = true;
  music->volume = 0.35f;
  music->playOnStart = true;

  // The player's colour scheme, background, sound and surface settings, as
  // in play.
  {
    PlayScene parts;
    parts.cameraObject = cameraObject;
    parts.camera = ts.camera;
    parts.cameraController = ts.cameraController;
    parts.light = light;
    parts.colors = colors;
    parts.puzzleParent = puzzleParent;
    parts.surface = surface;
    parts.surfaceMesh = surfaceMesh;
    parts.surfaceCollider = surfaceCollider;
    parts.knotTemplate = knotTemplate;
    parts.rodTemplate = rodTemplate;
    parts.knotFactory = knotFactory;
    parts.connectionFactory = connectionFactory;
    parts.knotListFactory = source;
    parts.instantiator = ts.instantiator;
    parts.input = ts.input;
    parts.blip = blip;
    parts.music = music;
    AddLooks(scene, parts);
  }

  // The run's analytics start-up, when no earlier scene has left one: the
  // tutorial's events wait in the queue until consent is settled.
  if (!scene.FindObjectOfType<InitializeAnalytics>()) scene.CreateObject("Analytics")->AddComponent<InitializeAnalytics>();

  // --- Interface ------------------------------------------------------------------------
  SceneObject* ui = scene.CreateObject("Tutorial Interface");
  ts.canvas = ui->AddComponent<engine::Canvas>();

  SceneObject* skipObject = scene.CreateObject("Skip", ui);
  Placed(skipObject, {{1, 1}, {1, 1}, {1, 1}, {270, 150}, {-36, -36}});
  auto* skipPanel = skipObject->AddComponent<engine::Image>();
  skipPanel->sprite = "panel";
  skipPanel->color = kButton;
  ts.skip = skipObject->AddComponent<engine::Button>();
  ts.skip->targetGraphic = skipPanel;
  Label(scene, "Caption", skipObject, {{0, 0}, {1, 0.94f}, {0.5f, 0.5f}, {-76, 0}, {-30, 0}}, "Skip", 56, kTextColor);
  Picture(scene, "Icon", skipObject, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {70, 70}, {-34, 0}}, "next", kTextColor);
  ts.skip->onPress.Add([&eng] { eng.LoadScene(kTutorialNextSceneBuildIndex); });
  ui->AddComponent<LeaveOnBack>()->sceneIndex = kTutorialNextSceneBuildIndex;

  // The hand of the drawing steps; its fingertip is the point placed on the
  // knots, so it points at them instead of covering them.
  ts.touchImage = scene.CreateObject("Touch Hand", ui);
  Placed(ts.touchImage, {{0, 0}, {0, 0}, {0.44f, 0.94f}, {170, 170}, {0, 0}});
  auto* hand = ts.touchImage->AddComponent<engine::Image>();
  hand->sprite = "hand";
  hand->color = engine::Color{1, 1, 1, 0.92f};
  hand->raycastTarget = false;
  ts.touchImage->SetActive(false);

  static constexpr StepText kTexts[] = {
      {"Swipe right to turn", "Turn the cube to face you (or hold A)"},
      {"Swipe up to tilt", "Look at the cube from below (or hold S)"},
      {"Pinch to zoom out", "See more of the puzzle at once (or scroll)"},
      {"Drag along the hand", "Start on the coloured end knot"},
      {"Link the two ends", "Follow the hand to the other end knot"},
      {"Tap a knot to cut back", "The line shrinks back to the knot you tap"},
      {"Draw the line again", "Follow the hand to the other end knot"},
      {"Tap an end to clear it", "Tapping an end knot removes its line"},
  };
  constexpr int kTaught = static_cast<int>(std::size(kTexts));
  int number = 0;
  auto stepObject = [&](const char* name) {
    SceneObject* o = scene.CreateObject(name, ui);
    Placed(o, Stretch());
    o->SetActive(false);
    if (number < kTaught) {
      ts.texts.push_back(Banner(scene, o, kTexts[number], number + 1, kTaught));
    } else {
      ts.texts.push_back(nullptr);
    }
    ++number;
    return o;
  };

  if (puzzle) {
    {
      SceneObject* o = stepObject("Turn");
      auto* t = o->AddComponent<CameraTutorial>();
      t->horizontal = true;
      t->image = GesturePicture(scene, "Picture", o, "swipe right", Vector2(160, 0));
      t->instantiator = ts.instantiator;
      t->cam = ts.camera;
      t->xRange = Vector2(-3, 3);
      t->zRange = Vector2(-1000, -15);
      ts.steps.push_back(t);
    }
    {
      SceneObject* o = stepObject("Tilt");
      auto* t = o->AddComponent<CameraTutorial>();
      t->vertical = true;
      t->image = GesturePicture(scene, "Picture", o, "swipe up", Vector2(0, 120));
      t->instantiator = ts.instantiator;
      t->cam = ts.camera;
      t->yRange = Vector2(-1000, kTiltGoal);
      ts.steps.push_back(t);
    }
    {
      SceneObject* o = stepObject("Zoom");
      auto* t = o->AddComponent<ZoomTutorial>();
      // Two fingertips coming together, the pinch's arrows between them.
      t->image1 = Picture(scene, "Pinch", o, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {240, 240}, {0, 250}}, "pinch", kPicture)->Object();
      t->image1->SetActive(false);
      t->image2 = scene.CreateObject("Fingers", o);
      Placed(t->image2, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {400, 170}, {0, 80}});
      for (float side : {-1.0f, 1.0f}) {
        engine::Image* finger = Picture(scene, "Finger", t->image2, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60},
                                        {side * 130, 0}}, "dot", kTextColor);
        auto* motion = finger->Object()->AddComponent<HintMotion>();
        motion->travel = Vector2(-side * 90, 0);
        motion->seconds = 1.4f;
      }
      t->image2->SetActive(false);
      t->cam = ts.cameraController;
      ts.steps.push_back(t);
    }
    auto drawing = [&](ColorizeTutorialBase* t) {
      t->touchImage = ts.touchImage;
      t->cam = ts.camera;
      t->canvas = ts.canvas;
      t->instantiator = ts.instantiator;
      // Slow enough to follow with the eye: about one knot step a second.
      t->speed = 260;
      ts.steps.push_back(t);
    };
    // The hand rests on the knot to touch on the line of the drawing steps.
    auto removing = [&](auto* t) {
      t->touchImage = ts.touchImage;
      t->instantiator = ts.instantiator;
      t->cam = ts.camera;
      t->canvas = ts.canvas;
      t->color = plan.lineColor;
      ts.steps.push_back(t);
    };
    {
      auto* t = stepObject("Colour Knots")->AddComponent<ColorizeKnotsTutorial>();
      t->knotIds = plan.firstKnots;
      t->inputcontroller = ts.input;
      drawing(t);
    }
    {
      auto* t = stepObject("Colour Line")->AddComponent<ColorizeLineTutorial>();
      t->color = plan.lineColor;
      t->inputController = ts.input;
      drawing(t);
    }
    {
      auto* t = stepObject("Cut Back")->AddComponent<TouchToRemoveKnotsFromLineTutorial>();
      t->knotId = plan.cutAt;
      removing(t);
    }
    {
      // Removing a line needs a whole one: the cut left half of it.
      auto* t = stepObject("Colour Line Again")->AddComponent<ColorizeLineTutorial>();
      t->color = plan.lineColor;
      t->inputController = ts.input;
      drawing(t);
    }
    {
      auto* t = stepObject("Remove Line")->AddComponent<TouchToRemoveLineTutorial>();
      removing(t);
    }
  } else {
    number = kTaught;
  }
  {
    auto* t = stepObject("Main Menu")->AddComponent<LoadMainScene>();
    t->sceneIndex = kTutorialNextSceneBuildIndex;
    ts.steps.push_back(t);
  }

  // Last, so its start hook runs after the instantiator's: the first step
  // locks knots that must exist by then.
  ts.manager = scene.CreateObject("Tutorial Manager")->AddComponent<TutorialManager>();
  ts.manager->tutorials = ts.steps;

  if (out) *out = ts;
}

}  // namespace knotwork::game
