#pragma once
// A knot list source that makes its recipe's puzzle when asked.
#include <optional>

#include "generation/abstract_knot_list_factory.h"
#include "generation/recipe.h"

namespace knotwork {

class RecipeKnotListFactory : public engine::ComponentOf<RecipeKnotListFactory, AbstractKnotListFactory> {
 public:
  std::optional<PuzzleRecipe> recipe;

  // The recipe's puzzle; null (with the reason in the log) when there is no
  // recipe or it makes none.
  std::shared_ptr<KnotLIst> CreateKnotList() override;
};

}  // namespace knotwork
