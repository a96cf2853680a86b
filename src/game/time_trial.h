#pragma once
// The time trial: puzzles of one shape, one after another, against the
// clock. Each solved puzzle counts and the next one of the same kind comes
// at once; the clock runs only while a puzzle is on the board (not while
// the next one is made). When it runs out, a card says how many were solved
// and the best run on that shape, which is kept in the data folder.
#include <string>

namespace knotwork {
namespace engine {
class Scene;
}
namespace game {

struct PlayScene;
struct PlayInterface;

struct TimeTrialRun {
  bool active = false;
  std::string shape;
  float seconds = 180;      // the length of a run
  float secondsLeft = 0;
  int solved = 0;
  bool over = false;

  void Start(const std::string& runShape, float runSeconds = 180) {
    active = true;
    shape = runShape;
    seconds = secondsLeft = runSeconds;
    solved = 0;
    over = false;
  }
};
// The run in progress, across the scene loads of its puzzles.
TimeTrialRun& CurrentTimeTrial();

// The best runs, puzzles solved per shape.
class TimeTrialRecord {
 public:
  static std::string DefaultPath();  // "trial.save" in the data folder
  // A file that cannot be read is moved aside (and logged), never deleted.
  static TimeTrialRecord Load(const std::string& path = DefaultPath());
  void Save(const std::string& path = DefaultPath()) const;
  int Best(const std::string& shape) const;
  // Keeps `solved` when it beats the best; true then.
  bool Offer(const std::string& shape, int solved);

 private:
  std::string text_;  // "shape count" lines
};

// The clock, its read-out and the end card, on a play scene set up while a
// run is active (AddPlayInterface calls it).
void AddTimeTrial(engine::Scene& scene, PlayScene& ps, PlayInterface& pi);

}  // namespace game
}  // namespace knotwork
