/*
 * Builds a ball-shaped grid per attempt, optionally colours it and merges colours, and rejects
 * results that break the colour limit or have a second solution.
 */
#include "generation/sphere_knot_list_factory.h"

#include <string>

#include "core/log.h"
#include "generation/colorizer.h"
#include "generation/factory_support.h"

namespace knotwork {

std::shared_ptr<KnotLIst> SphereKnotListFactory::CreateKnotList() {
  const std::string shape = "ball " + std::to_string(gridSize);
  return detail::RunAttempts(shape, maximumAttempts, [&]() {
    KnotLIst list = KnotLIst::CreateNormalizedBall(gridSize, radius);
    if (colorize) Colorizer(list).Colorize(timeoutNumber, minimumLength);
    Log::Info(std::to_string(list.knots.size()) + " knots");
    detail::LogColouring(list, " Colors");
    if (minimizeColor) detail::MergeAsFarAsPossible(list);
    // Checked after merging, so the limit applies to the merged colours; a limit of 0 rejects any
    // coloured list. The costlier solution search comes last.
    if (list.MaxColor() > maxColors) return detail::Attempt::Fail("maxColors");
    if (OnlyOneSolution && detail::HasSecondSolution(list)) return detail::Attempt::Fail("OnlyOneSolution");
    detail::LogNewAmountOfColors(list);
    return detail::Attempt::Done(std::move(list));
  });
}

}  // namespace knotwork
