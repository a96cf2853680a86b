#pragma once
// Every scene of the game by build index (game/build_indices.h): the start
// scene, the play scene, the main menu. The tutorial registers its own.
namespace knotwork::engine {
class Engine;
}

namespace knotwork::game {

void RegisterScenes(engine::Engine& engine);

}  // namespace knotwork::game
