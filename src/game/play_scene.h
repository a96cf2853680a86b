#pragma once
// The play scene as a designer would lay it out: the orbiting camera, a
// light, the colour table, the puzzle parent with its surface mesh, the
// knot and rod templates, the factories and the knot list source, the
// instantiator, the input controller, the transparency manager, the
// read-outs, the colouring sound, and the interface with the game
// controller that sees the win (game/play_interface.h).
//
// The puzzle comes from a stored level (StaticLevelDat, filled by the level
// menu) or from the recipe of the player's choice (generation/recipe.h),
// recorded under the recipe's puzzle code. The desktop and browser
// mains register the scenes, fill PlaySceneSettings() from their command
// line and load kPlaySceneBuildIndex; tests call SetUpPlayScene with their
// own options and get pointers to the parts back.
#include <cstdint>
#include <functional>
#include <string>

#include "core/event.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/rendering.h"
#include "game/looks.h"
#include "game/options_screen.h"

namespace knotwork {

namespace engine {
class Camera;
class Canvas;
class Light;
class MeshCollider;
class MeshHolder;
class Scene;
class SceneObject;
class SoundSource;
class Text;
}  // namespace engine

class AbstractKnotListFactory;
class CamerController;
class ColorController;
class ColorsConnectedText;
class GameController;
class InputController2;
class KnotBehaviourFactory;
class KnotListInstantiator;
class KnotTouchArea;
class MeshRenderConnectionFactory;
class NumberColorizedText;
class PlayAudioOnKnotSelected;
class TransparentManager;

namespace game {

constexpr int kPlaySceneBuildIndex = 1;

enum class PuzzleShape { Plane, Cube, Cuboid, Torus, Sphere, Prisma, Cylinder, Pyramid, Octahedron };

// "cube" -> PuzzleShape::Cube; false for an unknown name.
bool ParsePuzzleShape(const std::string& name, PuzzleShape& shape);
const char* PuzzleShapeName(PuzzleShape shape);

// What a generated puzzle looks like. `size` is the shape's main count (knots
// per edge of the plane and the cube, rings of the prism and the cylinder,
// knots per small circle of the torus, grid size of the ball, layers of the
// pyramid and the octahedron); `colors` the number of colours wanted.
struct GeneratorOptions {
  PuzzleShape shape = PuzzleShape::Cube;
  // 0 in either: the shape's usual one (ChooseWithinOffers).
  int size = 4;
  int colors = 5;
  // Keep only puzzles with one solution.
  bool uniqueSolution = true;
  int maximumAttempts = 300;
  // The recipe's seed; 0 draws a fresh one for every puzzle.
  std::uint32_t seed = 0;
  // A puzzle code ("C4-5-K7Q2X"): when set, it alone chooses the shape,
  // size, colours and seed. One that does not read falls back to the
  // fields above (the mains check it first and say why).
  std::string code;
};

// The one message a player sees for a code that opens no puzzle, with the
// reason; empty when the code reads.
std::string PuzzleCodeProblem(const std::string& code);

enum class PuzzleSource {
  // The stored level when the level menu has opened one, else the generator.
  Auto,
  Level,
  Generator,
};

struct PlayScene;
class PuzzleMaker;

struct PlaySceneOptions {
  PuzzleSource source = PuzzleSource::Auto;
  GeneratorOptions generator;
  // Recipe words ("cube size=4 colors=5 seed=3"): made instead of the
  // generator's choice when given.
  std::string recipe;
  // The designer's default; the stored preference wins when present.
  bool allowDestroyingOfLines = false;
  // Shown over the puzzle until the first stroke (a code that did not open,
  // say).
  std::string notice;
  // Runs at the end of the set-up, before any hook: the place to add to the
  // scene or to rewire what is there.
  std::function<void(engine::Scene&, PlayScene&)> extend;
};

// The key parts of a play scene, for tests and for whoever extends it.
struct PlayScene {
  // The generated puzzle's code; empty for a stored level.
  std::string code;
  // PlaySceneOptions::notice.
  std::string notice;
  engine::SceneObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  CamerController* cameraController = nullptr;
  engine::Light* light = nullptr;
  // The first colour scheme's table (looks.controllers holds every scheme's;
  // the scheme on display points the instantiator and factories at its own).
  ColorController* colors = nullptr;
  engine::SceneObject* puzzleParent = nullptr;
  engine::SceneObject* surface = nullptr;
  engine::MeshHolder* surfaceMesh = nullptr;
  engine::MeshCollider* surfaceCollider = nullptr;
  engine::MaterialRef surfaceMaterial;
  engine::SceneObject* knotTemplate = nullptr;
  engine::SceneObject* rodTemplate = nullptr;
  KnotBehaviourFactory* knotFactory = nullptr;
  MeshRenderConnectionFactory* connectionFactory = nullptr;
  AbstractKnotListFactory* knotListFactory = nullptr;
  // Makes a generated puzzle off the frame (null for a stored level).
  PuzzleMaker* maker = nullptr;
  KnotListInstantiator* instantiator = nullptr;
  KnotTouchArea* touchArea = nullptr;
  InputController2* input = nullptr;
  TransparentManager* transparentManager = nullptr;
  engine::Canvas* canvas = nullptr;
  ColorsConnectedText* colorsConnected = nullptr;
  engine::Text* colorsConnectedLabel = nullptr;
  // Hidden until a level is refused as damaged; then it says why.
  engine::Text* levelProblem = nullptr;
  // Inactive: it reads the count when it becomes active (the win screen).
  engine::SceneObject* coloringsObject = nullptr;
  NumberColorizedText* colorings = nullptr;
  engine::SoundSource* blip = nullptr;
  PlayAudioOnKnotSelected* blipOnColoring = nullptr;
  engine::SoundSource* music = nullptr;
  // The win test and the win sequence, with the interface around the
  // puzzle (game/play_interface.h).
  GameController* gameController = nullptr;
  // Colour schemes, backgrounds and the stored sound, scale and surface
  // settings (game/looks.h).
  Looks looks;
  // The options sheet and its gear control (game/options_screen.h).
  OptionsScreen optionsScreen;
};

// Lays out the play scene in `scene`; `out` (optional) receives the parts.
void SetUpPlayScene(engine::Scene& scene, const PlaySceneOptions& options, PlayScene* out = nullptr);

// Fills in the shape's usual size and colour count where the player asked
// for none (0), and moves an asked-for size or colour count into what the
// shape offers (ShapeOffers), with a log line saying so: every choice the
// game takes makes a puzzle.
void ChooseWithinOffers(GeneratorOptions& generator);

// The options the registered play scene uses, and the parts of the play
// scene set up last through the registration.
PlaySceneOptions& PlaySceneSettings();
PlayScene& CurrentPlayScene();

}  // namespace game
}  // namespace knotwork
