#include "game/play_scene.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/log.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "game/palette.h"
#include "game/play_interface.h"
#include "generation/cube_knot_list_factory.h"
#include "generation/cuboid_factory.h"
#include "generation/cylinder_knot_list_factory.h"
#include "generation/octahedon_knot_list_factory.h"
#include "generation/plane_knot_list_factory.h"
#include "generation/prisma_knot_list_factory.h"
#include "generation/pyramid_knot_list_factory.h"
#include "generation/sphere_knot_list_factory.h"
#include "generation/torus_knot_list_factory.h"
#include "play/color_controller.h"
#include "play/colors_connected_text.h"
#include "play/input_controller2.h"
#include "play/knot_behaviour.h"
#include "play/knot_behaviour_factory.h"
#include "play/knot_list_instantiator.h"
#include "play/knot_touch_area.h"
#include "play/mesh_connection.h"
#include "play/mesh_render_connection_factory.h"
#include "play/number_colorized_text.h"
#include "play/play_audio_on_knot_selected.h"
#include "play/static_level_dat.h"
#include "play/static_level_dat_knot_listfactory.h"
#include "play/transparent_manager.h"
#include "settings/camer_controller.h"
#include "shapes/cube_mesh_creator.h"
#include "shapes/cuboid_mesh_generator.h"
#include "shapes/octahedon_mesh_creator.h"
#include "shapes/prisma_mesh_creator.h"
#include "shapes/pyramid_mesh_creator.h"
#include "shapes/torus_mesh_creator.h"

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

// The torus is laid out so that neighbouring knots keep about the spacing
// of the other shapes: the tube's circle holds `size` knots, the ring twice
// as many circles.
struct TorusLayout {
  int perSmall, perBig;
  float radiusSmall, radiusBig;
};
TorusLayout TorusFor(const GeneratorOptions& g) {
  const int perSmall = std::max(3, g.size);
  const int perBig = std::max(3, 2 * g.size);
  const float pi = 3.14159265f;
  const float radiusSmall = g.distance * static_cast<float>(perSmall) / (2 * pi);
  // The inner side of the ring has the shortest steps between circles.
  const float radiusBig = radiusSmall + g.distance * static_cast<float>(perBig) / (2 * pi);
  return {perSmall, perBig, radiusSmall, radiusBig};
}

int PrismCircumference(const GeneratorOptions& g) { return std::max(3, g.size + 2); }
int CylinderCircumference(const GeneratorOptions& g) { return std::max(3, 2 * g.size); }
float CylinderRadius(const GeneratorOptions& g) {
  return g.distance * static_cast<float>(CylinderCircumference(g)) / (2 * 3.14159265f);
}

// The bare lattice the generator will fill, to frame the camera and build
// the surface mesh before the puzzle exists.
KnotLIst LatticeFor(const GeneratorOptions& g) {
  const int s = g.size;
  switch (g.shape) {
    case PuzzleShape::Plane: return KnotLIst::CreatePlane(s, s, g.distance);
    case PuzzleShape::Cube: return KnotLIst::CreateCube(s, g.distance, false);
    case PuzzleShape::Cuboid: return KnotLIst::CreateCuboid(s, 2, s, g.distance);
    case PuzzleShape::Torus: {
      const TorusLayout t = TorusFor(g);
      return KnotLIst::CreateTorus(t.radiusBig, t.radiusSmall, t.perSmall, t.perBig, 0);
    }
    case PuzzleShape::Sphere: return KnotLIst::CreateNormalizedBall(std::max(2, s), g.distance * std::max(2, s) * 0.55f);
    case PuzzleShape::Prisma: {
      const int c = PrismCircumference(g);
      return KnotLIst::CreatePrisma(s, c, (g.distance * 0.5f) / std::sin(3.1415927f / static_cast<float>(c)));
    }
    case PuzzleShape::Cylinder:
      return KnotLIst::CreateCylinder(s, CylinderCircumference(g), CylinderRadius(g), g.distance);
    case PuzzleShape::Pyramid: return KnotLIst::CreatePyramid(s, g.distance);
    case PuzzleShape::Octahedron: return KnotLIst::CreateOctahedron(s, g.distance);
  }
  return {};
}

