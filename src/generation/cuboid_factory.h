#pragma once
// A full rectangular block of knots.
// Every call builds a new random puzzle; designer-set fields only.
#include <memory>

#include "generation/abstract_knot_list_factory.h"

namespace knotwork {

class CuboidFactory : public engine::ComponentOf<CuboidFactory, AbstractKnotListFactory> {
 public:
  int width = 0;
  int length = 0;
  int heigth = 0;
  bool inside = false;  // read by nothing: a cuboid is always the full block
  float distance = 0.0f;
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
