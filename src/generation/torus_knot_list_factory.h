#pragma once
// A torus of small circles around a big one.
// Every call builds a new random puzzle; designer-set fields only.
#include <memory>

#include "generation/abstract_knot_list_factory.h"

namespace knotwork {

class TorusKnotListFactory : public engine::ComponentOf<TorusKnotListFactory, AbstractKnotListFactory> {
 public:
  int knotsPerSmallCircle = 0;
  int knotsPerBigCircle = 0;
  float radiusBigCircle = 0.0f;
  float radiusSmallCircle = 0.0f;
  float smallCircleAngleOffset = 0.0f;  // degrees
  int timeoutNumber = 0;
  bool colorize = false;
  int minimumLength = 0;
  bool combineColors = false;
  int minimumColors = 0;
  int maximumColors = 0;
  bool OnlyOneSolution = false;
  // Attempts before giving up with an error line and std::runtime_error.
  int maximumAttempts = 1000;

  std::shared_ptr<KnotLIst> CreateKnotList() override;
};

}  // namespace knotwork
