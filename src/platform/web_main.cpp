// The game in a phone's browser. The page shell (web/index.html) gives it a
// canvas filling the screen; this waits for the stored progress to load
// from the browser's database, then runs the play scene on a generated
// puzzle (the address may choose one: ?shape=torus&size=4&colors=5, or name
// it by its code: ?p=C4-5-K7Q2X) and
// keeps the database up to date with what the game writes.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/daily_puzzle.h"
#include "game/play_scene.h"
#include "game/time_trial.h"
#include "game/scenes.h"
#include "game/tutorial_scene.h"
#include "platform/app.h"
#include "platform/web_storage.h"
#include "services/ads_initializer.h"
#ifdef KNOTWORK_DEBUG_QUERY
#include "platform/debug_query.h"
#endif

namespace {

using namespace knotwork;

std::unique_ptr<platform::App> app;
double lastSync = 0;

// A parameter of the page's address, "" when absent.
std::string Query(const char* name) {
  char buf[64] = {0};
  EM_ASM(
      {
        var v = new URLSearchParams(location.search).get(UTF8ToString($0)) || '';
        stringToUTF8(v, $1, $2);
      },
      name, buf, sizeof(buf));
  return buf;
}

int QueryInt(const char* name, int lo, int hi, int fallback) {
  const std::string v = Query(name);
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  return !v.empty() && !*end && n >= lo && n <= hi ? static_cast<int>(n) : fallback;
}

void Persist() {
  if (!app) return;
  app->GetEngine().Preferences().Flush();
  platform::web_storage::Sync();
}

void Tick() {
  if (!app) {
    if (!platform::web_storage::Ready()) return;  // stored progress still loading
    // iPhones and iPads take the advertising service's iOS ids.
    AdsInitializer::runsOnIOS =
        EM_ASM_INT({ return /iPad|iPhone|iPod/.test(navigator.userAgent) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1) ? 1 : 0; }) != 0;
    game::PlaySceneOptions& play = game::PlaySceneSettings();
    play.source = game::PuzzleSource::Generator;
    play.generator.shape = game::PuzzleShape::Cube;
    game::ParsePuzzleShape(Query("shape"), play.generator.shape);
    play.generator.size = QueryInt("size", 1, 40, 0);  // 0: the shape's usual ones
    play.generator.colors = QueryInt("colors", 1, 64, 0);
    game::ChooseWithinOffers(play.generator);
    // A shared link: the code alone chooses the puzzle. One that opens
    // nothing leaves the choice above and says why over the puzzle.
    // ?trial: a time trial on the chosen shape.
    if (EM_ASM_INT({ return new URLSearchParams(location.search).has('trial') ? 1 : 0; }))
      game::CurrentTimeTrial().Start(game::PuzzleShapeName(play.generator.shape));
    // ?daily: today's daily puzzle.
    if (EM_ASM_INT({ return new URLSearchParams(location.search).has('daily') ? 1 : 0; }))
      play.generator.code = game::DailyCode(game::TodayUtc());
    if (const std::string code = Query("p"); !code.empty()) {
      play.notice = game::PuzzleCodeProblem(code);
      if (play.notice.empty()) play.generator.code = code;
      else play.notice += " Here is a new puzzle instead.";
    }
    platform::AppOptions options;
    options.assetsFolder = "/assets";
    options.registerScenes = [](engine::Engine& e) { game::RegisterScenes(e); };
    // ?tutorial=1 opens the tutorial.
    options.firstScene = Query("tutorial") == "1" ? game::kTutorialSceneBuildIndex : game::kPlaySceneBuildIndex;
    app = std::make_unique<platform::App>();
    app->onFirstFrame = [](platform::App&) { EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); }); };
    if (!app->Start(options)) {
      EM_ASM({ if (Module.onAbort) Module.onAbort('no WebGL 2'); });
      app.reset();
      emscripten_cancel_main_loop();
    }
    return;
  }
  app->Frame();
  // Preferences are written on flush; save files as they happen. Both reach
  // the browser's database here, and when the page is hidden.
  const double now = emscripten_get_now();
  if (now - lastSync > 2000) {
    lastSync = now;
    Persist();
  }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void knotwork_flush_storage() { Persist(); }

#ifdef KNOTWORK_DEBUG_QUERY
EMSCRIPTEN_KEEPALIVE const char* knotwork_debug_state() {
  static std::string s;
  s = app ? platform::DebugState(app->GetEngine(), app->FramesDrawn(), app->GetBackend().PixelRatio()) : "{}";
  return s.c_str();
}

EMSCRIPTEN_KEEPALIVE void knotwork_debug_set_preference(const char* key, const char* value) {
  if (!app) return;
  app->GetEngine().Preferences().SetString(key, value);
  Persist();
}

EMSCRIPTEN_KEEPALIVE const char* knotwork_debug_preference(const char* key) {
  static std::string s;
  s = app ? app->GetEngine().Preferences().GetString(key) : "";
  return s.c_str();
}
#endif
}

int main() {
  platform::web_storage::Mount();
  // requestAnimationFrame pacing; main returns into the browser's loop.
  emscripten_set_main_loop(Tick, 0, 1);
  return 0;
}
