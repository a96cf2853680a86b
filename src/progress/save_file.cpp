#include "progress/save_file.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "core/log.h"

namespace knotwork::save_file {
namespace fs = std::filesystem;

std::string ErrorTypeName(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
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
  for (int n = 1; fs::exists(target); ++n) target = path + ".damaged." + std::to_string(n);
  fs::rename(path, target);
  return target;
}

void ReportDamage(const std::string& path, std::exception_ptr error, std::string_view where) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error(ErrorLine(e, where));
  }
  const std::string kept = MoveAside(path);
  Log::Info("Kept the unreadable save file as " + kept + " and started a new record");
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) { engine::DataFolder::Write(path, bytes); }

}  // namespace knotwork::save_file
