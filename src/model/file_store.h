#pragma once
// Whole-file reads and replacing writes on plain paths. A write goes to a
// temporary file beside the target, is flushed to disk and then renamed over
// the target, so an interrupted write leaves the old file intact.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace knotwork::file_store {

bool Exists(const std::filesystem::path& path);
// Throws FileNotFoundException("File not found" + path) when there is no
// such file, std::system_error when it cannot be read.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path);
// Creates or replaces the file. Throws std::system_error on failure (missing
// folder, no permission, full disk); the old file, if any, is then untouched.
void WriteAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Removes the file; true if there was one.
bool Delete(const std::filesystem::path& path);

}  // namespace knotwork::file_store
