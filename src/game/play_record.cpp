/*
 * Keeps the player's wins, best times and hint count in a small text file, and times the puzzle
 * being played. Each change is a round trip: load the stored record, alter it, write it whole,
 * with no copy held in memory between changes. A stopwatch component gathers the play time, and
 * the game controller's win event passes it on to the record under the puzzle's shape.
 */
#include "game/play_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <sstream>
#include <stdexcept>

#include "core/log.h"
#include "engine/data_folder.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "game/play_interface.h"
#include "game/play_scene.h"
#include "generation/recipe.h"
#include "play/game_controller.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "play/static_level_dat.h"
#include "progress/level_catalog.h"
#include "progress/save_file.h"

namespace knotwork::game {

namespace {

// Aliases of a shape share one entry through the canonical name; a name that has none is its own
// key.
std::string Key(const std::string& shape) {
  try {
    return CanonicalShapeName(shape);
  } catch (const std::exception&) {
    return shape;
  }
}

// A failed save is logged and goes no further, so it cannot interrupt a win or a hint.
void SaveQuietly(const PlayRecord& record) {
  try {
    record.Save();
  } catch (const std::exception& e) {
    Log::Error(std::string("The play record could not be saved: ") + e.what());
  }
}

// The shape of the puzzle on the board: a generated one's from its code, a
// stored level's from its pack.
std::string ShapeOnBoard(const std::string& code) {
  if (!code.empty()) {
    try {
      return PuzzleRecipe::FromCode(code).Shape();
    } catch (const std::exception&) {
    }
  }
  // Reached also when the name did not parse as a code. The play scene clears obj for a generated
  // puzzle.
  if (StaticLevelDat::obj)
    for (const LevelPack& p : LevelCatalog::Shared().Packs())
      if (std::find(p.levels.begin(), p.levels.end(), StaticLevelDat::obj) != p.levels.end()) return p.shape;
  return "";
}

// Counts play time while the puzzle is on the board and takes input.
class PuzzleStopwatch : public engine::ComponentOf<PuzzleStopwatch> {
 public:
  InputController2* input = nullptr;
  KnotListInstantiator* instantiator = nullptr;
  float seconds = 0;
  bool stopped = false;

 protected:
  void EachFrame() override {
    // Disabling the input pauses the clock.
    if (!stopped && instantiator && instantiator->list && input && input->Enabled()) seconds += DeltaTime();
  }
  void AfterClone(const engine::CloneMap& map) override {
    map.Remap(input);
    map.Remap(instantiator);
  }
};

}  // namespace

std::string PlayRecord::DefaultPath() { return engine::DataFolder::Path() + "/record.save"; }

PlayRecord PlayRecord::Load(const std::string& path) {
  PlayRecord r;
  // No file yet means an empty record, not damage.
  if (!engine::DataFolder::Exists(path)) return r;
  std::istringstream in(engine::DataFolder::ReadText(path));
  std::string word, version;
  bool ok = in >> word >> version && word == "record" && version == "1" && in >> word && word == "hints" &&
            in >> r.hints_ && r.hints_ >= 0;
  // Running out of words ends the loop with ok still true; a malformed entry clears it and rejects
  // the whole file.
  while (ok && in >> word) {
    std::string shape;
    Shape s;
    ok = word == "won" && in >> shape >> s.won >> s.bestSeconds && s.won > 0 && s.bestSeconds >= 0 &&
         std::isfinite(s.bestSeconds);
    if (ok) r.shapes_[shape] = s;
  }
  if (ok) return r;
  save_file::ReportDamage(path, std::make_exception_ptr(std::runtime_error(path + " is not a play record")),
                          "PlayRecord.Load");
  // Not r, which may already hold entries read before the damage.
  return PlayRecord{};
}

void PlayRecord::Save(const std::string& path) const {
  std::ostringstream out;
  out << "record 1\nhints " << hints_ << "\n";
  for (const auto& [shape, s] : shapes_) out << "won " << shape << " " << s.won << " " << s.bestSeconds << "\n";
  engine::DataFolder::WriteText(path, out.str());
}

bool PlayRecord::Won(const std::string& shape, float seconds) {
  Shape& s = shapes_[Key(shape)];
  ++s.won;
  // The floor of 0.1 keeps a real time apart from 0, which means none yet. 12.34 becomes 12.3.
  seconds = std::max(0.1f, std::round(seconds * 10) / 10);  // tenths, as shown
  // An equal time is no new best.
  if (s.bestSeconds > 0 && seconds >= s.bestSeconds) return false;
  s.bestSeconds = seconds;
  return true;
}

PlayRecord::Shape PlayRecord::Of(const std::string& shape) const {
  auto it = shapes_.find(Key(shape));
  return it == shapes_.end() ? Shape{} : it->second;
}

void RecordHintUsed() {
  PlayRecord record = PlayRecord::Load();
  record.HintUsed();
  SaveQuietly(record);
}

std::string TimeText(float seconds) {
  if (seconds <= 0) return "-";
  char text[32];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  } else {
    // Rounding before the split carries into the minutes: 119.6 gives 120 and "2:00", not "1:60".
    const int s = static_cast<int>(std::lround(seconds));
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  }
  return text;
}

void AddPlayRecording(engine::Scene& s, PlayScene& ps, PlayInterface& pi) {
  auto* watch = s.CreateObject("Puzzle Stopwatch")->AddComponent<PuzzleStopwatch>();
  watch->input = ps.input;
  watch->instantiator = ps.instantiator;
  if (GameController* gc = pi.gameController)
    gc->onWin.Add([watch] {
      // Only the first win event of a scene counts.
      if (watch->stopped) return;
      watch->stopped = true;
      // A generated puzzle's name is its code.
      const std::string shape = ShapeOnBoard(StaticLevelDat::level);
      if (shape.empty()) return;
      // Loaded now rather than at set-up, or saving would overwrite hints counted during play.
      PlayRecord record = PlayRecord::Load();
      record.Won(shape, watch->seconds);
      SaveQuietly(record);
    });
}

}  // namespace knotwork::game
