/*
 * Keeps progress going when a save file is damaged or cannot be written. Two sets of paths, shared
 * by all stores for the whole run, drive it: Failing holds files whose last write failed, Held
 * those that must not be overwritten yet. The Report functions add to Held, and TryWrite clears a
 * path from either set once the trouble is over.
 */
#include "progress/save_file.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <typeinfo>

#include "core/log.h"

namespace knotwork::save_file {
namespace fs = std::filesystem;

std::string ErrorTypeName(const std::exception& error) {
  // typeid on a reference to a polymorphic class gives the actual type, so an error caught as
  // std::exception is still logged under its own class.
  const char* mangled = typeid(error).name();
  int status = 0;
  // __cxa_demangle returns memory from malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Namespaces (and the library's inline ones) say nothing to a reader of
  // the log; the class name does.
  if (const size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

std::string ErrorLine(const std::exception& error, std::string_view where) {
  return std::string(error.what()) + " " + ErrorTypeName(error) + " at " + std::string(where);
}

std::string MoveAside(const std::string& path) {
  std::string target = path + ".damaged";
  // Looks for a free name, since a rename may replace an existing file and lose an older copy.
  // With ".damaged" and ".damaged.1" taken, the file becomes ".damaged.2".
  for (int n = 1; fs::exists(target); ++n) target = path + ".damaged." + std::to_string(n);
  fs::rename(path, target);
  return target;
}

namespace {
// Files whose last write failed, and files that must not be written over.
std::set<std::string>& Failing() {
  static std::set<std::string> paths;
  return paths;
}
std::set<std::string>& Held() {
  static std::set<std::string> paths;
  return paths;
}
}  // namespace

void ReportDamage(const std::string& path, std::exception_ptr error, std::string_view where) {
  try {
    // Rethrowing is the way to get at the message inside an exception_ptr, so `error` must not be
    // null.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error(ErrorLine(e, where));
  }
  try {
    const std::string kept = MoveAside(path);
    Log::Info("Kept the unreadable save file as " + kept + " and started a new record");
  } catch (const std::exception& e) {
    // The damaged file still has its old name, so holding the path keeps the next save from
    // replacing it.
    Held().insert(path);
    Log::Error("Could not move the unreadable save file " + path + " aside (" + e.what() +
               "); it stays untouched and this run's progress is kept in memory");
  }
}

void ReportUnreadable(const std::string& path, const std::exception& error, std::string_view where) {
  Held().insert(path);
  Log::Error(ErrorLine(error, where) + "; the file stays untouched and this run's progress is kept in memory");
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) { engine::DataFolder::Write(path, bytes); }

bool TryWrite(const std::string& path, const std::vector<uint8_t>& bytes, std::string_view where) {
  try {
    if (Held().count(path)) {
      // Only once the old file is safe beside it may a new one take its name.
      std::error_code ec;
      if (fs::exists(path, ec)) MoveAside(path);
      // Reached only if MoveAside did not throw; otherwise the path stays held and the next write
      // tries the move again.
      Held().erase(path);
    }
    Write(path, bytes);
  } catch (const std::exception& e) {
    // insert reports true only for a path not yet in the set, so a run of failed writes logs one
    // line.
    if (Failing().insert(path).second)
      Log::Error(ErrorLine(e, where) + "; the progress is kept in memory and saved again on the next change");
    return false;
  }
  // erase returns 1 only if the previous write had failed, so ordinary saves log nothing.
  if (Failing().erase(path)) Log::Info("Saved " + path + " again");
  return true;
}

bool Unsaved(const std::string& path) { return Failing().count(path) || Held().count(path); }

void ForgetFailures() {
  Failing().clear();
  Held().clear();
}

}  // namespace knotwork::save_file
