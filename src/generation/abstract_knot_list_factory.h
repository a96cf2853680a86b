#pragma once
// Knot list sources: whatever hands the play scene the puzzle to build —
// a stored level, a level file, or one of the generators. The puzzle is
// shared, because a stored level's graph stays in its hand-over record while
// the scene plays it; null means the source has nothing.
#include <memory>

#include "engine/component.h"
#include "model/knot_list.h"

namespace knotwork {

class IKnotListFactory {
 public:
  virtual ~IKnotListFactory() = default;
  virtual std::shared_ptr<KnotLIst> CreateKnotList() = 0;
};

// The component base the scene set-up references in its designer-set fields.
// Concrete sources derive from engine::ComponentOf<Source, AbstractKnotListFactory>.
class AbstractKnotListFactory : public engine::Component, public IKnotListFactory {
 public:
  AbstractKnotListFactory() = default;
  AbstractKnotListFactory(const AbstractKnotListFactory&) = default;
};

}  // namespace knotwork