// The solid under the knots: drawn see-through, and the collider that keeps
// the knots behind the shape out of reach.
engine::MeshRef SurfaceFor(const GeneratorOptions& g, const KnotLIst& lattice) {
  const int s = g.size;
  try {
    switch (g.shape) {
      case PuzzleShape::Cube:
        if (s >= 2) return std::make_shared<MeshData>(CubeMeshCreator::CreateMesh(s, lattice));
        break;
      case PuzzleShape::Cuboid:
        return std::make_shared<MeshData>(CuboidMeshGenerator::CreateMesh(s, 2, s, g.distance));
      case PuzzleShape::Torus: {
        const TorusLayout t = TorusFor(g);
        return std::make_shared<MeshData>(
            TorusMeshCreator::GenerateMesh(t.radiusBig, t.radiusSmall, t.perSmall, t.perBig, 0));
      }
      case PuzzleShape::Prisma:
        return std::make_shared<MeshData>(PrismaMeshCreator::CreateMesh(PrismCircumference(g), lattice));
      case PuzzleShape::Cylinder:
        return std::make_shared<MeshData>(PrismaMeshCreator::CreateMesh(CylinderCircumference(g), lattice));
      case PuzzleShape::Pyramid:
        if (s >= 1) return std::make_shared<MeshData>(PyramidMeshCreator::CreateMesh(s, g.distance));
        break;
      case PuzzleShape::Octahedron:
        if (s >= 1) return std::make_shared<MeshData>(OctahedonMeshCreator::CreateMesh(s, g.distance));
        break;
      case PuzzleShape::Plane:
      case PuzzleShape::Sphere:
        break;
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("play scene: no surface mesh for this shape: ") + e.what());
  }
  return nullptr;
}

AbstractKnotListFactory* AddGenerator(engine::SceneObject* obj, const GeneratorOptions& g) {
  const int s = g.size;
  const int colors = g.colors;
  AbstractKnotListFactory* made = nullptr;
  switch (g.shape) {
    case PuzzleShape::Plane: {
      auto* f = obj->AddComponent<PlaneKnotListFactory>();
      f->width = s;
      f->heigth = s;
      f->distance = g.distance;
      f->timeOut = 1000;
      f->minimumLength = 3;
      f->colorize = true;
      f->minimizeColor = true;
      f->minimumColors = colors;
      f->fullColor = true;
      f->OnlyOneSolution = g.uniqueSolution;
      f->maximumAttempts = g.maximumAttempts;
      made = f;
      break;
    }
    case PuzzleShape::Cube: {
      auto* f = obj->AddComponent<CubeKnotListFactory>();
      f->size = s;
      f->inside = false;
      f->distance = g.distance;
      f->timeoutNumber = 1000;
      f->colorize = true;
      f->minimumLength = 3;
      f->combineColors = true;
      f->minimumColors = colors;
      f->maximumColors = colors;
      f->OnlyOneSolution = g.uniqueSolution;
      f->maximumAttempts = g.maximumAttempts;
      made = f;
      break;
    }
    case PuzzleShape::Cuboid: {
      auto* f = obj->AddComponent<CuboidFactory>();
      f->width = s;
      f->length = s;
      f->heigth = 2;
      f->distance = g.distance;
      f->timeoutNumber = 1000;
      f->colorize = true;
      f->minimumLength = 3;
      f->combineColors = true;
      f->minimumColors = colors;
      f->maximumColors = colors;
      f->OnlyOneSolution = g.uniqueSolution;
      f->maximumAttempts = g.maximumAttempts;
      made = f;
      break;
    }
    case PuzzleShape::Torus: {
      const TorusLayout t = TorusFor(g);
      auto* f = obj->AddComponent<TorusKnotListFactory>();
      f->knotsPerSmallCircle = t.perSmall;
      f->knotsPerBigCircle = t.perBig;
      f->radiusBigCircle = t.radiusBig;
      f->radiusSmallCircle = t.radiusSmall;
      f->smallCircleAngleOffset = 0;
      f->timeoutNumber = 1000;
      f->colorize = true;
      f->minimumLength = 3;
      f->combineColors = true;
      f->minimumColors = colors;
      f->maximumColors = colors;
      f->OnlyOneSolution = g.uniqueSolution;
      f->maximumAttempts = g.maximumAttempts;
      made = f;
      break;
    }
    case PuzzleShape::Sphere: {
      auto* f = obj->AddComponent<SphereKnotListFactory>();
      f->gridSize = std::max(2, s);
      f->radius = g.distance * std::max(2, s) * 0.55f;
      f->timeoutNumber = 1000;
      f->colorize = true;
      f->minimumLength = 3;
      f->minimizeColor = true;
      f->maxColors = colors;
      f->OnlyOneSolution = g.uniqueSolution;
      f->maximumAttempts = g.maximumAttempts;
      made = f;
      break;
    }
    case PuzzleShape::Prisma: {
      auto* f = obj->AddComponent<PrismaKnotListFactory>();
      f->circumference = PrismCircumference(g);
      f->heigth = s;
      f->useRadius = false;
      f->distance = g.distance;
      f->colorize = true;
      f->minimizeColor = true;
      f->minimumColors = colors;
      f->fullColor = true;
      f->OnlyOneSolution = g.uniqueSolution;
      f->maximumAttempts = g.maximumAttempts;
      made = f;
      break;
    }
    case PuzzleShape::Cylinder: {
      auto* f = obj->AddComponent<CylinderKnotListFactory>();
      f->circumference = CylinderCircumference(g);
      f->heigth = s;
      f->radius = CylinderRadius(g);
      f->heigthDistance = g.distance;
      f->colors = colors;
      f->preferLongerConnection = true;
      f->maximumAttempts = g.maximumAttempts;
      made = f;
      break;
    }
    case PuzzleShape::Pyramid: {
      auto* f = obj->AddComponent<PyramidKnotListFactory>();
      f->distance = g.distance;
      f->heigth = s;
      f->colorize = true;
      f->combineColors = true;
      f->maxColors = colors;
      f->fullColors = true;
      f->OnlyOneSolution = g.uniqueSolution;
      f->maximumAttempts = g.maximumAttempts;
      made = f;
      break;
    }
    case PuzzleShape::Octahedron: {
      auto* f = obj->AddComponent<OctahedonKnotListFactory>();
      f->distance = g.distance;
      f->heigthOneSide = s;
      f->colorize = true;
      f->combineColors = true;
      f->maxColors = colors;
      f->fullColors = true;
      f->OnlyOneSolution = g.uniqueSolution;
      f->maximumAttempts = g.maximumAttempts;
      made = f;
      break;
    }
  }
  if (made && g.configure) g.configure(*made);
  return made;
}

