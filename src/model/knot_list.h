#pragma once
// KnotLIst: one puzzle. Knot positions, the neighbour graph, the colour of
// every knot and, for every coloured knot, the step to the next knot of its
// line. Which knots are end knots follows from colours and steps.
//
// One class, several owners: this header declares every member, and each
// member is defined in the folder of the subsystem it belongs to —
//   queries            src/model/knot_list.cpp
//   lattice builders   src/shapes/
//   line filling and colour combining   src/generation/
// so model/ never depends on shapes/ or generation/.
//
// A field the file format stores as null reads in as an empty array (the
// object stream keeps the difference for the tools that need it).
#include <array>
#include <string>
#include <vector>

#include "core/vector.h"

namespace knotwork {

class KnotLIst {
 public:
  std::vector<int> colors;
  std::vector<Vector3> knots;
  std::vector<std::vector<int>> connections;
  std::vector<int> direction;

  KnotLIst() = default;

  // --- Geometry --------------------------------------------------------------
  void Shift(Vector3 shift);
  void Scale(Vector3 scale);

  // --- Colours ---------------------------------------------------------------
  int CountColor(int color) const;
  int MaxColor() const;
  std::vector<int> FindSameColorKnots(int color) const;
  std::vector<Vector2Int> SortColorsByAmount(bool asc) const;

  // --- Adjacency -------------------------------------------------------------
  bool AreNeighbours(int knot1, int knot2) const;
  int FindConnectionTo(int kFrom, int kTo) const;
  int GetSameConnectionFromOtherKnot(int knot, int connection) const;
  std::vector<int> GetNeighbours(int knot, int color) const;
  std::vector<int> GetNeighboursNotWithColor(int knot, int color) const;
  std::vector<int> GetNotSameColorNeighbours(int knot) const;
  std::vector<std::array<int, 2>> FindSameColorNeighbours(int color) const;
  std::vector<std::array<int, 2>> EdgeLIstGraphRepresentation() const;
  std::vector<std::vector<int>> FindNoColorRegions() const;
  void AddReversedConnectionsMissing();

  // --- Lines and ends --------------------------------------------------------
  int GetNextKnot(int knot) const;
  bool AreDirectlyConnected(int knot1, int knot2) const;
  bool IsEnd(int knot) const;
  std::vector<int> GetEnds() const;
  std::vector<int> GetEnds(int color) const;
  int GetStartKnot(int color) const;
  std::vector<std::array<int, 2>> GetEndPairs() const;
  float CalculateAverageDistanceBetweenEnds() const;

  // --- Equality: colours and adjacency only ----------------------------------
  bool Equals(const KnotLIst* other) const;
  bool operator==(const KnotLIst& other) const { return Equals(&other); }

  // --- Line filling (src/generation/) ----------------------------------------
  void AddColors(int amount);
  bool ColorzieKnotViaEnd(bool preferLongerConnection);
  bool ColorizeKnotWithSameColorNeighbours();
  void ColorizeAll(bool preferLongerConnection);
  void ColorizeAll(int timeoutNumger, bool preferLongerConnection);

  // --- Colour combining and complexity (src/generation/) ---------------------
  bool RemoveColorByCombine2();
  std::vector<std::array<int, 2>> FindNotSameColorEndPairs() const;
  void CombineLines(std::array<int, 2> pair);
  void ReverseLine(int color);
  void ReplaceColor(int colorfrom, int colorto);
  void MakeComplex(int minLength, float minDistanceBetweenEnds);
  int GetEndConnection(int knot) const;

  // --- Lattice builders (src/shapes/) ----------------------------------------
  // The shapes folder owns this block: it may refine argument types and add
  // the builders' static sub-steps here.
  //
  // Every builder returns a fresh lattice: all colours 0, all directions -1,
  // symmetric adjacency. Knot ids and the order of every adjacency list are
  // fixed (a direction is an index into that list), so the numbering below is
  // part of what level files, generation and play rely on.

  // Flat and box lattices. Sizes of 0 or below give an empty plane or
  // cuboid; a negative cube size throws std::invalid_argument.
  static KnotLIst CreatePlane(int width, int heigth, float distance);
  static KnotLIst CreateCuboid(int x_size, int y_size, int z_size, float distance);
  static KnotLIst CreateCube(int size, float distance, bool inside);

  // Round lattices. Non-positive ring counts give an empty lattice.
  static KnotLIst CreateTorus(float radiusBigCircle, float radiusSmallCircle, int knotsPerCircle,
                              int knotsBigCircle, float smallCircleAngleOffset);
  static KnotLIst CreatePrisma(int heigth, int circumference, float radius);
  static KnotLIst CreateCylinder(int heigth, int circumference, float radius, float heigthDistance);

  // A cube's surface grid pushed onto a sphere: 6·gridSize² + 2 knots.
  // gridSize below 2 throws std::out_of_range.
  static KnotLIst CreateNormalizedBall(int gridSize, float radius);
  // Its steps. CreateVertices returns the positions in id order (SetVertex
  // appends the one of lattice point (x, y, z)); CreateTriangles fills one
  // neighbour list per knot by visiting the grid's quads (side rings, then
  // CreateTopFace, then CreateBottomFace); SetQuad adds the quad's four
  // directed edges v00→v01, v01→v11, v11→v10, v10→v00. Ids outside
  // `connections` throw std::out_of_range.
  static std::vector<Vector3> CreateVertices(int gridSize, float radius);
  static void SetVertex(std::vector<Vector3>& vertices, int gridSize, float radius, int x, int y, int z);
  static void CreateTriangles(int gridSize, const std::vector<Vector3>& knots,
                              std::vector<std::vector<int>>& connections);
  static void CreateTopFace(int gridSize, std::vector<std::vector<int>>& connections);
  static void CreateBottomFace(int gridSize, std::vector<std::vector<int>>& connections);
  static void SetQuad(std::vector<std::vector<int>>& connections, int v00, int v10, int v01, int v11);

  // Pyramid and octahedron: stacked square rings. 0 gives an empty lattice;
  // a negative size throws std::invalid_argument.
  static KnotLIst CreatePyramid(int heigth, float distance);
  static KnotLIst CreateOctahedron(int heigthOneSide, float distance);
};

}  // namespace knotwork
