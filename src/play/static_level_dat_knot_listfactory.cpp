/*
 * Supplies the knot graph from the opened level's record, from a level file found by that level's
 * name, or from bytes held in the component. The first two also put the recorded surface mesh on
 * the drawn shape and its collider.
 */
#include "play/static_level_dat_knot_listfactory.h"

#include "model/knot_list_save_system.h"
#include "play/static_level_dat.h"

namespace knotwork {

namespace {
void ShowMesh(engine::MeshHolder* holder, engine::MeshCollider* collider) {
  if (holder) holder->SetMesh(StaticLevelDat::mesh);
  if (collider) collider->SetMesh(StaticLevelDat::mesh);
}

// Turns an empty result into a null pointer, which callers must expect.
std::shared_ptr<KnotLIst> Shared(std::optional<KnotLIst> list) {
  return list ? std::make_shared<KnotLIst>(std::move(*list)) : nullptr;
}
}  // namespace

std::shared_ptr<KnotLIst> StaticLevelDatKnotListfactory::CreateKnotList() {
  ShowMesh(meshfilter, meshCollider);
  // Hands out the record's own graph, not a copy, so a change made through it shows in the record
  // too.
  return StaticLevelDat::list;
}

std::shared_ptr<KnotLIst> KnotListLoaderFactory::CreateKnotList() {
  ShowMesh(meshfilter, collider);
  return Shared(KnotListSaveSystem::LoadKnotList(StaticLevelDat::level));
}

std::shared_ptr<KnotLIst> PathKnotListFactory::CreateKnotList() {
  return Shared(KnotListSaveSystem::LoadKnotList(std::span<const uint8_t>(asset.data(), asset.size())));
}

}  // namespace knotwork
