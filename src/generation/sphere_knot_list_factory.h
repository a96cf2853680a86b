#pragma once
// A ball: a cube's surface grid pushed onto a sphere.
// Every call builds a new random puzzle; designer-set fields only.
#include <memory>

#include "generation/abstract_knot_list_factory.h"

namespace knotwork {

class SphereKnotListFactory : public engine::ComponentOf<SphereKnotListFactory, AbstractKnotListFactory> {
 public:
  int gridSize = 0;
  float radius = 0.0f;
  int colors = 0;  // read by nothing
  int timeoutNumber = 0;
  bool colorize = false;
  int minimumLength = 0;
  bool minimizeColor = false;
  int maxColors = 0;
  bool OnlyOneSolution = false;
  // Attempts before giving up with an error line and std::runtime_error.
  int maximumAttempts = 1000;

  std::shared_ptr<KnotLIst> CreateKnotList() override;
};

}  // namespace knotwork
