#pragma once
// An octahedron: two pyramids base to base.
// Every call builds a new random puzzle; designer-set fields only.
#include <memory>

#include "generation/abstract_knot_list_factory.h"

namespace knotwork {

class OctahedonKnotListFactory : public engine::ComponentOf<OctahedonKnotListFactory, AbstractKnotListFactory> {
 public:
  float distance = 0.0f;
  int heigthOneSide = 0;
  int timeoutNumber = 0;  // read by nothing: the colorizer always gets 10000 attempts
  bool colorize = false;
  bool combineColors = false;
  int maxColors = 0;
  bool fullColors = false;
  bool OnlyOneSolution = false;
  // Attempts before giving up with an error line and std::runtime_error.
  int maximumAttempts = 1000;

  std::shared_ptr<KnotLIst> CreateKnotList() override;
};

}  // namespace knotwork
