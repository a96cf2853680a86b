#pragma once
// The hand-over record of the opened level: one instance for the whole
// process, kept across scene loads, empty at start-up. The level menu's
// level asset fills it before it loads the play scene; the play scene's
// level sources read it.
#include <memory>
#include <string>

#include "engine/rendering.h"
#include "model/knot_list.h"

namespace knotwork {

// The level data asset of the level chain (defined with the level menu).
class LevelScriptableObject;

struct StaticLevelDat {
  // The level's name: its identity in the progress stores and analytics.
  static inline std::string level;
  // The decoded graph of the level.
  static inline std::shared_ptr<KnotLIst> list;
  // The level's solid surface mesh.
  static inline engine::MeshRef mesh;
  // The level data asset itself (the win screen follows its next level).
  static inline LevelScriptableObject* obj = nullptr;

  // Back to the start-up state (tests, and the menu when it forgets a level).
  static void Clear() {
    level.clear();
    list.reset();
    mesh.reset();
    obj = nullptr;
  }
};

}  // namespace knotwork
