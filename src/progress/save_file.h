#pragma once
// Reading and writing the progress save files: one object stream per file,
// in the persistent data folder.
//
// Writes go through the data folder, which replaces a file atomically
// (temporary file, then rename), so a crash or a power cut mid-write leaves
// the previous save intact instead of a truncated one.
//
// A save file that exists but cannot be read back as the store's record
// (damaged bytes, or a stream of another record) is never deleted and never
// left in the way: it is renamed with a ".damaged" suffix (".damaged.1",
// ".damaged.2", ... when an older one is already there), one error line is
// logged, and the store carries on with a fresh record. Without that, every
// later change of the run would fail on the same file and the player's new
// progress would be lost as well.
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data_folder.h"
#include "model/object_stream.h"
#include "model/serialization_exception.h"

namespace knotwork::save_file {

// The error line of a caught error: its message, a blank, its type name, a
// blank and where it was raised ("at Store.Operation").
std::string ErrorLine(const std::exception& error, std::string_view where);
// The class name of an error, without namespaces ("SerializationException").
std::string ErrorTypeName(const std::exception& error);

// A save that cannot be written (a full disk, a read-only folder) must not
// cut short what the player is doing: the stores keep their record in
// memory and write it again on the next change. TryWrite logs the first
// failure of a file once (until a write of it succeeds again, which is
// logged too) and returns false instead of throwing.
//
// A damaged file that cannot be moved aside (or an existing file that
// cannot be read) is held: it is never written over, so nothing of it is
// lost, and play goes on with a fresh record in memory. Each later write
// tries the move again first.

// Moves a damaged file aside; returns the new path. Throws
// std::filesystem::filesystem_error when it cannot be moved (the file then
// stays where it is and nothing is lost).
std::string MoveAside(const std::string& path);

// Logs the error line of a damaged file and moves it aside; when it cannot
// be moved, logs that too and holds the file.
void ReportDamage(const std::string& path, std::exception_ptr error, std::string_view where);

// Reads the record at `path`. nullopt when there is no file, and also when
// the file was damaged: then it has been moved aside and logged (`where`
// names the store operation for the error line). Read errors of the file
// system itself (permissions, ...) go to the caller.
// Holds a file that exists but cannot be read, with one error line.
void ReportUnreadable(const std::string& path, const std::exception& error, std::string_view where);

template <typename T>
std::optional<T> Load(const std::string& path, std::string_view where, std::string_view recordName) {
  if (!engine::DataFolder::Exists(path)) return std::nullopt;
  std::vector<uint8_t> bytes;
  try {
    bytes = engine::DataFolder::Read(path);
  } catch (const std::exception& e) {
    ReportUnreadable(path, e, where);
    return std::nullopt;
  }
  std::exception_ptr damage;
  try {
    if (std::optional<T> record = Deserialize<T>(std::span<const uint8_t>(bytes))) return record;
    throw SerializationException("the root object of " + path + " is not a " + std::string(recordName));
  } catch (const SerializationException&) {
    damage = std::current_exception();
  }
  ReportDamage(path, damage, where);
  return std::nullopt;
}

// Writes `bytes` to `path` atomically; throws on failure.
void Write(const std::string& path, const std::vector<uint8_t>& bytes);
// As Write, but a failure is logged (once) and answered with false.
bool TryWrite(const std::string& path, const std::vector<uint8_t>& bytes, std::string_view where);
// Whether the last write of `path` failed (or it is held), so its record
// lives only in memory for now.
bool Unsaved(const std::string& path);
// Forgets failures and held files (a new run of the game, tests).
void ForgetFailures();

}  // namespace knotwork::save_file
