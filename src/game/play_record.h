#pragma once
// What the player has done over all puzzles, for the statistics page:
// puzzles won and the best time per shape, and hints used. Kept in
// "record.save" in the data folder, replaced atomically like every save.
#include <map>
#include <string>

namespace knotwork {
namespace engine {
class Scene;
}
namespace game {

struct PlayScene;
struct PlayInterface;

class PlayRecord {
 public:
  struct Shape {
    int won = 0;
    float bestSeconds = 0;  // 0: none yet
  };

  static std::string DefaultPath();
  // A file that cannot be read is moved aside (and logged), never deleted.
  static PlayRecord Load(const std::string& path = DefaultPath());
  void Save(const std::string& path = DefaultPath()) const;

  // A win on `shape` (a name ParsePuzzleShape reads) after `seconds` of
  // play; true when the time is the shape's best.
  bool Won(const std::string& shape, float seconds);
  void HintUsed() { ++hints_; }
  Shape Of(const std::string& shape) const;
  int HintsUsed() const { return hints_; }

 private:
  std::map<std::string, Shape> shapes_;
  int hints_ = 0;
};

// Counts one hint spent, in the stored record.
void RecordHintUsed();

// "1:05", "12.4 s" under a minute; "-" for no time.
std::string TimeText(float seconds);

// Times the puzzle on the board (only while it can be played) and records
// its win and the hints spent on it; AddPlayInterface calls it.
void AddPlayRecording(engine::Scene& scene, PlayScene& ps, PlayInterface& pi);

}  // namespace game
}  // namespace knotwork
