#include "platform/web_storage.h"

#include <emscripten.h>

#include <cstdlib>

// The JavaScript side: IndexedDB through emscripten's IDBFS.
//
// The database is named after the game ("knotwork"); the first builds named
// it after the mount point ("/persist"), so a player's progress stored
// there is read from it once, when the new database is still empty.
//
// If the stored files cannot be read, the game still starts, but nothing is
// written back for the rest of the visit: a sync from an empty /persist
// would delete the player's stored progress. The player is told.
EM_JS(void, knotwork_storage_mount, (), {
  Module.knotworkStorage = {ready : false, syncing : false, again : false, loadFailed : false};
  var s = Module.knotworkStorage;
  var kDatabase = 'knotwork';
  var kOldDatabase = '/persist';
  var getDB = IDBFS.getDB;
  var useOld = false;
  IDBFS.getDB = function(name, callback) {
    return getDB(name === '/persist' ? (useOld ? kOldDatabase : kDatabase) : name, callback);
  };
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  var finish = function(err) {
    if (err) {
      s.loadFailed = true;
      console.warn('stored progress could not be read:', err);
      knotworkStorageNotice();
    }
    try { FS.mkdir('/persist/config'); } catch (e) {}
    try { FS.mkdir('/persist/data'); } catch (e) {}
    s.ready = true;
  };
  var stored = function() { return FS.readdir('/persist').filter(function(n) { return n !== '.' && n !== '..'; }).length; };
  var migrate = function() {
    useOld = true;
    FS.syncfs(true, function(oldErr) {
      useOld = false;
      if (oldErr) return finish(oldErr);
      if (stored() === 0) {
        // Opening it made an empty one: it goes again.
        var db = IDBFS.dbs[kOldDatabase];
        if (db) {
          db.close();
          delete IDBFS.dbs[kOldDatabase];
        }
        try { IDBFS.indexedDB().deleteDatabase(kOldDatabase); } catch (e) {}
        return finish(null);
      }
      // Copy it under the new name; the old database stays as it was.
      FS.syncfs(false, function(copyErr) {
        if (copyErr) console.warn('stored progress could not be moved to the new database:', copyErr);
        finish(null);
      });
    });
  };
  FS.syncfs(true, function(err) {
    if (err || stored() > 0) return finish(err);
    // Nothing under the game's name yet: progress of an earlier build?
    var idb = IDBFS.indexedDB();
    if (!idb.databases) return migrate();
    idb.databases().then(function(list) {
      if (list.some(function(d) { return d.name === kOldDatabase; })) migrate();
      else finish(null);
    }, migrate);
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

  // A notice over the top of the game for a while; touches pass through.
  function knotworkStorageNotice() {
    var n = document.createElement('div');
    n.id = 'storage-notice';
    n.setAttribute('role', 'alert');
    n.textContent = 'Your saved progress could not be loaded. You can play, but nothing is saved during this visit, ' +
                    'so your stored progress stays as it was. Reload the page to try again.';
    n.style.cssText = 'position:fixed;left:12px;right:12px;top:calc(12px + env(safe-area-inset-top));z-index:10;' +
                      'padding:14px 18px;border-radius:14px;background:rgba(40,44,60,0.94);color:#ffe2b0;' +
                      'font:500 16px/1.35 system-ui,sans-serif;text-align:center;pointer-events:none;' +
                      'box-shadow:0 4px 18px rgba(0,0,0,0.4);transition:opacity 0.6s ease-out';
    document.body.appendChild(n);
    setTimeout(function() { n.style.opacity = '0'; }, 12000);
    setTimeout(function() { n.remove(); }, 12800);
  }
});

EM_JS(int, knotwork_storage_ready, (), {
  return Module.knotworkStorage && Module.knotworkStorage.ready ? 1 : 0;
});

EM_JS(int, knotwork_storage_load_failed, (), {
  return Module.knotworkStorage && Module.knotworkStorage.loadFailed ? 1 : 0;
});

EM_JS(void, knotwork_storage_sync, (), {
  var s = Module.knotworkStorage;
  if (!s || !s.ready || s.loadFailed) return;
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

bool LoadFailed() { return knotwork_storage_load_failed() != 0; }

void Sync() { knotwork_storage_sync(); }

}  // namespace knotwork::platform::web_storage
