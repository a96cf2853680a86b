#pragma once
// The analytics service the game reports usage events to, as an interface:
// start-up and the consent check complete on a later frame; events are
// recorded and flushed; the player can opt out (and back in); the service
// names the address of its privacy page.
//
// One service serves the whole process. Until someone sets another, it is
// a LocalAnalyticsService (services/local_analytics_service.h), which writes
// the events to a file in the persistent data folder.
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace knotwork {

namespace engine {
class Engine;
}

// A parameter value of an event: text, a whole number, a number or a flag.
class AnalyticsValue {
 public:
  using Variant = std::variant<std::string, int, float, bool>;
  AnalyticsValue(const char* text) : value_(std::string(text)) {}
  AnalyticsValue(std::string text) : value_(std::move(text)) {}
  AnalyticsValue(int number) : value_(number) {}
  AnalyticsValue(float number) : value_(number) {}
  AnalyticsValue(bool flag) : value_(flag) {}
  const Variant& Get() const { return value_; }
  bool operator==(const AnalyticsValue&) const = default;

 private:
  Variant value_;
};

// An event's parameters by name, in the order they were added.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// Recording before the services have started.
class AnalyticsNotInitializedException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The consent check (or an opt-out, which needs it) could not be done.
class ConsentCheckException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An asynchronous step of the service; its result is there once IsDone().
class AnalyticsOperation {
 public:
  bool IsDone() const { return done_; }
  bool Failed() const { return static_cast<bool>(error_); }
  std::exception_ptr Error() const { return error_; }
  // The consent check's result: the identifiers of the consents required
  // (empty when none is).
  const std::vector<std::string>& ConsentIdentifiers() const { return identifiers_; }

  void Complete(std::vector<std::string> identifiers = {}) {
    identifiers_ = std::move(identifiers);
    done_ = true;
  }
  void Fail(std::exception_ptr error) {
    error_ = std::move(error);
    done_ = true;
  }

 private:
  bool done_ = false;
  std::exception_ptr error_;
  std::vector<std::string> identifiers_;
};

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  // Starts the services; completes on a later frame of `engine`.
  virtual std::shared_ptr<AnalyticsOperation> StartServices(engine::Engine& engine) = 0;
  // Asks which consents the player must give first; completes on a later
  // frame with their identifiers, or fails with ConsentCheckException.
  virtual std::shared_ptr<AnalyticsOperation> CheckForRequiredConsents(engine::Engine& engine) = 0;
  // Records one event. Throws AnalyticsNotInitializedException before the
  // services have started.
  virtual void CustomData(const std::string& name, const AnalyticsParameters& parameters) = 0;
  // Hands the recorded events on.
  virtual void Flush() = 0;
  // From now on nothing is recorded (the choice outlives the run). May
  // throw ConsentCheckException.
  virtual void OptOut() = 0;
  // Undoes an opt-out.
  virtual void OptIn() = 0;
  // The address of the service's privacy page; a fixed address of ours.
  virtual std::string PrivacyUrl() const = 0;
};

class AnalyticsService {
 public:
  static IAnalyticsService& Get();
  // The shared service; null goes back to a new local one.
  static std::shared_ptr<IAnalyticsService> Shared();
  static void Set(std::shared_ptr<IAnalyticsService> service);
};

}  // namespace knotwork
