#pragma once
// One level of the level chain, as a data asset: its name in the stores, the
// scene that plays it, its level file, the surface mesh under its knots and
// the next level of its chain.
//
// The asset's own name is a prefix, an underscore and the level's position
// in the chain ("Cube_7"); open and won are derived from it by that rule, so
// `levelName` must be the same text with the position written without
// leading zeros (the win records `levelName`, the menu asks for the key).
#include <memory>
#include <string>

#include "core/event.h"
#include "engine/rendering.h"
#include "progress/i_level.h"

namespace knotwork {

namespace engine {
class AssetLoad;
class Engine;
}  // namespace engine

class LevelScriptableObject : public AbstractLevel {
 public:
  // The data asset's own name.
  std::string name;
  // Designer-set.
  std::string levelName;
  int scene = 0;
  // The level file: a name the asset loader knows ("levels/Cube_7.bytes").
  std::string reference;
  engine::MeshRef mesh;
  LevelScriptableObject* nextLevel = nullptr;

  // The engine whose asset loader reads the file and whose scene is
  // switched (a data asset of ours lives beside one running game).
  engine::Engine* engine = nullptr;

  // Throw std::invalid_argument when the text after the name's last
  // underscore is not a whole number.
  bool IsSolved() override;
  bool IsUnlocked() override;
  void LoadLevel() override;
  void SendAnalyticsEvent();
  void OnLoadDone(engine::AssetLoad& op);

  // Raised when a chosen level's file could not be read or decoded: the
  // scene stays, and whoever shows it can tell the player (level, reason).
  static Event<const LevelScriptableObject&, const std::string&>& LoadFailed();

  // "Cube_" and 7 for "Cube_7"; the whole name and its number when there is
  // no underscore.
  static void SplitName(const std::string& assetName, std::string& prefix, int& position);
};

}  // namespace knotwork
