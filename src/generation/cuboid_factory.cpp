/*
 * Repeats the shared box recipe on a newly built cuboid lattice until one attempt passes. The
 * label and CreateCuboid both take width, heigth, length, while the class declares length before
 * heigth.
 */
#include "generation/cuboid_factory.h"

#include <string>

#include "core/log.h"
#include "generation/colorizer.h"
#include "generation/factory_support.h"

namespace knotwork {

std::shared_ptr<KnotLIst> CuboidFactory::CreateKnotList() {
  const std::string shape =
      "cuboid " + std::to_string(width) + "x" + std::to_string(heigth) + "x" + std::to_string(length);
  return detail::RunAttempts(shape, maximumAttempts, [&]() {
    return detail::BoxAttempt(KnotLIst::CreateCuboid(width, heigth, length, distance), colorize, timeoutNumber,
                              minimumLength, combineColors, minimumColors, maximumColors, OnlyOneSolution);
  });
}

}  // namespace knotwork
