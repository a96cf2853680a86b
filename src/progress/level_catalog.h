#pragma once
// The level assets of the game, made once per run from the level manifest
// that ships with the level files (assets/levels/levels.toml):
//
//   [[packs]]
//   name = "Cube"          # the level assets are Cube_1 ... Cube_N, in chain order
//   title = "Cube"
//   shape = "cube"
//   [[packs.levels]]
//   name = "Cube_1"
//   recipe = "cube size=3 colors=3 seed=17"
//
// Each level becomes one LevelScriptableObject: asset name and `levelName`
// the level's name, the play scene, its file "levels/<name>.bytes", the
// next level of its pack. The assets live for the rest of the run (the
// hand-over record and the menu point at them).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "progress/level_scriptable_object.h"

namespace knotwork {

namespace engine {
class Engine;
}

struct LevelPack {
  std::string name, title, shape;
  std::vector<LevelScriptableObject*> levels;  // chain order
  std::vector<std::string> recipes;            // by level

  int Solved() const;
};

class LevelCatalog {
 public:
  static constexpr const char* kManifest = "levels/levels.toml";

  static LevelCatalog& Shared();

  // Reads the manifest from the engine's assets folder, unless this engine's
  // levels are already loaded. False (with Error() and one error line) when
  // it is missing or malformed; the catalogue is then empty.
  bool EnsureLoaded(engine::Engine& engine, int playScene);
  // The same from the manifest's text; replaces what was loaded.
  bool LoadText(engine::Engine& engine, int playScene, std::string_view manifest);

  const std::vector<LevelPack>& Packs() const { return packs_; }
  const LevelPack* Pack(const std::string& name) const;
  LevelScriptableObject* Find(const std::string& levelName) const;
  // The first level, pack by pack, that is open and not yet won; null when
  // every level is won (or there are none).
  LevelScriptableObject* FirstUnsolved() const;
  const std::string& Error() const { return error_; }
  // No manifest at all (the game was installed without levels).
  bool ManifestMissing() const { return missing_; }

  // Forgets everything (and the hand-over record's level, if it was ours).
  void Clear();

 private:
  std::vector<std::unique_ptr<LevelScriptableObject>> assets_;
  std::vector<LevelPack> packs_;
  const engine::Engine* engine_ = nullptr;
  std::string error_;
  bool missing_ = false;
};

}  // namespace knotwork
