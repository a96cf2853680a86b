#include "services/local_analytics_service.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/data_folder.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "services/analytics_consent.h"

#ifndef KNOTWORK_DEFAULT_ASSETS
#define KNOTWORK_DEFAULT_ASSETS "assets"
#endif

namespace knotwork {

namespace {

// Runs the service's clock: the engine has no frame callback for services,
// so a component on an object that survives scene changes stands in for it.
class AnalyticsServiceClock : public engine::ComponentOf<AnalyticsServiceClock> {
 public:
  std::weak_ptr<LocalAnalyticsService> service;

 protected:
  void EachFrame() override {
    if (auto s = service.lock()) s->CompleteDue(GetEngine().Time().frameCount);
  }
};

std::string Timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms));
  return text;
}

nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
  return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value.Get());
}

std::string FileUrl(const std::filesystem::path& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path.generic_string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

std::vector<std::string> SplitIdentifiers(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string id = list.substr(start, end - start);
    const size_t first = id.find_first_not_of(" \t");
    const size_t last = id.find_last_not_of(" \t");
    if (first != std::string::npos) out.push_back(id.substr(first, last - first + 1));
    start = end + 1;
  }
  return out;
}

}  // namespace

LocalAnalyticsService::LocalAnalyticsService(std::string privacyUrl)
    : privacyUrl_(privacyUrl.empty() ? DefaultPrivacyUrl() : std::move(privacyUrl)) {}

std::string LocalAnalyticsService::DefaultPrivacyUrl() {
#ifdef __EMSCRIPTEN__
  return "privacy.html";
#else
  const char* env = std::getenv("KNOTWORK_ASSETS_DIR");
  std::filesystem::path folder = env && *env ? env : KNOTWORK_DEFAULT_ASSETS;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(folder / "privacy.html", ec);
  return FileUrl(ec ? folder / "privacy.html" : absolute.lexically_normal());
#endif
}

std::string LocalAnalyticsService::EventsFile() { return engine::DataFolder::Path() + "/analytics.jsonl"; }
std::string LocalAnalyticsService::OptOutFile() { return engine::DataFolder::Path() + "/analytics.optout"; }

bool LocalAnalyticsService::OptedOut() const { return engine::DataFolder::Exists(OptOutFile()); }

void LocalAnalyticsService::Schedule(engine::Engine& engine, Pending pending) {
  std::weak_ptr<LocalAnalyticsService> self = weak_from_this();
  if (self.expired()) throw std::logic_error("LocalAnalyticsService must be owned by a std::shared_ptr (make_shared)");
  bool clocked = false;
  for (AnalyticsServiceClock* clock : engine.GetScene().FindObjectsOfType<AnalyticsServiceClock>())
    if (clock->service.lock().get() == this) clocked = true;
  if (!clocked) {
    engine::SceneObject* holder = engine.GetScene().CreateObject("Analytics service");
    holder->SurviveSceneChanges();
    holder->AddComponent<AnalyticsServiceClock>()->service = self;
  }
  pending.frame = engine.Time().frameCount;
  pending_.push_back(std::move(pending));
}

std::shared_ptr<AnalyticsOperation> LocalAnalyticsService::StartServices(engine::Engine& engine) {
  auto op = std::make_shared<AnalyticsOperation>();
  Schedule(engine, Pending{op, 0, Pending::Kind::Start, {}});
  return op;
}

std::shared_ptr<AnalyticsOperation> LocalAnalyticsService::CheckForRequiredConsents(engine::Engine& engine) {
  auto op = std::make_shared<AnalyticsOperation>();
  std::vector<std::string> required = SplitIdentifiers(engine.Preferences().GetString(kRequiredConsentsKey));
  // Nothing is kept before the player has answered the first-start question.
  if (!AnalyticsConsent::Answered(engine.Preferences())) required.push_back(AnalyticsConsent::kIdentifier);
  Schedule(engine, Pending{op, 0, Pending::Kind::ConsentCheck, std::move(required)});
  return op;
}

void LocalAnalyticsService::CompleteDue(int64_t frame) {
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->frame < frame) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) {
    if (p.kind == Pending::Kind::Start) started_ = true;
    p.op->Complete(std::move(p.identifiers));
  }
}

void LocalAnalyticsService::CustomData(const std::string& name, const AnalyticsParameters& parameters) {
  if (!started_) throw AnalyticsNotInitializedException("analytics services have not been started");
  if (OptedOut()) return;
  nlohmann::ordered_json line;
  line["name"] = name;
  line["parameters"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) line["parameters"][key] = ToJson(value);
  line["time"] = Timestamp();
  lines_.push_back(line.dump());
}

void LocalAnalyticsService::Flush() {
  if (lines_.empty()) return;
  const std::string file = EventsFile();
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (!out) throw std::runtime_error("cannot open " + file);
  for (const std::string& line : lines_) out << line << '\n';
  out.flush();
  if (!out) throw std::runtime_error("cannot write " + file);
  lines_.clear();
}

void LocalAnalyticsService::OptOut() {
  lines_.clear();
  engine::DataFolder::WriteText(OptOutFile(), "opted out\n");
}

void LocalAnalyticsService::OptIn() { engine::DataFolder::Delete(OptOutFile()); }

}  // namespace knotwork
