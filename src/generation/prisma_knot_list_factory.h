#pragma once
// A prism of stacked regular polygons.
// Every call builds a new random puzzle; designer-set fields only.
#include <memory>

#include "generation/abstract_knot_list_factory.h"

namespace knotwork {

class PrismaKnotListFactory : public engine::ComponentOf<PrismaKnotListFactory, AbstractKnotListFactory> {
 public:
  int circumference = 0;
  int heigth = 0;
  bool useRadius = false;
  float radius = 0.0f;
  float distance = 0.0f;  // side length when useRadius is false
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
