#include "platform/web_storage.h"

#include <emscripten.h>

#include <cstdlib>

// The JavaScript side: IndexedDB through emscripten's IDBFS.
EM_JS(void, knotwork_storage_mount, (), {
  Module.knotworkStorage = {ready : false, syncing : false, again : false};
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  FS.syncfs(true, function(err) {
    if (err) console.warn('stored progress could not be read:', err);
    try { FS.mkdir('/persist/config'); } catch (e) {}
    try { FS.mkdir('/persist/data'); } catch (e) {}
    Module.knotworkStorage.ready = true;
  });
  // Also when the page goes away or to the background: a phone may end a
  // hidden page without another word.
  var flush = function() {
    if (Module._knotwork_flush_storage) Module._knotwork_flush_storage();
  };
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);
});

EM_JS(int, knotwork_storage_ready, (), {
  return Module.knotworkStorage && Module.knotworkStorage.ready ? 1 : 0;
});

EM_JS(void, knotwork_storage_sync, (), {
  var s = Module.knotworkStorage;
  if (!s || !s.ready) return;
  if (s.syncing) {
    s.again = true;
    return;
  }
  s.syncing = true;
  var run = function() {
    FS.syncfs(false, function(err) {
      if (err) console.warn('progress could not be stored:', err);
      if (s.again) {
        s.again = false;
        run();
      } else {
        s.syncing = false;
      }
    });
  };
  run();
});

namespace knotwork::platform::web_storage {

void Mount() {
  setenv("KNOTWORK_CONFIG_DIR", "/persist/config", 1);
  setenv("KNOTWORK_DATA_DIR", "/persist/data", 1);
  knotwork_storage_mount();
}

bool Ready() { return knotwork_storage_ready() != 0; }

void Sync() { knotwork_storage_sync(); }

}  // namespace knotwork::platform::web_storage
