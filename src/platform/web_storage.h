#pragma once
// Browser storage for the preference store and the save files: the
// persistent data and config folders live in an IndexedDB-backed file
// system mounted at /persist. Loading it is asynchronous, so the game starts
// once Ready(); writes reach the browser's database on Sync(), which the
// browser main calls after the game writes and when the page is hidden. The
// browser database is named "knotwork".
namespace knotwork::platform::web_storage {

// Mounts /persist, points the engine's folders into it
// (KNOTWORK_CONFIG_DIR, KNOTWORK_DATA_DIR) and starts loading what was
// stored before.
void Mount();
bool Ready();
// The stored files could not be read: the game runs on an empty store, the
// player has been told, and Sync() writes nothing for the rest of the visit
// (it would delete what is stored).
bool LoadFailed();
// Writes what changed in /persist to the browser's database (in the
// background; a sync in progress is followed by one more).
void Sync();

}  // namespace knotwork::platform::web_storage
