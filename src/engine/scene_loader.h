#pragma once
// Scenes by build index. game/ registers one set-up function per scene (what
// a designer would lay out in an editor); loading a scene replaces the
// current one:
//   1. every object not marked to survive is destroyed (disable and destroy
//      hooks run),
//   2. the set-up function creates the new scene's objects and components
//      and sets their designer-set fields (no hooks run yet),
//   3. the creation hooks of every new component on an active object run,
//      in the order the components were added, then their enable hooks,
//   4. start hooks follow in the next frame's start phase.
// Loading "at once" from inside a frame happens at the end of that frame
// (the caller's own object may be among those destroyed); outside a frame it
// happens before LoadScene returns. An asynchronous load completes at the end
// of a later frame.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/handlers.h"

namespace knotwork::engine {

class Scene;

using SceneSetUp = std::function<void(Scene&)>;

// An operation that completes on a later frame, on the main thread.
class AsyncOperation {
 public:
  bool IsDone() const { return done_; }
  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }
  // Run once, when the operation completes (at once if it already has).
  void OnCompleted(std::function<void(AsyncOperation&)> handler);

  // Called by whoever carries the operation out.
  void Complete();
  void Fail(std::string error);

 private:
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
  Handlers<AsyncOperation&> completed_;
};

class SceneLoader {
 public:
  struct Entry {
    std::string name;
    SceneSetUp setUp;
  };
  // A second registration of a build index replaces the first.
  void Register(int buildIndex, std::string name, SceneSetUp setUp);
  bool Has(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
  // Throws std::out_of_range for an unregistered build index.
  const Entry& Get(int buildIndex) const;
  int Count() const { return static_cast<int>(scenes_.size()); }

 private:
  std::map<int, Entry> scenes_;
};

}  // namespace knotwork::engine
