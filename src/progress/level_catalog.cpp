/*
 * Turns the level manifest into level assets, grouped into packs and linked into chains.
 * EnsureLoaded reads the file once per engine and hands its text to LoadText, which replaces the
 * whole catalogue or, on an error, leaves it empty with the reason in error_. assets_ owns the
 * levels, while the packs and nextLevel hold plain pointers to them that are valid only until the
 * next Clear. Whether a level is open or won is not stored here: the levels look it up in the win
 * record.
 */
#include "progress/level_catalog.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <toml++/toml.h>

#include "core/log.h"
#include "engine/engine.h"
#include "generation/recipe.h"
#include "play/static_level_dat.h"

namespace knotwork {

namespace {

// An empty string counts as missing, and so does a value that is not a string. `where` opens the
// error message, so it names the table being read.
std::string Required(const toml::table& t, const char* key, const std::string& where) {
  if (auto v = t[key].value<std::string>(); v && !v->empty()) return *v;
  throw std::invalid_argument(where + " has no " + key);
}

// The surface mesh a level shows under its knots, from its recipe; none
// for a level without one (it still plays, on no solid).
engine::MeshRef MeshForRecipe(const std::string& recipe, const std::string& level) {
  if (recipe.empty()) return nullptr;
  // A recipe that cannot be parsed costs only that level's mesh; the exception stops here, so the
  // rest of the manifest still loads.
  try {
    return PuzzleRecipe::Parse(recipe).SurfaceMesh();
  } catch (const std::exception& e) {
    Log::Error("Levels: the recipe of " + level + " is not readable: " + e.what());
    return nullptr;
  }
}

}  // namespace

int LevelPack::Solved() const {
  int n = 0;
  for (LevelScriptableObject* l : levels)
    if (l->IsSolved()) ++n;
  return n;
}

LevelCatalog& LevelCatalog::Shared() {
  static LevelCatalog catalog;
  return catalog;
}

void LevelCatalog::Clear() {
  // The hand-over record points at an asset without owning it, so it is reset before
  // assets_.clear() frees that asset. An obj that is not in assets_ is left as it is.
  if (StaticLevelDat::obj)
    for (const auto& a : assets_)
      if (a.get() == StaticLevelDat::obj) StaticLevelDat::obj = nullptr;
  assets_.clear();
  packs_.clear();
  engine_ = nullptr;
  error_.clear();
  missing_ = false;
}

bool LevelCatalog::EnsureLoaded(engine::Engine& engine, int playScene) {
  // A failed load sets engine_ too, so asking again with the same engine returns false without
  // another read or log line.
  if (engine_ == &engine) return error_.empty();
  const auto path = engine.Assets().Folder() / kManifest;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Clear();
    engine_ = &engine;
    missing_ = true;
    error_ = "no level manifest at " + path.string();
    Log::Error("Levels: " + error_);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return LoadText(engine, playScene, text.str());
}

bool LevelCatalog::LoadText(engine::Engine& engine, int playScene, std::string_view manifest) {
  Clear();
  engine_ = &engine;
  try {
    const toml::table root = toml::parse(manifest);
    const toml::array* packs = root["packs"].as_array();
    if (!packs) throw std::invalid_argument("the manifest has no [[packs]]");
    // Shared by all packs: a name also gives the level's file and its win key, so two packs must
    // not use the same one.
    std::set<std::string> names;
    for (const toml::node& node : *packs) {
      const toml::table* t = node.as_table();
      if (!t) throw std::invalid_argument("a pack is not a table");
      LevelPack pack;
      pack.name = Required(*t, "name", "a pack");
      pack.title = (*t)["title"].value_or(pack.name);
      pack.shape = (*t)["shape"].value_or(std::string());
      const toml::array* levels = (*t)["levels"].as_array();
      if (!levels || levels->empty()) throw std::invalid_argument("pack " + pack.name + " has no levels");
      for (const toml::node& ln : *levels) {
        const toml::table* lt = ln.as_table();
        if (!lt) throw std::invalid_argument("a level of pack " + pack.name + " is not a table");
        auto asset = std::make_unique<LevelScriptableObject>();
        asset->name = Required(*lt, "name", "a level of pack " + pack.name);
        if (!names.insert(asset->name).second) throw std::invalid_argument("level " + asset->name + " appears twice");
        // Open and won follow from the name: one that breaks the rule would
        // fail every time the menu asks.
        std::string prefix;
        int position = 0;
        LevelScriptableObject::SplitName(asset->name, prefix, position);
        // SplitName reads "Cube_05" as "Cube_" and 5, which join to "Cube_5". The win would be
        // recorded as "Cube_05" and looked up as "Cube_5", so the name is refused here.
        if (prefix + std::to_string(position) != asset->name)
          throw std::invalid_argument("level " + asset->name + " has a leading zero in its number");
        asset->levelName = asset->name;
        asset->scene = playScene;
        asset->reference = "levels/" + asset->name + ".bytes";
        const std::string recipe = (*lt)["recipe"].value_or(std::string());
        asset->mesh = MeshForRecipe(recipe, asset->name);
        asset->engine = &engine;
        // Links the previous level before this one is appended. The list starts empty for each
        // pack, so a chain ends with its pack and the last level keeps a null nextLevel.
        if (!pack.levels.empty()) pack.levels.back()->nextLevel = asset.get();
        pack.levels.push_back(asset.get());
        // Added even when empty, so that recipes[i] belongs to levels[i].
        pack.recipes.push_back(recipe);
        // Moving the unique_ptr does not move the level itself, so the pointers stored above stay
        // valid.
        assets_.push_back(std::move(asset));
      }
      packs_.push_back(std::move(pack));
    }
  } catch (const std::exception& e) {
    // Clear resets engine_ as well; it is put back so that EnsureLoaded does not parse the same
    // damaged manifest again.
    const engine::Engine* keep = engine_;
    Clear();
    engine_ = keep;
    error_ = std::string("the level manifest is damaged: ") + e.what();
    Log::Error("Levels: " + error_);
    return false;
  }
  return true;
}

const LevelPack* LevelCatalog::Pack(const std::string& name) const {
  for (const LevelPack& p : packs_)
    if (p.name == name) return &p;
  return nullptr;
}

LevelScriptableObject* LevelCatalog::Find(const std::string& levelName) const {
  for (const auto& a : assets_)
    if (a->levelName == levelName) return a.get();
  return nullptr;
}

LevelScriptableObject* LevelCatalog::FirstUnsolved() const {
  for (const LevelPack& p : packs_)
    for (LevelScriptableObject* l : p.levels)
      if (!l->IsSolved() && l->IsUnlocked()) return l;
  return nullptr;
}

}  // namespace knotwork
