// knotwork: the game in a desktop window.
//
//   knotwork [--shape NAME] [--size N] [--colors N] [--recipe WORDS] [--code CODE] [--daily] [--trial] [--window WxH] [--fps N]
//            [--tutorial]
//
// Starts the play scene on a puzzle made by the shape's generating factory
// (plane, cube, cuboid, prism, cylinder, ball, torus, pyramid, octahedron);
// with no arguments, a small cube. --code opens the puzzle a code names
// (shown on the play screen and the win card), the same as the browser's
// ?p=CODE. --tutorial opens the tutorial instead.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/log.h"
#include "engine/engine.h"
#include "game/daily_puzzle.h"
#include "game/play_scene.h"
#include "game/time_trial.h"
#include "game/scenes.h"
#include "game/tutorial_scene.h"
#include "generation/recipe.h"
#include "platform/app.h"
#ifdef KNOTWORK_DEBUG_QUERY
#include "platform/debug_query.h"
#endif

namespace {

using namespace knotwork;

void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: knotwork [--shape NAME] [--size N] [--colors N] [--recipe WORDS] [--code CODE] [--daily] [--trial] [--window WxH] [--fps N]\n"
               "                [--tutorial]\n"
               "  --shape   plane, cube, cuboid, prism, cylinder, ball, torus, pyramid or octahedron (cube)\n"
               "  --size    the shape's main count: knots per edge, rings or layers (the shape's usual)\n"
               "  --colors  colours to link (the usual for the size)\n"
               "  --recipe  a puzzle recipe, e.g. \"cube size=4 colors=8 seed=3\" (instead of the three above)\n"
               "  --code    a puzzle code, e.g. C4-5-K7Q2X: exactly that puzzle (instead of all above)\n"
               "  --daily   today's daily puzzle (the same for everyone, from the date in UTC)\n"
               "  --trial   a time trial: puzzles of the chosen shape against a three-minute clock\n"
               "  --window  window size in points (540x960)\n"
               "  --fps     frames per second at most where the display sets no pace (60)\n"
               "  --tutorial  start with the tutorial\n");
}

bool ParseInt(const char* s, int lo, int hi, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (!s[0] || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

#ifdef KNOTWORK_DEBUG_QUERY
// Writes the debug state beside its final name, then renames it, so a
// reader never sees half a file.
void WriteState(const std::string& path, const std::string& json) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << json;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  game::PlaySceneOptions& play = game::PlaySceneSettings();
  play.source = game::PuzzleSource::Generator;
  play.generator.shape = game::PuzzleShape::Cube;
  play.generator.size = 0;  // the shape's usual ones unless asked for
  play.generator.colors = 0;
  platform::AppOptions options;
  int firstScene = game::kPlaySceneBuildIndex;
  bool trial = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    auto fail = [&](const std::string& why) {
      std::fprintf(stderr, "knotwork: %s\n", why.c_str());
      Usage(stderr);
      std::exit(2);
    };
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    }
    if (a == "--tutorial") {
      firstScene = game::kTutorialSceneBuildIndex;
      continue;
    }
    if (a == "--trial") {
      trial = true;
      continue;
    }
    if (a == "--daily") {
      play.generator.code = game::DailyCode(game::TodayUtc());
      continue;
    }
    if (!v) fail(a + " needs a value");
    if (a == "--shape") {
      if (!game::ParsePuzzleShape(v, play.generator.shape)) fail(std::string("unknown shape '") + v + "'");
    } else if (a == "--size") {
      if (!ParseInt(v, 1, 40, play.generator.size)) fail("--size takes a whole number from 1 to 40");
    } else if (a == "--colors") {
      if (!ParseInt(v, 1, 39, play.generator.colors)) fail("--colors takes a whole number from 1 to 39");
    } else if (a == "--code") {
      const std::string problem = game::PuzzleCodeProblem(v);
      if (!problem.empty()) fail(problem);
      play.generator.code = v;
    } else if (a == "--recipe") {
      try {
        play.recipe = PuzzleRecipe::Parse(v).Words();
      } catch (const std::invalid_argument& e) {
        fail(std::string("--recipe: ") + e.what());
      }
    } else if (a == "--fps") {
      if (!ParseInt(v, 0, 1000, options.maxFps)) fail("--fps takes a whole number (0: no cap)");
    } else if (a == "--window") {
      int w = 0, h = 0;
      if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 200 || h < 200 || w > 8000 || h > 8000)
        fail("--window takes WIDTHxHEIGHT, e.g. 540x960");
      options.window.width = w;
      options.window.height = h;
    } else {
      fail("unknown option " + a);
    }
    ++i;
  }

  game::ChooseWithinOffers(play.generator);

  if (trial) game::CurrentTimeTrial().Start(game::PuzzleShapeName(play.generator.shape));
  options.registerScenes = [](engine::Engine& e) { game::RegisterScenes(e); };
  options.firstScene = firstScene;
  platform::App app;
  if (!app.Start(options)) {
    std::fprintf(stderr, "knotwork: no window with OpenGL ES 3 here (see the lines above)\n");
    return 1;
  }
#ifdef KNOTWORK_DEBUG_QUERY
  if (const char* statePath = std::getenv("KNOTWORK_DEBUG_STATE"); statePath && *statePath) {
    const std::string path = statePath;
    app.afterFrame = [path](platform::App& a) {
      if (a.FramesDrawn() % 3 != 0) return;
      WriteState(path, platform::DebugState(a.GetEngine(), a.FramesDrawn(), a.GetBackend().PixelRatio()));
    };
  }
#endif
  app.Run();
  return 0;
}
