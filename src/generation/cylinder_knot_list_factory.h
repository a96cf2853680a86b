#pragma once
// A cylinder, filled by seeding and growing lines rather than by the colorizer.
// Every call builds a new random puzzle; designer-set fields only.
#include <memory>

#include "generation/abstract_knot_list_factory.h"

namespace knotwork {

class CylinderKnotListFactory : public engine::ComponentOf<CylinderKnotListFactory, AbstractKnotListFactory> {
 public:
  int circumference = 0;
  int heigth = 0;
  float radius = 0.0f;
  float heigthDistance = 0.0f;
  int colors = 0;  // lines to seed
  bool preferLongerConnection = false;
  // Attempts before giving up with an error line and std::runtime_error.
  int maximumAttempts = 1000;

  std::shared_ptr<KnotLIst> CreateKnotList() override;
};

}  // namespace knotwork
