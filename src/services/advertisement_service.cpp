/*
 * Turns the ad error and state values into printable names and owns the process-wide service. Get
 * and Shared reach one hidden shared pointer, filled with a local service on demand, and Set
 * replaces it.
 */
#include "services/advertisement_service.h"

#include "services/local_advertisement_service.h"

namespace knotwork {

const char* ToString(AdsInitializationError error) {
  switch (error) {
    case AdsInitializationError::Internal: return "Internal";
    case AdsInitializationError::InvalidArgument: return "InvalidArgument";
    case AdsInitializationError::NotSupported: return "NotSupported";
  }
  // Reached only by a value that matches no enumerator, such as a cast integer.
  return "Unknown";
}

const char* ToString(AdsLoadError error) {
  switch (error) {
    case AdsLoadError::NotInitialized: return "NotInitialized";
    case AdsLoadError::InvalidPlacement: return "InvalidPlacement";
    case AdsLoadError::NoFill: return "NoFill";
    case AdsLoadError::Internal: return "Internal";
  }
  return "Unknown";
}

const char* ToString(AdsShowError error) {
  switch (error) {
    case AdsShowError::NotInitialized: return "NotInitialized";
    case AdsShowError::NotReady: return "NotReady";
    case AdsShowError::AlreadyShowing: return "AlreadyShowing";
    case AdsShowError::InvalidPlacement: return "InvalidPlacement";
    case AdsShowError::Internal: return "Internal";
  }
  return "Unknown";
}

const char* ToString(AdsShowCompletionState state) {
  switch (state) {
    case AdsShowCompletionState::Completed: return "Completed";
    case AdsShowCompletionState::Skipped: return "Skipped";
    case AdsShowCompletionState::Undetermined: return "Undetermined";
  }
  return "Unknown";
}

namespace {
// Built on the first call, so it is ready even for another file's static initialiser. The
// reference lets Shared and Set replace the pointer itself.
std::shared_ptr<IAdvertisementService>& Current() {
  static std::shared_ptr<IAdvertisementService> service;
  return service;
}
}  // namespace

std::shared_ptr<IAdvertisementService> AdvertisementService::Shared() {
  // make_shared is required: LocalAdvertisementService::Schedule throws when no shared_ptr owns
  // the service.
  if (!Current()) Current() = std::make_shared<LocalAdvertisementService>();
  return Current();
}

// The reference holds no share and may dangle after a Set, so keep Shared() to use the service
// across frames.
IAdvertisementService& AdvertisementService::Get() { return *Shared(); }

void AdvertisementService::Set(std::shared_ptr<IAdvertisementService> service) { Current() = std::move(service); }

}  // namespace knotwork
