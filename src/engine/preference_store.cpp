#include "engine/preference_store.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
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

namespace {

// One value as the store keeps it; nullopt (with the reason) for a value of
// a kind the store has no type for.
std::optional<PreferenceStore::Value> Convert(const std::string& key, const toml::node& node, std::string& why) {
  if (auto i = node.as_integer()) {
    const int64_t v = i->get();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      why = "the value of \"" + key + "\" does not fit an int";
      return std::nullopt;
    }
    return PreferenceStore::Value(static_cast<int>(v));
  }
  if (auto f = node.as_floating_point()) return PreferenceStore::Value(static_cast<float>(f->get()));
  if (auto s = node.as_string()) return PreferenceStore::Value(s->get());
  why = "the value of \"" + key + "\" is neither a number nor a string";
  return std::nullopt;
}

}  // namespace

void PreferenceStore::Load() {
  values_.clear();
  std::error_code ec;
  // Nothing to read where there is no file (a folder in its place is the
  // write's problem, reported by the flush).
  if (!fs::is_regular_file(file_, ec)) return;
  std::string text;
  {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
      Log::Error("Preferences file " + file_.string() + " cannot be read; starting with empty preferences");
      return;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  // Every value that can be read is kept, however damaged the rest of the
  // file is: a whole table when the file parses, else line by line.
  std::string problem;
  size_t unreadable = 0;
  auto take = [&](const toml::table& table) {
    for (auto&& [key, node] : table) {
      const std::string k(key.str());
      if (values_.count(k)) continue;
      std::string why;
      if (auto v = Convert(k, node, why)) {
        values_[k] = std::move(*v);
      } else {
        if (problem.empty()) problem = why;
        ++unreadable;
      }
    }
  };
  try {
    take(toml::parse(text, file_.string()));
  } catch (const toml::parse_error& e) {
    std::ostringstream msg;
    msg << e.description() << " at line " << e.source().begin.line;
    problem = msg.str();
    ++unreadable;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      try {
        take(toml::parse(line));
      } catch (const toml::parse_error&) {
        // Not a value of its own: it is in the file set aside.
      }
    }
  }
  if (unreadable == 0) return;

  // Set the damaged file aside (never delete what the player had); an
  // earlier damaged file is kept too: the next free name is taken. The
  // readable values are written back by the next flush.
  fs::path aside = file_;
  aside += ".damaged";
  for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) {
    aside = file_;
    aside += "." + std::to_string(n) + ".damaged";
  }
  std::error_code moved;
  fs::rename(file_, aside, moved);
  const std::string kept = values_.empty() ? "starting with empty preferences"
                                           : "keeping the " + std::to_string(values_.size()) + " readable value" +
                                                 (values_.size() == 1 ? "" : "s");
  if (!moved)
    Log::Error("Preferences file " + file_.string() + " is damaged (" + problem + "); set aside as " + aside.string() +
               ", " + kept);
  else
    Log::Error("Preferences file " + file_.string() + " is damaged (" + problem + ") and could not be set aside (" +
               moved.message() + "); " + kept + ", which the next save writes over it");
  modified_ = !values_.empty();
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
    // Said once: the store tries again at every flush until it works.
    if (!flushFailing_) Log::Error(std::string("Could not write preferences: ") + e.what());
    flushFailing_ = true;
    return false;
  }
  if (flushFailing_) Log::Info("Preferences written again to " + file_.string());
  flushFailing_ = false;
  modified_ = false;
  return true;
}

}  // namespace knotwork::engine
