/*
 * Repeats the shared pyramid recipe on a newly built octahedron lattice until one attempt passes
 * or the attempts run out, with heigthOneSide naming the shape in the error text.
 */
#include "generation/octahedon_knot_list_factory.h"

#include <string>

#include "core/log.h"
#include "generation/colorizer.h"
#include "generation/factory_support.h"

namespace knotwork {

std::shared_ptr<KnotLIst> OctahedonKnotListFactory::CreateKnotList() {
  const std::string shape = "octahedron " + std::to_string(heigthOneSide);
  return detail::RunAttempts(shape, maximumAttempts, [&]() {
    return detail::PyramidAttempt(KnotLIst::CreateOctahedron(heigthOneSide, distance), colorize, combineColors,
                                  maxColors, fullColors, OnlyOneSolution);
  });
}

}  // namespace knotwork
