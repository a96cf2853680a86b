#pragma once
// A hook for a source of follow-up puzzles. The game has no implementation
// yet; a scene that wants one derives from it.
#include <memory>

#include "engine/component.h"
#include "model/knot_list.h"

namespace knotwork {

class AbstractNextKnotListLoader : public engine::Component {
 public:
  AbstractNextKnotListLoader() = default;
  AbstractNextKnotListLoader(const AbstractNextKnotListLoader&) = default;
  virtual std::shared_ptr<KnotLIst> LoadNextKnotList() = 0;
};

}  // namespace knotwork
