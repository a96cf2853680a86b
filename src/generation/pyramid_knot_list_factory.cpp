/*
 * Repeats the shared pyramid recipe on a newly built pyramid lattice until one attempt passes or
 * the attempts run out, with the height naming the shape in the error text.
 */
#include "generation/pyramid_knot_list_factory.h"

#include <string>

#include "core/log.h"
#include "generation/colorizer.h"
#include "generation/factory_support.h"

namespace knotwork {

std::shared_ptr<KnotLIst> PyramidKnotListFactory::CreateKnotList() {
  const std::string shape = "pyramid " + std::to_string(heigth);
  return detail::RunAttempts(shape, maximumAttempts, [&]() {
    return detail::PyramidAttempt(KnotLIst::CreatePyramid(heigth, distance), colorize, combineColors, maxColors,
                                  fullColors, OnlyOneSolution);
  });
}

}  // namespace knotwork
