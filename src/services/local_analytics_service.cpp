/*
 * Turns events into JSON text held in memory and moves that text to a file on request. Starting
 * and the consent check return an operation at once and park it in pending_; a clock component,
 * put in the scene when first needed, calls CompleteDue each frame to finish what earlier frames
 * queued. CustomData throws until the start operation has completed, then adds to lines_, which
 * Flush writes out and empties. The opt-out is a marker file looked up for each event, so it needs
 * no state here.
 */
#include "services/local_analytics_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "engine/data_folder.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "services/analytics_consent.h"

#ifndef KNOTWORK_DEFAULT_ASSETS
// Relative, so without a build setting the privacy page is looked for under the working directory.
#define KNOTWORK_DEFAULT_ASSETS "assets"
#endif

namespace knotwork {

namespace {

// Runs the service's clock: the engine has no frame callback for services,
// so a component on an object that survives scene changes stands in for it.
class AnalyticsServiceClock : public engine::ComponentOf<AnalyticsServiceClock> {
 public:
  // Weak, so the surviving clock does not keep the service alive; once the service is gone the
  // clock idles.
  std::weak_ptr<LocalAnalyticsService> service;

 protected:
  void EachFrame() override {
    // The locked pointer keeps the service alive through CompleteDue, even if a completion drops
    // its last other owner.
    if (auto s = service.lock()) s->CompleteDue(GetEngine().Time().frameCount);
  }
};

std::string Timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // The part below one second: 1700000000123 ms gives 123. strftime has no field for it, so it is
  // appended by hand.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms));
  return text;
}

// Visiting hands each held type to the JSON constructor as it is, so a value keeps its own JSON
// type and is not turned into text.
nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
  return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value.Get());
}

// Percent-encodes byte by byte, so a space becomes %20 and a two-byte UTF-8 letter becomes two
// escapes. Slashes stay, as they separate the folders.
std::string FileUrl(const std::filesystem::path& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string url = "file://";
  // Unsigned is needed: a negative char would be an invalid argument to isalnum and index before
  // kHex.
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

// Trims blanks and drops empty entries: "a, ,b " gives "a" and "b", and an empty list gives
// nothing.
std::vector<std::string> SplitIdentifiers(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  // start equals the size after a trailing comma; that last empty piece is looked at once, then
  // end + 1 passes the size and ends the loop.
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
  // A variable that is set but empty counts as unset.
  std::filesystem::path folder = env && *env ? env : KNOTWORK_DEFAULT_ASSETS;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(folder / "privacy.html", ec);
  // Normalising works on the text alone, so the page need not exist. If no absolute path can be
  // had, the plain folder path is used.
  return FileUrl(ec ? folder / "privacy.html" : absolute.lexically_normal());
#endif
}

namespace {
// Appends all of `text` or nothing: a write cut short by a full disk is
// taken back, so the file never ends in half an event.
void AppendWhole(const std::string& file, const std::string& text) {
  std::error_code ec;
  // Remembered so that a file created by this very call is removed again on failure.
  const bool existed = std::filesystem::exists(file, ec);
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + file);
  struct stat st {};
  // The length to cut back to; -1 when it is unknown, and then nothing is truncated.
  const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved before the clean-up calls can overwrite errno. A write of 0 bytes sets no errno,
      // hence EIO.
      const int err = n < 0 ? errno : EIO;
      if (before >= 0 && ::ftruncate(fd, before) != 0) {
        // Nothing more can be done; the reader skips a damaged last line.
      }
      ::close(fd);
      if (!existed) ::unlink(file.c_str());
      throw std::system_error(err, std::generic_category(), "cannot write " + file);
    }
    // write may take just part of the text; the loop goes on with the rest.
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::close(fd);
}
}  // namespace

std::string LocalAnalyticsService::EventsFile() { return engine::DataFolder::Path() + "/analytics.jsonl"; }
std::string LocalAnalyticsService::OptOutFile() { return engine::DataFolder::Path() + "/analytics.optout"; }

bool LocalAnalyticsService::OptedOut() const { return engine::DataFolder::Exists(OptOutFile()); }

