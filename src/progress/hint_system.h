#pragma once
// The hint store: how many hints the player owns, in a file of the
// persistent data folder whose name the scene set-up gives (`path`). One
// component per scene that needs hints; each loads the file on first use,
// so a newly loaded scene sees what the previous one saved.
#include <optional>
#include <string>

#include "engine/component.h"
#include "model/hints_data.h"

namespace knotwork {

class HintSystem : public engine::ComponentOf<HintSystem> {
 public:
  std::optional<HintsData> data;
  // Designer-set: the file name inside the data folder, and the count a new
  // player starts with.
  std::string path;
  int startHints = 0;

  int Hints();
  // Spends one hint when there is one: false (and nothing written) at 0 or
  // below.
  bool SubtractHintWhenPossible();
  // Spends one hint with no floor.
  void SubtractHint();
  // Adds any amount (negative too).
  void AddHints(int hints);
  void Save();
  // Reads the file, or starts with `startHints` when there is none (or when
  // the file was damaged; see progress/save_file.h). Nothing is written until
  // the next change.
  void Load();

  // The data folder's path, "/" and `path`.
  std::string FilePath() const;

 private:
  HintsData& Data();
};

}  // namespace knotwork
