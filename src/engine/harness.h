#pragma once
// The headless harness: an engine with a screen size, driven frame by frame
// with a fixed dt, and input injected as a player would give it. Every
// gesture goes through the same InputBuilder the platform uses and takes
// real frames: a tap is a press in one frame and a release in the next, a
// drag moves one step per frame.
//
//   Harness h({1080, 1920});
//   h.RegisterScene(0, "Play", SetUpPlayScene);
//   h.LoadScene(0);                 // creation hooks have run
//   h.Step();                       // start hooks and the first frame updates
//   h.DragWorld(*camera, {a, b, c}); // press on a, move over b, release on c
//
// Pointer gestures use the mouse (button 0) by default; set `pointer` to
// Pointer::Touch to use one finger instead. Touches are not also reported
// as the mouse.
//
// Files: each harness gets a temporary folder of its own (removed with it),
// holding its preference store (unless options name one) and, unless the
// test has set $KNOTWORK_DATA_DIR itself, the persistent data folder. So no
// test reads or writes the player's real files, and no test sees another's.
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

namespace knotwork::engine {

class Camera;

class Harness {
 public:
  enum class Pointer { Mouse, Touch };

  explicit Harness(Vector2Int screenSize = {1080, 1920}, float dt = 1.0f / 60.0f);
  explicit Harness(EngineOptions options, float dt = 1.0f / 60.0f);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // This harness's temporary folder.
  const std::filesystem::path& Folder() const { return folder_; }

  Engine& GetEngine() { return engine_; }
  Scene& GetScene() { return engine_.GetScene(); }
  InputBuilder& Input() { return input_; }
  float dt;
  Pointer pointer = Pointer::Mouse;
  int fingerId = 1;

  void RegisterScene(int buildIndex, std::string name, SceneSetUp setUp) {
    engine_.RegisterScene(buildIndex, std::move(name), std::move(setUp));
  }
  // Loads at once; start hooks run in the next Step.
  void LoadScene(int buildIndex) { engine_.LoadScene(buildIndex); }

  // Runs frames with the input injected so far.
  void Step(int frames = 1);
  // Runs frames until at least `seconds` of game time have passed.
  void StepSeconds(double seconds);
  // Runs frames until `done` holds (checked after each); false if it still
  // does not after maxFrames.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 1000);

  // Pointer gestures in screen pixels (origin bottom left). Each takes one
  // frame unless said otherwise.
  void Press(Vector2 screen);
  void MoveTo(Vector2 screen);
  void Release();
  // Press, then release in the next frame at the same place: two frames.
  void Tap(Vector2 screen);
  // Press at the first point, move through the others, release at the
  // last. Between two points the pointer moves in `stepsPerSegment` equal
  // steps, one frame each.
  void Drag(const std::vector<Vector2>& points, int stepsPerSegment = 1);
  // The same with world points, projected through `camera` as it stands at
  // each step.
  void DragWorld(const Camera& camera, const std::vector<Vector3>& points, int stepsPerSegment = 1);
  static Vector2 ToScreen(const Camera& camera, Vector3 world);

  // Wheel notches in one frame (positive: forward).
  void Wheel(float notches);
  // Holds a key for `frames` frames and releases it in the frame after.
  void HoldKey(Key key, int frames);
  // Down in one frame, up in the next.
  void PressKey(Key key);
  // The same while `modifier` is held (down a frame before, up after).
  void PressKeyWith(Key modifier, Key key);
  // Two fingers around `center`, their distance going from `startDistance`
  // to `endDistance` in `frames` frames of movement; the fingers come down
  // one frame before and lift one frame after.
  void Pinch(Vector2 center, float startDistance, float endDistance, int frames, float angleDegrees = 0);

 private:
  static EngineOptions Prepare(EngineOptions options, const std::filesystem::path& folder);
  std::filesystem::path folder_;
  bool ownsDataDir_ = false;
  Engine engine_;
  InputBuilder input_;
  Vector2 pointerAt_{0};
  bool pointerDown_ = false;
};

}  // namespace knotwork::engine
