/*
 * Builds a torus grid per attempt and hands it to the shared BoxAttempt step with the colouring,
 * merging and uniqueness settings.
 */
#include "generation/torus_knot_list_factory.h"

#include <string>

#include "core/log.h"
#include "generation/colorizer.h"
#include "generation/factory_support.h"

namespace knotwork {

std::shared_ptr<KnotLIst> TorusKnotListFactory::CreateKnotList() {
  const std::string shape =
      "torus " + std::to_string(knotsPerSmallCircle) + "x" + std::to_string(knotsPerBigCircle);
  return detail::RunAttempts(shape, maximumAttempts, [&]() {
    // The factor is pi / 180, turning degrees into radians: 90 becomes about 1.5708. Building
    // inside the lambda gives each attempt its own list.
    KnotLIst list = KnotLIst::CreateTorus(radiusBigCircle, radiusSmallCircle, knotsPerSmallCircle, knotsPerBigCircle,
                                          smallCircleAngleOffset * 0.017453292f);
    return detail::BoxAttempt(std::move(list), colorize, timeoutNumber, minimumLength, combineColors, minimumColors,
                              maximumColors, OnlyOneSolution);
  });
}

}  // namespace knotwork
