/*
 * Derives a level's state from its name and the win record, and opens the level in two steps.
 * LoadLevel starts the file load and fills the hand-over record except for its list; OnLoadDone
 * decodes the file, sets the list and only then switches the scene. On a failure it logs, raises
 * LoadFailed and leaves the scene as it is.
 */
#include "progress/level_scriptable_object.h"

#include <charconv>
#include <stdexcept>

#include "core/log.h"
#include "engine/engine.h"
#include "model/knot_list_save_system.h"
#include "play/static_level_dat.h"
#include "progress/level_unlocked_system.h"
#include "services/analytics_manager.h"

namespace knotwork {

namespace {

// A whole number and nothing else: "05" is 5, "7b" and "" are format errors.
int ParsePosition(const std::string& text, const std::string& assetName) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars does not accept a leading plus sign, so it is skipped here.
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // end stops at the first character that is not part of the number, which catches "7b"; a number
  // too large for int is reported through ec.
  if (first == last || ec != std::errc() || end != last)
    throw std::invalid_argument("level asset name '" + assetName + "' does not end in _ and a whole number");
  return value;
}

}  // namespace

void LevelScriptableObject::SplitName(const std::string& assetName, std::string& prefix, int& position) {
  // The last underscore separates the position, so "A_B_12" gives "A_B_" and 12.
  const size_t i = assetName.rfind('_');
  prefix = i == std::string::npos ? std::string() : assetName.substr(0, i + 1);
  position = ParsePosition(i == std::string::npos ? assetName : assetName.substr(i + 1), assetName);
}

bool LevelScriptableObject::IsSolved() {
  std::string prefix;
  int n = 0;
  SplitName(name, prefix, n);
  // The key is rebuilt from the number, so leading zeros in the asset name drop out: "Cube_05"
  // asks for "Cube_5".
  return LevelUnlockedSystem::LevelIsUnlocked(prefix + std::to_string(n));
}

bool LevelScriptableObject::IsUnlocked() {
  std::string prefix;
  int n = 0;
  SplitName(name, prefix, n);
  // The first level has no predecessor and is open from the start. After that Cube_7 opens once
  // Cube_6 is in the win record.
  if (n == 1) return true;
  return LevelUnlockedSystem::LevelIsUnlocked(prefix + std::to_string(n - 1));
}

void LevelScriptableObject::LoadLevel() {
  if (!engine) throw std::logic_error("level '" + name + "' has no engine to load it with");
  // The callback keeps a plain pointer to this asset, so the asset must stay alive until the load
  // has finished.
  engine->Assets().Load(reference, [this](engine::AssetLoad& op) { OnLoadDone(op); });
  SendAnalyticsEvent();
  StaticLevelDat::level = levelName;
  StaticLevelDat::mesh = mesh;
  StaticLevelDat::obj = this;
}

void LevelScriptableObject::SendAnalyticsEvent() {
  AnalyticsManager::FireEvent("LevelLoad", {{"LevelName", levelName}});
  Log::Info("Level load analytics event");
}

void LevelScriptableObject::OnLoadDone(engine::AssetLoad& op) {
  // A file that cannot be read or decoded leaves the player where they are;
  // the scene switch would only show an empty board.
  auto fail = [&](const std::string& why) {
    Log::Error("Level " + levelName + " could not be opened: " + why);
    engine->Assets().Release(op);
    LoadFailed().Raise(*this, why);
  };
  if (op.Failed()) return fail(op.Error());
  std::optional<KnotLIst> list;
  try {
    list = KnotListSaveSystem::LoadKnotList(op.Bytes());
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (!list) return fail("the file holds no level");
  // The list has to be in place before the scene switch below, because the hand-over record is how
  // the level reaches the play scene.
  StaticLevelDat::list = std::make_shared<KnotLIst>(std::move(*list));
  engine->Assets().Release(op);
  engine->LoadSceneAsync(scene);
}

Event<const LevelScriptableObject&, const std::string&>& LevelScriptableObject::LoadFailed() {
  // One event for all levels; the level passed with it tells listeners which one failed.
  static Event<const LevelScriptableObject&, const std::string&> event;
  return event;
}

}  // namespace knotwork
