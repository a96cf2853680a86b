// The game in a phone's browser. The page shell (web/index.html) gives it a
// canvas filling the screen; this waits for the stored progress to load
// from the browser's database, then opens the start scene (or, when the
// address chooses one, a generated puzzle: ?shape=torus&size=4&colors=5, or
// one named by its code: ?p=C4-5-K7Q2X, ?daily, ?trial), keeps the database
// up to date with what the game writes, and turns the browser's back gesture
// into the game's back key while a puzzle is open.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/build_indices.h"
#include "game/daily_puzzle.h"
#include "game/main_menu_scene.h"
#include "game/play_scene.h"
#include "game/time_trial.h"
#include "game/scenes.h"
#include "game/tutorial_scene.h"
#include "platform/app.h"
#include "platform/web_backend.h"
#include "platform/web_storage.h"
#include "services/ads_initializer.h"
#ifdef KNOTWORK_DEBUG_QUERY
#include "platform/debug_query.h"
#endif

namespace {

using namespace knotwork;

std::unique_ptr<platform::App> app;
double lastSync = 0;
// Back gesture: while a puzzle is open the page holds one history entry of
// ours, so the gesture stays in the page and comes to us as popstate.
bool historyEntry = false;
bool backPending = false;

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
    play.source = game::PuzzleSource::Auto;
    play.generator.shape = game::PuzzleShape::Cube;
    game::ParsePuzzleShape(Query("shape"), play.generator.shape);
    play.generator.size = QueryInt("size", 1, 40, 0);  // 0: the shape's usual ones
    play.generator.colors = QueryInt("colors", 1, 64, 0);
    game::ChooseWithinOffers(play.generator);
    game::MainMenuSettings().backQuits = false;  // a page is left by the browser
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
    const bool direct = !Query("shape").empty() || !Query("size").empty() || !Query("colors").empty() ||
                        !Query("p").empty() ||
                        EM_ASM_INT({ var q = new URLSearchParams(location.search); return q.has('trial') || q.has('daily') ? 1 : 0; });
    platform::AppOptions options;
    options.assetsFolder = "/assets";
    options.registerScenes = [](engine::Engine& e) { game::RegisterScenes(e); };
    // ?tutorial=1 opens the tutorial.
    options.firstScene = Query("tutorial") == "1" ? game::kTutorialSceneBuildIndex
                         : direct                     ? game::kPlaySceneBuildIndex
                                                      : game::kStartSceneBuildIndex;
    EM_ASM({
      window.addEventListener('popstate', function() { Module._knotwork_back(); });
    });
    app = std::make_unique<platform::App>();
    app->onFirstFrame = [](platform::App&) { EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); }); };
    if (!app->Start(options)) {
      EM_ASM({ if (Module.onAbort) Module.onAbort('no WebGL 2'); });
      app.reset();
      emscripten_cancel_main_loop();
    }
    return;
  }
  if (backPending) {
    backPending = false;
    static_cast<platform::WebBackend&>(app->GetBackend()).QueueKeyPress(platform::KeyCode::Escape);
  }
  app->Frame();
  const int scene = app->GetEngine().GetScene().BuildIndex();
  if (scene == game::kPlaySceneBuildIndex && !historyEntry) {
    historyEntry = true;
    EM_ASM({ history.pushState({knotwork: 'puzzle'}, ''); });
  }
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

// The browser went back one entry: our puzzle entry is used up.
EMSCRIPTEN_KEEPALIVE void knotwork_back() {
  historyEntry = false;
  backPending = true;
}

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
