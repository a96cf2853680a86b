/*
 * Builds a flat grid, fills and merges it, and repeats with a new grid until the enabled checks
 * pass or the attempts run out.
 */
#include "generation/plane_knot_list_factory.h"

#include <string>

#include "core/log.h"
#include "generation/colorizer.h"
#include "generation/factory_support.h"

namespace knotwork {

std::shared_ptr<KnotLIst> PlaneKnotListFactory::CreateKnotList() {
  const std::string shape = "plane " + std::to_string(width) + "x" + std::to_string(heigth);
  return detail::RunAttempts(shape, maximumAttempts, [&]() {
    KnotLIst list = KnotLIst::CreatePlane(width, heigth, distance);
    if (colorize) Colorizer(list).Colorize(timeOut, minimumLength);
    // No upper colour limit follows, so a list whose lines cannot be joined further passes with
    // more than minimumColors.
    if (minimizeColor) detail::MergeToTargetMergingFirst(list, minimumColors);
    if (fullColor && list.CountColor(0) > 0) return detail::Attempt::Fail("fullColor");
    if (OnlyOneSolution && detail::HasSecondSolution(list)) return detail::Attempt::Fail("OnlyOneSolution");
    detail::LogNewAmountOfColors(list);
    return detail::Attempt::Done(std::move(list));
  });
}

}  // namespace knotwork
