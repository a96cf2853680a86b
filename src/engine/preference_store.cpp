#include "engine/preference_store.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <toml++/toml.h>

#include "core/log.h"
#include "engine/data_folder.h"

namespace knotwork::engine {
namespace fs = std::filesystem;

fs::path PreferencesFolderFromEnvironment();  // data_folder.cpp

fs::path PreferenceStore::DefaultFolder() { return PreferencesFolderFromEnvironment(); }

PreferenceStore::PreferenceStore() : PreferenceStore(DefaultFolder() / "preferences.toml") {}

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) { Load(); }

void PreferenceStore::Load() {
  values_.clear();
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::string problem;
  try {
    toml::table table = toml::parse_file(file_.string());
    std::map<std::string, Value> loaded;
    for (auto&& [key, node] : table) {
      const std::string k(key.str());
      if (auto i = node.as_integer()) {
        const int64_t v = i->get();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
          throw std::runtime_error("the value of \"" + k + "\" does not fit an int");
        loaded[k] = static_cast<int>(v);
      } else if (auto f = node.as_floating_point()) {
        loaded[k] = static_cast<float>(f->get());
      } else if (auto s = node.as_string()) {
        loaded[k] = s->get();
      } else {
        throw std::runtime_error("the value of \"" + k + "\" is neither a number nor a string");
      }
    }
    values_ = std::move(loaded);
    return;
  } catch (const toml::parse_error& e) {
    std::ostringstream msg;
    msg << e.description() << " at line " << e.source().begin.line;
    problem = msg.str();
  } catch (const std::exception& e) {
    problem = e.what();
  }
  // Set the damaged file aside (never delete what the player had) and start
  // afresh.
  // An earlier damaged file is kept too: the next free name is taken.
  fs::path aside = file_;
  aside += ".damaged";
  for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) {
    aside = file_;
    aside += "." + std::to_string(n) + ".damaged";
  }
  fs::rename(file_, aside, ec);
  Log::Error("Preferences file " + file_.string() + " is damaged (" + problem + "); set aside as " + aside.string() +
             ", starting with empty preferences");
  values_.clear();
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  modified_ = true;
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  modified_ = true;
}
void PreferenceStore::SetString(const std::string& key, std::string value) {
  values_[key] = std::move(value);
  modified_ = true;
}
bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }
void PreferenceStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) modified_ = true;
}
void PreferenceStore::DeleteAll() {
  if (!values_.empty()) modified_ = true;
  values_.clear();
}

bool PreferenceStore::Flush() {
  if (!modified_) return true;
  toml::table table;
  for (auto& [key, value] : values_) {
    if (auto* i = std::get_if<int>(&value))
      table.insert(key, static_cast<int64_t>(*i));
    else if (auto* f = std::get_if<float>(&value))
      table.insert(key, static_cast<double>(*f));
    else
      table.insert(key, std::get<std::string>(value));
  }
  std::ostringstream out;
  out << "# Knotwork preferences. Written by the game; edit while it is not running.\n" << table << "\n";
  const std::string text = out.str();
  try {
    WriteFileAtomically(file_, text.data(), text.size());
  } catch (const std::exception& e) {
    Log::Error(std::string("Could not write preferences: ") + e.what());
    return false;
  }
  modified_ = false;
  return true;
}

}  // namespace knotwork::engine
