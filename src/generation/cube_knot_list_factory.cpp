/*
 * Repeats the shared box recipe on a newly built cube lattice until one attempt passes or the
 * attempts run out, with the size and inside setting naming the shape in the error text.
 */
#include "generation/cube_knot_list_factory.h"

#include <string>

#include "core/log.h"
#include "generation/colorizer.h"
#include "generation/factory_support.h"

namespace knotwork {

std::shared_ptr<KnotLIst> CubeKnotListFactory::CreateKnotList() {
  const std::string shape = "cube " + std::to_string(size) + (inside ? " with inside" : "");
  return detail::RunAttempts(shape, maximumAttempts, [&]() {
    return detail::BoxAttempt(KnotLIst::CreateCube(size, distance, inside), colorize, timeoutNumber, minimumLength,
                              combineColors, minimumColors, maximumColors, OnlyOneSolution);
  });
}

}  // namespace knotwork
