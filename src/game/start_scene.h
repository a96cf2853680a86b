#pragma once
// The start scene: what both mains open first. It shows nothing of its own
// and sends the first start through the tutorial, every later one to the
// main menu.
namespace knotwork::engine {
class Scene;
}

namespace knotwork::game {

void SetUpStartScene(engine::Scene& scene);

}  // namespace knotwork::game
