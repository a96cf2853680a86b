#pragma once
// Every scene of the game by build index.
namespace knotwork::engine {
class Engine;
}

namespace knotwork::game {

void RegisterScenes(engine::Engine& engine);

}  // namespace knotwork::game
