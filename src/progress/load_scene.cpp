/*
 * Passes the designer-set index straight to the engine on each call.
 */
#include "progress/load_scene.h"

#include "engine/engine.h"

namespace knotwork {

void LoadScene::Load() { GetEngine().LoadScene(sceneIndex); }

}  // namespace knotwork
