#pragma once
// The persistent data folder: where the save files live.
// $KNOTWORK_DATA_DIR if set (tests), else $XDG_DATA_HOME/knotwork, else
// ~/.local/share/knotwork. Paths handed to these functions are full paths,
// normally Path() + "/level.save".
//
// Write replaces a file atomically (temporary file beside it, flushed, then
// renamed over the old one), so an interrupted write never loses the old
// file. Errors are the standard kinds: reading a missing file throws
// std::filesystem::filesystem_error with "File not found"-style detail as
// the system reports it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace knotwork::engine {

class DataFolder {
 public:
  // The folder, created on first use.
  static std::string Path();
  // The same folder, not created.
  static std::filesystem::path Location();
  static bool Exists(const std::string& path);
  static std::vector<uint8_t> Read(const std::string& path);
  static std::string ReadText(const std::string& path);
  // Create-or-truncate, atomically. Creates missing parent folders.
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes);
  static void WriteText(const std::string& path, const std::string& text);
  // Removing a missing file is not an error.
  static void Delete(const std::string& path);
};

// Shared by the data folder and the preference store: write `bytes` to
// `path` through a temporary file and a rename. Throws
// std::filesystem::filesystem_error on failure (the old file is untouched).
void WriteFileAtomically(const std::filesystem::path& path, const void* data, size_t size);

// Removes the temporary files ("<name>.tmp-<pid>") that writes of processes
// no longer running (or of an earlier process with this one's id) left in
// `folder` when they were killed mid-write; the files they were replacing
// are whole. Returns how many were removed. A
// folder that does not exist has none.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

// Tests: makes every later WriteFileAtomically fail as a full disk (ENOSPC)
// or a read-only folder (EROFS) would, before anything is written; 0 ends
// it.
void SimulateWriteFailure(int error);

}  // namespace knotwork::engine
