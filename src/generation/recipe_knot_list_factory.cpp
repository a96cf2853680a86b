#include "generation/recipe_knot_list_factory.h"

#include <stdexcept>

namespace knotwork {

std::shared_ptr<KnotLIst> RecipeKnotListFactory::CreateKnotList() {
  if (!recipe) return nullptr;
  try {
    return recipe->Generate();
  } catch (const std::runtime_error&) {
    return nullptr;  // Generate has logged the reason
  }
}

}  // namespace knotwork