void LocalAnalyticsService::Schedule(engine::Engine& engine, Pending pending) {
  std::weak_ptr<LocalAnalyticsService> self = weak_from_this();
  // Without a shared owner the clock could not reach the service, and the operation would never
  // complete.
  if (self.expired()) throw std::logic_error("LocalAnalyticsService must be owned by a std::shared_ptr (make_shared)");
  bool clocked = false;
  // Clocks are matched by service, so each instance gets one of its own and repeated calls add no
  // second.
  for (AnalyticsServiceClock* clock : engine.GetScene().FindObjectsOfType<AnalyticsServiceClock>())
    if (clock->service.lock().get() == this) clocked = true;
  if (!clocked) {
    engine::SceneObject* holder = engine.GetScene().CreateObject("Analytics service");
    holder->SurviveSceneChanges();
    holder->AddComponent<AnalyticsServiceClock>()->service = self;
  }
  // Replaces the 0 that callers pass as a placeholder.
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
    // Strictly earlier: an operation queued in frame 10 waits through frame 10 and completes in
    // frame 11.
    if (it->frame < frame) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Runs on a separate list, so whatever a completion sets off may queue new operations without
  // disturbing the walk over pending_.
  for (Pending& p : due) {
    // Set before Complete, so code that learns of the start can record events at once.
    if (p.kind == Pending::Kind::Start) started_ = true;
    p.op->Complete(std::move(p.identifiers));
  }
}

void LocalAnalyticsService::CustomData(const std::string& name, const AnalyticsParameters& parameters) {
  // Tested before the opt-out, so a call made too early throws for players who opted out as well.
  if (!started_) throw AnalyticsNotInitializedException("analytics services have not been started");
  if (OptedOut()) return;
  nlohmann::ordered_json line;
  line["name"] = name;
  // Created up front, so an event without parameters is written with {}. The ordered type keeps
  // name, parameters, time in this order.
  line["parameters"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) line["parameters"][key] = ToJson(value);
  line["time"] = Timestamp();
  lines_.push_back(line.dump());
}

void LocalAnalyticsService::Flush() {
  if (lines_.empty()) return;
  const std::string file = EventsFile();
  std::string text;
  for (const std::string& line : lines_) text += line + '\n';
  try {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // A missing file sets ec and is created by the append below. A file of 1,048,000 bytes plus
    // 1,000 new ones passes 1,048,576 and is rotated.
    if (!ec && size + text.size() > kMaxEventsFileBytes) {
      // Rotate: the newest events, up to half the limit, replace the file
      // atomically, so the log stays bounded and a failed rotation loses
      // nothing.
      std::string kept = engine::DataFolder::ReadText(file) + text;
      const size_t budget = kMaxEventsFileBytes / 2;
      if (kept.size() > budget) {
        size_t from = kept.size() - budget;
        // Cuts at a line start. Searching from one byte earlier keeps a line that begins exactly
        // at the cut: with "aa\nbb\n" and a budget of 3, from is 3, the newline is found at 2 and
        // "bb\n" stays.
        from = kept.find('\n', from - 1);
        kept = from == std::string::npos ? std::string() : kept.substr(from + 1);
      }
      engine::DataFolder::WriteText(file, kept);
    } else {
      AppendWhole(file, text);
    }
  } catch (const std::exception& e) {
    // A full disk must not cut short what fired the event: the events stay
    // queued (a bounded number) and go out with the next flush.
    if (!flushFailing_) Log::Error(std::string("Could not write analytics events: ") + e.what());
    flushFailing_ = true;
    // Drops the oldest: of 1,200 queued events the first 200 go.
    if (lines_.size() > kMaxUnflushed) lines_.erase(lines_.begin(), lines_.end() - kMaxUnflushed);
    return;
  }
  flushFailing_ = false;
  lines_.clear();
}

void LocalAnalyticsService::OptOut() {
  // Events still in memory are dropped so that a later flush cannot write them; the events file is
  // not touched.
  lines_.clear();
  engine::DataFolder::WriteText(OptOutFile(), "opted out\n");
}

void LocalAnalyticsService::OptIn() { engine::DataFolder::Delete(OptOutFile()); }

}  // namespace knotwork
