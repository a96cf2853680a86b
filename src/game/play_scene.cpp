#include "game/play_scene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/log.h"
#include "core/random.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "game/palette.h"
#include "game/looks.h"
#include "game/options_screen.h"
#include "game/play_interface.h"
#include "game/puzzle_maker.h"
#include "generation/recipe.h"
#include "generation/recipe_knot_list_factory.h"
#include "play/color_controller.h"
#include "play/game_controller.h"
#include "play/colors_connected_text.h"
#include "play/input_controller2.h"
#include "play/knot_behaviour.h"
#include "play/knot_behaviour_factory.h"
#include "play/knot_list_instantiator.h"
#include "play/knot_touch_area.h"
#include "play/link_vibration.h"
#include "play/mesh_connection.h"
#include "play/mesh_render_connection_factory.h"
#include "play/number_colorized_text.h"
#include "play/play_audio_on_knot_selected.h"
#include "play/static_level_dat.h"
#include "play/static_level_dat_knot_listfactory.h"
#include "services/hint_button.h"
#include "play/transparent_manager.h"
#include "settings/camer_controller.h"
#include "settings/preference_keys.h"

namespace knotwork::game {

namespace {

constexpr struct {
  PuzzleShape shape;
  const char* name;
} kShapeNames[] = {
    {PuzzleShape::Plane, "plane"},     {PuzzleShape::Cube, "cube"},         {PuzzleShape::Cuboid, "cuboid"},
    {PuzzleShape::Torus, "torus"},     {PuzzleShape::Sphere, "sphere"},     {PuzzleShape::Prisma, "prism"},
    {PuzzleShape::Cylinder, "cylinder"}, {PuzzleShape::Pyramid, "pyramid"}, {PuzzleShape::Octahedron, "octahedron"},
};

// The player's choice with a fresh seed (drawn from the shared random
// source, so a test that seeds it gets the same puzzle every run), or the
// puzzle code or recipe the options name. A choice no recipe allows falls
// back to the shape's usual puzzle, with the reason in the log.
PuzzleRecipe RecipeFor(const PlaySceneOptions& options) {
  const GeneratorOptions& g = options.generator;
  if (!g.code.empty()) {
    try {
      return PuzzleRecipe::FromCode(g.code);
    } catch (const std::invalid_argument& e) {
      Log::Error(std::string("Play scene: ") + e.what() + "; a puzzle of the chosen kind instead");
    }
  }
  const auto seed = g.seed ? g.seed : static_cast<std::uint32_t>(Random::Range(1, 1000000));
  try {
    if (!options.recipe.empty()) return PuzzleRecipe::Parse(options.recipe);
    PuzzleRecipe r = RecipeForChoice(PuzzleShapeName(g.shape), g.size, g.colors, seed);
    if (!g.uniqueSolution) r.Set("OnlyOneSolution", "false");
    if (g.maximumAttempts > 0) r.Set("maximumAttempts", std::to_string(g.maximumAttempts));
    return r;
  } catch (const std::invalid_argument& e) {
    Log::Error(std::string("play scene: ") + e.what());
    const ShapeOffer* offer = FindShapeOffer(PuzzleShapeName(g.shape));
    if (!offer) offer = &ShapeOffers().front();
    return RecipeForChoice(offer->shape, offer->defaultSize, offer->DefaultColors(offer->defaultSize), seed);
  }
}

// Every knot in one plane facing the camera's start (a plane puzzle).
bool IsFlat(const KnotLIst& list) {
  if (list.knots.empty()) return false;
  for (const Vector3& p : list.knots)
    if (std::abs(p.z - list.knots[0].z) > 1e-4f) return false;
  return true;
}

float BoundingRadius(const KnotLIst& list, Vector3 scale) {
  float r = 0;
  for (const Vector3& p : list.knots) r = std::max(r, glm::length(scale * p));
  return r;
}

}  // namespace

std::string PuzzleCodeProblem(const std::string& code) {
  try {
    PuzzleRecipe::FromCode(code);
    return "";
  } catch (const std::invalid_argument& e) {
    return std::string("That code opens no puzzle: ") + e.what() + ".";
  }
}

bool ParsePuzzleShape(const std::string& name, PuzzleShape& shape) {
  for (const auto& entry : kShapeNames)
    if (name == entry.name) {
      shape = entry.shape;
      return true;
    }
  if (name == "prisma") return shape = PuzzleShape::Prisma, true;
  if (name == "ball") return shape = PuzzleShape::Sphere, true;
  return false;
}

const char* PuzzleShapeName(PuzzleShape shape) {
  for (const auto& entry : kShapeNames)
    if (entry.shape == shape) return entry.name;
  return "?";
}

void ChooseWithinOffers(GeneratorOptions& g) {
  const ShapeOffer* offer = FindShapeOffer(PuzzleShapeName(g.shape));
  if (!offer) return;
  if (g.size == 0) {
    g.size = offer->defaultSize;
  } else if (g.size < offer->minSize || g.size > offer->maxSize) {
    const int size = std::clamp(g.size, offer->minSize, offer->maxSize);
    Log::Info("the " + offer->shape + " comes in sizes " + std::to_string(offer->minSize) + " to " +
              std::to_string(offer->maxSize) + ": size " + std::to_string(size));
    g.size = size;
  }
  if (g.colors == 0) {
    g.colors = offer->DefaultColors(g.size);
  } else if (g.colors < offer->MinColors(g.size) || g.colors > offer->MaxColors(g.size)) {
    const int colors = std::clamp(g.colors, offer->MinColors(g.size), offer->MaxColors(g.size));
    Log::Info("a size " + std::to_string(g.size) + " " + offer->shape + " takes " +
              std::to_string(offer->MinColors(g.size)) + " to " + std::to_string(offer->MaxColors(g.size)) +
              " colours: " + std::to_string(colors));
    g.colors = colors;
  }
}

PlaySceneOptions& PlaySceneSettings() {
  static PlaySceneOptions options;
  return options;
}

PlayScene& CurrentPlayScene() {
  static PlayScene scene;
  return scene;
}

void SetUpPlayScene(engine::Scene& scene, const PlaySceneOptions& options, PlayScene* out) {
  PlayScene ps;
  engine::Engine& eng = scene.GetEngine();
  engine::PreferenceStore& prefs = eng.Preferences();

  const bool useLevel = options.source == PuzzleSource::Level ||
                        (options.source == PuzzleSource::Auto && StaticLevelDat::list != nullptr);
  const GeneratorOptions& gen = options.generator;
  std::optional<PuzzleRecipe> recipe;
  std::optional<KnotLIst> lattice;
  if (!useLevel) {
    recipe = RecipeFor(options);
    lattice = recipe->Lattice();
    // Progress is kept per puzzle: the code names this one. It belongs to
    // no level chain, so the win screen follows no stored level's next one.
    StaticLevelDat::level = ps.code = recipe->Code();
    StaticLevelDat::obj = nullptr;
  }
  const KnotLIst* shown = useLevel ? StaticLevelDat::list.get() : &*lattice;

  // --- Camera and light ------------------------------------------------------
  ps.cameraObject = scene.CreateObject("Main Camera");
  ps.camera = ps.cameraObject->AddComponent<engine::Camera>();
  ps.camera->fieldOfView = 60;
  ps.camera->backgroundColor = kBackground;
  {
    // Far enough for the whole puzzle to fit across the narrower side of the
    // screen, with a margin.
    Vector3 s(1, 1, 1);
    if (prefs.HasKey(prefs::kScaleX))
      s = Vector3(prefs::Clamped(prefs.GetFloat(prefs::kScaleX), prefs::kScaleRange, 1.0f),
                  prefs::Clamped(prefs.GetFloat(prefs::kScaleY), prefs::kScaleRange, 1.0f),
                  prefs::Clamped(prefs.GetFloat(prefs::kScaleZ), prefs::kScaleRange, 1.0f));
    const float radius = std::max(1.0f, shown ? BoundingRadius(*shown, s) : 5.0f);
    const Vector2Int screen = eng.ScreenSize();
    const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.0f;
    const float halfV = ps.camera->fieldOfView * 0.5f * 0.017453292f;
    const float halfH = std::atan(std::tan(halfV) * aspect);
    const float distance = radius * 1.15f / std::sin(std::min(halfV, halfH)) + 1.0f;
    ps.camera->farClipPlane = std::max(1000.0f, distance * 4);
    ps.cameraObject->transform.SetPosition(Vector3(0, 0, -distance));
    ps.cameraObject->transform.LookAt(Vector3(0));
    // A view from above and to the side shows a solid as a solid; a plane is
    // seen straight on.
    const bool flat = shown && IsFlat(*shown);
    if (!flat) {
      ps.cameraObject->transform.RotateAround(Vector3(0), ps.cameraObject->transform.Right(), 25);
      ps.cameraObject->transform.RotateAround(Vector3(0), Vector3(0, 1, 0), -30);
    }
  }
  engine::SceneObject* sun = scene.CreateObject("Sun");
  ps.light = sun->AddComponent<engine::Light>();
  ps.light->kind = engine::LightKind::Directional;
  ps.light->intensity = 1.0f;
  sun->transform.SetEulerAngles(Vector3(50, -30, 0));

  // --- Colours ----------------------------------------------------------------
  engine::SceneObject* colorObj = scene.CreateObject("Colors");
  ps.colors = colorObj->AddComponent<ColorController>();
  ps.colors->colors = PaletteMaterials(kPaletteSize, false);
  ps.colors->transparentColors = PaletteMaterials(kPaletteSize, true);
  ps.colors->makeColor = [](int c, bool seeThrough) { return PaletteMaterial(c, seeThrough); };

  // --- Puzzle parent and surface -------------------------------------------------
  ps.puzzleParent = scene.CreateObject("Puzzle");
  ps.surface = scene.CreateObject("Surface");
  ps.surfaceMesh = ps.surface->AddComponent<engine::MeshHolder>();
  // Its material and alpha come from the colour scheme and the stored
  // transparency (game/looks.h).
  ps.surface->AddComponent<engine::MeshRenderer>();
  ps.surfaceCollider = ps.surface->AddComponent<engine::MeshCollider>();
  if (!useLevel)
    if (engine::MeshRef mesh = recipe->SurfaceMesh()) {
      ps.surfaceMesh->SetMesh(mesh);
      ps.surfaceCollider->SetMesh(mesh);
    }
  // The ball has no surface mesh; a ball just inside its knots keeps the
  // far side out of a stroke's reach all the same.
  if (!useLevel && gen.shape == PuzzleShape::Sphere)
    ps.surface->AddComponent<engine::SphereCollider>()->radius = 0.9f * BoundingRadius(*lattice, Vector3(1));

  // --- Templates ----------------------------------------------------------------
  // A knot: a sphere (diameter 1 at an end knot's scale) with a touch area
  // that KnotTouchArea widens to half the distance to the nearest neighbour.
  ps.knotTemplate = scene.CreateTemplate("Knot");
  ps.knotTemplate->AddComponent<engine::MeshHolder>()->SetMesh(engine::primitives::Sphere());
  ps.knotTemplate->AddComponent<engine::MeshRenderer>()->SetMaterial(ps.colors->colors[0]);
  ps.knotTemplate->AddComponent<engine::SphereCollider>()->radius = 1.0f;
  ps.knotTemplate->AddComponent<KnotBehaviour>()->cc = ps.colors;
  // A rod two units long on y; no collider, so a drag over it reaches the
  // knot behind.
  ps.rodTemplate = scene.CreateTemplate("Rod");
  ps.rodTemplate->AddComponent<engine::MeshHolder>()->SetMesh(engine::primitives::Rod());
  ps.rodTemplate->AddComponent<engine::MeshRenderer>()->SetMaterial(ps.colors->colors[0]);
  ps.rodTemplate->AddComponent<MeshConnection>()->cc = ps.colors;

  // --- Factories, source, instantiator -------------------------------------------
  engine::SceneObject* logic = scene.CreateObject("Puzzle Logic");
  ps.knotFactory = logic->AddComponent<KnotBehaviourFactory>();
  ps.knotFactory->prefab = ps.knotTemplate;
  ps.knotFactory->cc = ps.colors;
  ps.connectionFactory = logic->AddComponent<MeshRenderConnectionFactory>();
  ps.connectionFactory->prefab = ps.rodTemplate;
  ps.connectionFactory->cc = ps.colors;
  if (useLevel) {
    auto* source = logic->AddComponent<StaticLevelDatKnotListfactory>();
    source->meshfilter = ps.surfaceMesh;
    source->meshCollider = ps.surfaceCollider;
    ps.knotListFactory = source;
  } else {
    auto* source = logic->AddComponent<RecipeKnotListFactory>();
    source->recipe = recipe;
    ps.knotListFactory = source;
  }
  ps.instantiator = logic->AddComponent<KnotListInstantiator>();
  ps.instantiator->cc = ps.colors;
  ps.instantiator->connectionFactory = ps.connectionFactory;
  ps.instantiator->knotFactory = ps.knotFactory;
  ps.instantiator->knotListFactory = ps.knotListFactory;
  ps.instantiator->parent = ps.puzzleParent;
  ps.touchArea = logic->AddComponent<KnotTouchArea>();
  ps.touchArea->instantiator = ps.instantiator;

  // --- Input, camera control, transparency -----------------------------------------
  engine::SceneObject* inputObj = scene.CreateObject("Input");
  ps.input = inputObj->AddComponent<InputController2>();
  ps.input->camera = ps.camera;
  ps.input->instantiator = ps.instantiator;
  ps.input->allowDestroyingOfLines = options.allowDestroyingOfLines;
  ps.input->OnlyVisibleKnots = false;

  ps.cameraController = ps.cameraObject->AddComponent<CamerController>();
  ps.cameraController->camera = ps.camera;
  ps.cameraController->maxSpeedKeys = 150;
  ps.cameraController->speedModifierTouch = 0.6f;
  ps.cameraController->inputController = ps.input;
  ps.cameraController->instantiator = ps.instantiator;
  ps.cameraController->limitCamera = true;
  ps.cameraController->maxDegreesTop = 80;
  ps.cameraController->maxDegreesBottom = -80;
  ps.cameraController->allowZoom = true;
  ps.cameraController->horizontalAxis = true;
  ps.cameraController->verticalAxis = true;
  // Any one-finger drag that does not start a line turns the puzzle.
  ps.cameraController->lockOnObjects = false;

  ps.transparentManager = inputObj->AddComponent<TransparentManager>();

  // --- Read-outs and sound ------------------------------------------------------------
  engine::SceneObject* ui = scene.CreateObject("Interface");
  ps.canvas = ui->AddComponent<engine::Canvas>();
  engine::SceneObject* label = scene.CreateObject("Colors Connected", ui);
  auto* rect = label->AddComponent<engine::RectTransform>();
  rect->anchorMin = {0, 1};
  rect->anchorMax = {1, 1};
  rect->pivot = {0.5f, 1};
  rect->sizeDelta = {0, 140};
  rect->SetAnchoredPosition({0, -60});
  ps.colorsConnectedLabel = label->AddComponent<engine::Text>();
  ps.colorsConnectedLabel->fontSize = 64;
  ps.colorsConnectedLabel->color = engine::Color{0.92f, 0.93f, 0.96f, 1};
  ps.colorsConnected = label->AddComponent<ColorsConnectedText>();
  ps.colorsConnected->text = ps.colorsConnectedLabel;
  ps.colorsConnected->instantiator = ps.instantiator;

  // A damaged level leaves the scene without a puzzle; this says so in the
  // middle of the screen instead of leaving it blank.
  engine::SceneObject* problem = scene.CreateObject("Level Problem", ui);
  auto* prect = problem->AddComponent<engine::RectTransform>();
  prect->anchorMin = {0.06f, 0.5f};
  prect->anchorMax = {0.94f, 0.5f};
  prect->sizeDelta = {0, 400};
  ps.levelProblem = problem->AddComponent<engine::Text>();
  ps.levelProblem->fontSize = 52;
  ps.levelProblem->color = engine::Color{0.98f, 0.80f, 0.55f, 1};
  problem->SetActive(false);
  ps.instantiator->problemText = ps.levelProblem;

  ps.coloringsObject = scene.CreateObject("Colorings", ui);
  ps.coloringsObject->SetActive(false);
  auto* crect = ps.coloringsObject->AddComponent<engine::RectTransform>();
  crect->anchorMin = {0, 1};
  crect->anchorMax = {1, 1};
  crect->pivot = {0.5f, 1};
  crect->sizeDelta = {0, 100};
  crect->SetAnchoredPosition({0, -200});
  auto* ctext = ps.coloringsObject->AddComponent<engine::Text>();
  ctext->fontSize = 48;
  ctext->color = engine::Color{0.92f, 0.93f, 0.96f, 1};
  ps.colorings = ps.coloringsObject->AddComponent<NumberColorizedText>();
  ps.colorings->controller = ps.input;
  ps.colorings->prefix = "";

  engine::SceneObject* sound = scene.CreateObject("Coloring Sound");
  ps.blip = sound->AddComponent<engine::SoundSource>();
  ps.blip->clip = "blip";
  ps.blip->volume = 0.6f;
  ps.blipOnColoring = sound->AddComponent<PlayAudioOnKnotSelected>();
  ps.blipOnColoring->audioSource = ps.blip;
  ps.blipOnColoring->ic = ps.input;

  // A quiet loop under the play; the platform synthesises it for any
  // looping source.
  engine::SceneObject* musicObject = scene.CreateObject("Music");
  ps.music = musicObject->AddComponent<engine::SoundSource>();
  ps.music->clip = "music";
  ps.music->loop = true;
  ps.music->volume = 0.35f;
  ps.music->playOnStart = true;

  // --- Looks and stored settings: colour schemes, backgrounds, sound, scale -----------------
  ps.looks = AddLooks(scene, ps);

  // --- Interface, win and progress ----------------------------------------------------
  ps.notice = options.notice;
  AddPlayInterface(scene, ps);
  ps.gameController = CurrentPlayInterface().gameController;
  {
    // Without a puzzle there is nothing to count or hint at (nor an
    // advertisement to watch for a hint): the switch between the two goes
    // too, so it cannot bring either back.
    const PlayInterface& pi = CurrentPlayInterface();
    ps.instantiator->hideWhenRefused = {label};
    if (pi.hintButtonSwitch) ps.instantiator->hideWhenRefused.push_back(pi.hintButtonSwitch->Object());
    if (pi.hintButton) ps.instantiator->hideWhenRefused.push_back(pi.hintButton->Object());
    if (pi.adButton) ps.instantiator->hideWhenRefused.push_back(pi.adButton->Object());
  }
  // A buzz on every link and on the win, where the device has a vibrator.
  auto* buzz = inputObj->AddComponent<LinkVibration>();
  buzz->input = ps.input;
  buzz->gameController = ps.gameController;

  // --- Making a generated puzzle, away from the frame ------------------------------
  if (!useLevel) {
    ps.maker = AddPuzzleMaker(scene, ps.canvas->Object(), ps.instantiator);
    ps.maker->recipe = recipe;
    ps.maker->hiddenUntilShown = {ps.colorsConnectedLabel->Object()};
    auto* source = static_cast<RecipeKnotListFactory*>(ps.knotListFactory);
    ps.maker->onNewRecipe = [source](const PuzzleRecipe& r) {
      StaticLevelDat::level = r.Code();
      source->recipe = r;
    };
  }

  // --- Options, behind the gear in the top right corner -------------------------------
  {
    OptionsScreenLinks links;
    links.colorSettings = ps.looks.colorSettings;
    links.backgrounds = ps.looks.backgrounds;
    links.audio = ps.looks.audio;
    links.surface = ps.looks.surfaceTransparency;
    for (engine::Component* c : std::initializer_list<engine::Component*>{ps.input, ps.cameraController, ps.gameController})
      if (c) links.pauseWhileOpen.push_back(c);
    ps.optionsScreen = AddOptionsScreen(scene, links);
  }

  if (options.extend) options.extend(scene, ps);
  if (out) *out = ps;
}

}  // namespace knotwork::game
