#pragma once
// The play scene's source for levels of the chain: hands over the graph the
// level menu stored in StaticLevelDat and shows the level's surface mesh
// (drawn, and as the collider that hides knots behind the shape).
#include "engine/collider.h"
#include "engine/rendering.h"
#include "generation/abstract_knot_list_factory.h"

namespace knotwork {

class StaticLevelDatKnotListfactory
    : public engine::ComponentOf<StaticLevelDatKnotListfactory, AbstractKnotListFactory> {
 public:
  engine::MeshHolder* meshfilter = nullptr;
  engine::MeshCollider* meshCollider = nullptr;

  // StaticLevelDat.list, or null when no level has been opened.
  std::shared_ptr<KnotLIst> CreateKnotList() override;
};

// Reads the opened level's file from disk by its name instead.
class KnotListLoaderFactory : public engine::ComponentOf<KnotListLoaderFactory, AbstractKnotListFactory> {
 public:
  engine::MeshHolder* meshfilter = nullptr;
  engine::MeshCollider* collider = nullptr;

  // Throws FileNotFoundException when the level file is missing; null for a
  // well-formed file of another record.
  std::shared_ptr<KnotLIst> CreateKnotList() override;
};

// A level file given as bytes (the scene set-up's text asset).
class PathKnotListFactory : public engine::ComponentOf<PathKnotListFactory, AbstractKnotListFactory> {
 public:
  std::vector<uint8_t> asset;

  std::shared_ptr<KnotLIst> CreateKnotList() override;
};

class LevelScriptableObject;

// A source that was meant to read a level asset directly; it has nothing.
class LevelScriptableObjectKnotLIstFactory
    : public engine::ComponentOf<LevelScriptableObjectKnotLIstFactory, AbstractKnotListFactory> {
 public:
  LevelScriptableObject* level = nullptr;
  engine::MeshHolder* filter = nullptr;

  std::shared_ptr<KnotLIst> CreateKnotList() override { return nullptr; }
};

}  // namespace knotwork
