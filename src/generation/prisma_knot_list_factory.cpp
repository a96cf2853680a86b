/*
 * Builds a prism from a given radius or from a side length, fills and merges it, and repeats until
 * the enabled checks pass or the attempts run out.
 */
#include "generation/prisma_knot_list_factory.h"

#include <cmath>
#include <string>

#include "core/log.h"
#include "generation/colorizer.h"
#include "generation/factory_support.h"

namespace knotwork {

std::shared_ptr<KnotLIst> PrismaKnotListFactory::CreateKnotList() {
  const std::string shape = "prism " + std::to_string(circumference) + "x" + std::to_string(heigth);
  return detail::RunAttempts(shape, maximumAttempts, [&]() {
    float r = radius;
    // Six sides of length 2 give 1 / sin(30 degrees) = 2. PrismRadius in recipe.cpp holds the same
    // formula, and the two must agree for the recipe's lattice to match this one.
    if (!useRadius) {
      // The radius of the regular polygon whose sides are `distance` long.
      r = (distance * 0.5f) / std::sin(3.1415927f / static_cast<float>(circumference));
      Log::Info(detail::FloatText(r));
    }
    KnotLIst list = KnotLIst::CreatePrisma(heigth, circumference, r);
    if (colorize) {
      Colorizer(list).Colorize(10000, 3);
      detail::LogColouring(list, " Colors");
    }
    detail::LogKnotCount(list);
    if (minimizeColor) detail::MergeToTargetMergingFirst(list, minimumColors);
    if (fullColor && list.CountColor(0) > 0) return detail::Attempt::Fail("fullColor");
    if (OnlyOneSolution && detail::HasSecondSolution(list)) return detail::Attempt::Fail("OnlyOneSolution");
    detail::LogNewAmountOfColors(list);
    return detail::Attempt::Done(std::move(list));
  });
}

}  // namespace knotwork
