/*
 * Fills a cylinder by seeding lines and growing them, and wraps that single attempt in the shared
 * retry loop for its counting and return type.
 */
#include "generation/cylinder_knot_list_factory.h"

#include <string>

#include "core/log.h"
#include "generation/colorizer.h"
#include "generation/factory_support.h"

namespace knotwork {

std::shared_ptr<KnotLIst> CylinderKnotListFactory::CreateKnotList() {
  const std::string shape = "cylinder " + std::to_string(circumference) + "x" + std::to_string(heigth);
  // No checks: the first attempt is returned, uncoloured knots and all.
  return detail::RunAttempts(shape, maximumAttempts, [&]() {
    KnotLIst list = KnotLIst::CreateCylinder(heigth, circumference, radius, heigthDistance);
    list.AddColors(colors);
    // A limit of 1 ends growth at the first step that colours nothing.
    list.ColorizeAll(1, preferLongerConnection);
    detail::LogKnotCount(list);
    detail::LogColouring(list, "");
    return detail::Attempt::Done(std::move(list));
  });
}

}  // namespace knotwork
