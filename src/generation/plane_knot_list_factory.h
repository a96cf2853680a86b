#pragma once
// A flat grid of knots.
// Every call builds a new random puzzle; designer-set fields only.
#include <memory>

#include "generation/abstract_knot_list_factory.h"

namespace knotwork {

class PlaneKnotListFactory : public engine::ComponentOf<PlaneKnotListFactory, AbstractKnotListFactory> {
 public:
  int heigth = 0;
  int width = 0;
  float distance = 0.0f;
  int timeOut = 0;
  int minimumLength = 0;
  bool colorize = false;
  bool minimizeColor = false;
  int minimumColors = 0;
  bool fullColor = false;
  bool OnlyOneSolution = false;
  // Attempts before giving up with an error line and std::runtime_error.
  int maximumAttempts = 1000;

  std::shared_ptr<KnotLIst> CreateKnotList() override;
};

}  // namespace knotwork
