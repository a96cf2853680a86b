#pragma once
// The grid board in the scene: generates a solution on an X × Y × Z block
// (straight rows and one snake per layer, then end cells moved onto touching
// lines), builds a knot object per cell 10 units apart, centred on the
// origin, and a connection object per axis neighbour pair, and shows the end
// knots (or, with drawall, the whole solution).
#include <vector>

#include "engine/component.h"
#include "generation/board_creator.h"

namespace knotwork {

class ColorController;

class BoardInstantiator : public engine::ComponentOf<BoardInstantiator> {
 public:
  int x = 0, y = 0, z = 0;
  int colors = 0;
  int minLength = 0;
  float minDistanceBetweenEnds = 0;
  int complexIterations = 0;
  Board solutionBoard;
  ColorController* colorController = nullptr;
  engine::SceneObject* pointPrefab = nullptr;
  engine::SceneObject* linePrefab = nullptr;
  bool drawall = false;

  void createObjects();
  void ColorizeConnections();
  void DisableUnusedConnections();
  bool CanDrawFromThisPosition(Vector3Int p) const { return CanDrawFromThisPosition(p.x, p.y, p.z); }
  bool CanDrawFromThisPosition(int px, int py, int pz) const;
  bool IsFinished() const;

  // points[x, y, z] and lines[x, y, z, axis] (axis 0 x, 1 y, 2 z; null where
  // the cell has no neighbour at +1 along it).
  engine::SceneObject* Point(int px, int py, int pz) const;
  engine::SceneObject* Line(int px, int py, int pz, int axis) const;
  int SizeX() const { return X; }
  int SizeY() const { return Y; }
  int SizeZ() const { return Z; }

 protected:
  void OnStart() override;

 private:
  size_t Cell(int px, int py, int pz) const;
  int CountColoredConnections(int px, int py, int pz) const;
  int X = 0, Y = 0, Z = 0;
  std::vector<engine::SceneObject*> points;
  std::vector<engine::SceneObject*> lines;
};

}  // namespace knotwork
