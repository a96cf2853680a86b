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

// Moves a damaged file aside; returns the new path. Throws
// std::filesystem::filesystem_error when it cannot be moved (the file then
// stays where it is and nothing is lost).
std::string MoveAside(const std::string& path);

// Logs the error line of a damaged file and moves it aside.
void ReportDamage(const std::string& path, std::exception_ptr error, std::string_view where);

// Reads the record at `path`. nullopt when there is no file, and also when
// the file was damaged: then it has been moved aside and logged (`where`
// names the store operation for the error line). Read errors of the file
// system itself (permissions, ...) go to the caller.
template <typename T>
std::optional<T> Load(const std::string& path, std::string_view where, std::string_view recordName) {
  if (!engine::DataFolder::Exists(path)) return std::nullopt;
  const std::vector<uint8_t> bytes = engine::DataFolder::Read(path);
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

// Writes `bytes` to `path` atomically.
void Write(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace knotwork::save_file