float BoundingRadius(const KnotLIst& list, Vector3 scale) {
  float r = 0;
  for (const Vector3& p : list.knots) r = std::max(r, glm::length(scale * p));
  return r;
}

}  // namespace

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
  std::optional<KnotLIst> lattice;
  if (!useLevel) lattice = LatticeFor(gen);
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
    if (prefs.HasKey("Scalex")) s = Vector3(prefs.GetFloat("Scalex"), prefs.GetFloat("Scaley"), prefs.GetFloat("Scalez"));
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
    const bool flat = !useLevel && gen.shape == PuzzleShape::Plane;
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
  ps.colors->makeColor = PaletteMaterial;

  // --- Puzzle parent and surface -------------------------------------------------
  ps.puzzleParent = scene.CreateObject("Puzzle");
  ps.surface = scene.CreateObject("Surface");
  ps.surfaceMesh = ps.surface->AddComponent<engine::MeshHolder>();
  auto* surfaceRenderer = ps.surface->AddComponent<engine::MeshRenderer>();
  ps.surfaceMaterial =
      std::make_shared<engine::Material>("surface", engine::Color{0.32f, 0.38f, 0.50f, 0.30f}, true, engine::MaterialKind::Lit);
  surfaceRenderer->SetMaterial(ps.surfaceMaterial);
  ps.surfaceCollider = ps.surface->AddComponent<engine::MeshCollider>();
  if (!useLevel)
    if (engine::MeshRef mesh = SurfaceFor(gen, *lattice)) {
      ps.surfaceMesh->SetMesh(mesh);
      ps.surfaceCollider->SetMesh(mesh);
    }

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
    ps.knotListFactory = AddGenerator(logic, gen);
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
  ps.levelProblem->fontSize = 44;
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

  // --- Interface, win and progress ----------------------------------------------------
  AddPlayInterface(scene, ps);
  ps.gameController = CurrentPlayInterface().gameController;

  if (options.extend) options.extend(scene, ps);
  if (out) *out = ps;
}

}  // namespace knotwork::game
