// knotwork-cli recipe WORDS... [-o FILE.bytes]
// knotwork-cli levels build PACK.toml [PACK.toml ...] -o DIR
//
// `recipe` makes the puzzle of one recipe ("cube size=4 colors=5 seed=3"),
// as a level pack or the game's "Endless" choice would.
//
// `levels build` reads level packs (a name that prefixes the level assets,
// a title, a shape and one recipe per level), makes every level, proves it
// has exactly one solution with the literal solver, orders each pack by the
// solver's effort (the steps its search takes to prove the solution is the
// only one) and writes one level file per level plus the manifest the game
// reads, DIR/levels.toml. The same packs always give the same files.
#include <algorithm>
#include <cctype>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <toml++/toml.h>
#include <vector>

#include "cli.h"
#include "core/log.h"
#include "generation/recipe.h"
#include "generation/solver.h"
#include "knot_list_json.h"
#include "model/knot_list_save_system.h"

namespace knotwork::cli {
namespace {

std::string Join(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

PuzzleRecipe ParseOrFail(const std::string& words, const std::string& where) {
  try {
    return PuzzleRecipe::Parse(words);
  } catch (const std::invalid_argument& e) {
    throw CommandError(where + e.what());
  }
}

void RegisterRecipe(CLI::App& app) {
  CLI::App* cmd = app.add_subcommand("recipe", "Make the puzzle of a recipe (\"cube size=4 colors=5 seed=3\")");
  auto words = std::make_shared<std::vector<std::string>>();
  auto output = std::make_shared<std::string>();
  cmd->add_option("WORDS", *words, "the shape, then name=value words")->required();
  cmd->add_option("-o,--output", *output, "write a level file (.bytes) instead of printing JSON");
  cmd->callback([words, output] {
    const PuzzleRecipe recipe = ParseOrFail(Join(*words), "");
    RecipeGeneration g(recipe);
    while (!g.Step()) {
    }
    if (!g.Result()) throw CommandError(g.Error());
    if (output->empty()) {
      std::fputs(KnotListToJson(*g.Result()).c_str(), stdout);
      return;
    }
    WriteLevelFile(*g.Result(), *output);
    std::printf("wrote %s: %zu knots, %d colors, %d attempt%s\n", output->c_str(), g.Result()->knots.size(),
                g.Result()->MaxColor(), g.Attempts(), g.Attempts() == 1 ? "" : "s");
  });
}

// --- levels build ----------------------------------------------------------------

struct Level {
  PuzzleRecipe recipe;
  std::shared_ptr<KnotLIst> list;
  long long effort = 0;
  size_t order = 0;  // place in the pack file, to keep ties stable
};

struct Pack {
  std::string file, name, title, shape;
  std::vector<Level> levels;
};

// A pack name prefixes file names: letters and digits only, so no name can
// lead a level file out of the output folder.
bool SafeName(const std::string& name) {
  if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

Pack ReadPack(const std::string& path) {
  toml::table t;
  try {
    t = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    throw CommandError(path + ":" + std::to_string(e.source().begin.line) + ":" +
                       std::to_string(e.source().begin.column) + ": " + std::string(e.description()));
  }
  Pack p;
  p.file = path;
  auto text = [&](const char* key) {
    auto v = t[key].value<std::string>();
    if (!v) throw CommandError(path + ": the pack needs " + key + " = \"...\"");
    return *v;
  };
  p.name = text("name");
  p.title = text("title");
  p.shape = text("shape");
  if (!SafeName(p.name))
    throw CommandError(path + ": name must be a letter then letters or digits (it prefixes the level files), not '" +
                       p.name + "'");
  if (CanonicalShapeName(p.shape) != p.shape)
    throw CommandError(path + ": unknown shape '" + p.shape + "'");
  const toml::array* levels = t["levels"].as_array();
  if (!levels || levels->empty()) throw CommandError(path + ": the pack has no [[levels]]");
  size_t index = 0;
  for (const toml::node& node : *levels) {
    const std::string where = path + ": level " + std::to_string(index + 1) + ": ";
    const toml::table* level = node.as_table();
    if (!level) throw CommandError(where + "expected a table");
    std::optional<PuzzleRecipe> recipe;
    if (auto words = (*level)["recipe"].value<std::string>()) {
      recipe = ParseOrFail(*words, where);
    } else {
      std::ostringstream table;
      table << *level;
      try {
        recipe = PuzzleRecipe::ParseToml(table.str());
      } catch (const std::invalid_argument& e) {
        throw CommandError(where + e.what());
      }
    }
    if (recipe->Shape() != p.shape)
      throw CommandError(where + "a " + recipe->Shape() + " recipe in a " + p.shape + " pack");
    p.levels.push_back(Level{*recipe, nullptr, 0, index++});
  }
  return p;
}

// The literal solver's search for a second solution: the number of steps
// it takes is the level's difficulty; more than one solution is an error.
long long Effort(const KnotLIst& list, int& solutions) {
  Solver solver(Solver::KnotListToMinimalBoard(list), true);
  long long steps = 0;
  solutions = 0;
  while (solutions < 2 && solver.SolveStep() != nullptr) {
    ++steps;
    if (solver.IsFinished()) {
      ++solutions;
      solver.ResumePastSolution();
    }
  }
  return steps;
}

void WriteManifest(const std::vector<Pack>& packs, const std::filesystem::path& file) {
  std::ostringstream out;
  out << "# Written by knotwork-cli levels build; edit the packs in levels/ instead.\n";
  bool first = true;
  for (const Pack& p : packs) {
    out << "\n[[packs]]\n";
    out << "name = " << Quoted(p.name) << (first ? "        # prefix of the pack's level assets: " + p.name + "_1 ... " + p.name + "_N (chain order)" : "") << "\n";
    out << "title = " << Quoted(p.title) << (first ? "       # shown in the menu" : "") << "\n";
    out << "shape = " << Quoted(p.shape) << (first ? "       # recipe shape name" : "") << "\n";
    for (size_t i = 0; i < p.levels.size(); ++i) {
      const std::string name = p.name + "_" + std::to_string(i + 1);
      const bool note = first && i == 0;
      out << "[[packs.levels]]\n";
      out << "name = " << Quoted(name)
          << (note ? "      # asset name = levelName; its file is " + name + ".bytes beside this manifest" : "") << "\n";
      out << "recipe = " << Quoted(p.levels[i].recipe.Words())
          << (note ? "   # PuzzleRecipe::Parse reads it (the level's surface mesh comes from it)" : "") << "\n";
    }
    first = false;
  }
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << out.str();
    if (!f) throw CommandError("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, file);
}

void RegisterLevels(CLI::App& app) {
  CLI::App* levels = app.add_subcommand("levels", "Level packs");
  levels->require_subcommand(1);
  CLI::App* build = levels->add_subcommand("build", "Make every level of the packs and the manifest the game reads");
  auto files = std::make_shared<std::vector<std::string>>();
  auto dir = std::make_shared<std::string>();
  build->add_option("PACK", *files, "level pack files (.toml)")->required();
  build->add_option("-o,--output", *dir, "the folder for the level files and levels.toml")->required();
  build->callback([files, dir] {
    std::vector<Pack> packs;
    for (const std::string& f : *files) packs.push_back(ReadPack(f));
    // Menu order, whatever order the files were given in.
    auto rank = [](const Pack& p) {
      const auto& offers = ShapeOffers();
      for (size_t i = 0; i < offers.size(); ++i)
        if (offers[i].shape == p.shape) return i;
      return offers.size();
    };
    std::stable_sort(packs.begin(), packs.end(), [&](const Pack& a, const Pack& b) { return rank(a) < rank(b); });
    std::map<std::string, std::string> names;
    for (const Pack& p : packs)
      if (!names.emplace(p.name, p.file).second)
        throw CommandError(p.file + ": the name '" + p.name + "' is taken by " + names[p.name]);

    std::filesystem::create_directories(*dir);
    for (Pack& p : packs) {
      for (Level& l : p.levels) {
        try {
          LogCapture quiet;  // the factories' lines would bury the progress
          l.list = l.recipe.Generate();
        } catch (const std::runtime_error& e) {
          throw CommandError(p.file + ": " + l.recipe.Words() + ": " + e.what());
        }
        int solutions = 0;
        l.effort = Effort(*l.list, solutions);
        if (solutions != 1)
          throw CommandError(p.file + ": " + l.recipe.Words() + ": " + std::to_string(solutions) +
                             " solutions by the literal solver, not one");
      }
      std::stable_sort(p.levels.begin(), p.levels.end(), [](const Level& a, const Level& b) {
        return a.effort != b.effort ? a.effort < b.effort : a.order < b.order;
      });
      for (size_t i = 0; i < p.levels.size(); ++i) {
        const std::string name = p.name + "_" + std::to_string(i + 1);
        WriteLevelFile(*p.levels[i].list, (std::filesystem::path(*dir) / (name + ".bytes")).string());
        std::printf("%s: %s (%zu knots, %d colours, effort %lld)\n", name.c_str(), p.levels[i].recipe.Words().c_str(),
                    p.levels[i].list->knots.size(), p.levels[i].list->MaxColor(), p.levels[i].effort);
        std::fflush(stdout);
      }
    }
    WriteManifest(packs, std::filesystem::path(*dir) / "levels.toml");
    std::printf("wrote %s\n", (std::filesystem::path(*dir) / "levels.toml").string().c_str());
  });
}

}  // namespace

KNOTWORK_CLI_COMMAND(RegisterRecipe);
KNOTWORK_CLI_COMMAND(RegisterLevels);

}  // namespace knotwork::cli
