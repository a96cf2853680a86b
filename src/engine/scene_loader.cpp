/*
 * Stores scene set-up functions under build indices and tracks operations that finish later.
 * Handlers added before the end wait in completed_; Fail records its error and then goes through
 * Complete, which runs them. The first of these calls settles the outcome and later ones return
 * without effect.
 */
#include "engine/scene_loader.h"

#include <stdexcept>

#include "core/log.h"

namespace knotwork::engine {

namespace {
// A completion handler is game code: its error ends only that handler.
void RunHandler(const std::function<void(AsyncOperation&)>& handler, AsyncOperation& op) {
  try {
    handler(op);
  } catch (const std::exception& e) {
    Log::Error(std::string("Error in a completion handler: ") + e.what());
  } catch (...) {
    Log::Error("Error in a completion handler: unknown error");
  }
}
}  // namespace

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> handler) {
  if (!handler) return;
  if (done_) {
    RunHandler(handler, *this);
    return;
  }
  // Wrapped in RunHandler so that a handler that throws does not keep the following ones from
  // running.
  completed_.Add([h = std::move(handler)](AsyncOperation& op) { RunHandler(h, op); });
}

void AsyncOperation::Complete() {
  if (done_) return;
  done_ = true;
  // Copied and cleared before the run: done_ is already set, so a handler added meanwhile runs at
  // once instead of joining this list.
  auto handlers = completed_;
  completed_.Clear();
  handlers.Invoke(*this);
}

void AsyncOperation::Fail(std::string error) {
  if (done_) return;
  // Set before Complete, so the handlers already see the failure and its text.
  failed_ = true;
  error_ = std::move(error);
  Complete();
}

void SceneLoader::Register(int buildIndex, std::string name, SceneSetUp setUp) {
  if (!setUp) throw std::invalid_argument("scene " + std::to_string(buildIndex) + " registered without a set-up function");
  scenes_[buildIndex] = Entry{std::move(name), std::move(setUp)};
}

const SceneLoader::Entry& SceneLoader::Get(int buildIndex) const {
  auto it = scenes_.find(buildIndex);
  if (it == scenes_.end()) throw std::out_of_range("no scene with build index " + std::to_string(buildIndex));
  return it->second;
}

}  // namespace knotwork::engine
